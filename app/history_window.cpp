// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/history_window.h"

#include "app/file_notices.h"
#include "app/flash_page.h"
#include "app/history_times.h"
#include "history/history_rows.h"
#include "platform/api/text.h"
#include "records/records_block.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Every text of the window is translated under the context "History" (the
// times chart's in app/history_times.cpp too). The fill runs on the
// background thread, which translating is safe on.

double Percent(int part, int whole) {
    // Fills the history window in two stages. HistoryWindow opens it with the fixed texts and
    // folder from HistoryWindowFrame, then a callback on the background thread reads the files and
    // adds charts, figures and notes. The small helpers keep a missing value apart from a real
    // zero: an unknown time or count becomes a dash, while a share of no rounds is plotted as 0
    // instead of dividing by zero. File troubles end up as notes below the figures' data, so a
    // failed read still leaves a window that explains itself.
    return whole > 0 ? 100.0 * part / whole : 0;
}

std::string Seconds(double seconds) {
    // A negative time means there is none to show.
    if (seconds < 0)
        return "—";
    char number[32];
    // Whole seconds lose the decimal: 12.0 gives "12" and 12.5 gives "12.5". The test is on the
    // exact value, so 12.04 takes the other branch and gives "12.0".
    if (seconds == double(long(seconds)))
        std::snprintf(number, sizeof number, "%ld", long(seconds));
    else
        std::snprintf(number, sizeof number, "%.1f", seconds);
    return plat::Format(plat::Translate("History", "%1 秒"), {number});
}

std::string CurrentFolder() {
    // However long the path: the C library sizes it.
    char* path = getcwd(nullptr, 0);
    // When the path cannot be had, "." still names the folder, and the paths in the notes become
    // relative to it.
    if (!path)
        return ".";
    std::string folder = path;
    // getcwd allocated the buffer, so it is freed here, after the string has taken its copy.
    std::free(path);
    return folder;
}

// The system's reason in the player's words, for the errors a history file
// meets when it is opened or read; others as the C library names them.
std::string SystemReason(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return plat::Translate("History", "読む権限がありません");
    case EIO:
        return plat::Translate("History", "ディスクから読み出せません（入出力エラー）");
    case ELOOP:
        return plat::Translate("History", "シンボリックリンクが多すぎるか、輪になっています");
    case ENOTDIR:
        return plat::Translate("History", "途中の名前がフォルダーではありません");
    case ENAMETOOLONG:
        return plat::Translate("History", "名前が長すぎます");
    case EMFILE:
    case ENFILE:
        return plat::Translate("History", "開いているファイルが多すぎます");
    case ENOMEM:
        return plat::Translate("History", "メモリーが足りません");
    default:
        return plat::Format(plat::Translate("History", "システムのエラーです（%1）"),
                            {std::strerror(error)});
    }
}

// What kept a file from being read, as the window says it; empty when nothing did.
std::string TroubleNote(const FileTrouble& trouble, const std::string& path) {
    // The first two kinds explain themselves and leave trouble.error unread; the open and read
    // failures need it for the reason.
    switch (trouble.kind) {
    case FileTrouble::Folder:
        return plat::Format(
            plat::Translate("History", "%1 を読めません: ファイルではなくフォルダーです。"),
            {path});
    case FileTrouble::NotAFile:
        return plat::Format(plat::Translate("History",
                                            "%1 を読めません: 普通のファイルではありません"
                                            "（FIFO やデバイスなど）。"),
                            {path});
    case FileTrouble::OpenFailed:
        return plat::Format(plat::Translate("History", "%1 を読めません: %2。"),
                            {path, SystemReason(trouble.error)});
    case FileTrouble::ReadFailed:
        return plat::Format(plat::Translate("History", "%1 を最後まで読めません: %2。"
                                                       "読めたところまでを数えています。"),
                            {path, SystemReason(trouble.error)});
    default:
        return std::string();
    }
}

// A file that could not be opened counts nothing: its figures are unknown, not 0.
bool Unread(const FileTrouble& trouble) {
    // A read that broke off is not "unread": the lines before the failure were counted, and
    // TroubleNote says so.
    return trouble.kind != FileTrouble::None && trouble.kind != FileTrouble::ReadFailed;
}

// With a count of 0, a file that failed to open gives a dash and one read without trouble gives
// "0"; with 12 lines read before a failure, "12" stands.
std::string Count(long count, const FileTrouble& trouble) {
    return Unread(trouble) ? "—" : std::to_string(count);
}

} // namespace

plat::ChartsWindow HistoryWindowFrame() {
    plat::ChartsWindow window;
    window.title = plat::Translate("History", "成績");
    window.loadingText = plat::Translate("History", "記録を読んでいます…");
    window.saveButton = plat::Translate("History", "PNG で保存(&S)...");
    window.saveCaption = plat::Translate("History", "成績を PNG で保存");
    window.saveFileName = "perunoka-history.png";
    window.saveFailed = plat::Translate("History", "PNG を保存できませんでした。");
    window.folderButton = plat::Translate("History", "フォルダーを開く(&F)");
    // DescribeHistory builds the paths in its notes from this, so the frame must be made before
    // the history is described.
    window.folder = CurrentFolder();
    window.folderFailed =
        plat::Translate("History", "フォルダーを開くファイルマネージャーが見つかりません。"
                                   "記録はこのフォルダーにあります:");
    window.closeButton = plat::Translate("History", "閉じる");
    return window;
}

