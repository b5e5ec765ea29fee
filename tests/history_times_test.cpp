// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 window's chart of finished games' times: every game while they
// fit, else each level's median and best per hour, day, week, month or year,
// by the local calendar.
#include "app/history_times.h"
#include "history/history_rows.h"
#include "tests/support/time_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::int64_t At(const char* isoTime) {
    std::int64_t t = 0;
    EXPECT_TRUE(ParseIsoTime(isoTime, t)) << isoTime;
    return t;
}

// `count` games at `level`, `spacing` seconds apart from `start`; the n-th
// took `seconds(n)`.
template <typename Seconds>
void AddGames(std::vector<FinishedGame>& games, int count, std::int64_t start, std::int64_t spacing,
              int level, Seconds seconds) {
    for (int n = 0; n < count; ++n)
        games.push_back({start + n * spacing, level, seconds(n)});
}

std::vector<FinishedGame> Spaced(int count, std::int64_t spacing) {
    std::vector<FinishedGame> games;
    AddGames(games, count, At("2026-01-05T06:00:00+09:00"), spacing, 1 + count % 3,
             [](int n) { return 200 + n % 50; });
    return games;
}

constexpr std::int64_t Hour = 3600, Day = 24 * Hour;

} // namespace

// How a history of each size is shown: every game up to TimesChartPlaces of
// them, else the finest period that fits, Year however many years there are.
TEST(HistoryTimes, TheFinestPeriodThatFitsIsShown) {
    InJapan japan;
    const struct {
        const char* what;
        int games;
        std::int64_t spacing;
        TimesPeriod shown;
    } cases[] = {
        {"as many games as places, a week apart", 200, 7 * Day, TimesPeriod::Game},
        {"one game more, in four hours of one morning", 201, 60, TimesPeriod::Hour},
        {"two a day on 200 days", 400, 12 * Hour, TimesPeriod::Day},
        {"two a day on 201 days", 402, 12 * Hour, TimesPeriod::Week},
        {"30,000 games, 100 a day for 300 days", 30000, 864, TimesPeriod::Week},
        {"300,000 games over eight years", 300000, 841, TimesPeriod::Month},
        {"a game a month for 300 years", 3600, 30 * Day, TimesPeriod::Year},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(TimesChartPeriod(Spaced(c.games, c.spacing))), int(c.shown)) << c.what;
}

TEST(HistoryTimes, FewGamesAreEachAPoint) {
    InJapan japan;
    std::vector<FinishedGame> games;
    AddGames(games, 150, At("2026-11-01T20:00:00+09:00"), Day, 1, [](int n) { return 400 - n; });
    AddGames(games, 50, At("2026-11-01T21:00:00+09:00"), Day, 3, [](int) { return 250; });
    plat::TimeChart chart;
    DescribeTimes(games, 810, chart);
    EXPECT_EQ(chart.title, "完走したゲームのタイム");
    EXPECT_EQ(chart.marksName, "");
    ASSERT_EQ(chart.series.size(), 3u);
    EXPECT_EQ(chart.series[0].points.size(), 150u);
    EXPECT_EQ(chart.series[1].points.size(), 0u);
    EXPECT_EQ(chart.series[2].points.size(), 50u);
    EXPECT_EQ(chart.series[0].points[149].posixTime, At("2027-03-30T20:00:00+09:00"));
    EXPECT_EQ(chart.series[0].points[149].value, 251);
    for (const plat::TimeSeries& series : chart.series)
        EXPECT_TRUE(series.marks.empty());
    EXPECT_EQ(chart.referenceName, "殿堂の10位");
    EXPECT_EQ(chart.reference, 810);
}

