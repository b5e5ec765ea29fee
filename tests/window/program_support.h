// SPDX-License-Identifier: GPL-3.0-or-later
// The built program as a process, for the tests that start it: a records
// file whose saved byte shows whether a run saved, a start in a folder with
// the environment a test gives it, and what is left in the folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

// A records file that differs from what the program writes back: its odd
// sound value (read as "on") is stored as 1 at exit, so the saved byte shows
// whether the save happened.
inline QByteArray MarkedRecords() {
    QFile defaults(QStringLiteral(PERUNOKA_SOURCE_DIR "/tests/data/default_records.dat"));
    if (!defaults.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = defaults.readAll();
    bytes[220] = 7;
    return bytes;
}

// Writes the records file into `dir`.
inline bool PutRecords(const QTemporaryDir& dir, const QByteArray& bytes) {
    QFile file(dir.filePath("qp_data.dat"));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray RecordsIn(const QTemporaryDir& dir) {
    QFile file(dir.filePath("qp_data.dat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the program in `folder`, on the platform the test runs on
// (offscreen where it names none), its environment as `adjust` leaves it.
inline bool StartIn(QProcess& program, const QString& folder,
                    const std::function<void(QProcessEnvironment&)>& adjust = {}) {
    program.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    if (adjust)
        adjust(env);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PERUNOKA_BINARY), {});
    return program.waitForStarted();
}

inline bool StartIn(QProcess& program, const QTemporaryDir& dir,
                    const std::function<void(QProcessEnvironment&)>& adjust = {}) {
    return StartIn(program, dir.path(), adjust);
}

// The names in a folder, but for "." and "..".
inline QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
