// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a copy of the game by the hand-over tests: each listen()
// waits 2.6 s first, so that the copy holds the records file's lock that long
// before it answers later starts, as on a slow or loaded machine.
#include <dlfcn.h>
#include <sys/socket.h>
#include <time.h>

extern "C" int listen(int fd, int backlog) noexcept {
    static auto* real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "listen"));
    timespec hold{2, 600000000};
    while (nanosleep(&hold, &hold) != 0) {
    }
    return real(fd, backlog);
}
