// SPDX-License-Identifier: GPL-3.0-or-later
// Creation and shutdown of the main window, and what it does with each message.
#include "app/window.h"

#include "app/board_keys.h"
#include "app/file_notices.h"
#include "app/game_flow.h"
#include "app/history_window.h"
#include "app/options_file.h"
#include "app/shell.h"
#include "app/status_bar.h"
#include "flash/flash_block.h"
#include "flash/flash_settings.h"
#include "game/board_draw.h"
#include "game/focus_ring.h"
#include "game/random.h"
#include "game/rounds.h"
#include "history/game_summary.h"
#include "history/training_log.h"
#include "idle/hall_of_fame.h"
#include "idle/idle_frame.h"
#include "idle/summary_panel.h"
#include "platform/api/background.h"
#include "platform/api/canvas.h"
#include "platform/api/clock.h"
#include "platform/api/stop_save.h"
#include "platform/api/text.h"
#include "platform/api/timers.h"
#include "records/options_dialog.h"
#include "records/records_file.h"
#include "resources/menu.h"

#include <algorithm>

namespace {

// The window's texts, translated under the menu's context.
constexpr const char* AppTitle = plat::TableText("MainWindow", "ペルノカ");
constexpr const char* BusyText = plat::TableText(
    "MainWindow", "このフォルダーではペルノカがすでに動いていますが、応答がありません。\n"
                  "そちらを閉じてから、もう一度起動してください。");
constexpr const char* BusyElsewhereText = plat::TableText(
    "MainWindow", "記録ファイル %1 は、ほかのフォルダーで動いているペルノカが使っています。\n"
                  "そちらを閉じてから、もう一度起動してください。");
constexpr const char* AboutText = plat::TableText("MainWindow", "ペルノカ Ver%1");
// The newest version in debian/changelog, which CMake reads.
constexpr const char* Version = PERUNOKA_VERSION;
constexpr const char* AboutNotice =
    plat::TableText("MainWindow", "数字の位置を覚える記憶力トレーニング  © ペルノカ開発チーム");
constexpr const char* HelpFile = "Qp_help.hlp";
constexpr int HistoryExitWaitMs = 1000;
// What the stop signal's watchdog gives the game's last row, within its
// second: the records' save must follow within two of the signal.
constexpr int StopRowsWaitMs = 200;
// The exit code of a run whose records the save could put nowhere.
constexpr int RecordsLostExitCode = 2;

void RunCommand(int id);

void OnDestroy() {
    SaveAndQuit();
}

// Every step of the save at exit. The history's last rows first, so that a
// copy started once the records are let go finds them in; a disk that does
// not take them in time costs only those rows.
RecordsSave exitSave; // what SaveAtExit did with the records

void SaveAtExit() {
    LogGameAbandoned();
    plat::FinishBackgroundJobs(HistoryExitWaitMs);
    plat::StopAnsweringLaterStarts(); // before the records file is free
    exitSave = SaveRecords();
}

// The records as a stop signal's watchdog saves them, when a display that
// does not read holds the thread that draws.
plat::SaveBytes TakeRecordsBytes() {
    TakeAbandonedGameRow();
    const BlockBytesArray block = RecordsBytesNow();
    return plat::SaveBytes(block.begin(), block.end());
}

// The exit code, as SaveAndQuit gives it; stderr has said what was lost.
int WriteRecordsBytes(const plat::SaveBytes& bytes) {
    // The game under way ends in the history as it would at any exit.
    KeepTakenAbandonedGameRow();
    plat::FinishBackgroundJobs(StopRowsWaitMs);
    BlockBytesArray block{};
    if (bytes.size() != block.size())
        return RecordsLostExitCode;
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return SaveRecordsBytes(block).kind == RecordsSave::Lost ? RecordsLostExitCode : 0;
}

// The records again, for a start that waits for the copy that holds them.
bool RecordsStillHeld() {
    LoadRecords();
    return RecordsHeldByAnotherCopy();
}

// This folder's records are held by another copy: it is asked to come to the
// front, and this start leaves without a window. When it does not answer,
// the player is told, rather than play on a table that will not be kept.
// Either way this copy has nothing to save, even when a stop signal ends it
// during the message. False when the records came free meanwhile.
bool LeftToTheCopyThatHoldsThem() {
    const plat::HandOver handOver = plat::HandOverToRunningCopy(RecordsStillHeld, RecordsHeldBy);
    if (handOver == plat::HandOver::Free)
        return false;
    quitting = true;
    if (handOver != plat::HandOver::NoAnswer) {
        plat::PostQuit(0);
        return true;
    }
    const std::string elsewhere = HeldRecordsFileElsewhere();
    plat::ShowMessage(
        elsewhere.empty()
            ? plat::Translate(MenuContext, BusyText)
            : plat::Format(plat::Translate(MenuContext, BusyElsewhereText), {elsewhere}));
    plat::PostQuit(1);
    return true;
}

} // namespace