// A game an hour: the days are the periods. Each level's point of a day is
// its median at the middle of the local day, its mark the day's best; a day
// begins at local midnight, not at UTC's.
TEST(HistoryTimes, ADayIsItsMedianAndItsBest) {
    InJapan japan;
    std::vector<FinishedGame> games;
    // 2026-12-01, 00:30 to 23:30 local: 100 to 123 seconds at easy.
    AddGames(games, 24, At("2026-12-01T00:30:00+09:00"), Hour, 1, [](int n) { return 100 + n; });
    // The next eight days at normal; the first day at hard is two games.
    AddGames(games, 8 * 24, At("2026-12-02T00:30:00+09:00"), Hour, 2, [](int) { return 500; });
    games.push_back({At("2026-12-01T08:00:00+09:00"), 3, 300});
    games.push_back({At("2026-12-01T23:59:59+09:00"), 3, 301});
    games.push_back({At("2026-12-02T00:00:00+09:00"), 3, 10});
    ASSERT_EQ(int(TimesChartPeriod(games)), int(TimesPeriod::Day));

    plat::TimeChart chart;
    DescribeTimes(games, 810, chart);
    EXPECT_EQ(chart.title, "完走したゲームのタイム（1日ごとの中央値）");
    EXPECT_EQ(chart.marksName, "1日の最高");
    ASSERT_EQ(chart.series.size(), 3u);
    const std::int64_t noon = At("2026-12-01T12:00:00+09:00");
    const plat::TimeSeries& easy = chart.series[0];
    ASSERT_EQ(easy.points.size(), 1u);
    EXPECT_EQ(easy.points[0].posixTime, noon);
    EXPECT_DOUBLE_EQ(easy.points[0].value, 111.5); // of 100 to 123
    ASSERT_EQ(easy.marks.size(), 1u);
    EXPECT_EQ(easy.marks[0].posixTime, noon);
    EXPECT_DOUBLE_EQ(easy.marks[0].value, 100);
    EXPECT_EQ(chart.series[1].points.size(), 8u);
    const plat::TimeSeries& hard = chart.series[2];
    ASSERT_EQ(hard.points.size(), 2u);
    EXPECT_DOUBLE_EQ(hard.points[0].value, 300.5);
    EXPECT_DOUBLE_EQ(hard.marks[0].value, 300);
    EXPECT_EQ(hard.points[1].posixTime, At("2026-12-02T12:00:00+09:00"));
    EXPECT_DOUBLE_EQ(hard.points[1].value, 10);
}

// Longer periods sit at their middle too: a week from Monday to Monday, a
// month from its first day to the next month's.
TEST(HistoryTimes, WeeksAndMonthsSitAtTheirMiddle) {
    InJapan japan;
    const std::int64_t monday = At("2026-01-05T06:00:00+09:00");
    std::vector<FinishedGame> daily;
    AddGames(daily, 210, monday, Day, 2, [](int n) { return 300 + n % 7 * 10; });
    plat::TimeChart weeks;
    DescribeTimes(daily, 810, weeks);
    EXPECT_EQ(weeks.marksName, "1週間の最高");
    ASSERT_EQ(weeks.series[1].points.size(), 30u);
    EXPECT_EQ(weeks.series[1].points[0].posixTime, At("2026-01-08T12:00:00+09:00"));
    EXPECT_DOUBLE_EQ(weeks.series[1].points[0].value, 330);
    EXPECT_DOUBLE_EQ(weeks.series[1].marks[0].value, 300);

    std::vector<FinishedGame> weekly;
    AddGames(weekly, 210, monday, 7 * Day, 2, [](int n) { return 400 - n; });
    plat::TimeChart months;
    DescribeTimes(weekly, 810, months);
    EXPECT_EQ(months.title, "完走したゲームのタイム（1か月ごとの中央値）");
    ASSERT_FALSE(months.series[1].points.empty());
    // January 2026: the 5th, 12th, 19th and 26th.
    EXPECT_EQ(months.series[1].points[0].posixTime, At("2026-01-16T12:00:00+09:00"));
    EXPECT_DOUBLE_EQ(months.series[1].points[0].value, 398.5);
    EXPECT_DOUBLE_EQ(months.series[1].marks[0].value, 397);
    EXPECT_LE(months.series[1].points.size(), TimesChartPlaces);
}

// However many games, the chart has no more places than it has room for.
TEST(HistoryTimes, ALongHistoryStaysWithinThePlaces) {
    InZone berlin("Europe/Berlin");
    std::vector<FinishedGame> games;
    AddGames(games, 300000, At("2019-01-01T08:00:00+01:00"), 841, 1,
             [](int n) { return 200 + n % 97; });
    AddGames(games, 1000, At("2019-01-01T09:00:00+01:00"), 3 * Day, 3, [](int) { return 150; });
    plat::TimeChart chart;
    DescribeTimes(games, 810, chart);
    for (const plat::TimeSeries& series : chart.series) {
        EXPECT_LE(series.points.size(), TimesChartPlaces);
        EXPECT_EQ(series.marks.size(), series.points.size());
        for (std::size_t i = 1; i < series.points.size(); ++i)
            EXPECT_LT(series.points[i - 1].posixTime, series.points[i].posixTime);
    }
    EXPECT_GT(chart.series[0].points.size(), 50u) << "eight years of months";
}
