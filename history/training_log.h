// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps every judged round and every game in the history files, as the game
// goes: the game's hooks and the window around it call these.
#pragma once

#include "history/history_lines.h"

#include <functional>
#include <string>
#include <vector>

// What else a game's start reads of the files as they stand before it: `read`
// in the start's background job, after the numbering, and `then` once it has
// run, on the thread that draws. One job serves both, so that the start
// queues one read behind the rows before it.
struct StartRead {
    std::function<void()> read;
    std::function<void()> then;
};

// Start: a new game number, one past the highest the files hold, and `also`.
void LogGameStarted(StartRead also = {});
// The numbers are on the screen (the display server has shown them).
void LogRoundShown();
// The boxes were covered: by the display time running out, or by a release.
void LogNumbersCovered(bool byClick);
// The round's last judged release: the round completed, or the box that hid
// `wrongRank` (1-based) was opened out of turn.
void LogRoundJudged(bool ok, int wrongRank);
// The thirtieth completed round, after the hall of fame has placed the time.
void LogGameFinished();
// 最初から, exit, a stop signal or the display going away; nothing when no
// game is under way.
void LogGameAbandoned();
// For a stop that the thread that draws cannot answer: TakeAbandonedGameRow
// (on that thread, between events) notes the row LogGameAbandoned would
// keep now; KeepTakenAbandonedGameRow (on any thread, once) queues it.
void TakeAbandonedGameRow();
void KeepTakenAbandonedGameRow();

// What the round's row will give as shown_ms, once its numbers are covered:
// UnknownShownMs when the display did not confirm the numbers' present or
// the cover's.
int RoundShownMs();
// What it will give as shown_frames: UnknownShownFrames where the display
// did not count the screen's frames of both presents.
int RoundShownFrames();

// A history file that a row of this run could not be written to, and why.
struct UnwrittenFile {
    const char* name;    // RoundsFileName or GamesFileName
    std::string path;    // from the root, as the folder was when it failed
    FileTrouble trouble; // the first failure
};
// Every history file this run could not write a row to, once each, in the
// order they first failed. Safe on any thread; each is also said on stderr
// when it first fails.
std::vector<UnwrittenFile> UnwrittenHistoryFiles();
// Whether some of them have not been told to the player yet; cheap enough
// for every turn of the main loop.
bool UnwrittenFilesUntold();
// Those not told yet, which from now on count as told.
std::vector<UnwrittenFile> TakeUntoldUnwrittenFiles();

void ResetTrainingLog();
