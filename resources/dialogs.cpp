// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog templates: every control with its id, text, position and size in
// dialog units. Their texts are translated under the template's context.
#include "resources/dialogs.h"

#include "platform/api/text.h"

#include <iterator>

using plat::ControlKind;
using plat::TableText;

namespace {

// The difficulty on the left, each level with its display times, filled in
// when the dialog opens; the sound and the idle screen's figure, each a group
// of radio buttons of its own, on the right; the keys that move the board's
// focus and the pointer under them; OK and キャンセル below all.
const plat::DialogControl OptionsControls[] = {
    {ControlKind::GroupBox, IdDifficultyGroup, TableText("OptionsDialog", "難易度"), 8, 3, 154, 74},
    {ControlKind::CentredText, IdEasyText, TableText("OptionsDialog", "易しい"), 36, 23, 26, 10},
    {ControlKind::CentredText, IdNormalText, TableText("OptionsDialog", "普通　"), 36, 42, 26, 10},
    {ControlKind::CentredText, IdHardText, TableText("OptionsDialog", "難しい"), 36, 62, 26, 10},
    {ControlKind::CentredText, IdEasyTime, "", 64, 23, 92, 10},
    {ControlKind::CentredText, IdNormalTime, "", 64, 42, 92, 10},
    {ControlKind::CentredText, IdHardTime, "", 64, 62, 92, 10},
    {ControlKind::GroupBox, IdSoundGroup, TableText("OptionsDialog", "音"), 168, 3, 70, 42},
    {ControlKind::RadioButton, IdSoundOn, TableText("OptionsDialog", "ON "), 173, 15, 58, 10},
    {ControlKind::RadioButton, IdSoundOff, TableText("OptionsDialog", "OFF"), 173, 30, 58, 10},
    {ControlKind::GroupBox, IdFigureGroup, TableText("OptionsDialog", "待ち受け画面"), 168, 48, 70,
     55},
    {ControlKind::RadioButton, IdFigureManji, TableText("OptionsDialog", "卍"), 173, 60, 58, 10,
     true},
    {ControlKind::RadioButton, IdFigureCat, TableText("OptionsDialog", "ねこ"), 173, 73, 58, 10},
    {ControlKind::RadioButton, IdFigureNone, TableText("OptionsDialog", "なし"), 173, 86, 58, 10},
    {ControlKind::GroupBox, IdKeysGroup, TableText("OptionsDialog", "フォーカスを動かすキー"), 8,
     106, 154, 55},
    {ControlKind::RadioButton, IdKeysArrows, TableText("OptionsDialog", "矢印キー"), 16, 118, 140,
     10, true},
    {ControlKind::RadioButton, IdKeysWasd, "W A S D", 16, 131, 140, 10},
    {ControlKind::RadioButton, IdKeysHjkl, "H J K L", 16, 144, 140, 10},
    {ControlKind::GroupBox, IdPointerGroup, TableText("OptionsDialog", "ポインター"), 168, 106, 70,
     42},
    {ControlKind::RadioButton, IdPointerPaw, TableText("OptionsDialog", "肉球"), 173, 118, 58, 10,
     true},
    {ControlKind::RadioButton, IdPointerSystem, TableText("OptionsDialog", "システム"), 173, 131,
     58, 10},
    {ControlKind::PushButton, plat::IdOk, TableText("OptionsDialog", "OK"), 124, 166, 55, 13},
    {ControlKind::PushButton, plat::IdCancel, TableText("OptionsDialog", "キャンセル"), 183, 166,
     55, 13},
};

// The field is wide enough for its eleven bytes of the widest letters, so
// that its room is counted in bytes alone; the room and the note, which the
// name dialog fills in, stand under it.
const plat::DialogControl NameControls[] = {
    {ControlKind::GroupBox, IdNameGroup, TableText("NameDialog", "名前"), 8, 3, 86, 98},
    {ControlKind::Edit, IdNameEdit, "", 15, 23, 72, 10},
    {ControlKind::CentredText, IdNameRoom, "", 11, 36, 80, 9},
    {ControlKind::CentredText, IdNameNote, "", 11, 46, 80, 18},
    {ControlKind::CentredText, IdNamePrompt,
     TableText("NameDialog", "あなたのお名前を、\nローマ字半角で\n入力して下さい\n（例　min min）"),
     22, 65, 59, 33},
    {ControlKind::PushButton, plat::IdOk, TableText("NameDialog", "OK"), 100, 73, 45, 12},
    {ControlKind::PushButton, plat::IdCancel, TableText("NameDialog", "キャンセル"), 100, 88, 45,
     12},
    // Right of the buttons, where the dialog has grown for it.
    {ControlKind::CentredText, IdNameSummary, "", 152, 8, 104, 70},
};

// Every radio button is one group: a block runs one task. The groups' titles
// are the tasks' names, as the status bar and the results give them.
const plat::DialogControl FlashControls[] = {
    {ControlKind::CentredText, IdFlashIntro,
     TableText("FlashDialog", "数字が現れ、黒い四角で隠されます。隠れた数字を小さい順にクリックし"
                              "ます。時間制限では決まった時間だけ、マスキングでは最初のクリックまで"
                              "数字が見えます。"),
     8, 4, 216, 34},
    {ControlKind::GroupBox, IdFlashHoldGroup, TableText("FlashDialog", "時間制限（数字 5 個）"), 8,
     40, 106, 70},
    {ControlKind::RadioButton, IdFlashHold650, "650 ms", 16, 53, 92, 10},
    {ControlKind::RadioButton, IdFlashHold430, "430 ms", 16, 66, 92, 10},
    {ControlKind::RadioButton, IdFlashHold210, "210 ms", 16, 79, 92, 10},
    {ControlKind::RadioButton, IdFlashHoldMixed, TableText("FlashDialog", "3 つを同じ回数ずつ"), 16,
     92, 92, 10},
    {ControlKind::GroupBox, IdFlashMaskGroup, TableText("FlashDialog", "マスキング"), 118, 40, 106,
     83},
    {ControlKind::RadioButton, IdFlashMask5, TableText("FlashDialog", "数字 5 個"), 126, 53, 92,
     10},
    {ControlKind::RadioButton, IdFlashMask5 + 1, TableText("FlashDialog", "数字 6 個"), 126, 66, 92,
     10},
    {ControlKind::RadioButton, IdFlashMask5 + 2, TableText("FlashDialog", "数字 7 個"), 126, 79, 92,
     10},
    {ControlKind::RadioButton, IdFlashMask5 + 3, TableText("FlashDialog", "数字 8 個"), 126, 92, 92,
     10},
    {ControlKind::RadioButton, IdFlashMask5 + 4, TableText("FlashDialog", "数字 9 個"), 126, 105,
     92, 10},
    {ControlKind::CheckBox, IdFlashStartMark,
     TableText("FlashDialog", "試行ごとに、赤い丸をクリックして始める"), 8, 128, 216, 10},
    {ControlKind::CentredText, IdFlashTrialsText,
     TableText("FlashDialog", "1 ブロックの試行数（1 〜 500）"), 8, 145, 120, 10},
    {ControlKind::NumberBox, IdFlashTrials, "", 130, 143, 44, 12},
    {ControlKind::PushButton, plat::IdOk, TableText("FlashDialog", "開始"), 124, 161, 48, 13},
    {ControlKind::PushButton, plat::IdCancel, TableText("FlashDialog", "キャンセル"), 176, 161, 48,
     13},
};

} // namespace

const plat::DialogTemplate OptionsDialogTemplate{
    .context = "OptionsDialog",
    .caption = TableText("OptionsDialog", "オプション"),
    .font = "ＭＳ Ｐゴシック",
    .pointSize = 10,
    .x = 18,
    .y = 18,
    .width = 246,
    .height = 185,
    .controls = OptionsControls,
    .controlCount = int(std::size(OptionsControls)),
};

const plat::DialogTemplate NameDialogTemplate{
    .context = "NameDialog",
    .caption = TableText("NameDialog", "殿堂"),
    .font = "ＭＳ Ｐゴシック",
    .pointSize = 10,
    .x = 18,
    .y = 18,
    .width = 264,
    .height = 105,
    .controls = NameControls,
    .controlCount = int(std::size(NameControls)),
};

const plat::DialogTemplate FlashDialogTemplate{
    .context = "FlashDialog",
    .caption = TableText("FlashDialog", "瞬間記憶課題"),
    .font = "ＭＳ Ｐゴシック",
    .pointSize = 10,
    .x = 18,
    .y = 18,
    .width = 232,
    .height = 180,
    .controls = FlashControls,
    .controlCount = int(std::size(FlashControls)),
};
