// SPDX-License-Identifier: GPL-3.0-or-later
// One copy of the built program plays per folder, whatever the other starts
// and processes around it do: starts at the same instant, a first copy slow
// to answer after it took the records, another user listening first
// wherever it can, and a process that answers "raised" without holding the
// records. Each start that does not play leaves with 0, and the one that
// plays saves at the end.
#include "tests/support/file_holder.h"
#include "tests/window/program_support.h"

#include <QDeadlineTimer>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The socket's name for a folder, from its device and inode.
std::string SocketName(const QTemporaryDir& dir) {
    struct stat folder {};
    if (stat(QFile::encodeName(dir.path()).constData(), &folder) != 0)
        return std::string();
    char name[40];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    return name;
}

// Whether process `pid` holds the exclusive flock on the records file in
// `dir`, as /proc/locks tells it.
bool HoldsTheRecords(qint64 pid, const QTemporaryDir& dir) {
    struct stat file {};
    if (stat(QFile::encodeName(dir.filePath("qp_data.dat")).constData(), &file) != 0)
        return false;
    std::string inode = ":";
    inode += std::to_string(file.st_ino);
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, kind, mode, access, holder, where;
        if (words >> number >> kind >> mode >> access >> holder >> where && kind == "FLOCK" &&
            access == "WRITE" && holder == std::to_string(pid) && where.size() > inode.size() &&
            where.compare(where.size() - inode.size(), inode.size(), inode) == 0)
            return true;
    }
    return false;
}

