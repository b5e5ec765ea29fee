// SPDX-License-Identifier: GPL-3.0-or-later
// The test back end: a manual clock, timers fired on demand, and recorders for
// the menu, the status bar, the cursor, the beep and the invalidated areas.
// Dialogs run a scripted answer instead of waiting for a player.
#pragma once

#include "platform/api/canvas.h"
#include "platform/api/charts.h"
#include "platform/api/main_window.h"
#include "platform/api/stop_save.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

// Once per test program: the GUI application the fonts and Canvas need.
void Init(int argc, char** argv);
// Back to a fresh world: no timers, empty recorders, the clock near 2^32.
void Reset();
// The game's texts from now on in `language`, from translations/perunoka_<language>.qm
// beside the test program; "ja" for its own Japanese, as at the start. False
// when that translation is not there.
bool UseLanguage(const char* language);
// Registers the window (menu and handlers) and runs OnCreate.
void Start(const plat::WindowDesc& desc, const plat::WindowHandlers& handlers);
// Device pixels per board pixel for the next Canvas.
void SetScale(int scale);
// The player's language as plat::SpeaksJapanese tells it: Japanese at Reset,
// else another. The texts stay Japanese either way.
void SpeakJapanese(bool japanese);

// Clock and timers.
constexpr std::uint32_t StartTick = 0xFFFFF000u; // wraps within 4.1 s
void SetTick(std::uint32_t tick);
// The calendar time PosixTime() gives now; it moves on with the clock.
void SetPosixTime(std::int64_t seconds);
std::uint32_t Tick();
// Moves the clock on, firing every timer that falls due on the way, in order.
void AdvanceMs(int ms);
// Fires timer `id` now; false when it is not running.
bool FireTimer(int id);
// The running period of timer `id`; 0 when stopped.
int TimerPeriod(int id);

// Input, as the window would deliver it.
void Command(int id);
void Press(int x, int y);
void Release(int x, int y);
void Move(int x, int y);
void Click(int x, int y);
// A key pressed on the main window; a dialog or message box that is open takes
// it instead, as on the screen.
void PressKey(plat::Key key);
void RunIdle();
void CloseWindow();

// Recorders.
bool MenuEnabled(int id);
std::string StatusText(int pane);
int BeepCount();
plat::CursorId Cursor();
bool QuitPosted();
int QuitCode();
int HelpOpened();
// The calls of plat::StopAnsweringLaterStarts; `probe` runs at each one, to see
// the world as it was then.
int StoppedAnswering();
void OnStopAnswering(std::function<void()> probe);
// Whether this copy answers later starts: plat::AnswerLaterStarts was called,
// and StopAnsweringLaterStarts not since; `probe` runs at each call of it.
bool AnsweringLaterStarts();
void OnAnswerLaterStarts(std::function<void()> probe);
// What plat::HandOverToRunningCopy meets, in `tries` tries (3 at Reset): the
// process that answers "raised" at each (0, at Reset: none answers; the
// answer counts only where the game vouches for it), or a stop signal.
// Between tries `betweenTries` runs, then the game tries the records again.
struct RunningCopy {
    long answeredBy = 0;
    bool stopSignal = false;
    int tries = 3;
    std::function<void()> betweenTries;
};
void SetRunningCopy(RunningCopy copy);
int HandOversTried();
int AboutShown();
// What the game handed plat::KeepSaveForStop: `take` and `write` as the
// watchdog would call them; empty, and nothing written, before it did.
plat::SaveBytes TakeStopSaveBytes();
void WriteStopSave(const plat::SaveBytes& bytes);
// Every charts window opened, as it was described.
const std::vector<plat::ChartsWindow>& ChartsWindowsShown();
const std::vector<std::string>& MessagesShown();
// The results shown (plat::ShowResult), apart from the messages.
const std::vector<std::string>& ResultsShown();
// `script` runs while the next message box is open.
void OnNextMessage(std::function<void()> script);
const std::vector<plat::Rect>& Invalidations();
// The parts of those invalidations whose pixels changed: what the window
// would copy to the screen.
const std::vector<plat::Rect>& Shown();
void ClearInvalidations();

// Whether the display confirms the presents made from now on, as a server
// that answers in time does (on at Reset); plat::LastPresentConfirmed() tells
// it of the last one.
void ConfirmPresents(bool on);

// A display that counts its frames, as X11 with Present does: `periodUs`
// long each, frame n beginning n x periodUs after Reset; 0 (at Reset) for
// one that counts none, as offscreen. While a frame timer
// (plat::SetFrameTimer) runs, and for the present after it stops, presents
// are shown at the next frame, or at the frame the timer's handler aims at;
// plat::LastShownFrame() tells which, and when.
void CountFrames(int periodUs);
// Presents shown later than the frame they were aimed at, so far.
int MissedFrames();
// Moves the clock on without firing timers, as a loop busy elsewhere would:
// the timers that fell due meanwhile fire, late, at the next AdvanceMs.
void StallMs(int ms);

// Canvases made from now on live in memory of the fake display's own, as the
// X11 presenter's do. Each wait for the display to finish reading it is
// counted, and the memory as it was then is kept.
void ShareCanvasMemory(bool on);
const std::vector<std::uint32_t>& SharedCanvasMemory();
int CanvasReadWaits();
const std::vector<std::uint32_t>& PixelsAtLastReadWait();

// What status pane `pane` read when the board was last put on the screen
// (ShowBoardNow, SetTimer, SetFrameTimer): what the player saw beside it.
std::string StatusWhenShown(int pane);

// The last ShowBoardNow calls ("shown") and SetTimer and SetFrameTimer calls
// ("armed ID"), in order, the latest last.
const std::vector<std::string>& ShownAndArmed();

// Background jobs run at once, unless held: then they wait, as behind a disk
// that does not answer, until RunBackgroundJobs (which says how many ran).
void HoldBackgroundJobs(bool hold);
int RunBackgroundJobs();
int BackgroundJobsWaiting();

// Dialogs: `script` runs while the next dialog is open, after its OnInit. A
// dialog the script leaves open is cancelled.
void OnNextDialog(std::function<void()> script);
int DialogsShown();
std::string LastDialogCaption();
void PressDialogButton(int id);
// Types into an edit control at its end as a player would, one character at a
// time; false when any of it stayed out (a folded letter goes in).
bool TypeText(int id, const std::string& utf8);
// Pastes the whole of `utf8` at the end of an edit control at once.
bool PasteText(int id, const std::string& utf8);
void MoveSlider(int position);
bool DialogButtonChecked(int id);
int DialogSliderPosition();

} // namespace fake
