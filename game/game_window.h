// SPDX-License-Identifier: GPL-3.0-or-later
// What a game needs of the main window: the board's size and the ids of its
// three timers, which the game starts and stops and the window dispatches.
#pragma once

// The board, the Canvas, in pixels: 639 x 479, not 640 x 480.
constexpr int BoardWidth = 639;
constexpr int BoardHeight = 479;

// TimerTick: idle frames every 50 ms; the elapsed-time pane every 100 ms in a
// game. TimerPhase: the end of a showing phase, a pause or the wait before the
// name entry. TimerCountdown: the countdown pane every 100 ms while shown.
enum : int { TimerTick = 200, TimerPhase = 201, TimerCountdown = 202 };
