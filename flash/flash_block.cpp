// SPDX-License-Identifier: GPL-3.0-or-later
// The research task's block, trial by trial. It lays out and draws with the
// game's board, its spacing rule and its pictures, but draws from a random
// stream of its own, so the game's sequence of layouts is untouched. Its
// rows are written in background jobs, as the game's history is.
#include "flash/flash_block.h"

#include "flash/flash_names.h"
#include "flash/flash_rows.h"
#include "flash/flash_settings.h"
#include "flash/flash_summary.h"
#include "game/board.h"
#include "game/board_draw.h"
#include "game/game_window.h"
#include "game/random.h"
#include "history/history_file.h"
#include "history/history_lines.h"
#include "history/history_rows.h"
#include "history/shown_time.h"
#include "platform/api/background.h"
#include "platform/api/clock.h"
#include "platform/api/main_window.h"
#include "platform/api/text.h"
#include "platform/api/timers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int PauseMs = 1000;
constexpr int PaneTrial = 0, PaneHold = 1, PaneRight = 2, PaneTask = 3;

enum class Trial { Off, Ready, Showing, Masked, Answering, Pause };

// The start mark: a red disc at the foot of the board that the player
// touches to start the trial, as touch-screen tasks of this kind begin each
// one, so that a trial comes when the player is looking.
constexpr int MarkX = StartMarkX, MarkY = StartMarkY, MarkRadius = StartMarkRadius;

struct Tally {
    int trials = 0;
    int ok = 0;
};

Trial state = Trial::Off;
RandomStream flashRandom;
bool seeded = false;
FlashSettings block;    // the settings the block runs with
std::vector<int> holds; // the limited-hold task's hold for each trial
int trialsDone = 0;
FlashRow row; // the trial under way
// The presents that showed the numerals and covered them.
PresentSeen shown{.confirmed = false};
PresentSeen cover{.confirmed = false};
bool releasedSinceCover = false;
Tally holdTally[std::size(FlashHolds)];
Tally maskTally;
void (*blockEnded)() = nullptr;

// The block number of the rows being written: the background jobs' alone.
int writtenBlock = 0;

// A touch can come in the frame before the one that shows the cover: it is
// timed as at the cover.
int Elapsed(std::uint32_t from, std::uint32_t to) {
    return std::max(0, int(std::uint32_t(to - from)));
}

int RandomBelow(int n) {
    return NextRandom(flashRandom) % n;
}

// Every trial's hold: one of the three, or all three equally often in an
// order of the task's generator.
std::vector<int> HoldsOfTheBlock(const FlashSettings& settings) {
    std::vector<int> order;
    for (int t = 0; t < settings.trials; ++t)
        order.push_back(settings.hold == HoldChoice::Mixed ? FlashHolds[t % 3]
                                                           : FlashHolds[int(settings.hold)]);
    for (int t = int(order.size()) - 1; t > 0; --t)
        std::swap(order[std::size_t(t)], order[std::size_t(RandomBelow(t + 1))]);
    return order;
}

