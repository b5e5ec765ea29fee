// SPDX-License-Identifier: GPL-3.0-or-later
// What each key does on the board, by the key scheme chosen in オプション, and
// whether the keys' focus ring is wanted: from the first key of a game or a
// block on, never for a player who only uses the mouse.
#pragma once

#include "game/board_focus.h"
#include "platform/api/main_window.h"
#include "records/settings.h"

enum class BoardAction { None, Open, Move };

// The action of `key` under `scheme`; for a move, where it goes.
BoardAction BoardActionOf(plat::Key key, KeyScheme scheme, FocusMove& move);

extern bool focusRingWanted;
// After the handler: the ring around the focused box when the board waits
// for an answer and the keys have been used, else none.
void ShowDueFocusRing();
void ResetBoardKeys();
