// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 window's chart of finished games' times: every game while they are
// few enough to be told apart, else each level's median and best time per
// hour, day, week, month or year, the finest that the chart has room for.
#pragma once

#include "history/history_summary.h"
#include "platform/api/charts.h"

#include <cstddef>
#include <vector>

// The most places along the time axis the chart shows: about one for every
// two pixels of its plot at the window's first size (some 400 pixels wide).
constexpr std::size_t TimesChartPlaces = 200;

// What one point of the chart stands for. Weeks begin on Monday; all of them
// are local time.
enum class TimesPeriod { Game, Hour, Day, Week, Month, Year };

// Game when there are at most TimesChartPlaces finished games; else the
// finest period at which the periods that hold a finished game number at most
// TimesChartPlaces, Year at the coarsest.
TimesPeriod TimesChartPeriod(const std::vector<FinishedGame>& finished);

// Fills in the chart: a series per level (easy, normal, hard) of the games'
// times, or of each period's median with its best as a mark, at the middle of
// the period; and the time a game must beat to enter the hall of fame.
void DescribeTimes(const std::vector<FinishedGame>& finished, int tenthTime,
                   plat::TimeChart& times);
