// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over to a running copy, on plain local sockets: Qt's local server
// closes for good at the first failed accept, and a process that has run out
// of descriptors fails every accept until some are free. Here the copy pauses
// and listens on. A request is one short line, and a client that sends more,
// or nothing in time, is dropped: whoever connects holds no more than a few
// dozen bytes of the game's memory, for at most a second, and no more than a
// few connections are open at once; the others wait in the queue.
#include "platform/qt/single_copy.h"

#include "platform/api/main_window.h"
#include "platform/qt/private_folders.h"
#include "platform/qt/qt_backend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace plat::qt {

namespace {

// Either way a line is "raise" or "raised"; anything longer is not this game.
constexpr std::size_t LineBytes = 32;
constexpr int RequestWaitMs = 1000;  // a client's line is in by then, or it is dropped
constexpr int AnswerWaitMs = 2000;   // a start waits this long for one copy's answer
constexpr int HandOverWaitMs = 5000; // and tries again, in short steps, this long in all
constexpr int HandOverStepMs = 100;
constexpr int HandOverTries = HandOverWaitMs / HandOverStepMs + 1;
constexpr int OpenConnectionsMax = 16;
constexpr int AcceptsAtOnce = 64;  // then the event loop has its turn
constexpr int AcceptPauseMs = 100; // after an accept that failed for want of resources
constexpr int Backlog = 16;

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Platform: the process at a local socket's other end, as the kernel saw it
// connect (on the copy's side) or listen (on the start's).
bool PeerIsThisUser(int fd, ucred& peer) {
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid() &&
           peer.pid > 0;
}

void BringWindowToFront() {
    MainWindow* window = Window();
    // A copy that is still starting shows its window soon enough.
    if (!window || !window->isVisible())
        return;
    window->showNormal();
    window->raise();
    window->activateWindow();
}

class Connection;

// The copy's end: the listening socket and the connections it took.
struct Server {
    int fd = -1;
    std::string path;
    struct stat bound {}; // the socket's file, removed at the end only while it is this one
    QObject* owner = nullptr;
    QSocketNotifier* incoming = nullptr;
    std::vector<Connection*> connections;
    bool paused = false;
};
Server server;

void ResumeAccepting() {
    if (server.incoming)
        server.incoming->setEnabled(!server.paused &&
                                    int(server.connections.size()) < OpenConnectionsMax);
}

// One request per connection: "raise" is answered and the connection closed;
// anything else, too long a line or silence past the wait, is dropped.
class Connection : public QObject {
  public:
    Connection(int fd, QObject* owner)
        : QObject(owner), fd_(fd), reader_(fd, QSocketNotifier::Read, this) {
        server.connections.push_back(this);
        QObject::connect(&reader_, &QSocketNotifier::activated, this, [this] { Read(); });
        QTimer::singleShot(RequestWaitMs, this, [this] { Drop(); });
    }

    // Closed at once; the object goes at the event loop's next turn.
    void Drop() {
        if (fd_ < 0)
            return;
        reader_.setEnabled(false);
        close(fd_);
        fd_ = -1;
        std::erase(server.connections, this);
        ResumeAccepting();
        deleteLater();
    }

