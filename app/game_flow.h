// SPDX-License-Identifier: GPL-3.0-or-later
// The window around a game: the menu's states and the idle screen as a game
// begins and ends, and the hooks the game calls back through.
#pragma once

// EnterGame: menu Start. The idle screen ends, the menu shows a game, then the
// game starts.
void EnterGame();
// ReturnToIdle: menu "最初から" and the end of a finished game. The game is
// reset, then the idle screen and the menu return.
void ReturnToIdle();
// The hooks of game/rounds.h, filled in; the creation handler installs them.
void InstallGameHooks();
