// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 window: the training history read fresh from its files and shown
// as charts and figures.
#pragma once

#include "history/history_summary.h"
#include "history/training_log.h"
#include "platform/api/charts.h"

// The window's title, buttons and folder, before its history is read.
plat::ChartsWindow HistoryWindowFrame();
// Fills in the charts and figures for a history; `tenthTime` is the time a
// game must beat to enter the hall of fame.
void DescribeHistory(const HistorySummary& summary, int tenthTime, plat::ChartsWindow& window);
// Adds a note for each history file a row of this run could not be written to.
void NoteUnwrittenFiles(const std::vector<UnwrittenFile>& files, plat::ChartsWindow& window);
// Menu 成績: opens the window over the main window at once and reads the
// history for it in the background.
void HistoryWindow();
