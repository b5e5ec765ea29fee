// SPDX-License-Identifier: GPL-3.0-or-later
// The one main window: its menu, status bar, cursors, the handlers it calls the
// game through, and the main loop that runs the idle hook.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The keys the game is told of, pressed on the main window with no Ctrl, Alt
// or Meta held; the keyboard's repeat of a held key is not told. BackTab is
// Shift+Tab; the letters A to Z follow one another, whatever the keyboard's
// layout names them by.
enum class Key { Enter, Space, Left, Right, Up, Down, Tab, Escape, BackTab, A, Z = A + 25 };
// The key of the letter `letter`, 'A' to 'Z'.
constexpr Key LetterKey(char letter) {
    return Key(int(Key::A) + (letter - 'A'));
}

// Calls up into the game. Board coordinates are pixels of the 639 x 479 board.
// Fill it by name; an entry left out is never called.
struct WindowHandlers {
    void (*OnCreate)();        // the window exists, before it is shown
    void (*OnDestroy)();       // the window is being closed (close box, signal)
    void (*OnCommand)(int id); // a menu item was chosen
    void (*OnTimer)(int id);   // timer `id` expired
    void (*OnMouseMove)(int x, int y);
    void (*OnLeftDown)(int x, int y);
    void (*OnLeftUp)(int x, int y);
    // A key pressed on the main window itself: never while a menu or a modal
    // dialog has the keyboard, since they take it first.
    void (*OnKey)(Key key);
    // Before every wait of the main loop, but not while a menu or a modal
    // dialog runs a loop of its own, nor while nobody can see the board; its
    // invalidations are held until it returns (see InvalidateRect).
    void (*OnIdle)();
};

enum class MenuKind { Popup, Item, Separator, EndPopup };

// A key that chooses an item as the menu would, beside its mnemonic: the
// desktop's usual key for opening the help and for quitting.
enum class MenuKey { None, Help, Quit };

struct MenuItem {
    MenuKind kind;
    int id;           // items only
    const char* text; // popups and items; '&' marks the mnemonic
    bool enabled;     // items only: initial state
    MenuKey key = MenuKey::None;
};

// The title and the menu's texts are in Japanese, translated where shown
// under `textContext` (see text.h).
struct WindowDesc {
    const char* textContext;
    const char* title;
    int boardWidth;
    int boardHeight;
    int statusHeight;
    const MenuItem* menu;
    int menuCount;
};

// The paw, up or pressed, or the desktop's own pointer in its place.
enum class CursorId { PawUp, PawDown, System };

// Creates the window, runs OnCreate, shows it and runs the main loop until
// PostQuit; returns the code given to PostQuit.
int RunApp(int argc, char** argv, const WindowDesc& desc, const WindowHandlers& handlers);

// Ends the main loop at its next turn with `code`; a quit already posted keeps
// its code. Every other window of the program (dialogs, help) is ended; the
// main window is not closed and OnDestroy does not follow.
void PostQuit(int code);
// From now on a later start in this folder is handed to this copy: OnCreate
// calls it once this copy holds the records file's lock, so that the copy
// that answers is always the one that plays.
void AnswerLaterStarts();
// A later start in this folder is no longer handed to this copy, which is
// ending: SaveAndQuit calls it before it lets the records file go, so that
// the start that finds the file free is the one that plays.
void StopAnsweringLaterStarts();

enum class HandOver {
    Done,     // the copy that holds the records was asked to the front
    Free,     // the records came free meanwhile: this start may play
    NoAnswer, // no copy that holds them answered in time
    Stopped,  // a stop signal came while waiting
};
// For a start that found this folder's records held by another copy, from
// OnCreate: asks the copy that answers in this folder to come to the front,
// trying again in short steps for a few seconds, since a first copy may be
// slow to start answering. Between tries `stillHeld` tries the records again
// (false: they are this copy's now); an answer counts only from a process
// that `holdsRecords(pid)` says holds them.
HandOver HandOverToRunningCopy(bool (*stillHeld)(), bool (*holdsRecords)(long pid));

// The tick count at which the board's last repaint reached the screen: when
// the display server confirmed it, where a timer armed after it waited for
// that (see SetTimer), else when it was handed to the display. A wait for the
// server is bounded; one that gave up counts as shown when it gave up.
std::uint32_t LastPresentTick();
// Whether the display server confirmed that last repaint when it was waited
// for: false when the wait gave up (the server was stopped or did not answer
// in time) or the repaint could not go out. Where nothing can be confirmed
// (Wayland, offscreen) a flush counts as confirmed.
bool LastPresentConfirmed();
// What the display told of the frame that showed the board's last present,
// where it tells more than that the present was done: on X11 with the
// Present extension, and on Wayland with presentation feedback.
struct ShownFrame {
    bool counted = false;          // the display gave the frame's count and time
    std::uint64_t frame = 0;       // its count of the screen's frames then
    std::int64_t microseconds = 0; // when the frame began to show, on TickCount's clock
    bool estimated = false;        // a compositor's time for it, not the screen's blank
    bool missed = false;           // shown later than the frame it was aimed at
};
// The last present's frame, as LastPresentTick's; not counted where the
// display tells nothing of frames, or did not confirm the present.
ShownFrame LastShownFrame();
// Puts what has changed on the board on the screen now and waits until the
// display server has shown it, as SetTimer does before it arms a timer; the
// wait is bounded in the same way.
void ShowBoardNow();
// As ShowBoardNow, but where the display counts its frames (X11 with
// Present) the board goes out at the next vertical blank, as a frame timer's
// drawing does, and LastShownFrame tells that frame: for a change made at a
// moment the player chose, timed on the same grid as a frame timer's.
// Elsewhere it is ShowBoardNow.
void ShowBoardAtFrame();

void EnableMenuItem(int id, bool enabled);
void SetCursor(CursorId cursor);

// The four-pane bar under the board; rightEdges[k] is pane k's right edge in
// pixels, -1 meaning the window's right end.
void CreateStatusBar(const int* rightEdges, int panes);
void SetStatusText(int pane, const std::string& text);

void ShowAbout(const std::string& appText, const std::string& notice);
// A modal message box with one OK button, over the main window. Shows
// nothing once a stop signal has come or the display has gone, since nobody
// may be there to answer it: what must be heard then goes to stderr too. A
// stop signal while it is open ends it (see PostQuit).
void ShowMessage(const std::string& text);
// As ShowMessage, for what the player asked to know rather than a fault: a
// result, shown as information.
void ShowResult(const std::string& text);
// Opens the help file at its contents page: the version in the player's
// language where there is one ("Qp_help_en.hlp" beside "Qp_help.hlp"), else
// the file as named. Escape and Ctrl+W close it.
void OpenHelp(const std::string& fileName);

} // namespace plat