// `count` numerals from 1 to 9, each as likely, ascending.
std::vector<int> DrawNumerals(int count) {
    int pool[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int k = 0; k < count; ++k)
        std::swap(pool[k], pool[k + RandomBelow(9 - k)]);
    std::vector<int> drawn(pool, pool + count);
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

int NextFlashBlock() {
    int last = 0;
    long overlong = 0;
    ForEachLine(
        FlashFileName, nullptr, overlong,
        [&](std::string_view line) {
            FlashRow parsed;
            if (ParseFlashRow(line, parsed))
                last = std::max(last, parsed.block);
        },
        LastLine::Skipped);
    return std::min(last, MaxHistoryCount - 1) + 1;
}

std::string Rounded(double share) {
    return std::to_string(int(std::lround(100 * share)));
}

// "8 / 10 (80 %), 95 % interval 49-94 %", in the player's language.
std::string ShareText(const Tally& tally) {
    const Share share = ShareOf(tally.ok, tally.trials);
    return plat::Format(
        plat::Translate("FlashBlock", "正解 %1 / %2（%3 %）、95 % 信頼区間 %4 〜 %5 %"),
        {std::to_string(tally.ok), std::to_string(tally.trials), Rounded(share.share),
         Rounded(share.low), Rounded(share.high)});
}

// The trial under way, or the one just ended; its hold or count only once
// its numerals are on the screen, so that the bar gives no cue before them.
void ShowPanes(bool numeralsShown) {
    plat::SetStatusText(PaneTrial,
                        plat::Format(plat::Translate("FlashBlock", "試行 : %1 / %2"),
                                     {std::to_string(row.trial), std::to_string(block.trials)}));
    std::string hold;
    if (numeralsShown)
        hold = row.task == FlashTask::Hold ? std::to_string(row.holdMs) + " ms"
                                           : FlashNumeralsText(int(row.numerals.size()));
    plat::SetStatusText(PaneHold, hold);
    int ok = maskTally.ok, trials = maskTally.trials;
    for (const Tally& tally : holdTally) {
        ok += tally.ok;
        trials += tally.trials;
    }
    plat::SetStatusText(PaneRight, plat::Format(plat::Translate("FlashBlock", "正解 : %1 / %2"),
                                                {std::to_string(ok), std::to_string(trials)}));
}

// The next trial's numerals, and their places on the board, from the task's
// generator.
std::vector<int> LayOutTrial() {
    std::vector<int> numerals =
        DrawNumerals(block.task == FlashTask::Hold ? MinNumerals : block.maskNumerals);
    board.boxCount = int(numerals.size());
    board.nextExpected = 0;
    LayoutBoard(flashRandom);
    return numerals;
}

void StartTrial() {
    row = FlashRow{};
    row.trial = trialsDone + 1;
    row.task = block.task;
    row.holdMs = block.task == FlashTask::Hold ? holds[std::size_t(trialsDone)] : -1;
    releasedSinceCover = false;

    ClearCanvas();
    row.numerals = LayOutTrial();
    for (int i = 0; i < board.boxCount; ++i)
        DrawNumeral(i, row.numerals[std::size_t(i)]);
    state = Trial::Showing;
    ShowPanes(false);
    // The hold starts once the numerals are on the screen, and lasts the
    // whole number of the screen's frames nearest to it where the display
    // counts them; the masking task's numerals and cover go out on the same
    // grid of frames, and its first touch is timed from them.
    if (row.task == FlashTask::Hold)
        plat::SetFrameTimer(TimerPhase, row.holdMs);
    else
        plat::ShowBoardAtFrame();
    shown = LastPresentSeen();
    ShowPanes(true);
}

void OfferStartMark() {
    ClearCanvas();
    const plat::Pen previousPen = plat::SelectObject(thinPen);
    const plat::Brush previousBrush = plat::SelectObject(redBrush);
    plat::Ellipse(MarkX - MarkRadius, MarkY - MarkRadius, MarkX + MarkRadius + 1,
                  MarkY + MarkRadius + 1);
    plat::SelectObject(previousPen);
    plat::SelectObject(previousBrush);
    plat::InvalidateWindow();
    state = Trial::Ready;
}

bool OnStartMark(int x, int y) {
    const int dx = x - MarkX, dy = y - MarkY;
    return dx * dx + dy * dy <= MarkRadius * MarkRadius;
}

// The next trial, at once or once the player touches the start mark.
void NextTrial() {
    if (block.startMark)
        OfferStartMark();
    else
        StartTrial();
}

// Covers every box but those below `from`, and times the cover as shown.
void Cover(int from) {
    for (int i = from; i < board.boxCount; ++i)
        DrawBox(i, BoxLook::Covered);
    // The hold's cover is drawn in a frame timer's handler and goes out at
    // the blank it aims at; the masking task's, at the next blank.
    plat::ShowBoardAtFrame();
    cover = LastPresentSeen();
    row.shownMs = ShownMsBetween(shown, cover);
    row.shownFrames = ShownFramesBetween(shown, cover);
}

void KeepRow(FlashRow kept) {
    plat::RunInBackground([kept]() mutable {
        kept.block = writtenBlock;
        AppendHistoryRow(FlashFileName, FlashHeader, FormatFlashRow(kept));
    });
}

void EndTrial(bool ok, int wrongRank) {
    row.ended = plat::PosixTime();
    row.ok = ok;
    row.wrongRank = ok ? 0 : wrongRank;
    row.recallMs = state == Trial::Showing ? -1 : Elapsed(cover.tick, plat::TickCount());
    KeepRow(row);
    Tally& tally =
        row.task == FlashTask::Mask
            ? maskTally
            : holdTally[std::find(std::begin(FlashHolds), std::end(FlashHolds), row.holdMs) -
                        std::begin(FlashHolds)];
    tally.trials += 1;
    tally.ok += ok;
    trialsDone += 1;
    if (ok) {
        DrawCircleMark();
    } else {
        for (int i = 0; i < board.boxCount; ++i) {
            DrawBox(i, BoxLook::Blank);
            DrawNumeral(i, row.numerals[std::size_t(i)]);
        }
        DrawCrossMark(wrongRank - 1);
    }
    ShowPanes(true);
    state = Trial::Pause;
    plat::SetTimer(TimerPhase, PauseMs);
}

void OpenBox(int i) {
    DrawBox(i, BoxLook::Blank);
    DrawNumeral(i, row.numerals[std::size_t(i)]);
    board.nextExpected += 1;
}

int BoxUnder(int x, int y) {
    for (int i = 0; i < board.boxCount; ++i)
        if (BoxContains(i, x, y))
            return i;
    return -1;
}

// The masking task's first touch: on the smallest numeral it is the first
// answer, and every other numeral is covered at once.
void FirstTouch(int i) {
    if (i != 0) {
        row.shownMs = shown.confirmed ? Elapsed(shown.tick, plat::TickCount()) : -1;
        EndTrial(false, i + 1);
        return;
    }
    Cover(1);
    board.nextExpected = 1;
    state = Trial::Answering;
}

void Answer(int i) {
    state = Trial::Answering;
    // A box already opened is neither right nor wrong.
    if (i < board.nextExpected)
        return;
    if (i > board.nextExpected) {
        EndTrial(false, i + 1);
        return;
    }
    OpenBox(i);
    if (board.nextExpected == board.boxCount)
        EndTrial(true, 0);
}

} // namespace

