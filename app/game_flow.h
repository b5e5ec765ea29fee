// SPDX-License-Identifier: GPL-3.0-or-later
// The window around a game: the menu's states and the idle screen as a game
// begins and ends, and the hooks the game calls back through.
#pragma once

// EnterGame: menu Start. The idle screen ends, the menu shows a game, then the
// game starts.
void EnterGame();
// EnterFlashBlock: the research task's menu item. Its dialog, then, unless
// cancelled, a block in place of a game.
void EnterFlashBlock();
// ReturnToIdle: menu "最初から", the end of a finished game and of a block.
// The game (or the block) is reset, then the idle screen and the menu return.
void ReturnToIdle();
// The hooks of game/rounds.h, filled in, and the name dialog's summary; the
// creation handler installs them.
void InstallGameHooks();
