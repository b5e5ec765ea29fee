// SPDX-License-Identifier: GPL-3.0-or-later
// The socket a running copy answers later starts on, with the clients a
// same-user program could send it: the good request, bad ones, a flood,
// silence, more connections than it keeps open and more than the process has
// descriptors for; and the folders the socket may live in. The copy's side
// runs in this process's event loop; each client runs on a thread of its own,
// or in a child process, as another program would.
#include "platform/api/main_window.h"
#include "platform/qt/private_folders.h"
#include "platform/qt/single_copy.h"
#include "tests/support/resident_memory.h"
#include "tests/support/scratch_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Every accept the copy makes, and those refused for want of descriptors.
std::atomic<int> accepts = 0;
std::atomic<int> acceptsOutOfDescriptors = 0;

extern "C" int accept4(int fd, sockaddr* address, socklen_t* size, int flags) {
    static auto* real =
        reinterpret_cast<int (*)(int, sockaddr*, socklen_t*, int)>(dlsym(RTLD_NEXT, "accept4"));
    const int result = real(fd, address, size, flags);
    const int saved = errno;
    ++accepts;
    if (result < 0 && saved == EMFILE)
        ++acceptsOutOfDescriptors;
    errno = saved;
    return result;
}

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

// The copy's socket's address.
sockaddr_un CopyAddress() {
    const std::string path = plat::qt::AnsweringAt();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() < sizeof address.sun_path)
        std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

// A connection to the copy's socket; -1 when none was had. One that does not
// wait is refused while the copy's queue is full.
int ConnectTo(const sockaddr_un& address, bool blocking = true) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectToCopy() {
    return ConnectTo(CopyAddress());
}

// What a client that sends `request` hears back before the copy hangs up, and
// whether it hung up within the five seconds the client waits.
struct Heard {
    QByteArray answer;
    bool hungUp = false;
};

Heard Send(const QByteArray& request) {
    Heard heard;
    const int fd = ConnectToCopy();
    if (fd < 0)
        return heard;
    if (request.isEmpty() || send(fd, request.constData(), std::size_t(request.size()),
                                  MSG_NOSIGNAL) == request.size()) {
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
    }
    close(fd);
    return heard;
}

// What the game tells the hand-over: the records are held until the
// `freeAfter`th look, and this process is the one that holds them unless
// `vouch` is off.
int looks = 0, freeAfter = 1 << 30, vouched = 0;
bool vouch = true;

bool StillHeld() {
    return ++looks < freeAfter;
}

bool HoldsRecords(long pid) {
    ++vouched;
    return vouch && pid == long(getpid());
}

plat::HandOver HandOver() {
    plat::HandOver result = plat::HandOver::NoAnswer;
    if (!OffTheLoop([&] { result = plat::HandOverToRunningCopy(StillHeld, HoldsRecords); }))
        qWarning("the hand-over did not end");
    return result;
}

int OpenDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    int count = 0;
    while (dir && readdir(dir))
        ++count;
    if (dir)
        closedir(dir);
    return count;
}

