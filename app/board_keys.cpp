// SPDX-License-Identifier: GPL-3.0-or-later
// The board's keys and when the focus ring shows.
#include "app/board_keys.h"

#include "app/shell.h"
#include "flash/flash_block.h"
#include "game/board.h"
#include "game/focus_ring.h"
#include "game/rounds.h"

// Maps a key press to a board action and decides when the focus ring is drawn. BoardActionOf is a
// plain lookup that leaves the board alone and hands a direction back through `move`.
// ShowDueFocusRing reads the flag defined here, together with the shell's flags, and
// ResetBoardKeys clears it along with the ring.
bool focusRingWanted = false;

namespace {

struct SchemeKeys {
    plat::Key left, right, up, down;
};

// Indexed by int(scheme), so the rows must stand in the order of KeyScheme's values.
constexpr SchemeKeys Schemes[] = {
    {plat::Key::Left, plat::Key::Right, plat::Key::Up, plat::Key::Down},
    {plat::LetterKey('A'), plat::LetterKey('D'), plat::LetterKey('W'), plat::LetterKey('S')},
    {plat::LetterKey('H'), plat::LetterKey('L'), plat::LetterKey('K'), plat::LetterKey('J')},
};

} // namespace

BoardAction BoardActionOf(plat::Key key, KeyScheme scheme, FocusMove& move) {
    if (key == plat::Key::Enter || key == plat::Key::Space)
        return BoardAction::Open;
    const SchemeKeys& keys = Schemes[int(scheme)];
    const struct {
        plat::Key key;
        FocusMove move;
    } moves[] = {{plat::Key::Tab, FocusMove::Next}, {plat::Key::BackTab, FocusMove::Previous},
                 {keys.left, FocusMove::Left},      {keys.right, FocusMove::Right},
                 {keys.up, FocusMove::Up},          {keys.down, FocusMove::Down}};
    for (const auto& m : moves) {
        if (m.key == key) {
            // Written only for a Move; with Open or None the caller's `move` keeps its old value.
            move = m.move;
            return BoardAction::Move;
        }
    }
    return BoardAction::None;
}

void ShowDueFocusRing() {
    // While a block runs, its own answer replaces the board's.
    const bool waits = FlashBlockRunning() ? FlashTakesMoves() : BoardTakesMoves();
    if (focusRingWanted && waits && !idleMode && !quitting && plat::CanvasExists())
        ShowFocusRing(board.focus);
    else
        HideFocusRing();
}

void ResetBoardKeys() {
    focusRingWanted = false;
    ResetFocusRing();
}
