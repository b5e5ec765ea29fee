// SPDX-License-Identifier: GPL-3.0-or-later
// The two dialog templates: the options and the name entry.
#pragma once

#include "platform/api/dialog.h"

enum : int {
    IdDifficultyGroup = 400,
    IdSoundGroup = 401,
    IdNameGroup = 400,
    IdEasyText = 410,
    IdNormalText = 411,
    IdHardText = 412,
    IdNamePrompt = 413,
    IdSoundOn = 421,
    IdSoundOff = 422,
    IdNameEdit = 430,
};

extern const plat::DialogTemplate OptionsDialogTemplate;
extern const plat::DialogTemplate NameDialogTemplate;
