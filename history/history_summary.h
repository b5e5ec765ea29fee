// SPDX-License-Identifier: GPL-3.0-or-later
// What the 成績 window shows, read fresh from the history files.
#pragma once

#include "game/board.h"
#include "history/history_lines.h"
#include "platform/api/background.h"

#include <cstdint>
#include <vector>

// The rounds at one box count.
struct CountSummary {
    int rounds = 0;
    int passed = 0;
    int recentRounds = 0; // in the last RecentGames games that have rounds
    int recentPassed = 0;
    int timedRounds = 0;    // rounds whose shown time is known
    int coveredEarly = 0;   // of those, covered by a release before the display time was up
    int medianShownMs = -1; // of the timed rounds; -1 without any
};

struct FinishedGame {
    std::int64_t started = 0; // POSIX time
    int level = 0;
    int seconds = 0;
};

constexpr int RecentGames = 20;
constexpr int RecentFinished = 10;

struct HistorySummary {
    std::vector<FinishedGame> finished; // in the order they were played
    CountSummary counts[MaxBoxes];      // [boxes - 1]
    int gamesPlayed = 0;
    int gamesFinished = 0;
    int bestSeconds = -1;              // -1 before the first finished game
    int bestAtLevel[3] = {-1, -1, -1}; // [level - 1], the same at each level
    double recentMedianSeconds = -1;   // of the last RecentFinished finished games
    long badRoundLines = 0;            // lines that did not parse, skipped
    long badGameLines = 0;
    long roundLines = 0;       // rows read
    FileTrouble roundsTrouble; // what kept each file from being read to its end;
    FileTrouble gamesTrouble;  // a missing file is an empty history, not a trouble
};

// Reads both files in the current folder, in one pass each; missing files
// count as empty, and a file that cannot be read says why in its trouble. Waits for the disk: the
// game reads them in a background job, which gives up between reads once `stop` is set.
HistorySummary ReadHistory(const plat::StopFlag* stop = nullptr);
HistorySummary ReadHistory(const char* roundsPath, const char* gamesPath,
                           const plat::StopFlag* stop = nullptr);
// The games file alone, for what a summary of the games needs; the rounds'
// counts stay empty. Waits for the disk, as ReadHistory does.
HistorySummary ReadGamesHistory(const char* gamesPath, const plat::StopFlag* stop = nullptr);