void StartFlashBlock(void (*ended)()) {
    if (!seeded)
        SeedFlashRandom(std::int32_t(plat::PosixTime() ^ 0x5f3759df));
    blockEnded = ended;
    block = flashSettings;
    holds = HoldsOfTheBlock(block);
    trialsDone = 0;
    for (Tally& tally : holdTally)
        tally = Tally{};
    maskTally = Tally{};
    // Numbered from the file as it is once the rows before it are in.
    plat::RunInBackground([] { writtenBlock = NextFlashBlock(); });
    // No elapsed time, no countdown: the panes are the block's.
    plat::KillTimer(TimerTick);
    plat::KillTimer(TimerCountdown);
    plat::SetStatusText(PaneTask, FlashTaskName(block.task));
    NextTrial();
}

bool FlashBlockRunning() {
    return state != Trial::Off;
}

bool NextFlashTrialBox(int& x, int& y) {
    if ((state != Trial::Pause && state != Trial::Ready) || trialsDone >= block.trials)
        return false;
    const RandomStream keptRandom = flashRandom;
    const Board keptBoard = board;
    LayOutTrial();
    x = board.x[0];
    y = board.y[0];
    flashRandom = keptRandom;
    board = keptBoard;
    return true;
}

bool FlashAwaitingStart() {
    return state == Trial::Ready;
}

bool FlashAwaitingAnswer() {
    return state == Trial::Masked || state == Trial::Answering;
}

