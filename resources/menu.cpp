// SPDX-License-Identifier: GPL-3.0-or-later
// QP_MENU: two popups, Training and Help. Start, Options and Exit begin enabled,
// "最初から" grayed; starting a game and returning to the idle screen switch them.
// The texts are translated under the main window's context, MenuContext.
#include "resources/menu.h"

#include "platform/api/text.h"

using plat::MenuKey;
using plat::MenuKind;
using plat::TableText;

const char* const MenuContext = "MainWindow";

const plat::MenuItem QP_MENU[] = {
    {MenuKind::Popup, 0, TableText("MainWindow", "訓練(&K)"), true},
    {MenuKind::Item, CmdStart, TableText("MainWindow", "開始(&S)"), true},
    {MenuKind::Item, CmdFromStart, TableText("MainWindow", "最初から(&T)"), false},
    {MenuKind::Separator, 0, nullptr, true},
    {MenuKind::Item, CmdOptions, TableText("MainWindow", "オプション(&O)"), true},
    {MenuKind::Item, CmdHistory, TableText("MainWindow", "成績(&R)..."), true},
    {MenuKind::Item, CmdFlash, TableText("MainWindow", "瞬間記憶課題(&M)..."), true},
    {MenuKind::Separator, 0, nullptr, true},
    {MenuKind::Item, CmdExit, TableText("MainWindow", "ペルノカの終了(&X)"), true, MenuKey::Quit},
    {MenuKind::EndPopup, 0, nullptr, true},
    {MenuKind::Popup, 0, TableText("MainWindow", "ヘルプ(&H)"), true},
    {MenuKind::Item, CmdHelp, TableText("MainWindow", "トピックの検索(&H)"), true, MenuKey::Help},
    {MenuKind::Separator, 0, nullptr, true},
    {MenuKind::Item, CmdAbout, TableText("MainWindow", "バージョン情報(&A)"), true},
    {MenuKind::EndPopup, 0, nullptr, true},
};

const int QP_MENU_COUNT = int(sizeof(QP_MENU) / sizeof(QP_MENU[0]));