  private:
    void Read() {
        char buffer[LineBytes];
        const ssize_t n = recv(fd_, buffer, LineBytes - line_.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (n <= 0) {
            Drop();
            return;
        }
        line_.append(buffer, std::size_t(n));
        const std::size_t end = line_.find('\n');
        if (end == std::string::npos) {
            if (line_.size() >= LineBytes)
                Drop();
            return;
        }
        if (std::string_view(line_).substr(0, end) == "raise") {
            BringWindowToFront();
            send(fd_, "raised\n", 7, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        Drop();
    }

    int fd_;
    QSocketNotifier reader_;
    std::string line_;
};

void AcceptWaiting() {
    for (int i = 0; i < AcceptsAtOnce && int(server.connections.size()) < OpenConnectionsMax; ++i) {
        const int fd = accept4(server.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors or memory: the connections stay queued,
                // their clients give up in their own time, and the socket is
                // looked at again in a moment rather than at every turn.
                server.paused = true;
                QTimer::singleShot(AcceptPauseMs, server.owner, [] {
                    server.paused = false;
                    ResumeAccepting();
                });
            }
            break;
        }
        ucred peer{};
        if (PeerIsThisUser(fd, peer))
            new Connection(fd, server.owner);
        else
            close(fd);
    }
    // At the most connections, the rest wait until one of them is done.
    ResumeAccepting();
}

// --- The start's end ---

// Waits up to `ms` for a stop signal; true when one came.
bool StopSignalWithin(int ms) {
    pollfd stop{StopSignalFd(), POLLIN, 0};
    return poll(&stop, 1, std::max(ms, 0)) > 0 && (stop.revents & POLLIN);
}

enum class Asked { Raised, NotRaised, Stopped };

// The copy's answer: one line, within `deadline`.
Asked ReadAnswer(int fd, const QDeadlineTimer& deadline) {
    std::string line;
    for (std::size_t turn = 0; turn < LineBytes && line.size() < LineBytes; ++turn) {
        pollfd waits[2] = {{fd, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
        const int remaining = int(deadline.remainingTime());
        if (remaining <= 0 || poll(waits, 2, remaining) <= 0)
            return Asked::NotRaised;
        if (waits[1].revents & POLLIN)
            return Asked::Stopped;
        char buffer[LineBytes];
        const ssize_t n = recv(fd, buffer, LineBytes - line.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0)
            return Asked::NotRaised;
        line.append(buffer, std::size_t(n));
        const std::size_t end = line.find('\n');
        if (end != std::string::npos)
            return std::string_view(line).substr(0, end) == "raised" ? Asked::Raised
                                                                     : Asked::NotRaised;
    }
    return Asked::NotRaised;
}

// Asks the copy at `path` to come to the front. Only an answer from the
// process that holds the records counts: anything of this user's could
// listen at the name while no copy does, or answer for one that does not
// hold them.
Asked AskToComeToFront(const std::string& path, const QDeadlineTimer& deadline,
                       bool (*holdsRecords)(long)) {
    sockaddr_un address{};
    if (!MakeAddress(path, address))
        return Asked::NotRaised;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Asked::NotRaised;
    Asked asked = Asked::NotRaised;
    ucred peer{};
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        PeerIsThisUser(fd, peer) && send(fd, "raise\n", 6, MSG_NOSIGNAL) == 6) {
        asked = ReadAnswer(fd, deadline);
        if (asked == Asked::Raised && !holdsRecords(long(peer.pid)))
            asked = Asked::NotRaised;
    }
    close(fd);
    return asked;
}

} // namespace

std::string AnsweringAt() {
    return server.path;
}

} // namespace plat::qt

namespace plat {

void AnswerLaterStarts() {
    using namespace qt;
    if (server.fd >= 0)
        return;
    const std::string name = FolderSocketName();
    const std::string folder = name.empty() ? std::string() : OwnSocketFolder();
    sockaddr_un address{};
    if (folder.empty() || !MakeAddress(folder + "/" + name, address))
        return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // What has the name now is left by a copy that ended without taking it
    // away: only the copy that holds the records answers, and that is this one.
    unlink(address.sun_path);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    if (lstat(address.sun_path, &server.bound) != 0 || listen(fd, Backlog) != 0) {
        unlink(address.sun_path);
        close(fd);
        return;
    }
    server.fd = fd;
    server.path = address.sun_path;
    server.owner = new QObject(QCoreApplication::instance());
    server.incoming = new QSocketNotifier(fd, QSocketNotifier::Read, server.owner);
    QObject::connect(server.incoming, &QSocketNotifier::activated, server.owner, AcceptWaiting);
}

void StopAnsweringLaterStarts() {
    using namespace qt;
    if (server.fd < 0)
        return;
    // The name is gone at once, and a start that has connected hears nothing
    // more: it goes on to find the records file for itself.
    struct stat now {};
    if (lstat(server.path.c_str(), &now) == 0 && now.st_dev == server.bound.st_dev &&
        now.st_ino == server.bound.st_ino)
        unlink(server.path.c_str());
    const std::vector<Connection*> open = server.connections;
    for (Connection* connection : open)
        connection->Drop();
    server.incoming->setEnabled(false);
    close(server.fd);
    server.owner->deleteLater();
    server = Server{};
}

HandOver HandOverToRunningCopy(bool (*stillHeld)(), bool (*holdsRecords)(long pid)) {
    using namespace qt;
    const std::string name = FolderSocketName();
    const QDeadlineTimer all(HandOverWaitMs);
    // Bounded by the tries as well as by the time: every try but the last
    // waits a step, unless a stop signal ends the wait.
    for (int turn = 0; turn < HandOverTries; ++turn) {
        const std::vector<std::string> folders =
            name.empty() ? std::vector<std::string>() : SocketFolders();
        for (const std::string& folder : folders) {
            const QDeadlineTimer one(std::min<qint64>(AnswerWaitMs, all.remainingTime()));
            const Asked asked = AskToComeToFront(folder + "/" + name, one, holdsRecords);
            if (asked == Asked::Raised)
                return HandOver::Done;
            if (asked == Asked::Stopped)
                return HandOver::Stopped;
        }
        if (all.hasExpired())
            break;
        if (StopSignalWithin(int(std::min<qint64>(HandOverStepMs, all.remainingTime()))))
            return HandOver::Stopped;
        if (!stillHeld())
            return HandOver::Free;
    }
    return stillHeld() ? HandOver::NoAnswer : HandOver::Free;
}

} // namespace plat
