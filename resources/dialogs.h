// SPDX-License-Identifier: GPL-3.0-or-later
// The two dialog templates: the options and the name entry.
#pragma once

#include "platform/api/dialog.h"

enum : int {
    IdDifficultyGroup = 400,
    IdSoundGroup = 401,
    IdFigureGroup = 402,
    IdKeysGroup = 403,
    IdPointerGroup = 404,
    IdNameGroup = 400,
    IdEasyText = 410,
    IdNormalText = 411,
    IdHardText = 412,
    IdNamePrompt = 413,
    IdNameRoom = 414,    // how much the name field has room for
    IdNameNote = 415,    // what the name field left out of the last text typed
    IdNameSummary = 419, // how the game went, filled in when the dialog opens
    IdEasyTime = 416,    // 416 to 418: the display times beside each level
    IdNormalTime = 417,
    IdHardTime = 418,
    IdSoundOn = 421,
    IdSoundOff = 422,
    IdFigureManji = 423,
    IdFigureCat = 424,
    IdFigureNone = 425,
    IdKeysArrows = 426, // 426 to 428: the keys that move the board's focus
    IdKeysWasd = 427,
    IdKeysHjkl = 428,
    IdPointerPaw = 431,
    IdPointerSystem = 432,
    IdNameEdit = 430,
    // The research task's dialog: one choice among the tasks, and the block's length.
    IdFlashHoldGroup = 440,
    IdFlashMaskGroup = 441,
    IdFlashHold650 = 442,
    IdFlashHold430 = 443,
    IdFlashHold210 = 444,
    IdFlashHoldMixed = 445,
    IdFlashMask5 = 446, // 446 to 450: five to nine numerals
    IdFlashTrialsText = 451,
    IdFlashTrials = 452,
    IdFlashIntro = 453,
    IdFlashStartMark = 454,
};

extern const plat::DialogTemplate OptionsDialogTemplate;
extern const plat::DialogTemplate NameDialogTemplate;
extern const plat::DialogTemplate FlashDialogTemplate;