// In a child process: up to `count` connections to the copy, silent, kept
// open until `keepMs` have passed, with `descriptors` at most; the child
// ends then. The child's pid.
pid_t HoldConnectionsInAChild(int count, int keepMs, rlim_t descriptors) {
    const sockaddr_un address = CopyAddress();
    const pid_t child = fork();
    if (child != 0)
        return child;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(descriptors, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    QDeadlineTimer keep(keepMs);
    int made = 0;
    while (!keep.hasExpired()) {
        // A full queue refuses more; the copy takes them out as it can.
        if (made < count && ConnectTo(address, false) >= 0)
            ++made;
        else
            usleep(2000);
    }
    _exit(0);
}

struct FolderLook {
    bool onlyMine = false;
    bool link = false;
};

FolderLook Look(const std::string& path) {
    struct stat info {};
    FolderLook look;
    if (lstat(path.c_str(), &info) != 0)
        return look;
    look.link = S_ISLNK(info.st_mode);
    look.onlyMine = S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    return look;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

class SingleCopyTest : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_; // this test's own runtime folder
    QTemporaryDir temp_;    // and temporary folder, open to all as /tmp is

  private slots:
    void initTestCase() {
        QVERIFY(!EnterScratchFolder("perunoka-single-copy").empty());
        QVERIFY(runtime_.isValid() && temp_.isValid());
        QCOMPARE(chmod(QFile::encodeName(runtime_.path()).constData(), 0700), 0);
        QCOMPARE(chmod(QFile::encodeName(temp_.path()).constData(), 01777), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        QVERIFY(!plat::qt::FolderSocketName().empty());
        plat::AnswerLaterStarts();
        QCOMPARE(plat::qt::AnsweringAt(), QFile::encodeName(runtime_.path()).toStdString() +
                                              "/perunoka/" + plat::qt::FolderSocketName());
    }

    void init() {
        looks = 0;
        freeAfter = 1 << 30;
        vouched = 0;
        vouch = true;
    }

    void laterStartIsHandedOver() {
        QCOMPARE(HandOver(), plat::HandOver::Done);
        QCOMPARE(vouched, 1);
    }

    // "raised" from a process that does not hold the records is heard and
    // not believed; the start tries again, and plays once they come free.
    void answerFromAProcessThatDoesNotHoldTheRecordsIsNotBelieved() {
        vouch = false;
        freeAfter = 3;
        QCOMPARE(HandOver(), plat::HandOver::Free);
        QCOMPARE(vouched, 3);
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
        QTest::newRow("the answer for a request") << QByteArray("raised\n") << QByteArray();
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
                const int fd = ConnectToCopy();
                if (fd < 0)
                    return;
                ++connections;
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
                close(fd);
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

    // A hundred silent clients at once: the copy keeps a few of them open at
    // a time, and answers the next start once they are gone.
    void onlyAFewConnectionsAreOpenAtOnce() {
        const int before = OpenDescriptors();
        const pid_t child = HoldConnectionsInAChild(100, 1500, RLIM_INFINITY);
        QVERIFY(child > 0);
        int most = 0;
        QDeadlineTimer watch(1300);
        while (!watch.hasExpired()) {
            QTest::qWait(10);
            most = std::max(most, OpenDescriptors() - before);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(most > 8 && most <= 16, qPrintable(QString("%1 connections open").arg(most)));
        QCOMPARE(HandOver(), plat::HandOver::Done);
    }

    // With every descriptor of the process in use, each accept fails: the
    // copy looks again in a while, not at every turn of its loop, and
    // answers as ever once descriptors are free again.
    void copyListensOnAfterRunningOutOfDescriptors() {
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit saved = limit;
        const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(lowestFree >= 0);
        close(lowestFree);
        accepts = 0;
        acceptsOutOfDescriptors = 0;
        limit.rlim_cur = rlim_t(lowestFree);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
        const pid_t child = HoldConnectionsInAChild(1100, 1000, saved.rlim_cur);
        if (child > 0)
            QTest::qWait(1500);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(acceptsOutOfDescriptors > 0, "the flood never ran the copy out of descriptors");
        QVERIFY2(accepts < 200, qPrintable(QString("%1 accepts in 1.5 s").arg(accepts.load())));
        QCOMPARE(HandOver(), plat::HandOver::Done);
    }

    // Another user who reaches the socket (here its folder is opened up for
    // the test) is hung up on unanswered.
    void anotherUsersRequestIsDropped() {
        if (geteuid() != 0)
            QSKIP("only root can ask as another user");
        const std::string path = plat::qt::AnsweringAt();
        const std::string folder = path.substr(0, path.rfind('/'));
        const QByteArray runtime = QFile::encodeName(runtime_.path());
        QCOMPARE(chmod(runtime.constData(), 0755), 0);
        QCOMPARE(chmod(folder.c_str(), 0755), 0);
        QCOMPARE(chmod(path.c_str(), 0777), 0);
        const sockaddr_un address = CopyAddress();
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            const int fd = ConnectTo(address);
            if (fd < 0 || send(fd, "raise\n", 6, MSG_NOSIGNAL) != 6)
                _exit(3);
            pollfd wait{fd, POLLIN, 0};
            char answer[16];
            if (poll(&wait, 1, 3000) != 1)
                _exit(4);
            const ssize_t n = recv(fd, answer, sizeof answer, 0);
            _exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 1);
        }
        int status = -1;
        QDeadlineTimer bound(10000);
        while (child > 0 && waitpid(child, &status, WNOHANG) == 0 && !bound.hasExpired())
            QTest::qWait(10);
        chmod(path.c_str(), 0755);
        chmod(folder.c_str(), 0700);
        chmod(runtime.constData(), 0700);
        QVERIFY(child > 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // 1: answered; 2-4: never asked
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
            return chdir(folder.constData()) == 0 ? plat::qt::FolderSocketName() : std::string();
        };
        const std::string nameA = nameIn(a), nameB = nameIn(b),
                          nameByLink = nameIn(root + "/link-to-a");
        QCOMPARE(chdir(here.constData()), 0);
        // Platform: QTemporaryDir cannot name what is not UTF-8 to remove it.
        unlink((root + "/link-to-a").constData());
        rmdir(a.constData());
        rmdir(b.constData());
        QVERIFY(!nameA.empty());
        QVERIFY(!nameB.empty());
        QVERIFY(nameA != nameB);
        QCOMPARE(nameByLink, nameA);
        QVERIFY(nameA != plat::qt::FolderSocketName());
    }

    // Where the socket goes: the runtime folder where it is the user's alone,
    // else a folder of the user's in the temporary folder, even where another
    // user, or a link, took that folder's name first; and a start looks there.
    void socketGoesWhereOnlyThisUserMayGo_data() {
        QTest::addColumn<QByteArray>("runtime");  // "-" unset, "open" 0755, "long", else as is
        QTest::addColumn<QByteArray>("tempName"); // what stands at perunoka-UID first
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("runtime folder") << QByteArray() << QByteArray() << true;
        QTest::newRow("no runtime folder") << QByteArray("-") << QByteArray() << false;
        QTest::newRow("runtime folder relative") << QByteArray("run") << QByteArray() << false;
        QTest::newRow("runtime folder open to others")
            << QByteArray("open") << QByteArray() << false;
        QTest::newRow("runtime folder too long") << QByteArray("long") << QByteArray() << false;
        QTest::newRow("temporary name is a link") << QByteArray("-") << QByteArray("link") << false;
        QTest::newRow("temporary name is a file") << QByteArray("-") << QByteArray("file") << false;
        QTest::newRow("temporary name is another user's")
            << QByteArray("-") << QByteArray("nobody") << false;
        QTest::newRow("temporary folder open to others")
            << QByteArray("-") << QByteArray("open") << false;
    }

    void socketGoesWhereOnlyThisUserMayGo() {
        QFETCH(QByteArray, runtime);
        QFETCH(QByteArray, tempName);
        QFETCH(bool, inRuntime);
        if (tempName == "nobody" && geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QTemporaryDir run, temp;
        QVERIFY(run.isValid() && temp.isValid());
        const std::string runPath = QFile::encodeName(run.path()).toStdString();
        const std::string tempPath = QFile::encodeName(temp.path()).toStdString();
        QCOMPARE(chmod(tempPath.c_str(), 01777), 0);
        std::string runtimeFolder = runPath;
        if (runtime == "long") {
            runtimeFolder = runPath + "/" + std::string(90, 'r');
            QCOMPARE(mkdir(runtimeFolder.c_str(), 0700), 0);
        }
        QCOMPARE(chmod(runPath.c_str(), runtime == "open" ? 0755 : 0700), 0);
        if (runtime == "-")
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtime == "run")
            qputenv("XDG_RUNTIME_DIR", "run");
        else
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeFolder));
        qputenv("TMPDIR", QByteArray::fromStdString(tempPath));
        const std::string taken = tempPath + "/perunoka-" + std::to_string(geteuid());
        if (tempName == "link")
            QCOMPARE(symlink(runPath.c_str(), taken.c_str()), 0);
        if (tempName == "file")
            QCOMPARE(close(open(taken.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)), 0);
        if (tempName == "nobody") {
            QCOMPARE(mkdir(taken.c_str(), 0700), 0);
            QCOMPARE(chown(taken.c_str(), 65534, 65534), 0);
        }
        if (tempName == "open") {
            QCOMPARE(mkdir(taken.c_str(), 0700), 0);
            QCOMPARE(chmod(taken.c_str(), 0755), 0);
        }

        const std::string folder = plat::qt::OwnSocketFolder();
        const std::vector<std::string> looked = plat::qt::SocketFolders();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        QVERIFY(!folder.empty());
        QVERIFY2(Look(folder).onlyMine, folder.c_str());
        QVERIFY2(std::find(looked.begin(), looked.end(), folder) != looked.end(), folder.c_str());
        QVERIFY(folder.size() + 1 + plat::qt::FolderSocketName().size() <
                sizeof(sockaddr_un{}.sun_path));
        // Where the user has one, the usual runtime folder stands in for one
        // that is missing or unfit.
        const std::string usual = "/run/user/" + std::to_string(geteuid()) + "/perunoka";
        if (inRuntime)
            QCOMPARE(folder, runtimeFolder + "/perunoka");
        else
            QVERIFY2(folder == usual || StartsWith(folder, taken), folder.c_str());
        if (!tempName.isEmpty())
            QVERIFY2(folder != taken, "the taken name was used");
        for (const std::string& other : looked)
            QVERIFY2(Look(other).onlyMine, other.c_str());
    }

    // Last, as the copy stops answering for good: a start that had connected
    // hears nothing more, the socket is gone, and a later start hears no
    // answer.
    void noStartIsHandedOverOnceTheCopyHasStopped() {
        const std::string path = plat::qt::AnsweringAt();
        const int waiting = ConnectToCopy();
        QVERIFY(waiting >= 0);
        QTest::qWait(50); // the copy takes the connection
        plat::StopAnsweringLaterStarts();
        pollfd wait{waiting, POLLIN, 0};
        QCOMPARE(poll(&wait, 1, 2000), 1);
        char byte = 0;
        QCOMPARE(recv(waiting, &byte, 1, MSG_DONTWAIT), ssize_t(0));
        close(waiting);
        struct stat gone {};
        QCOMPARE(lstat(path.c_str(), &gone), -1);
        QVERIFY(plat::qt::AnsweringAt().empty());
        freeAfter = 2;
        QCOMPARE(HandOver(), plat::HandOver::Free);
        QCOMPARE(vouched, 0);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleCopyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "single_copy_test.moc"