sockaddr_un PathAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// Whether something listens at the socket `path`.
bool Listening(const std::string& path) {
    const sockaddr_un address = PathAddress(path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool listening =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listening;
}

template <typename Done> bool WaitFor(Done done, int ms) {
    QDeadlineTimer bound(ms);
    while (!done() && !bound.hasExpired())
        QTest::qWait(10);
    return done();
}

bool Listen(int fd, const sockaddr_un& address, socklen_t size = sizeof(sockaddr_un)) {
    return bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && listen(fd, 16) == 0;
}

// Answers "raised" on every connection to `listeners` until `stop`.
void AnswerRaised(const std::vector<int>& listeners, const std::atomic<bool>* stop,
                  std::atomic<int>* answered) {
    std::vector<pollfd> waits;
    for (int fd : listeners)
        waits.push_back({fd, POLLIN, 0});
    while (!stop || !*stop) {
        if (poll(waits.data(), waits.size(), 50) <= 0)
            continue;
        for (const pollfd& wait : waits) {
            if (!(wait.revents & POLLIN))
                continue;
            const int client = accept4(wait.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            send(client, "raised\n", 7, MSG_NOSIGNAL);
            close(client);
            if (answered)
                ++*answered;
        }
    }
}

bool EndsWithZero(QProcess& program, int ms) {
    // Platform: waitForFinished is false for a process that finished before.
    return (program.state() == QProcess::NotRunning || program.waitForFinished(ms)) &&
           program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

bool StopSavesAndEnds(QProcess& program, const QTemporaryDir& dir) {
    ::kill(pid_t(program.processId()), SIGTERM);
    return EndsWithZero(program, 5000) && RecordsIn(dir).size() == 240 && RecordsIn(dir)[220] == 1;
}

} // namespace

class HandOverProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;
    QTemporaryDir temp_;

    // The environment of a start: this test's runtime folder or none, and its
    // temporary folder.
    std::function<void(QProcessEnvironment&)> Env(bool runtime, const QString& temp = {}) {
        const QString tempPath = temp.isEmpty() ? temp_.path() : temp;
        return [this, runtime, tempPath](QProcessEnvironment& env) {
            if (runtime)
                env.insert("XDG_RUNTIME_DIR", runtime_.path());
            else
                env.remove("XDG_RUNTIME_DIR");
            env.insert("TMPDIR", tempPath);
        };
    }

    std::string RuntimeSocket(const QTemporaryDir& dir) const {
        return QFile::encodeName(runtime_.path()).toStdString() + "/perunoka/" + SocketName(dir);
    }

  private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid() && temp_.isValid());
        QCOMPARE(chmod(QFile::encodeName(runtime_.path()).constData(), 0700), 0);
        QCOMPARE(chmod(QFile::encodeName(temp_.path()).constData(), 01777), 0);
    }

    // Two or three starts in one folder within a few milliseconds: exactly
    // one plays, every other is handed over to it and leaves with 0, and
    // the one that plays answers a later start too.
    void startsAtTheSameInstant_data() {
        QTest::addColumn<int>("starts");
        QTest::addColumn<bool>("runtime");
        QTest::newRow("two") << 2 << true;
        QTest::newRow("three") << 3 << true;
        QTest::newRow("three without a runtime folder") << 3 << false;
    }

    void startsAtTheSameInstant() {
        QFETCH(int, starts);
        QFETCH(bool, runtime);
        const int trials = qEnvironmentVariableIsSet("PERUNOKA_TRIALS")
                               ? qEnvironmentVariableIntValue("PERUNOKA_TRIALS")
                               : 20;
        const QByteArray marked = MarkedRecords();
        for (int trial = 0; trial < trials; ++trial) {
            const QByteArray where = "trial " + QByteArray::number(trial);
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            QVERIFY(PutRecords(dir, marked));
            std::vector<std::unique_ptr<QProcess>> programs;
            for (int i = 0; i < starts; ++i) {
                programs.push_back(std::make_unique<QProcess>());
                QVERIFY(StartIn(*programs.back(), dir, Env(runtime)));
            }
            auto running = [&] {
                int count = 0;
                for (const auto& program : programs)
                    count += program->state() != QProcess::NotRunning;
                return count;
            };
            QVERIFY2(WaitFor([&] { return running() <= 1; }, 15000),
                     where + ": a start neither played nor handed over");
            QProcess* playing = nullptr;
            for (const auto& program : programs) {
                if (program->state() != QProcess::NotRunning)
                    playing = program.get();
                else
                    QVERIFY2(EndsWithZero(*program, 0), where + ": a start failed");
            }
            QVERIFY2(playing, where + ": no start plays");
            QProcess later;
            QVERIFY(StartIn(later, dir, Env(runtime)));
            QVERIFY2(EndsWithZero(later, 10000), where + ": the copy that plays does not answer");
            QCOMPARE(playing->state(), QProcess::Running);
            QVERIFY2(StopSavesAndEnds(*playing, dir), where);
            QCOMPARE(Entries(dir), QStringList{"qp_data.dat"});
        }
    }

    // The first copy holds the records for 2.6 s before it answers (its
    // listen() is held up): the starts made meanwhile wait for it and are
    // handed over.
    void slowFirstCopyStillTakesLaterStartsOver() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(PutRecords(dir, MarkedRecords()));
        QProcess first;
        QVERIFY(StartIn(first, dir, [this](QProcessEnvironment& env) {
            Env(true)(env);
            env.insert("LD_PRELOAD", PERUNOKA_SLOW_LISTEN);
            // The sanitizers' runtime wants to be loaded first.
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        }));
        QVERIFY(WaitFor([&] { return HoldsTheRecords(first.processId(), dir); }, 10000));
        QVERIFY2(!Listening(RuntimeSocket(dir)), "the first copy answers already");
        QProcess second, third;
        QVERIFY(StartIn(second, dir, Env(true)));
        QVERIFY(StartIn(third, dir, Env(true)));
        QVERIFY2(EndsWithZero(second, 10000), "the second start was not handed over");
        QVERIFY2(EndsWithZero(third, 10000), "the third start was not handed over");
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(Listening(RuntimeSocket(dir)));
        QVERIFY(StopSavesAndEnds(first, dir));
    }

    // Another user listens first wherever it can: on the abstract name a
    // copy used to answer on, and on the name in the temporary folder, whose
    // folder it makes first. The copy that plays still answers, and a later
    // start is handed over to it.
    void anotherUsersListenerDoesNotBlockAStart_data() {
        QTest::addColumn<bool>("runtime");
        QTest::newRow("runtime folder") << true;
        QTest::newRow("no runtime folder") << false;
    }

    void anotherUsersListenerDoesNotBlockAStart() {
        QFETCH(bool, runtime);
        if (geteuid() != 0)
            QSKIP("only root can listen as another user");
        QTemporaryDir dir, temp;
        QVERIFY(dir.isValid() && temp.isValid());
        QCOMPARE(chmod(QFile::encodeName(temp.path()).constData(), 01777), 0);
        QVERIFY(PutRecords(dir, MarkedRecords()));
        struct stat folder {};
        QCOMPARE(stat(QFile::encodeName(dir.path()).constData(), &folder), 0);
        char abstractName[64];
        std::snprintf(abstractName, sizeof abstractName, "perunoka-%u-%llx-%llx", geteuid(),
                      static_cast<unsigned long long>(folder.st_dev),
                      static_cast<unsigned long long>(folder.st_ino));
        const std::string taken =
            QFile::encodeName(temp.path()).toStdString() + "/perunoka-" + std::to_string(geteuid());
        const std::string name = SocketName(dir);
        int report[2];
        QCOMPARE(pipe2(report, O_CLOEXEC), 0);
        const pid_t other = fork();
        if (other == 0) {
            char listening = 0;
            if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0) {
                std::vector<int> listeners;
                sockaddr_un abstract{};
                abstract.sun_family = AF_UNIX;
                std::memcpy(abstract.sun_path + 1, abstractName, std::strlen(abstractName));
                // An abstract name is as long as the address says.
                const auto size =
                    socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(abstractName));
                const int a = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (Listen(a, abstract, size))
                    listeners.push_back(a);
                mkdir(taken.c_str(), 0755);
                const int t = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (Listen(t, PathAddress(taken + "/" + name)))
                    listeners.push_back(t);
                listening = char(listeners.size());
                if (write(report[1], &listening, 1) == 1)
                    AnswerRaised(listeners, nullptr, nullptr);
            }
            _exit(0);
        }
        close(report[1]);
        char listening = 0;
        QVERIFY(other > 0);
        const bool reported = read(report[0], &listening, 1) == 1;
        close(report[0]);
        auto endOther = [other] {
            kill(other, SIGKILL);
            int status = 0;
            waitpid(other, &status, 0);
        };
        if (!reported || listening != 2)
            endOther();
        QVERIFY2(reported && listening == 2, "the other user could not listen first");

        QProcess first, second;
        QVERIFY(StartIn(first, dir, Env(runtime, temp.path())));
        const bool holds = WaitFor([&] { return HoldsTheRecords(first.processId(), dir); }, 10000);
        QVERIFY(StartIn(second, dir, Env(runtime, temp.path())));
        const bool handedOver = EndsWithZero(second, 10000);
        endOther();
        QVERIFY2(holds, "the first start does not play");
        QVERIFY2(handedOver, "the later start was not handed over");
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(StopSavesAndEnds(first, dir));
    }

    // A process of this user's listens at the copy's name and answers
    // "raised", holding no records. Where another process holds them, the
    // start does not believe it: it says it found no answer and waits for
    // the player. Where nobody does, the start plays, and answers itself.
    void answerFromAProcessThatHoldsNoRecordsIsNotBelieved_data() {
        QTest::addColumn<bool>("recordsHeld");
        QTest::newRow("records held by a process that does not answer") << true;
        QTest::newRow("no copy runs") << false;
    }

    void answerFromAProcessThatHoldsNoRecordsIsNotBelieved() {
        QFETCH(bool, recordsHeld);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray marked = MarkedRecords();
        QVERIFY(PutRecords(dir, marked));
        mkdir((QFile::encodeName(runtime_.path()).toStdString() + "/perunoka").c_str(), 0700);
        const std::string path = RuntimeSocket(dir);
        // A folder made after another one went may have its inode, and name.
        unlink(path.c_str());
        const int fake = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(Listen(fake, PathAddress(path)));
        std::atomic<bool> stop = false;
        std::atomic<int> answered = 0;
        std::thread answering(AnswerRaised, std::vector<int>{fake}, &stop, &answered);
        auto endFake = [&] {
            stop = true;
            answering.join();
            close(fake);
            unlink(path.c_str());
        };
        std::unique_ptr<FileHolder> holder;
        if (recordsHeld)
            holder = std::make_unique<FileHolder>(
                QFile::encodeName(dir.filePath("qp_data.dat")).constData(), true);
        QProcess start, later;
        QVERIFY(StartIn(start, dir, Env(true)));
        const bool stays = !start.waitForFinished(recordsHeld ? 7000 : 1500);
        if (!recordsHeld && stays)
            QVERIFY(StartIn(later, dir, Env(true)));
        const bool laterHandedOver = !recordsHeld && EndsWithZero(later, 10000);
        endFake();
        QVERIFY2(!holder || holder->Ready(), "the other process could not hold the records");
        QVERIFY2(stays, "the start left on a false answer");
        if (recordsHeld) {
            QVERIFY2(answered > 0, "the false answer was never asked for");
            ::kill(pid_t(start.processId()), SIGTERM);
            QVERIFY(EndsWithZero(start, 5000));
            QCOMPARE(RecordsIn(dir), marked);
        } else {
            QCOMPARE(answered.load(), 0);
            QVERIFY2(laterHandedOver, "the copy that plays does not answer");
            QVERIFY(StopSavesAndEnds(start, dir));
        }
    }
};

QTEST_GUILESS_MAIN(HandOverProgramTest)

#include "hand_over_program_test.moc"
