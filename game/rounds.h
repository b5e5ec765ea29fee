// The state machine of one training game: rounds, the box count from 1 to 10,
// the three successes per count, and the end of a game.
#pragma once

#include <cstdint>

enum GameState : int {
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

// DisplayMs: how long n boxes are shown at a level; a level outside 1..3 counts as normal.
int DisplayMs(int boxCount, int level);

// ResetGame: creation handler and ReturnToIdle; back to Idle with one box.
void ResetGame();
// ReturnToIdle: menu "最初から" and AfterFinish.
void ReturnToIdle();
// StartGame: menu Start.
void StartGame();
void StartRound();
void MaskBoard();
// OnPhaseTimer: runs after TimerPhase has been stopped.
void OnPhaseTimer();
// OnBoardRelease: a left-button release on the board.
void OnBoardRelease(int x, int y);
// OnBoardMove: a pointer move over the board.
void OnBoardMove(int x, int y);
void OnBoardClick(int x, int y);
void OnCorrectBox();
void OnWrongBox(int k);
void FinishGame();
// AfterFinish: the name entry when the game placed, then the idle screen.
void AfterFinish();

void ResetRounds();
