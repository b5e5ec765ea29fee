// SPDX-License-Identifier: GPL-3.0-or-later
// How the last finished game went, for the name dialog and the idle screen:
// its time, its mistakes, its place in the hall of fame or how far it was
// from one, and how it stands against the player's best at its level in this
// folder's history. Owns the summary and what it needs of the game under way.
#pragma once

#include "history/training_log.h"

#include <string>
#include <vector>

// What is known of the player's best before the game: the games file is read
// in the background when the game starts.
enum class BestKnown {
    Reading,    // the read has not come back yet
    Unreadable, // the games file could not be read to its end
    Known,      // bestSeconds holds it
};

struct GameSummary {
    bool shown = false;  // a game has finished since the last Start
    int seconds = 0;     // the time the hall of fame has for it
    int mistakes = 0;    // wrong boxes opened in the game
    int rank = 0;        // 1 to 10, 0 when it did not place
    int behindTenth = 0; // when it did not place: seconds behind row 10's time
    int level = 0;       // the level it was played at
    BestKnown best = BestKnown::Reading;
    int bestSeconds = -1; // the best of the earlier finished games at `level`, -1 for none
};

extern GameSummary lastGameSummary;

// SummaryGameStarted: Start. The last game's summary goes; what it hands
// back reads the games file as it stands before this game, for the start's
// background job (LogGameStarted).
StartRead SummaryGameStarted();
// SummaryRoundJudged: a round's last judged release; a wrong one is a mistake.
void SummaryRoundJudged(bool ok);
// SummaryGameFinished: FinishGame, once InsertRecord has placed the time.
void SummaryGameFinished();

// The summary in the player's language: the time, the mistakes, the place
// and the best, one text each; empty while there is no summary.
std::vector<std::string> GameSummaryParts();
// The same as lines for the name dialog, one part a line.
std::string GameSummaryText();
// The same as two lines for the idle screen: the time, mistakes and place on
// the first, the best on the second; empty while there is no summary.
std::vector<std::string> GameSummaryIdleLines();

void ResetGameSummary();
