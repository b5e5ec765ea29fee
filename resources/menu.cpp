// SPDX-License-Identifier: GPL-3.0-or-later
// QP_MENU: two popups, Training and Help. Start, Options and Exit begin enabled,
// "最初から" grayed; starting a game and returning to the idle screen switch them.
#include "resources/menu.h"

using plat::MenuKind;

const plat::MenuItem QP_MENU[] = {
    {MenuKind::Popup, 0, "訓練(&K)", true},
    {MenuKind::Item, CmdStart, "開始(&S)", true},
    {MenuKind::Item, CmdFromStart, "最初から(&T)", false},
    {MenuKind::Separator, 0, nullptr, true},
    {MenuKind::Item, CmdOptions, "オプション(&O)", true},
    {MenuKind::Item, CmdHistory, "成績(&R)...", true},
    {MenuKind::Item, CmdFlash, "瞬間記憶課題(&M)...", true},
    {MenuKind::Separator, 0, nullptr, true},
    {MenuKind::Item, CmdExit, "ペルノカの終了(&X)", true},
    {MenuKind::EndPopup, 0, nullptr, true},
    {MenuKind::Popup, 0, "ヘルプ(&H)", true},
    {MenuKind::Item, CmdHelp, "トピックの検索(&H)", true},
    {MenuKind::Separator, 0, nullptr, true},
    {MenuKind::Item, CmdAbout, "バージョン情報(&A)", true},
    {MenuKind::EndPopup, 0, nullptr, true},
};

const int QP_MENU_COUNT = int(sizeof(QP_MENU) / sizeof(QP_MENU[0]));
