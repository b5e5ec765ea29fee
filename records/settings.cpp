// SPDX-License-Identifier: GPL-3.0-or-later
// Definitions of the settings.
#include "records/settings.h"

// Keeps the settings as globals whose starting values ResetSettings repeats, so a default changed
// here must change there too.
Level currentLevel = LevelNormal;
int soundOn = 0;
IdleFigure idleFigure = IdleFigure::Manji;
KeyScheme keyScheme = KeyScheme::Arrows;
PointerLook pointerLook = PointerLook::Paw;

Level SanitizeLevel(Level level) {
    // Not clamped to the nearest level: 0 and 4 both give 2.
    return level >= LevelEasy && level <= LevelHard ? level : LevelNormal;
}

void ResetSettings() {
    currentLevel = LevelNormal;
    soundOn = 0;
    idleFigure = IdleFigure::Manji;
    keyScheme = KeyScheme::Arrows;
    pointerLook = PointerLook::Paw;
}
