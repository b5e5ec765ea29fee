// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu QP_MENU and its command ids.
#pragma once

#include "platform/api/main_window.h"

enum : int {
    CmdStart = 100,
    CmdFromStart = 101,
    CmdOptions = 103,
    CmdExit = 104,
    CmdHelp = 105,
    CmdAbout = 106,
    CmdHistory = 107,
    CmdFlash = 108,
};

// The context the menu's texts, and the window's title, are translated under.
extern const char* const MenuContext;
extern const plat::MenuItem QP_MENU[];
extern const int QP_MENU_COUNT;
