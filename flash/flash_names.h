// SPDX-License-Identifier: GPL-3.0-or-later
// The one name of each of the research task's kinds of block, as the status
// bar, the block's results and 成績 give it; the dialog's group boxes and the
// help use the same words.
#pragma once

#include "flash/flash_rows.h"

#include <string>

// 時間制限 or マスキング, in the player's language.
std::string FlashTaskName(FlashTask task);
// How many numerals a trial shows: 数字 7 個.
std::string FlashNumeralsText(int count);
