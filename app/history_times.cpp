// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/history_times.h"

#include "platform/api/text.h"
#include "records/settings.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>

namespace {

// Translated under the context "History", as the rest of the 成績 window.
constexpr const char* LevelNames[] = {plat::TableText("History", "易しい"),
                                      plat::TableText("History", "普通"),
                                      plat::TableText("History", "難しい")};
// What a period is called in the chart's title and legend: "1日ごと", "1日の最高".
constexpr const char* PeriodNames[] = {
    "",
    plat::TableText("History", "1時間"),
    plat::TableText("History", "1日"),
    plat::TableText("History", "1週間"),
    plat::TableText("History", "1か月"),
    plat::TableText("History", "1年"),
};

// C++ division truncates toward zero, which would put the days just before 1970 in the same period
// as those just after. One is taken off when there is a remainder and the signs differ: -1 / 7
// gives -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// A calendar day as a number that goes up by one a day: 0 is 1970-01-01.
std::int64_t DayNumber(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end of its year.
    const std::int64_t y = std::int64_t(year) - (month <= 2);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
    // 306 for January.
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The calendar repeats every 400 years, which is 146097 days. For 1970-01-01, y is 1969, era
    // 4, yearOfEra 369 and dayOfEra 135080; 584388 + 135080 - 719468 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DayNumber, step by step; the two must keep the same offset and the same March
// year, or PeriodStart would no longer match PeriodOf.
void CalendarDay(std::int64_t number, int& year, int& month, int& day) {
    const std::int64_t shifted = number + 719468;
    const std::int64_t era = FloorDiv(shifted, 146097);
    const std::int64_t dayOfEra = shifted - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460 is the 29 February that closes year
    // 3: (1460 - 1) / 365 gives 3, where a plain division would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February go back to the calendar year they were moved out of.
    year = int(yearOfEra + era * 400 + (month <= 2));
}

// Where a game falls on the local calendar, worked out once for every period.
struct LocalTime {
    std::int64_t day; // DayNumber
    int hour;
    int month; // 1 to 12
    int year;
};

// localtime_r writes to the caller's own struct, so this can run on the background thread without
// sharing localtime's static one.
LocalTime LocalTimeOf(std::int64_t posixTime) {
    const std::time_t t = std::time_t(posixTime);
    std::tm local{};
    localtime_r(&t, &local);
    return {DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), local.tm_hour,
            local.tm_mon + 1, local.tm_year + 1900};
}

// The period that holds a time, as a number that goes up by one a period.
std::int64_t PeriodOf(TimesPeriod period, const LocalTime& local) {
    switch (period) {
    case TimesPeriod::Hour:
        // Local hours, not elapsed ones: when the clock is set back, both passes through the
        // repeated hour get the same number.
        return local.day * 24 + local.hour;
    case TimesPeriod::Day:
        return local.day;
    case TimesPeriod::Week:
        // Day 0 was a Thursday, so adding 3 makes weeks turn on Mondays: days -3 to 3 are week 0,
        // and day 4, 1970-01-05, starts week 1.
        return FloorDiv(local.day + 3, 7); // 1969-12-29 was a Monday
    case TimesPeriod::Month:
        // December 2023 is 24287 and January 2024 is 24288, so the year's end leaves no gap.
        return std::int64_t(local.year) * 12 + local.month - 1;
    default:
        return local.year;
    }
}

// The POSIX time at which a period begins, on the local clock.
std::int64_t PeriodStart(TimesPeriod period, std::int64_t n) {
    // Undoes PeriodOf. Each case sets only the fields its period fixes; the rest stay at the first
    // month, first day and midnight.
    int year = 1970, month = 1, day = 1, hour = 0;
    switch (period) {
    case TimesPeriod::Hour:
        CalendarDay(FloorDiv(n, 24), year, month, day);
        // The remainder after a floored division stays within 0 to 23 even before 1970: n = -1 is
        // hour 23 of day -1.
        hour = int(n - FloorDiv(n, 24) * 24);
        break;
    case TimesPeriod::Day:
        CalendarDay(n, year, month, day);
        break;
    case TimesPeriod::Week:
        CalendarDay(n * 7 - 3, year, month, day);
        break;
    case TimesPeriod::Month:
        year = int(FloorDiv(n, 12));
        month = int(n - FloorDiv(n, 12) * 12) + 1;
        break;
    default:
        year = int(n);
        break;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1; // whichever the clock had then
    // mktime reads the fields as local time, so days of 23 or 25 hours at a clock change get their
    // true limits.
    return std::int64_t(std::mktime(&local));
}

// Keeps the order of the games: DescribePeriods pairs times[i] with finished[i].
std::vector<LocalTime> LocalTimes(const std::vector<FinishedGame>& finished) {
    std::vector<LocalTime> times;
    times.reserve(finished.size());
    for (const FinishedGame& game : finished)
        times.push_back(LocalTimeOf(game.started));
    return times;
}

// Counts only periods with a game in them: two games months apart take two days, not all the days
// between. The sort is needed because std::unique drops only neighbouring duplicates.
std::size_t PeriodsHoldingGames(TimesPeriod period, const std::vector<LocalTime>& times) {
    std::vector<std::int64_t> periods;
    periods.reserve(times.size());
    for (const LocalTime& time : times)
        periods.push_back(PeriodOf(period, time));
    std::sort(periods.begin(), periods.end());
    return std::size_t(std::unique(periods.begin(), periods.end()) - periods.begin());
}

// Goes from fine to coarse and stops at the first period that fits. Year is the last resort and is
// returned without a count.
TimesPeriod FinestThatFits(const std::vector<LocalTime>& times) {
    for (TimesPeriod period :
         {TimesPeriod::Hour, TimesPeriod::Day, TimesPeriod::Week, TimesPeriod::Month})
        if (PeriodsHoldingGames(period, times) <= TimesChartPlaces)
            return period;
    return TimesPeriod::Year;
}

struct Dated {
    int level;
    std::int64_t period;
    int seconds;
};

// Each level's median time per period on the line, its best as a mark, at
// the middle of the period; periods in the order of the calendar.
void DescribePeriods(const std::vector<FinishedGame>& finished, const std::vector<LocalTime>& times,
                     TimesPeriod period, plat::TimeChart& chart) {
    std::vector<Dated> dated;
    dated.reserve(finished.size());
    // A level outside the three is dropped here, since the level is used below as an index into
    // chart.series.
    for (std::size_t i = 0; i < finished.size(); ++i)
        if (finished[i].level >= LevelEasy && finished[i].level <= LevelHard)
            dated.push_back({finished[i].level, PeriodOf(period, times[i]), finished[i].seconds});
    // Brings the games of one level and period together as one run, which the loop below relies
    // on.
    std::sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
        return a.level != b.level     ? a.level < b.level
               : a.period != b.period ? a.period < b.period
                                      : a.seconds < b.seconds;
    });
    for (std::size_t from = 0; from < dated.size();) {
        std::size_t to = from;
        while (to < dated.size() && dated[to].level == dated[from].level &&
               dated[to].period == dated[from].period)
            ++to;
        // Sorted by time within the period: the best first, the median in the middle.
        const std::size_t n = to - from, mid = from + n / 2;
        // An even count averages the two middle times: 30, 34, 40 and 50 give n = 4 and (34 + 40)
        // / 2 = 37. The cast keeps a half that integers would lose.
        const double median =
            n % 2 ? dated[mid].seconds : (double(dated[mid - 1].seconds) + dated[mid].seconds) / 2;
        // Halfway between this period's start and the next one's, so months and years of unequal
        // length need no special case.
        const std::int64_t at = (PeriodStart(period, dated[from].period) +
                                 PeriodStart(period, dated[from].period + 1)) /
                                2;
        plat::TimeSeries& series = chart.series[std::size_t(dated[from].level - LevelEasy)];
        series.points.push_back({at, median});
        series.marks.push_back({at, double(dated[from].seconds)});
        // The run holds at least the game at from, so this moves forward on every pass.
        from = to;
    }
}

} // namespace

