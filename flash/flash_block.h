// SPDX-License-Identifier: GPL-3.0-or-later
// A block of the research task, run on the game's board in place of a game:
// each trial after a touch on the start mark (or after a fixed pause),
// numerals from 1 to 9 shown for a fixed hold (or, in the masking task,
// until the first touch), then covered all at once, and touched in ascending
// order. One row per trial goes to qp_flash.csv.
//
// The start mark is a red disc of radius StartMarkRadius at (StartMarkX,
// StartMarkY) on the board.
#pragma once

#include "game/board_focus.h"

#include <string>
#include <vector>

// StartFlashBlock: the menu item, once the menu shows a block as it shows a
// game; `ended` runs after the block's last pause (the summary shown), to
// bring back the idle screen.
void StartFlashBlock(void (*ended)());
bool FlashBlockRunning();
// True while the block waits for a touch on the start mark.
bool FlashAwaitingStart();
constexpr int StartMarkX = 319, StartMarkY = 432, StartMarkRadius = 20;
// True once a trial's numerals are covered and its answers are being taken.
bool FlashAwaitingAnswer();
// During a pause or at the start mark, with a trial still to come: where
// that trial's first box will lie, for a watcher of the screen that must know before it shows.
// Nothing of the block changes.
bool NextFlashTrialBox(int& x, int& y);
// The block's share of the window's events while it runs.
void OnFlashPhaseTimer(); // TimerPhase, once it has been stopped
void OnFlashRelease(int x, int y);
void OnFlashMove(int x, int y);
// The keys, as in a game: the open key as a release on the focused box, a
// move while the task waits for an answer (in the masking task, from the
// numerals' showing on).
void OnFlashOpenKey();
void OnFlashMoveKey(FocusMove move);
bool FlashTakesMoves();
// 最初から, exit: the block ends at once, its unfinished trial unrecorded.
void AbandonFlashBlock();

// The numerals of the trial under way, box by box (ascending).
const std::vector<int>& FlashTrialNumerals();

// The result the block's end shows: the share right per hold or per count,
// with its 95 % interval, beside the published shares at each hold.
std::string FlashBlockSummary();

// The task's own generator, seeded once from the calendar time unless a
// test seeds it first.
void SeedFlashRandom(int seed);

void ResetFlashBlock();
