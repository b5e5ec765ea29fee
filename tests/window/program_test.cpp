// SPDX-License-Identifier: GPL-3.0-or-later
// The built program as a process: the stop signals end it the way the close
// box does, saving the records once; one copy runs per folder.
#include "tests/window/program_support.h"

#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void stopSignalsSaveAndExit_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void stopSignalsSaveAndExit() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray marked = MarkedRecords();
        QCOMPARE(marked.size(), 240);
        QVERIFY(PutRecords(dir, marked));
        QFile file(dir.filePath("qp_data.dat"));
        QProcess program;
        QVERIFY(StartIn(program, dir));
        QVERIFY(WaitUntilItHoldsTheRecords(program, dir.path()));
        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray saved = file.readAll();
        QCOMPARE(saved.size(), 240);
        QCOMPARE(int(saved[220]), 1);
        QCOMPARE(saved.left(220), marked.left(220));
    }

    // A second start in the same folder brings the running copy to the front
    // and leaves at once; the running copy plays on, and its save stands.
    void secondStartHandsOverToTheRunningCopy() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray marked = MarkedRecords();
        QVERIFY(PutRecords(dir, marked));
        QProcess first;
        QVERIFY(StartIn(first, dir));
        QVERIFY(WaitUntilItHoldsTheRecords(first, dir.path()));
        QProcess second;
        QVERIFY(StartIn(second, dir));
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // Elsewhere, another start is a game of its own.
        QTemporaryDir elsewhere;
        QProcess third;
        QVERIFY(StartIn(third, elsewhere));
        QVERIFY(!third.waitForFinished(1000));
        ::kill(pid_t(third.processId()), SIGTERM);
        QVERIFY(third.waitForFinished(5000));

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(5000));
        QCOMPARE(first.exitCode(), 0);
        QFile file(dir.filePath("qp_data.dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(int(file.readAll()[220]), 1); // saved by the first copy
    }

    // A start that finds the records held by a copy that does not answer
    // waits a few seconds for it, then says so and waits for the player. A
    // stop signal ends it at once with 0, in either wait, and it leaves the
    // other copy's file alone: it has played nothing. Meanwhile no later
    // start is handed over to it.
    void stopSignalEndsACopyThatCannotPlay_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("afterMs");
        QTest::newRow("SIGTERM while it waits for an answer") << SIGTERM << 1000;
        QTest::newRow("SIGTERM under the message") << SIGTERM << 6500;
        QTest::newRow("SIGHUP under the message") << SIGHUP << 6500;
    }

    void stopSignalEndsACopyThatCannotPlay() {
        QFETCH(int, signal);
        QFETCH(int, afterMs);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray marked = MarkedRecords();
        QVERIFY(PutRecords(dir, marked));
        // The copy that holds the file and answers nothing.
        const int held =
            open(QFile::encodeName(dir.filePath("qp_data.dat")).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(flock(held, LOCK_EX), 0);
        QProcess busy;
        QVERIFY(StartIn(busy, dir));
        QVERIFY2(!busy.waitForFinished(afterMs), "left without waiting for the player");
        QProcess later;
        QVERIFY(StartIn(later, dir));
        QVERIFY2(!later.waitForFinished(1000), "handed over to the copy that cannot play");

        for (QProcess* program : {&busy, &later}) {
            ::kill(pid_t(program->processId()), signal);
            QVERIFY(program->waitForFinished(5000));
            QCOMPARE(program->exitStatus(), QProcess::NormalExit);
            QCOMPARE(program->exitCode(), 0);
        }
        close(held);
        QCOMPARE(RecordsIn(dir), marked);
        QCOMPARE(Entries(dir), QStringList{"qp_data.dat"});
    }

    // Folders whose names are not UTF-8 are told apart: a start in one is a
    // game of its own beside the copy in the other, and a start that reaches
    // a copy's folder by another path is handed over to it.
    void foldersWhoseNamesAreNotTextEachHaveTheirCopy() {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QByteArray root = QFile::encodeName(base.path());
        for (const char* name : {"a", "b"}) {
            const QByteArray folder = root + "/\xff\xfe-" + name;
            QCOMPARE(mkdir(folder.constData(), 0700), 0);
            // Platform: QProcess takes its folder as text, so it goes by a link.
            QCOMPARE(symlink(folder.constData(), (root + "/" + name).constData()), 0);
        }
        QCOMPARE(symlink((root + "/\xff\xfe-a").constData(), (root + "/a-again").constData()), 0);
        QProcess inA, inB, againInA;
        QVERIFY(StartIn(inA, base.filePath("a")));
        QVERIFY(WaitUntilItHoldsTheRecords(inA, base.filePath("a")));
        QVERIFY(StartIn(inB, base.filePath("b")));
        QVERIFY2(!inB.waitForFinished(1500), "handed over to the copy in the other folder");
        QVERIFY(StartIn(againInA, base.filePath("a-again")));
        QVERIFY(againInA.waitForFinished(5000));
        QCOMPARE(againInA.exitCode(), 0);

        for (QProcess* program : {&inA, &inB}) {
            QCOMPARE(program->state(), QProcess::Running);
            ::kill(pid_t(program->processId()), SIGTERM);
            QVERIFY(program->waitForFinished(5000));
            QCOMPARE(program->exitCode(), 0);
        }
        for (const char* name : {"a", "b"}) {
            const QByteArray folder = root + "/\xff\xfe-" + name;
            struct stat saved {};
            QCOMPARE(stat((folder + "/qp_data.dat").constData(), &saved), 0);
            QCOMPARE(saved.st_size, off_t(240));
            // Platform: QTemporaryDir cannot name what is not UTF-8 to remove it.
            unlink((folder + "/qp_data.dat").constData());
            rmdir(folder.constData());
        }
    }

    // Killed at any moment, even in the middle of its save, the program leaves
    // the records file as it found it or as it last saved it, whole.
    void killAtAnyMomentNeverTearsTheFile() {
        QByteArray marked = MarkedRecords();
        QByteArray savedMarked = marked;
        savedMarked[220] = 1;
        QFile defaultsFile(QStringLiteral(PERUNOKA_SOURCE_DIR "/tests/data/default_records.dat"));
        QVERIFY(defaultsFile.open(QIODevice::ReadOnly));
        const QByteArray defaults = defaultsFile.readAll();
        QRandomGenerator random(20261220);
        for (int run = 0; run < 16; ++run) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const bool firstRun = run % 4 == 0;
            if (!firstRun)
                QVERIFY(PutRecords(dir, marked));
            QFile file(dir.filePath("qp_data.dat"));
            QProcess program;
            QVERIFY(StartIn(program, dir));
            const auto pid = pid_t(program.processId());
            QThread::usleep(firstRun ? random.bounded(20000) : 300000 + random.bounded(300000));
            if (run % 2 == 1) {
                // Into the save: the stop signal, then the kill a moment later.
                ::kill(pid, SIGTERM);
                QThread::usleep(random.bounded(3000));
            }
            ::kill(pid, SIGKILL);
            QVERIFY(program.waitForFinished(5000));

            if (!file.exists()) {
                QVERIFY2(firstRun, "the records file vanished");
                continue;
            }
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray now = file.readAll();
            file.close();
            if (firstRun)
                QCOMPARE(now, defaults);
            else
                QVERIFY2(now == marked || now == savedMarked, qPrintable(QString::number(run)));
        }
    }
};

QTEST_GUILESS_MAIN(ProgramTest)

#include "program_test.moc"
