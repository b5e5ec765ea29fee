// SPDX-License-Identifier: GPL-3.0-or-later
// Its texts are translated under the context "History", as the rest of the
// window's; the page is filled on the background thread with the others.
#include "app/flash_page.h"

#include "platform/api/text.h"

#include <iterator>
#include <string>

namespace {

// Turns a summary of the research task into one more page of the charts window. DescribeFlashPage
// first asks Tried whether there is anything to show, then gathers two charts, a figure per hold
// and the notes, and appends the page. Both charts pass their shares through BarOf, which puts a
// share and its interval on the per cent axis. Nothing is kept between calls; the window is the
// only thing changed.
plat::IntervalBar BarOf(const Share& share) {
    // Without trials there is no share to draw, so the default bar is returned and the other
    // fields are not read.
    if (share.trials == 0)
        return {};
    // Fractions become per cent: a share of 0.8 between 0.5 and 0.9 gives 80, 50 and 90.
    return {100 * share.share, 100 * share.low, 100 * share.high};
}

// Unreadable lines count as well, so a log with no usable trial still gets a page that reports
// them.
bool Tried(const FlashSummary& summary) {
    for (const HoldSummary& hold : summary.holds)
        if (hold.all.trials > 0)
            return true;
    for (const Share& share : summary.maskByNumerals)
        if (share.trials > 0)
            return true;
    return summary.badLines > 0;
}

plat::IntervalChart HoldChart(const FlashSummary& summary) {
    plat::IntervalChart chart;
    chart.title = plat::Translate("History", "時間制限：表示時間ごとの正解率（数字 5 個）");
    chart.categoryAxis = plat::Translate("History", "表示時間");
    chart.valueAxis.assign(1, '%'); // per cent
    plat::IntervalSet all{plat::Translate("History", "全試行"), {}};
    plat::IntervalSet recent{
        plat::Format(plat::Translate("History", "最近 %1 試行"), {std::to_string(RecentTrials)}),
        {}};
    plat::BarSet ayumu{plat::Translate("History", "アユム（Inoue & Matsuzawa 2007）"), {}};
    plat::BarSet students{plat::Translate("History", "大学生 9 人（Inoue & Matsuzawa 2007）"), {}};
    // Categories, bars and reference values are matched by position, so AyumuShares and
    // StudentShares need an entry for every hold, in the order of summary.holds.
    for (std::size_t h = 0; h < std::size(summary.holds); ++h) {
        chart.categories.push_back(
            plat::Format("%1 ms", {std::to_string(summary.holds[h].holdMs)}));
        all.bars.push_back(BarOf(summary.holds[h].all));
        recent.bars.push_back(BarOf(summary.holds[h].recent));
        // The published values go in as they stand, without BarOf's factor of 100.
        ayumu.values.push_back(AyumuShares[h]);
        students.values.push_back(StudentShares[h]);
    }
    // The sets are copied into the chart, so they must be filled before this.
    chart.sets = {all, recent};
    chart.references = {ayumu, students};
    return chart;
}

plat::IntervalChart MaskChart(const FlashSummary& summary) {
    plat::IntervalChart chart;
    chart.title = plat::Translate("History", "マスキング：数字の数ごとの正解率");
    chart.categoryAxis = plat::Translate("History", "数字の数");
    chart.valueAxis.assign(1, '%'); // per cent
    plat::IntervalSet all{plat::Translate("History", "全試行"), {}};
    for (std::size_t n = 0; n < std::size(summary.maskByNumerals); ++n) {
        // Slot 0 holds the trials with MinNumerals numerals, slot 1 those with one more, and so
        // on.
        chart.categories.push_back(std::to_string(MinNumerals + int(n)));
        all.bars.push_back(BarOf(summary.maskByNumerals[n]));
    }
    chart.sets = {all};
    return chart;
}

std::string ShownText(const HoldSummary& hold) {
    // A negative median marks a hold with no measured time, shown as a dash instead of a number.
    if (hold.medianShownMs < 0)
        return "—";
    return plat::Format(plat::Translate("History", "中央値 %1 ms（%2 〜 %3 ms）、%4 試行"),
                        {std::to_string(hold.medianShownMs), std::to_string(hold.fewestShownMs),
                         std::to_string(hold.mostShownMs), std::to_string(hold.all.trials)});
}

} // namespace

void DescribeFlashPage(const FlashSummary& summary, plat::ChartsWindow& window) {
    // Returns before the window is touched, so the first page gets no title from here either.
    if (!Tried(summary))
        return;
    plat::ChartsPage page;
    page.title = plat::Translate("History", "瞬間記憶課題");
    page.charts = {HoldChart(summary), MaskChart(summary)};
    for (const HoldSummary& hold : summary.holds)
        page.figures.push_back({plat::Format(plat::Translate("History", "%1 ms で見えていた時間"),
                                             {std::to_string(hold.holdMs)}),
                                ShownText(hold)});
    if (summary.badLines > 0)
        page.figures.push_back({plat::Translate("History", "読めなかった行"),
                                plat::Format(plat::Translate("History", "%1 (qp_flash.csv)"),
                                             {std::to_string(summary.badLines)})});
    page.notes = {
        plat::Translate("History", "縦の線は 95 % の信頼区間（Wilson）です。"),
        plat::Translate("History", "参考の点は、Inoue & Matsuzawa (2007), Current Biology 17(23): "
                                   "R1004–R1005 の図から読んだ、"
                                   "およその値です。練習を積んだ人はアユムと同じくらいできることが"
                                   "、Silberberg & Kearns (2009), "
                                   "Animal Cognition 12: 405–407 と Cook & Wilson (2010), "
                                   "Psychonomic Bulletin & Review 17: "
                                   "599–600 に示されています。"),
    };
    // The first page is named only now that a second one joins it; a title already set is kept.
    if (window.firstPageTitle.empty())
        window.firstPageTitle = plat::Translate("History", "ゲーム");
    window.pages.push_back(page);
}
