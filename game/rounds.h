// SPDX-License-Identifier: GPL-3.0-or-later
// The state machine of one training game: rounds, the box count from 1 to 10,
// the three successes per count, and the end of a game.
#pragma once

#include "game/board_focus.h"

#include <cstdint>

enum class GameState : int {
    Idle = 0,      // no round in progress
    Showing = 1,   // numbers visible, display time running
    Masked = 2,    // boxes covered, no click yet in this round
    Answering = 3, // boxes covered, at least one click judged
    Pause = -1,    // round over; TimerPhase starts the next one
    Finished = 4,  // game complete; TimerPhase leads to the name entry
};

extern GameState gameState;
extern int successCount;             // completed rounds at the current box count, 0..2
extern int levelUps;                 // box-count increases in this game
extern std::uint32_t gameStartTick;  // tick count at Start
extern std::uint32_t roundStartTick; // tick count at the start of the showing phase
extern int displayMs;                // length of the showing phase
// How the round under way has been answered so far: the releases and keys it
// took, from the showing phase on.
enum RoundInput : int { InputMouse = 1, InputKeys = 2 };
extern int roundInput;

// DisplayMs: how long n boxes are shown at a level; a level outside 1..3 counts as normal.
int DisplayMs(int boxCount, int level);
// SecondsSinceStart: whole seconds since Start, truncated; the elapsed pane
// and the time a finished game records.
std::uint32_t SecondsSinceStart();

// What a game asks of the window around it, filled in by app/ before the
// first game. Each is called at its fixed moment; one left unset is skipped.
struct GameHooks {
    void (*PanesReset)();     // ResetGame, once the timers are stopped: every pane
                              // empty, then the difficulty
    void (*RoundCompleted)(); // a completed round, once its count is taken: the progress pane
    void (*GameFinished)();   // TimerPhase after the last round: name entry, then the idle screen
    // For the training history; none of them changes the game.
    void (*RoundShown)();                        // StartRound, once the numbers are shown
    void (*NumbersCovered)(bool byClick);        // the boxes were covered
    void (*RoundJudged)(bool ok, int wrongRank); // the round's last judged release
    void (*GameRecorded)();                      // FinishGame, after InsertRecord
};
void SetGameHooks(const GameHooks& hooks);

// ResetGame: creation handler and the return to the idle screen; back to Idle
// with one box.
void ResetGame();
// StartGame: menu Start, once the idle screen has ended and the menu shows a
// game: the elapsed clock and the first round.
void StartGame();
// StartRound: a new layout of the current count, its numbers shown and
// TimerPhase running for their display time.
void StartRound();
// OnPhaseTimer: runs after TimerPhase has been stopped.
void OnPhaseTimer();
// OnBoardRelease: a left-button release on the board.
void OnBoardRelease(int x, int y);
// OnBoardMove: a pointer move over the board.
void OnBoardMove(int x, int y);
// OnBoardOpenKey: the key that opens the focused box, taken exactly as a
// release on it: it covers the numbers early while they show.
void OnBoardOpenKey();
// OnBoardMoveKey: a focus move, while the boxes are covered.
void OnBoardMoveKey(FocusMove move);
// Whether the boxes are covered and waiting for an answer, when the focus
// moves and shows.
bool BoardTakesMoves();

void ResetRounds();
