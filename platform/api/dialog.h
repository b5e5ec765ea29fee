// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs built from templates. The dialog's behaviour lives with the
// caller, in handlers the platform calls while the dialog runs.
//
// Every call below but DialogBox acts on the dialog that is open: call them
// only from its handlers (or, in tests, while it runs). With no dialog open
// they do nothing and the getters give an empty text, false or 0. Control
// ids that the open dialog does not have are ignored the same way.
#pragma once

#include <string>
#include <vector>

namespace plat {

// A centred text breaks its lines at its '\n's and, where a line is too long
// for the control, between words, but never inside brackets.
// A check box stands alone, outside the radio buttons' group. A number box
// holds a whole number within its range (SetDlgItemRange) and takes no
// other: typed, stepped with its arrows, or set.
enum class ControlKind {
    GroupBox,
    CentredText,
    RadioButton,
    PushButton,
    Edit,
    CheckBox,
    NumberBox
};

// Positions and sizes are in dialog units of the dialog's font. The radio
// buttons of a template are one group, where checking one unchecks the
// others, unless some of them begin groups of their own: a group then runs
// from one that begins it to the next.
struct DialogControl {
    ControlKind kind;
    int id;
    const char* text;
    int x, y, width, height;
    bool beginsGroup = false;
};

// The caption and the controls' texts are in Japanese, translated where shown
// under `context` (see text.h).
struct DialogTemplate {
    const char* context;
    const char* caption;
    const char* font;
    int pointSize;
    int x, y, width, height;
    const DialogControl* controls;
    int controlCount;
};

struct DialogHandlers {
    void (*OnInit)();
    // A button was pressed or a control changed: an edit control with a limit
    // tells of every text typed or pasted into it, taken or not. Esc and the
    // close box send 2.
    void (*OnCommand)(int id);
    // The slider moved.
    void (*OnScroll)();
};

enum : int { IdOk = 1, IdCancel = 2 };

// What an edit control with a limit left out of the texts typed or pasted into
// it since it last told its dialog.
struct EditRefusal {
    // Characters cp932 has no form for, even folded; each once, in order.
    std::vector<std::string> refused;
    bool full = false; // some of it found the field full
};

// Runs the dialog over the main window until EndDialog, or until the program
// quits (PostQuit ends it without its handlers); returns its code. No idle
// frame is drawn while it is open. Tab goes through the controls as they are
// laid out, a group box's controls together, top to bottom and left to
// right, stopping once in each group of radio buttons, at its checked one;
// the dialog opens with the focus on the first stop.
int DialogBox(const DialogTemplate& dialogTemplate, const DialogHandlers& handlers);
void EndDialog(int code);

void CheckDlgButton(int id, bool checked);
bool IsDlgButtonChecked(int id);
// A number box's range (0 to 99 until set); its number is read and set as
// text with Get/SetDlgItemText, a number out of range set as the nearest end.
void SetDlgItemRange(int id, int low, int high);
// An edit control's text, a number box's number, or the text a centred text
// was given.
std::string GetDlgItemText(int id);
// Puts `utf8` in an edit control, as if typed but past its limit's check, or
// gives it to a centred text, which breaks its lines as a template's text.
void SetDlgItemText(int id, const std::string& utf8);
// The edit control takes at most `bytes` bytes of cp932 text, and no more than
// its width shows. A character typed or pasted that cp932 lacks goes in folded
// where it is a Latin letter (é as e, ß as ss, ø as o), else stays out, as
// does what finds the field full; either way OnCommand(id) follows, and
// LastEditRefusal(id) tells what stayed out.
void LimitDlgItemText(int id, int bytes);
EditRefusal LastEditRefusal(int id);

// A vertical slider with tick marks at (x, y), size in the dialog's pixels,
// `minimum` at its top end.
void CreateSlider(int x, int y, int width, int height, int minimum, int maximum, int position);
// Moves the text `id` up or down so that it stands level with the tick of
// the slider's step `position`, wherever the platform draws that tick.
void AlignDlgItemWithSliderStep(int id, int position);
int SliderPosition();

} // namespace plat