const plat::WindowDesc& MainWindowDesc() {
    static const plat::WindowDesc desc{MenuContext,     AppTitle, BoardWidth,   BoardHeight,
                                       StatusBarHeight, QP_MENU,  QP_MENU_COUNT};
    return desc;
}

const plat::WindowHandlers& MainWindowHandlers() {
    // By name: three handlers share one signature and three another, so a
    // table filled by position could swap two without a word.
    static const plat::WindowHandlers handlers{
        .OnCreate = OnCreate,
        .OnDestroy = OnDestroy,
        .OnCommand = OnMenuCommand,
        .OnTimer = OnTimer,
        .OnMouseMove = OnMouseMove,
        .OnLeftDown = OnLeftDown,
        .OnLeftUp = OnLeftUp,
        .OnKey = OnKey,
        .OnIdle = OnIdle,
    };
    return handlers;
}

void OnCreate() {
    InstallGameHooks();
    // 1. The white Canvas. 2. The window already has its client size of 639 x 499
    // from the platform.
    plat::CreateCanvas(BoardWidth, BoardHeight);
    plat::SelectObject(plat::GetStockObject(plat::StockBrush::White));
    plat::PatBlt(0, 0, BoardWidth, BoardHeight);
    // 3. Status bar.
    CreateStatusBar();
    // 4. The layout generator's seed.
    SeedRandom(std::int32_t(plat::PosixTime()));
    // 5. Drawing objects: the number font, the thin pen, the thick pen, the
    // red brush.
    CreateDrawingObjects();
    // 6. Records before the reset, so the difficulty pane shows the stored level.
    LoadRecords();
    if (RecordsHeldByAnotherCopy() && LeftToTheCopyThatHoldsThem())
        return;
    // The copy that holds the records, and only it, takes later starts over.
    // Where the file cannot be used no copy holds it, nothing is kept, and
    // each start plays a game of its own.
    if (HoldingRecordsFile())
        plat::AnswerLaterStarts();
    LoadFlashSettings();
    LoadOptionsFile();
    plat::KeepSaveForStop({.take = TakeRecordsBytes, .write = WriteRecordsBytes});
    // 7. A reset game, its panes empty but for the difficulty. 8. The idle
    // screen's pace.
    ResetGame();
    plat::SetTimer(TimerTick, 50);
    // Before the first game, the player hears that its records will not be
    // kept, rather than find out at the next start. All is set up by now, so
    // a stop signal that ends the message shuts down as it would later.
    const std::string unkeptNotice = UnkeptRecordsNotice(UnkeptRecords());
    if (!unkeptNotice.empty())
        plat::ShowMessage(unkeptNotice);
}

void SaveAndQuit() {
    if (quitting) {
        // The window closed under the save's message (a stop signal): the
        // quit that ends the message keeps the save's exit code.
        if (quitCode >= 0)
            plat::PostQuit(quitCode);
        return;
    }
    plat::SaveOnce(SaveAtExit);
    const RecordsSave save = exitSave;
    plat::DeleteCanvas();
    DeleteDrawingObjects();
    plat::KillTimer(TimerPhase);
    plat::KillTimer(TimerTick);
    plat::KillTimer(TimerCountdown);
    quitting = true;
    quitCode = save.kind == RecordsSave::Lost ? RecordsLostExitCode : 0;
    // Told before the quit is posted, which ends every window; stderr has it
    // already, and after a stop signal only stderr does.
    const std::string notice = RecordsSaveNotice(save);
    if (!notice.empty())
        plat::ShowMessage(notice);
    plat::PostQuit(quitCode);
}

