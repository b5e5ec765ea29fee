// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the real window's parts, for the tests, the tour and the harness
// that drive it.
#pragma once

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTimer>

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

// Runs the event loop as the program does, with no pause between its turns
// (QTest's waits sleep 10 ms between them, which holds a timer back), until
// `done` or three seconds; whether `done` came.
template <typename Done> bool RunLoopUntil(Done done) {
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(2);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
