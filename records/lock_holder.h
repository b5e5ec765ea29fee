// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds a file's lock, as the kernel tells it under /proc.
#pragma once

#include <sys/stat.h>

// Whether process `pid` holds an exclusive flock on `file` (by its device and
// inode) through a descriptor of its own. False where /proc cannot tell: the
// process is gone, is another user's, or /proc is not there.
bool ProcessHoldsLock(long pid, const struct stat& file);