// Expects a window from HistoryWindowFrame. Bars and figures are assigned, replacing what was
// there, while notes are appended.
void DescribeHistory(const HistorySummary& summary, int tenthTime, plat::ChartsWindow& window) {
    DescribeTimes(summary.finished, tenthTime, window.times);

    plat::BarChart passed;
    passed.title = plat::Translate("History", "箱の数ごとの成功率");
    passed.categoryAxis = plat::Translate("History", "箱の数");
    passed.valueAxis = "%";
    plat::BarSet all{plat::Translate("History", "全ゲーム"), {}};
    plat::BarSet recent{plat::Translate("History", "最近20ゲーム"), {}};
    plat::BarChart early;
    early.title = plat::Translate("History", "早めに隠した割合と表示時間");
    early.categoryAxis = plat::Translate("History", "箱の数");
    early.valueAxis = "%";
    plat::BarSet covered{plat::Translate("History", "クリックで早めに隠した"), {}};
    early.lineName = plat::Translate("History", "表示時間の中央値");
    early.lineAxis = "ms";
    // counts[b] holds the rounds with b + 1 boxes, so the labels run from 1 to MaxBoxes. Both
    // charts get an entry on every pass, which keeps bars, line and labels aligned.
    for (int b = 0; b < MaxBoxes; ++b) {
        const CountSummary& count = summary.counts[b];
        const std::string label = std::to_string(b + 1);
        passed.categories.push_back(label);
        early.categories.push_back(label);
        // 3 passed of 4 rounds gives 75; a count never played gives 0.
        all.values.push_back(Percent(count.passed, count.rounds));
        recent.values.push_back(Percent(count.recentPassed, count.recentRounds));
        // Divided by the timed rounds, not by all rounds as the success rate is.
        covered.values.push_back(Percent(count.coveredEarly, count.timedRounds));
        early.line.push_back(count.medianShownMs);
    }
    // Copies are taken here, so the sets must be complete by now.
    passed.bars = {all, recent};
    early.bars = {covered};
    window.bars = {passed, early};

    // The game counts depend on the games file and the round count on the rounds file, so one can
    // show a dash while the other shows a number.
    const FileTrouble& games = summary.gamesTrouble;
    window.figures = {
        {plat::Translate("History", "プレイしたゲーム"), Count(summary.gamesPlayed, games)},
        {plat::Translate("History", "完走したゲーム"), Count(summary.gamesFinished, games)},
        {plat::Translate("History", "最高タイム"), Seconds(summary.bestSeconds)},
        {plat::Translate("History", "最近10回の中央値"), Seconds(summary.recentMedianSeconds)},
        {plat::Translate("History", "記録したラウンド"),
         Count(summary.roundLines, summary.roundsTrouble)},
    };
    // One figure covers both files and appears when either has a bad line, so one of its two
    // numbers may be 0.
    if (summary.badRoundLines + summary.badGameLines > 0)
        window.figures.push_back({plat::Translate("History", "読めなかった行"),
                                  std::to_string(summary.badRoundLines) + " (qp_rounds.csv), " +
                                      std::to_string(summary.badGameLines) + " (qp_games.csv)"});
    // The first element fixes the pair's type for the braces after it. The rounds file's note
    // comes before the games file's.
    for (const auto& [trouble, name] :
         {std::pair{summary.roundsTrouble, RoundsFileName}, {games, GamesFileName}}) {
        const std::string note = TroubleNote(trouble, window.folder + "/" + name);
        // An empty note means the file gave no trouble.
        if (!note.empty())
            window.notes.push_back(note);
    }
}

// Appends to the notes already there, so failed writes are listed after failed reads.
void NoteUnwrittenFiles(const std::vector<UnwrittenFile>& files, plat::ChartsWindow& window) {
    for (const UnwrittenFile& file : files)
        window.notes.push_back(
            plat::Format(plat::Translate("History", "%1 に今回の記録を書き込めませんでした: %2。"),
                         {file.path, FileReason(file.trouble)}));
}

void HistoryWindow() {
    // Taken now: the fill runs on another thread and must not read the table.
    const int tenthTime = records.rows[TableRows - 1].time;
    // The lambda holds tenthTime by value, since it may run after this function has returned.
    plat::ShowChartsWindow(HistoryWindowFrame(),
                           [tenthTime](plat::ChartsWindow& window, const plat::StopFlag& stopped) {
                               // The stop flag goes to both readers, so that a read can learn that
                               // it is no longer wanted.
                               DescribeHistory(ReadHistory(&stopped), tenthTime, window);
                               // Behind every row given before it: the list is whole.
                               NoteUnwrittenFiles(UnwrittenHistoryFiles(), window);
                               // Adds its own page and leaves the game's charts and figures as
                               // they are.
                               DescribeFlashPage(ReadFlashSummary(&stopped), window);
                           });
}