void OnFlashPhaseTimer() {
    switch (state) {
    case Trial::Showing:
        // The hold is over: every numeral is covered at once.
        Cover(0);
        state = Trial::Masked;
        break;
    case Trial::Pause:
        if (trialsDone < block.trials) {
            NextTrial();
        } else {
            state = Trial::Off;
            if (blockEnded)
                blockEnded();
        }
        break;
    default:
        break;
    }
}

void OnFlashRelease(int x, int y) {
    if (state == Trial::Off || state == Trial::Pause)
        return;
    if (state == Trial::Ready) {
        if (OnStartMark(x, y))
            StartTrial();
        return;
    }
    // In the limited-hold task the hold is fixed: touches before the cover
    // count for nothing.
    if (state == Trial::Showing && row.task == FlashTask::Hold)
        return;
    const int i = BoxUnder(x, y);
    if (state == Trial::Showing) {
        if (i >= 0)
            FirstTouch(i);
        return;
    }
    if (!releasedSinceCover) {
        releasedSinceCover = true;
        row.firstMs = Elapsed(cover.tick, plat::TickCount());
    }
    if (i < 0) {
        state = Trial::Answering;
        return;
    }
    Answer(i);
}

void OnFlashMove(int x, int y) {
    if (state == Trial::Masked || state == Trial::Answering)
        UpdateLift(x, y);
}

bool FlashTakesMoves() {
    return state == Trial::Masked || state == Trial::Answering ||
           (state == Trial::Showing && row.task == FlashTask::Mask);
}

void OnFlashOpenKey() {
    if (state == Trial::Off || state == Trial::Pause)
        return;
    // The box's middle, which no other box reaches.
    OnFlashRelease(board.x[board.focus] + BoxWidth / 2, board.y[board.focus] + BoxHeight / 2);
}

void OnFlashMoveKey(FocusMove move) {
    if (FlashTakesMoves())
        board.focus = FocusTarget(board.focus, move);
}

void AbandonFlashBlock() {
    if (state == Trial::Off)
        return;
    state = Trial::Off;
    plat::KillTimer(TimerPhase);
}

const std::vector<int>& FlashTrialNumerals() {
    return row.numerals;
}

std::string FlashBlockSummary() {
    std::string text = plat::Format(plat::Translate("FlashBlock", "ブロックの結果（%1）"),
                                    {FlashTaskName(block.task)});
    for (std::size_t h = 0; h < std::size(FlashHolds); ++h) {
        if (holdTally[h].trials == 0)
            continue;
        text.append("\n").append(std::to_string(FlashHolds[h])).append(" ms : ");
        text.append(ShareText(holdTally[h]));
        text.append("\n").append(plat::Format(
            plat::Translate("FlashBlock", "　発表値 : アユム 約 %1 %、大学生 約 %2 %"),
            {std::to_string(int(AyumuShares[h])), std::to_string(int(StudentShares[h]))}));
    }
    if (maskTally.trials > 0) {
        text.append("\n").append(FlashNumeralsText(block.maskNumerals)).append(" : ");
        text.append(ShareText(maskTally));
    }
    if (holdTally[0].trials + holdTally[1].trials + holdTally[2].trials > 0)
        text.append("\n").append(plat::Translate(
            "FlashBlock", "発表値は Inoue & Matsuzawa (2007) の図から読んだ、およその値です。"));
    return text;
}

void SeedFlashRandom(int seed) {
    SeedRandom(flashRandom, seed);
    seeded = true;
}

void ResetFlashBlock() {
    state = Trial::Off;
    flashRandom = RandomStream{};
    seeded = false;
    block = FlashSettings{};
    holds.clear();
    trialsDone = 0;
    row = FlashRow{};
    shown = cover = PresentSeen{.confirmed = false};
    releasedSinceCover = false;
    for (Tally& tally : holdTally)
        tally = Tally{};
    maskTally = Tally{};
    blockEnded = nullptr;
    writtenBlock = 0;
}
