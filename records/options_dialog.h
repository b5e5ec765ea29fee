// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog: the difficulty slider and the sound switch.
#pragma once

extern int pendingLevel; // the level the slider shows, committed only by OK

// OptionsDialog: menu "オプション(&O)", only on the idle screen. OK calls
// `onLevelChanged` right after it sets the level, before the sound switch.
void OptionsDialog(void (*onLevelChanged)());