// Follows the same rule as DescribeTimes, the count of games first and then FinestThatFits; a
// change to one has to be made in the other.
TimesPeriod TimesChartPeriod(const std::vector<FinishedGame>& finished) {
    if (finished.size() <= TimesChartPlaces)
        return TimesPeriod::Game;
    return FinestThatFits(LocalTimes(finished));
}

void DescribeTimes(const std::vector<FinishedGame>& finished, int tenthTime,
                   plat::TimeChart& times) {
    times.title = plat::Translate("History", "完走したゲームのタイム");
    times.valueAxis = plat::Translate("History", "秒");
    // The series are made in the order of the levels, before any point is added, because the code
    // below and DescribePeriods find them by level - LevelEasy.
    for (int level = LevelEasy; level <= LevelHard; ++level)
        times.series.push_back({plat::Translate("History", LevelNames[level - LevelEasy]), {}, {}});
    // The time a game must beat to enter the hall of fame.
    times.referenceName = plat::Translate("History", "殿堂の10位");
    times.reference = tenthTime;

    // Few enough games: each is a point at its own start, with no marks, and the plain title
    // stays.
    if (finished.size() <= TimesChartPlaces) {
        for (const FinishedGame& game : finished)
            if (game.level >= LevelEasy && game.level <= LevelHard)
                times.series[std::size_t(game.level - LevelEasy)].points.push_back(
                    {game.started, double(game.seconds)});
        return;
    }
    // Worked out once, then used both to choose the period and to group the games.
    const std::vector<LocalTime> local = LocalTimes(finished);
    const TimesPeriod period = FinestThatFits(local);
    // PeriodNames is indexed by the enum's value, so both must keep the same order.
    const std::string name = plat::Translate("History", PeriodNames[int(period)]);
    times.title = plat::Format(
        plat::Translate("History", "完走したゲームのタイム（%1ごとの中央値）"), {name});
    times.marksName = plat::Format(plat::Translate("History", "%1の最高"), {name});
    DescribePeriods(finished, local, period, times);
}
