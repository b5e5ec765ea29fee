// SPDX-License-Identifier: GPL-3.0-or-later
// Status pane texts and the bar that shows them.
#include "app/status_bar.h"

#include "game/rounds.h"
#include "platform/api/clock.h"
#include "platform/api/main_window.h"
#include "platform/api/text.h"
#include "records/settings.h"

#include <cstdint>

namespace {
// Turns game state into short strings and puts each in its own pane of the bar. The text builders
// work from their arguments and the translation alone; the update and refresh functions read the
// shared round state and pass it through them. Progress marks and the start hint share one pane,
// so the later write replaces the earlier.
constexpr int PaneRightEdges[] = {320, 426, 532, -1};
}

void CreateStatusBar() {
    plat::CreateStatusBar(PaneRightEdges, 4);
}

// Stars come before dots: 2 ups and 1 success give " * * .", and zero counts give an empty string.
std::string ProgressText(int ups, int successes) {
    std::string text;
    for (int i = 0; i < ups; ++i)
        text += " *";
    for (int i = 0; i < successes; ++i)
        text += " .";
    return text;
}

std::string CountdownText(int remainingMs, int shownMs) {
    // Tenths of a second, truncated toward zero: a late refresh shows 0 and then
    // negative numbers, as the player's time really has run out.
    return plat::Format(plat::Translate("StatusBar", "のこり : %1 / %2"),
                        {std::to_string(remainingMs / 100), std::to_string(shownMs / 100)});
}

std::string ElapsedText(std::uint32_t seconds) {
    return plat::Format(plat::Translate("StatusBar", "経過時間 : %1"), {std::to_string(seconds)});
}

std::string DifficultyText(int level) {
    switch (level) {
    case LevelEasy:
        return plat::Translate("StatusBar", "難易度 : 易しい");
    case LevelNormal:
        return plat::Translate("StatusBar", "難易度 : 普通");
    case LevelHard:
        return plat::Translate("StatusBar", "難易度 : 難しい");
    default:
        // An unlisted level blanks the pane.
        return "";
    }
}

std::string StartHintText() {
    return plat::Translate("StatusBar", "Enter キーか 訓練 → 開始 でゲームを始めます");
}

void UpdateProgressPane() {
    plat::SetStatusText(PaneProgress, ProgressText(levelUps, successCount));
}

void RefreshCountdownPane() {
    auto elapsed = std::int32_t(plat::TickCount() - roundStartTick);
    // A start tick ahead of the clock counts as no time passed, so the remainder never exceeds
    // displayMs.
    if (elapsed < 0)
        elapsed = 0;
    // With displayMs 1200 and 450 ms elapsed, 750 remain, shown as 7 / 12.
    plat::SetStatusText(PaneCountdown, CountdownText(displayMs - elapsed, displayMs));
}

void RefreshElapsedPane() {
    plat::SetStatusText(PaneElapsed, ElapsedText(SecondsSinceStart()));
}

void UpdateDifficultyPane() {
    plat::SetStatusText(PaneDifficulty, DifficultyText(currentLevel));
}

void ShowStartHint(bool shown) {
    plat::SetStatusText(PaneProgress, shown ? StartHintText() : std::string());
}

void ClearStatusPanes() {
    // Relies on the pane numbers being consecutive.
    for (int pane = PaneProgress; pane <= PaneDifficulty; ++pane)
        plat::SetStatusText(pane, "");
}
