// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/training_log.h"

#include "game/board.h"
#include "game/rounds.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "history/shown_time.h"
#include "platform/api/background.h"
#include "platform/api/clock.h"
#include "platform/api/main_window.h"
#include "records/ranking.h"
#include "records/settings.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

bool gameUnderWay = false;
GameRow game;
RoundRow round;
// The presents that showed the round's numbers and covered them.
PresentSeen shown;
PresentSeen cover;

// The game number of the rows being written. The files are read and written
// only in background jobs, which run one after another: this is theirs alone.
int writtenGame = 0;

// The files the background jobs could not write to, and how many of them
// the thread that draws has told. Never destroyed: a job that a hung disk
// holds past the end of main may still come to it.
struct Unwritten {
    std::mutex lock;
    std::vector<UnwrittenFile> files;
    std::size_t told = 0;
};
Unwritten& TheUnwritten() {
    static auto* unwritten = new Unwritten;
    return *unwritten;
}
std::atomic<bool> untold{false};

std::string FolderNow() {
    char* path = getcwd(nullptr, 0);
    if (!path)
        return std::string();
    std::string folder = path;
    std::free(path);
    return folder;
}

// A background job's row did not go in: kept once per file and run, and
// said on stderr then, not for every row.
void NoteUnwritten(const char* name, const FileTrouble& trouble) {
    Unwritten& unwritten = TheUnwritten();
    std::lock_guard lock(unwritten.lock);
    for (const UnwrittenFile& file : unwritten.files)
        if (std::strcmp(file.name, name) == 0)
            return;
    const std::string folder = FolderNow();
    unwritten.files.push_back({name, folder.empty() ? name : folder + "/" + name, trouble});
    untold = true;
    const char* reason = trouble.kind == FileTrouble::Folder     ? std::strerror(EISDIR)
                         : trouble.kind == FileTrouble::NotAFile ? "not a regular file"
                                                                 : std::strerror(trouble.error);
    std::fprintf(stderr,
                 "perunoka: %s cannot be written (%s); this run's rows are missing from it\n",
                 unwritten.files.back().path.c_str(), reason);
}

// The row goes to the disk in the background, so that nothing the player
// sees or is timed by waits for a slow or hung disk.
void KeepRound(RoundRow row) {
    plat::RunInBackground([row]() mutable {
        row.game = writtenGame;
        FileTrouble trouble;
        const std::string withoutInput = FormatRoundRow(row, RoundForm::WithoutInput);
        const std::string withoutFrames = FormatRoundRow(row, RoundForm::WithoutFrames);
        if (!AppendHistoryRow(RoundsFileName, RoundsHeader, FormatRoundRow(row),
                              {{RoundsHeaderWithoutInput, withoutInput},
                               {RoundsHeaderWithoutFrames, withoutFrames}},
                              &trouble))
            NoteUnwritten(RoundsFileName, trouble);
    });
}

void KeepGame(GameRow row) {
    plat::RunInBackground([row]() mutable {
        row.game = writtenGame;
        FileTrouble trouble;
        if (!AppendHistoryRow(GamesFileName, GamesHeader, FormatGameRow(row), &trouble))
            NoteUnwritten(GamesFileName, trouble);
    });
}

int Elapsed(std::uint32_t from, std::uint32_t to) {
    // Unsigned: the tick count may wrap between the two.
    return int(std::uint32_t(to - from));
}

void EndGame(bool finished) {
    if (!gameUnderWay)
        return;
    gameUnderWay = false;
    game.finished = finished;
    game.seconds = finished ? lastTime : -1;
    game.rank = finished && newRank >= 0 ? newRank + 1 : 0;
    KeepGame(game);
}

} // namespace

void LogGameStarted(StartRead also) {
    game = GameRow{};
    game.started = plat::PosixTime();
    game.level = currentLevel;
    // Numbered from the files as they are once the rows before it are in.
    plat::RunInBackground(
        [read = std::move(also.read)] {
            writtenGame = NextGameNumber();
            if (read)
                read();
        },
        [then = std::move(also.then)] {
            if (then)
                then();
        });
    round = RoundRow{};
    gameUnderWay = true;
}

void LogRoundShown() {
    if (!gameUnderWay)
        return;
    round.coveredByClick = false;
    round.displayMs = displayMs;
    round.boxes = board.boxCount;
    shown = cover = LastPresentSeen();
}

void LogNumbersCovered(bool byClick) {
    if (!gameUnderWay)
        return;
    // The cover counts from when the screen shows it.
    plat::ShowBoardNow();
    cover = LastPresentSeen();
    round.coveredByClick = byClick;
}

void LogRoundJudged(bool ok, int wrongRank) {
    if (!gameUnderWay)
        return;
    round.ended = plat::PosixTime();
    round.round += 1;
    round.level = game.level;
    round.shownMs = RoundShownMs();
    round.shownFrames = RoundShownFrames();
    round.recallMs = Elapsed(cover.tick, plat::TickCount());
    round.ok = ok;
    round.wrongRank = ok ? 0 : wrongRank;
    round.input = roundInput;
    (ok ? game.roundsOk : game.roundsWrong) += 1;
    KeepRound(round);
}

void LogGameFinished() {
    EndGame(true);
}

void LogGameAbandoned() {
    EndGame(false);
}

namespace {

// The row LogGameAbandoned would keep, as of the last TakeAbandonedGameRow:
// the stop signal's watchdog keeps it when the thread that draws is held.
std::mutex stopRowLock;
bool stopRowDue = false;
GameRow stopRow;

} // namespace

void TakeAbandonedGameRow() {
    std::lock_guard lock(stopRowLock);
    stopRowDue = gameUnderWay;
    if (gameUnderWay) {
        stopRow = game;
        stopRow.finished = false;
        stopRow.seconds = -1;
        stopRow.rank = 0;
    }
}

void KeepTakenAbandonedGameRow() {
    std::lock_guard lock(stopRowLock);
    if (stopRowDue)
        KeepGame(stopRow);
    stopRowDue = false;
}

int RoundShownMs() {
    return ShownMsBetween(shown, cover);
}

int RoundShownFrames() {
    return ShownFramesBetween(shown, cover);
}

std::vector<UnwrittenFile> UnwrittenHistoryFiles() {
    Unwritten& unwritten = TheUnwritten();
    std::lock_guard lock(unwritten.lock);
    return unwritten.files;
}

bool UnwrittenFilesUntold() {
    return untold.load(std::memory_order_relaxed);
}

std::vector<UnwrittenFile> TakeUntoldUnwrittenFiles() {
    Unwritten& unwritten = TheUnwritten();
    std::lock_guard lock(unwritten.lock);
    std::vector<UnwrittenFile> files(unwritten.files.begin() + std::ptrdiff_t(unwritten.told),
                                     unwritten.files.end());
    unwritten.told = unwritten.files.size();
    untold = false;
    return files;
}

void ResetTrainingLog() {
    {
        Unwritten& unwritten = TheUnwritten();
        std::lock_guard lock(unwritten.lock);
        unwritten.files.clear();
        unwritten.told = 0;
        untold = false;
    }
    gameUnderWay = false;
    game = GameRow{};
    round = RoundRow{};
    shown = cover = PresentSeen{};
    writtenGame = 0;
}
