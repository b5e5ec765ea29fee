// SPDX-License-Identifier: GPL-3.0-or-later
// Creation and shutdown of the main window, and what it does with each message.
#include "app/window.h"

#include "app/game_flow.h"
#include "app/history_window.h"
#include "app/options_file.h"
#include "app/shell.h"
#include "app/status_bar.h"
#include "flash/flash_block.h"
#include "flash/flash_settings.h"
#include "game/board_draw.h"
#include "game/random.h"
#include "game/rounds.h"
#include "history/training_log.h"
#include "idle/hall_of_fame.h"
#include "idle/idle_frame.h"
#include "platform/api/background.h"
#include "platform/api/canvas.h"
#include "platform/api/clock.h"
#include "platform/api/text.h"
#include "platform/api/timers.h"
#include "records/options_dialog.h"
#include "records/records_file.h"
#include "resources/menu.h"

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
constexpr const char* Version = "1.02";
constexpr const char* AboutNotice =
    plat::TableText("MainWindow", "数字の位置を覚える記憶力トレーニング  © ペルノカ開発チーム");
constexpr const char* HelpFile = "Qp_help.hlp";
constexpr int HistoryExitWaitMs = 1000;

void OnDestroy() {
    SaveAndQuit();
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
    LoadFlashSettings();
    LoadOptionsFile();
    // A copy that holds this folder's records did not answer the start (it
    // would have come to the front): say so, rather than play on a table
    // that will not be kept. This copy has nothing to save, even when a stop
    // signal ends it during the message, and no later start is handed to it.
    if (RecordsHeldByAnotherCopy()) {
        quitting = true;
        plat::StopAnsweringLaterStarts();
        const std::string elsewhere = HeldRecordsFileElsewhere();
        plat::ShowMessage(
            elsewhere.empty()
                ? plat::Translate(MenuContext, BusyText)
                : plat::Format(plat::Translate(MenuContext, BusyElsewhereText), {elsewhere}));
        plat::PostQuit(1);
        return;
    }
    // 7. A reset game, its panes empty but for the difficulty. 8. The idle
    // screen's pace.
    ResetGame();
    plat::SetTimer(TimerTick, 50);
}

void SaveAndQuit() {
    if (quitting)
        return;
    LogGameAbandoned();
    // The history's last rows first, so that a copy started once the records
    // are let go finds them in; a disk that does not take them in time costs
    // only those rows.
    plat::FinishBackgroundJobs(HistoryExitWaitMs);
    plat::StopAnsweringLaterStarts(); // before the records file is free
    SaveRecords();
    plat::DeleteCanvas();
    DeleteDrawingObjects();
    plat::KillTimer(TimerPhase);
    plat::KillTimer(TimerTick);
    plat::KillTimer(TimerCountdown);
    quitting = true;
    plat::PostQuit(0);
}

void OnMenuCommand(int id) {
    switch (id) {
    case CmdStart:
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
        if (FlashBlockRunning())
            OnFlashPhaseTimer();
        else
            OnPhaseTimer();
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
        plat::SetCursor(plat::CursorId::PawDown);
    if (FlashBlockRunning())
        OnFlashMove(x, y);
    else
        OnBoardMove(x, y);
}

void OnLeftDown(int, int) {
    // Nothing is judged on the press; the release decides.
    plat::SetCursor(plat::CursorId::PawDown);
    buttonDown = true;
}

void OnLeftUp(int x, int y) {
    if (buttonDown) {
        plat::SetCursor(plat::CursorId::PawUp);
        buttonDown = false;
    }
    if (FlashBlockRunning())
        OnFlashRelease(x, y);
    else
        OnBoardRelease(x, y);
}

void OnIdle() {
    // After SaveAndQuit the Canvas is gone; a frame due then is dropped.
    if (quitting || !framePending || !idleMode)
        return;
    framePending = false;
    DrawIdleFrame();
    DrawHallOfFame();
}
