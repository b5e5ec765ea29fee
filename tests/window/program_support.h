// SPDX-License-Identifier: GPL-3.0-or-later
// The built program as a process, for the tests that start it: a records
// file whose saved byte shows whether a run saved, a start in a folder with
// the environment a test gives it, and what is left in the folder.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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

// Whether `program` holds the flock of the records file in `folder`, as
// /proc/locks lists it ("1: FLOCK  ADVISORY  WRITE PID MAJ:MIN:INODE 0 EOF"):
// a copy takes it once it has read the records and before it answers later
// starts. Read without touching the lock, which the copy would take for
// another's.
inline bool HoldsRecords(const QProcess& program, const QString& folder) {
    struct stat records {};
    if (stat(QFile::encodeName(folder + "/qp_data.dat").constData(), &records) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QString pid = QString::number(program.processId());
    const QString inode = QString::number(quint64(records.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(' ');
        if (fields.size() > 5 && fields[1] == "FLOCK" && fields[4] == pid &&
            fields[5].section(':', 2) == inode)
            return true;
    }
    return false;
}

// Waits, within `ms`, until the copy started in `folder` has read its
// records and answers later starts: on a loaded machine start-up takes
// longer than any fixed wait.
inline bool WaitUntilItHoldsTheRecords(const QProcess& program, const QString& folder,
                                       int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!HoldsRecords(program, folder)) {
        if (deadline.hasExpired() || program.state() != QProcess::Running)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The names in a folder, but for "." and "..".
inline QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
