// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the real window's parts, for the tests, the tour and the harness
// that drive it.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include "tests/support/scratch_folder.h"

inline QMainWindow* MainWindowWidget() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return main;
    return nullptr;
}

inline QWidget* BoardWidget() {
    return MainWindowWidget()->findChild<QWidget*>("board");
}

// The menu item with this text, '&' included.
inline QAction* MenuItem(const char* text) {
    for (QAction* menu : MainWindowWidget()->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->text() == QString::fromUtf8(text))
                return item;
    return nullptr;
}

// Moves into a new empty folder, where the records file will be made.
inline bool EnterEmptyFolder(const char* name) {
    return !EnterScratchFolder(name).empty();
}
