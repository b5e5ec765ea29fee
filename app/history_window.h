// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 window: the training history read fresh from its files and shown
// as charts and figures.
#pragma once

#include "history/history_summary.h"
#include "platform/charts.h"

// The window's charts, figures and texts for a history.
plat::ChartsWindow DescribeHistory(const HistorySummary& summary);
// Menu 成績: reads the history and opens the window over the main window.
void HistoryWindow();
