// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog: the difficulty slider with what each level means, the
// sound switch and the idle screen's figure.
#pragma once

extern int pendingLevel; // the level the slider shows, committed only by OK

// What the dialog asks of the program around it; one left unset is skipped.
struct OptionsHooks {
    // The display-time rule (DisplayMs), from which each level's times are
    // shown beside it.
    int (*DisplayMs)(int boxCount, int level) = nullptr;
    // OK, right after the level is set, before the sound switch.
    void (*LevelChanged)() = nullptr;
    // OK, once every setting is set: the ones kept outside the records file
    // are written.
    void (*Chosen)() = nullptr;
};

// OptionsDialog: menu "オプション(&O)", only on the idle screen.
void OptionsDialog(const OptionsHooks& hooks);
