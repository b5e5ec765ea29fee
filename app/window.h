// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's handlers: creation, shutdown, and the dispatch of menu
// commands, timers, the mouse, the keys and the main loop's idle hook.
#pragma once

#include "platform/api/main_window.h"

// The window as the platform creates it: title, board and bar sizes, menu.
const plat::WindowDesc& MainWindowDesc();
// The handler table handed to the platform.
const plat::WindowHandlers& MainWindowHandlers();

// OnCreate: the creation handler, in its fixed order.
void OnCreate();
// SaveAndQuit: menu Exit and the window's destruction; runs once per run.
void SaveAndQuit();
// OnMenuCommand: a menu item was chosen; by its command id.
void OnMenuCommand(int id);
void OnTimer(int id);
void OnMouseMove(int x, int y);
void OnLeftDown(int x, int y);
void OnLeftUp(int x, int y);
// OnKey: a key pressed on the main window; Enter and Space start a game from
// the idle screen.
void OnKey(plat::Key key);
// OnIdle: before every wait of the main loop; draws a due idle frame.
void OnIdle();
