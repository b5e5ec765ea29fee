// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over to a running copy. The server is named after the folder as the
// kernel knows it (device and inode), never after its path decoded to text: a
// path need not be text (a name that is not UTF-8 decodes to nothing), and two
// paths may reach one folder. A request is one short line, and a client that
// sends more, or nothing in time, is dropped: whoever connects holds no more
// than a few dozen bytes of the game's memory, for at most a second.
#include "platform/qt/single_copy.h"

#include "platform/qt/qt_backend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::qt {

namespace {

constexpr int AnswerWaitMs = 2000;
// Either way a line is "raise" or "raised"; anything longer is not this game.
constexpr qint64 LineBytes = 32;
constexpr int RequestWaitMs = 1000;

QPointer<QLocalServer> server;

// Platform: a local socket's other end, as the kernel saw it connect.
bool PeerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == getuid();
}

void BringWindowToFront() {
    MainWindow* window = Window();
    if (!window)
        return;
    window->showNormal();
    window->raise();
    window->activateWindow();
}

// One request per connection: "raise" is answered and the connection closed;
// anything else, too long a line or silence past the wait, is dropped.
void Serve(QLocalSocket* socket) {
    socket->setReadBufferSize(LineBytes);
    QTimer::singleShot(RequestWaitMs, socket, &QLocalSocket::abort);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() >= LineBytes)
                socket->abort();
            return;
        }
        if (socket->readLine(LineBytes).trimmed() != "raise") {
            socket->abort();
            return;
        }
        BringWindowToFront();
        socket->write("raised\n");
        socket->disconnectFromServer();
    });
}

} // namespace

QString FolderServerName() {
    struct stat folder {};
    if (stat(".", &folder) != 0)
        return QString();
    return QStringLiteral("perunoka-%1-%2-%3")
        .arg(getuid())
        .arg(quint64(folder.st_dev), 0, 16)
        .arg(quint64(folder.st_ino), 0, 16);
}

bool HandOverToRunningCopy() {
    const QString name = FolderServerName();
    if (name.isEmpty())
        return false;
    QDeadlineTimer deadline(AnswerWaitMs);
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.setReadBufferSize(LineBytes);
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())) ||
        !PeerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write("raise\n");
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() >= LineBytes ||
            !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(LineBytes).trimmed() == "raised";
}

void AnswerLaterStarts() {
    const QString name = FolderServerName();
    if (server || name.isEmpty())
        return;
    // In the abstract namespace the name goes with the process, however it
    // ends; who may connect is checked on each connection instead.
    server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(name)) {
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (PeerIsThisUser(socket->socketDescriptor()))
                Serve(socket);
            else
                socket->abort();
        }
    });
}

} // namespace plat::qt

namespace plat {

void StopAnsweringLaterStarts() {
    if (!qt::server)
        return;
    // The name is free at once, and a start that has connected hears nothing
    // more: it goes on to find the records file for itself.
    qt::server->close();
    for (QLocalSocket* socket : qt::server->findChildren<QLocalSocket*>())
        socket->abort();
    qt::server->deleteLater();
    qt::server = nullptr;
}

} // namespace plat
