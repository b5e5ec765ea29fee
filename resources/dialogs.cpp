// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog templates: every control with its id, text, position and size in
// dialog units.
#include "resources/dialogs.h"

#include <iterator>

using plat::ControlKind;

namespace {

const plat::DialogControl OptionsControls[] = {
    {ControlKind::GroupBox, IdDifficultyGroup, "難易度", 8, 3, 74, 74},
    {ControlKind::CentredText, IdEasyText, "易しい", 36, 23, 26, 10},
    {ControlKind::CentredText, IdNormalText, "普通　", 36, 42, 26, 10},
    {ControlKind::CentredText, IdHardText, "難しい", 36, 62, 26, 10},
    {ControlKind::GroupBox, IdSoundGroup, "音", 88, 3, 45, 42},
    {ControlKind::RadioButton, IdSoundOn, "ON ", 93, 15, 26, 10},
    {ControlKind::RadioButton, IdSoundOff, "OFF", 93, 30, 26, 10},
    {ControlKind::PushButton, plat::IdOk, "OK", 88, 50, 45, 12},
    {ControlKind::PushButton, plat::IdCancel, "キャンセル", 88, 65, 45, 12},
};

const plat::DialogControl NameControls[] = {
    {ControlKind::GroupBox, IdNameGroup, "名前", 8, 3, 74, 75},
    {ControlKind::Edit, IdNameEdit, "", 15, 23, 60, 10},
    {ControlKind::CentredText, IdNamePrompt,
     "　あなたのお名前を、ローマ字半角で入力して下さい （例　min min）", 16, 43, 59, 33},
    {ControlKind::PushButton, plat::IdOk, "OK", 88, 50, 45, 12},
    {ControlKind::PushButton, plat::IdCancel, "キャンセル", 88, 65, 45, 12},
};

} // namespace

const plat::DialogTemplate OptionsDialogTemplate{
    .caption = "オプション",
    .font = "ＭＳ Ｐゴシック",
    .pointSize = 10,
    .x = 18,
    .y = 18,
    .width = 140,
    .height = 82,
    .controls = OptionsControls,
    .controlCount = int(std::size(OptionsControls)),
};

const plat::DialogTemplate NameDialogTemplate{
    .caption = "殿堂",
    .font = "ＭＳ Ｐゴシック",
    .pointSize = 10,
    .x = 18,
    .y = 18,
    .width = 140,
    .height = 82,
    .controls = NameControls,
    .controlCount = int(std::size(NameControls)),
};
