// The options dialog: the difficulty slider and the sound switch.
#pragma once

extern int pendingLevel; // the level the slider shows, committed only by OK

// OptionsDialog: menu "オプション(&O)", only on the idle screen.
void OptionsDialog();
