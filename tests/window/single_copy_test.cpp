// SPDX-License-Identifier: GPL-3.0-or-later
// The socket a running copy answers later starts on, with the clients a
// same-user program could send it: the good request, bad ones, a flood and
// silence. The copy's side runs in this process's event loop; each client
// runs on a thread of its own, as another process would.
#include "platform/api/main_window.h"
#include "platform/qt/single_copy.h"
#include "tests/support/resident_memory.h"
#include "tests/support/scratch_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs `client` on a thread while this thread's event loop serves it.
bool OffTheLoop(const std::function<void()>& client) {
    std::atomic<bool> done = false;
    std::thread thread([&] {
        client();
        done = true;
    });
    QDeadlineTimer bound(20000);
    while (!done && !bound.hasExpired())
        QTest::qWait(5);
    thread.join();
    return done;
}

// What a client that sends `request` hears back before the copy hangs up, and
// whether it hung up within the five seconds the client waits.
struct Heard {
    QByteArray answer;
    bool hungUp = false;
};

Heard Send(const QByteArray& request) {
    Heard heard;
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(plat::qt::FolderServerName());
    if (!socket.waitForConnected(2000))
        return heard;
    const int fd = int(socket.socketDescriptor());
    if (!request.isEmpty() &&
        send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return heard;
    QDeadlineTimer bound(5000);
    pollfd wait{fd, POLLIN, 0};
    while (!bound.hasExpired() && poll(&wait, 1, int(bound.remainingTime())) > 0) {
        char buffer[256];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            heard.hungUp = n == 0 || errno == ECONNRESET;
            break;
        }
        heard.answer.append(buffer, n);
    }
    return heard;
}

} // namespace

class SingleCopyTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(!EnterScratchFolder("perunoka-single-copy").empty());
        QVERIFY(!plat::qt::FolderServerName().isEmpty());
        plat::qt::AnswerLaterStarts();
    }

    void laterStartIsHandedOver() {
        bool handedOver = false;
        QVERIFY(OffTheLoop([&] { handedOver = plat::qt::HandOverToRunningCopy(); }));
        QVERIFY(handedOver);
    }

    // One request a connection, a line of a few bytes: anything else is
    // dropped unanswered, at once or, for a client that stops short, after a
    // second.
    void everyConnectionIsAnsweredOnceOrDropped_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("raise") << QByteArray("raise\n") << QByteArray("raised\n");
        QTest::newRow("raise twice") << QByteArray("raise\nraise\n") << QByteArray("raised\n");
        QTest::newRow("silent") << QByteArray() << QByteArray();
        QTest::newRow("cut short") << QByteArray("rai") << QByteArray();
        QTest::newRow("no line end") << QByteArray("raise") << QByteArray();
        QTest::newRow("another word") << QByteArray("hello\n") << QByteArray();
        QTest::newRow("too long") << QByteArray(100, 'x') + "\n" << QByteArray();
        QTest::newRow("raise after too much") << QByteArray(40, ' ') + "raise\n" << QByteArray();
    }

    void everyConnectionIsAnsweredOnceOrDropped() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        Heard heard;
        QVERIFY(OffTheLoop([&] { heard = Send(request); }));
        QCOMPARE(heard.answer, answer);
        QVERIFY2(heard.hungUp, "the copy kept the connection");
    }

    // A client that pours out bytes with no line end is dropped, however often
    // it comes back, and the copy's memory stays as it was.
    void floodWithoutALineEndIsDroppedAndCostsNoMemory() {
        const long before = ResidentKilobytes();
        QVERIFY(before > 0);
        int connections = 0, dropped = 0;
        QVERIFY(OffTheLoop([&] {
            const QByteArray chunk(65536, 'x');
            QDeadlineTimer flood(3000);
            while (!flood.hasExpired()) {
                QLocalSocket socket;
                socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
                socket.connectToServer(plat::qt::FolderServerName());
                if (!socket.waitForConnected(2000))
                    return;
                ++connections;
                const int fd = int(socket.socketDescriptor());
                while (!flood.hasExpired()) {
                    if (send(fd, chunk.constData(), std::size_t(chunk.size()),
                             MSG_NOSIGNAL | MSG_DONTWAIT) >= 0)
                        continue;
                    if (errno != EAGAIN && errno != EWOULDBLOCK) {
                        ++dropped;
                        break;
                    }
                    pollfd wait{fd, POLLOUT, 0};
                    poll(&wait, 1, 50);
                }
            }
        }));
        const long after = ResidentKilobytes();
        // The last connection may still be pouring when the flood's time is up.
        QVERIFY2(dropped > 0 && dropped >= connections - 1,
                 qPrintable(QString("%1 of %2 connections dropped").arg(dropped).arg(connections)));
#ifndef __SANITIZE_ADDRESS__ // the sanitizer holds freed memory back on purpose
        QVERIFY2(after - before < 8 * 1024,
                 qPrintable(QString("resident %1 kB before, %2 kB after").arg(before).arg(after)));
#else
        Q_UNUSED(after);
#endif
    }

    // The folder is told by what it is, not by its path as text: folders whose
    // names are not UTF-8 each have a name of their own, and a second path to
    // one of them leads to its name.
    void foldersWhoseNamesAreNotTextHaveNamesOfTheirOwn() {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QByteArray root = QFile::encodeName(base.path());
        const QByteArray a = root + "/\xff\xfe-a", b = root + "/\xff\xfe-b";
        QCOMPARE(mkdir(a.constData(), 0700), 0);
        QCOMPARE(mkdir(b.constData(), 0700), 0);
        QCOMPARE(symlink(a.constData(), (root + "/link-to-a").constData()), 0);
        const QByteArray here = QFile::encodeName(QDir::currentPath());
        auto nameIn = [](const QByteArray& folder) {
            return chdir(folder.constData()) == 0 ? plat::qt::FolderServerName() : QString();
        };
        const QString nameA = nameIn(a), nameB = nameIn(b),
                      nameByLink = nameIn(root + "/link-to-a");
        QCOMPARE(chdir(here.constData()), 0);
        // Platform: QTemporaryDir cannot name what is not UTF-8 to remove it.
        unlink((root + "/link-to-a").constData());
        rmdir(a.constData());
        rmdir(b.constData());
        QVERIFY(!nameA.isEmpty());
        QVERIFY(!nameB.isEmpty());
        QVERIFY(nameA != nameB);
        QCOMPARE(nameByLink, nameA);
        QVERIFY(nameA != plat::qt::FolderServerName());
    }

    // Last, as the copy stops answering for good: a start that had connected
    // hears nothing more, and a later one is not handed over.
    void noStartIsHandedOverOnceTheCopyHasStopped() {
        QLocalSocket waiting;
        waiting.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        waiting.connectToServer(plat::qt::FolderServerName());
        QVERIFY(waiting.waitForConnected(2000));
        QTest::qWait(50); // the copy takes the connection
        plat::StopAnsweringLaterStarts();
        QTRY_COMPARE_WITH_TIMEOUT(waiting.state(), QLocalSocket::UnconnectedState, 2000);
        bool handedOver = true;
        QVERIFY(OffTheLoop([&] { handedOver = plat::qt::HandOverToRunningCopy(); }));
        QVERIFY(!handedOver);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleCopyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "single_copy_test.moc"
