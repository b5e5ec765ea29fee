// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end the program the way the close box does. The
// handler only writes a byte to a socket pair; the event loop reads it and
// closes the window, so the shutdown runs outside the signal handler. Every
// other window goes with it (PostQuit), and the exit code is 0. A wait for
// the display server watches the same socket and ends when a byte comes. The
// handler wakes the watchdog too, which saves when the event loop does not
// (stop_save.cpp).
#include "platform/qt/qt_backend.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace plat::qt {

namespace {

int signalPipe[2] = {-1, -1};
bool stopArrived = false;

// The interrupted code may be about to read errno; the write must not change it.
void OnSignal(int) {
    const int savedErrno = errno;
    char byte = 1;
    ssize_t ignored = write(signalPipe[0], &byte, 1);
    (void)ignored;
    WakeStopWatchdog();
    errno = savedErrno;
}

} // namespace

int StopSignalFd() {
    return signalPipe[1];
}

bool StopSignalArrived() {
    return stopArrived;
}

void InstallSignalHandlers() {
    if (signalPipe[0] >= 0)
        return; // installed already
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    // Before the handlers: a signal that the event loop cannot answer still saves.
    StartStopWatchdog();
    // Owned by the application, which outlives every window.
    auto* notifier =
        new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (read(signalPipe[1], buffer, sizeof buffer) > 0) {
        }
        stopArrived = true;
        if (Window() && !QuitPosted())
            Window()->close();
        // A stop always ends the program, also where closing the window did
        // not (a copy that is only showing why it cannot play).
        if (!QuitPosted())
            plat::PostQuit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A display server that went away (or a peer that hung up) makes a write
    // fail with EPIPE, which the connection's own error handling sees; the
    // signal's default would end the program before the records are saved.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace plat::qt
