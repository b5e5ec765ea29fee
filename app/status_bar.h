// SPDX-License-Identifier: GPL-3.0-or-later
// The four status panes: progress marks, countdown, elapsed time, difficulty;
// on the idle screen pane 0 tells how to start.
#pragma once

#include <cstdint>
#include <string>

enum : int { PaneProgress = 0, PaneCountdown = 1, PaneElapsed = 2, PaneDifficulty = 3 };

// CreateStatusBar: creation handler, once the window has its final size.
void CreateStatusBar();
// UpdateProgressPane: OnCorrectBox, after a completed round.
void UpdateProgressPane();
// RefreshCountdownPane: TimerCountdown, while the numbers are shown.
void RefreshCountdownPane();
// RefreshElapsedPane: TimerTick, during a game.
void RefreshElapsedPane();
// UpdateDifficultyPane: ResetGame and the options dialog's OK.
void UpdateDifficultyPane();
// ClearStatusPanes: ResetGame; panes 0 to 3 in order.
void ClearStatusPanes();
// ShowStartHint: how to start a game, in pane 0 on the idle screen; cleared
// as a game or a block of the research task begins.
void ShowStartHint(bool shown);

std::string ProgressText(int levelUps, int successCount);
std::string CountdownText(int remainingMs, int displayMs);
std::string ElapsedText(std::uint32_t seconds);
std::string DifficultyText(int level);
std::string StartHintText();
