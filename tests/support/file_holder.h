// SPDX-License-Identifier: GPL-3.0-or-later
// Another process that has a file open, and holds its lock when asked, as a
// copy of the game would: a child of the test, killed when the object goes,
// so that the kernel tells who holds what.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class FileHolder {
  public:
    FileHolder(const char* path, bool lock) {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(path, O_RDWR | O_CLOEXEC);
            const char ok = fd >= 0 && (!lock || flock(fd, LOCK_EX | LOCK_NB) == 0);
            if (write(ready[1], &ok, 1) == 1)
                for (;;)
                    pause();
            _exit(0);
        }
        close(ready[1]);
        char ok = 0;
        ready_ = pid_ > 0 && read(ready[0], &ok, 1) == 1 && ok;
        close(ready[0]);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    ~FileHolder() { End(); }

    // The process ends, and the file's lock with it.
    void End() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Whether it has the file open, and its lock where asked.
    bool Ready() const { return ready_; }
    long Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};
