// SPDX-License-Identifier: GPL-3.0-or-later
// Rounds and progression. Driven by the menu, the board's mouse events and
// TimerPhase; drives the board, the ranking and, through the hooks, the status
// panes and what follows a finished game.
#include "game/rounds.h"

#include "game/board.h"
#include "game/board_draw.h"
#include "game/game_window.h"
#include "platform/api/clock.h"
#include "platform/api/sound.h"
#include "platform/api/timers.h"
#include "records/ranking.h"
#include "records/settings.h"

GameState gameState = GameState::Idle;
int successCount = 0;
int levelUps = 0;
std::uint32_t gameStartTick = 0;
std::uint32_t roundStartTick = 0;
int displayMs = 0;
int roundInput = 0;

namespace {

constexpr int RoundsPerCount = 3;
constexpr int SuccessPauseMs = 1500;
constexpr int FailurePauseMs = 1000;
constexpr int FinishDelayMs = 1500;

GameHooks hooks{};

// A hook the shell may leave unset.
template <typename... Params, typename... Args> void Call(void (*hook)(Params...), Args... args) {
    if (hook)
        hook(args...);
}

// The steps inside a round, reached only from its events and its timer.
void MaskBoard();
void OnBoardClick(int x, int y);
void Release(int x, int y);
void OnCorrectBox();
void OnWrongBox(int k);
void FinishGame();

int TruncatedRoot(int n) {
    int root = 0;
    while ((root + 1) * (root + 1) <= n)
        ++root;
    return root;
}

} // namespace

int DisplayMs(int boxCount, int level) {
    if (level < LevelEasy || level > LevelHard)
        level = LevelNormal;
    return TruncatedRoot(boxCount) * boxCount * 1200 / level;
}

void ResetGame() {
    board.boxCount = 1;
    gameState = GameState::Idle;
    successCount = 0;
    levelUps = 0;
    ClearCanvas();
    plat::KillTimer(TimerTick);
    plat::KillTimer(TimerPhase);
    plat::KillTimer(TimerCountdown);
    Call(hooks.PanesReset);
    plat::SetTimer(TimerTick, 50);
}

std::uint32_t SecondsSinceStart() {
    // Unsigned: the tick count may have wrapped since Start.
    return (plat::TickCount() - gameStartTick) / 1000u;
}

void SetGameHooks(const GameHooks& h) {
    hooks = h;
}

void StartGame() {
    plat::SetTimer(TimerTick, 100);
    gameStartTick = plat::TickCount();
    StartRound();
}

void StartRound() {
    gameState = GameState::Showing;
    board.nextExpected = 0;
    roundInput = 0;
    ClearCanvas();
    LayoutBoard();
    for (int i = 0; i < board.boxCount; ++i)
        DrawNumber(i);
    displayMs = DisplayMs(board.boxCount, currentLevel);
    roundStartTick = plat::TickCount();
    // On the screen's frames where the display counts them: the numbers are
    // shown for a whole number of frames, the cover at the frame that ends them.
    plat::SetFrameTimer(TimerPhase, displayMs);
    plat::SetTimer(TimerCountdown, 100);
    Call(hooks.RoundShown);
}

void OnPhaseTimer() {
    switch (gameState) {
    case GameState::Pause:
        StartRound();
        break;
    case GameState::Showing:
        plat::KillTimer(TimerCountdown);
        MaskBoard();
        Call(hooks.NumbersCovered, false);
        break;
    case GameState::Finished:
        Call(hooks.GameFinished);
        break;
    default:
        break;
    }
}

void OnBoardRelease(int x, int y) {
    if (gameState == GameState::Showing || BoardTakesMoves())
        roundInput |= InputMouse;
    Release(x, y);
}

void OnBoardOpenKey() {
    if (gameState != GameState::Showing && !BoardTakesMoves())
        return;
    roundInput |= InputKeys;
    // The box's middle, which no other box reaches.
    Release(board.x[board.focus] + BoxWidth / 2, board.y[board.focus] + BoxHeight / 2);
}

void OnBoardMoveKey(FocusMove move) {
    if (!BoardTakesMoves())
        return;
    roundInput |= InputKeys;
    board.focus = FocusTarget(board.focus, move);
}

bool BoardTakesMoves() {
    return gameState == GameState::Masked || gameState == GameState::Answering;
}

void OnBoardMove(int x, int y) {
    if (gameState == GameState::Masked || gameState == GameState::Answering)
        UpdateLift(x, y);
}

namespace {

void Release(int x, int y) {
    switch (gameState) {
    case GameState::Showing:
        // The release only covers the numbers early; it is not a choice.
        plat::KillTimer(TimerPhase);
        plat::KillTimer(TimerCountdown);
        MaskBoard();
        Call(hooks.NumbersCovered, true);
        break;
    case GameState::Masked:
    case GameState::Answering:
        OnBoardClick(x, y);
        break;
    default:
        break;
    }
}

void MaskBoard() {
    gameState = GameState::Masked;
    for (int i = 0; i < board.boxCount; ++i)
        DrawBox(i, BoxLook::Covered);
}

void OnBoardClick(int x, int y) {
    gameState = GameState::Answering;
    for (int i = 0; i < board.boxCount; ++i) {
        if (!BoxContains(i, x, y))
            continue;
        // A box already opened in this round is neither right nor wrong.
        if (i == board.nextExpected)
            OnCorrectBox();
        else if (i > board.nextExpected)
            OnWrongBox(i);
        return;
    }
}

void OnCorrectBox() {
    int k = board.nextExpected;
    DrawBox(k, BoxLook::Blank);
    DrawNumber(k);
    board.nextExpected += 1;
    if (board.nextExpected < board.boxCount)
        return;

    // Round complete.
    Call(hooks.RoundJudged, true, 0);
    DrawCircleMark();
    if (soundOn != 0)
        plat::MessageBeep();
    successCount += 1;
    if (successCount == RoundsPerCount) {
        successCount = 0;
        levelUps += 1;
        board.boxCount += 1;
    }
    Call(hooks.RoundCompleted);
    if (board.boxCount > MaxBoxes)
        FinishGame();
    else
        gameState = GameState::Pause;
    plat::SetTimer(TimerPhase, SuccessPauseMs);
}

void OnWrongBox(int k) {
    DrawBox(k, BoxLook::Blank);
    for (int i = 0; i < board.boxCount; ++i) {
        DrawBox(i, BoxLook::Blank);
        DrawNumber(i);
    }
    DrawCrossMark(k);
    Call(hooks.RoundJudged, false, k + 1); // box k hid the number k + 1
    gameState = GameState::Pause;
    plat::SetTimer(TimerPhase, FailurePauseMs);
}

void FinishGame() {
    gameState = GameState::Finished;
    plat::KillTimer(TimerTick);
    InsertRecord(int(SecondsSinceStart()));
    Call(hooks.GameRecorded);
    plat::SetTimer(TimerPhase, FinishDelayMs);
}

} // namespace

void ResetRounds() {
    gameState = GameState::Idle;
    successCount = 0;
    levelUps = 0;
    gameStartTick = 0;
    roundStartTick = 0;
    displayMs = 0;
    roundInput = 0;
}
