// SPDX-License-Identifier: GPL-3.0-or-later
#include "flash/flash_names.h"

#include "platform/api/text.h"

// Turns a task kind or a numeral count into text for display, looking up the wording before any
// number goes in.
std::string FlashTaskName(FlashTask task) {
    return task == FlashTask::Hold ? plat::Translate("FlashTask", "時間制限")
                                   : plat::Translate("FlashTask", "マスキング");
}

std::string FlashNumeralsText(int count) {
    return plat::Format(plat::Translate("FlashTask", "数字 %1 個"), {std::to_string(count)});
}