void OnMenuCommand(int id) {
    // Every command may draw on the board: the focus ring is taken away first
    // and comes back where it is still due.
    HideFocusRing();
    RunCommand(id);
    ShowDueFocusRing();
}

namespace {

void RunCommand(int id) {
    switch (id) {
    case CmdStart:
        focusRingWanted = false;
        EnterGame();
        break;
    case CmdFromStart:
        ReturnToIdle();
        break;
    case CmdOptions:
        OptionsDialog({.DisplayMs = DisplayMs,
                       .LevelChanged = UpdateDifficultyPane,
                       .Chosen = SaveOptionsFile});
        break;
    case CmdHistory:
        HistoryWindow();
        break;
    case CmdFlash:
        focusRingWanted = false;
        EnterFlashBlock();
        break;
    case CmdExit:
        SaveAndQuit();
        break;
    case CmdHelp:
        plat::OpenHelp(HelpFile);
        break;
    case CmdAbout:
        plat::ShowAbout(plat::Format(plat::Translate(MenuContext, AboutText), {Version}),
                        plat::Translate(MenuContext, AboutNotice));
        break;
    default:
        break;
    }
}

} // namespace

void OnTimer(int id) {
    if (idleMode) {
        framePending = true;
        return;
    }
    switch (id) {
    case TimerTick:
        RefreshElapsedPane();
        break;
    case TimerPhase:
        plat::KillTimer(TimerPhase);
        HideFocusRing();
        if (FlashBlockRunning())
            OnFlashPhaseTimer();
        else
            OnPhaseTimer();
        ShowDueFocusRing();
        break;
    case TimerCountdown:
        RefreshCountdownPane();
        break;
    default:
        break;
    }
}

void OnMouseMove(int x, int y) {
    if (buttonDown)
        ShowPointer(true);
    // A lifted box stays inside its own pixels, clear of every focus ring:
    // the ring may stay.
    if (FlashBlockRunning())
        OnFlashMove(x, y);
    else
        OnBoardMove(x, y);
}

void OnLeftDown(int, int) {
    // Nothing is judged on the press; the release decides.
    ShowPointer(true);
    buttonDown = true;
}

void OnLeftUp(int x, int y) {
    if (buttonDown) {
        ShowPointer(false);
        buttonDown = false;
    }
    HideFocusRing();
    if (FlashBlockRunning())
        OnFlashRelease(x, y);
    else
        OnBoardRelease(x, y);
    ShowDueFocusRing();
}

void OnKey(plat::Key key) {
    FocusMove move = FocusMove::Next;
    const BoardAction action = BoardActionOf(key, keyScheme, move);
    if (action == BoardAction::None || quitting)
        return;
    // Enter and Space start a game as 開始 does, and only where it can be
    // chosen: on the idle screen, which is up exactly while it is enabled.
    // A game begun by a key shows the focus from its first cover on.
    if (idleMode) {
        if (action == BoardAction::Open) {
            OnMenuCommand(CmdStart);
            focusRingWanted = true;
        }
        return;
    }
    HideFocusRing();
    focusRingWanted = true;
    const bool flash = FlashBlockRunning();
    if (action == BoardAction::Open)
        flash ? OnFlashOpenKey() : OnBoardOpenKey();
    else
        flash ? OnFlashMoveKey(move) : OnBoardMoveKey(move);
    ShowDueFocusRing();
}

void OnIdle() {
    // After SaveAndQuit the Canvas is gone; a frame due then is dropped.
    if (quitting || !idleMode)
        return;
    // History rows that could not be written are told on the idle screen,
    // with nothing else open, never while a game or a block runs.
    if (UnwrittenFilesUntold()) {
        plat::ShowMessage(UnwrittenHistoryNotice(TakeUntoldUnwrittenFiles()));
        if (quitting)
            return; // a stop signal ended the message
    }
    if (!framePending)
        return;
    framePending = false;
    DrawIdleFrame();
    DrawSummaryPanel(GameSummaryIdleLines());
    DrawHallOfFame();
}
