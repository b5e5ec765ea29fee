// SPDX-License-Identifier: GPL-3.0-or-later
// The research task's dialog: which task, and how many trials a block has.
#pragma once

// FlashDialog: the menu item, on the idle screen. True when the player chose
// to start a block; the choice is kept in flashSettings and its file.
bool FlashDialog();
