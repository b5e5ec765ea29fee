// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/single_copy.h"

#include "platform/qt/qt_backend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <unistd.h>

namespace plat::qt {

namespace {

constexpr int AnswerWaitMs = 2000;

QPointer<QLocalServer> server;

QString ServerName() {
    const QByteArray folder = QDir::current().canonicalPath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("perunoka-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash.left(24)));
}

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

} // namespace

bool HandOverToRunningCopy() {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(AnswerWaitMs) || !PeerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write("raise\n");
    if (!socket.waitForBytesWritten(AnswerWaitMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(AnswerWaitMs))
            return false;
    }
    return socket.readLine().trimmed() == "raised";
}

void AnswerLaterStarts() {
    if (server)
        return;
    // In the abstract namespace the name goes with the process, however it
    // ends; who may connect is checked on each connection instead.
    server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(ServerName())) {
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine().trimmed() != "raise")
                        continue;
                    BringWindowToFront();
                    socket->write("raised\n");
                    socket->flush();
                }
            });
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
