// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps every judged round and every game in the history files, as the game
// goes: the game's hooks and the window around it call these.
#pragma once

#include <functional>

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

// What the round's row will give as shown_ms, once its numbers are covered:
// UnknownShownMs when the display did not confirm the numbers' present or
// the cover's.
int RoundShownMs();
// What it will give as shown_frames: UnknownShownFrames where the display
// did not count the screen's frames of both presents.
int RoundShownFrames();

void ResetTrainingLog();
