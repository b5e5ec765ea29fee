// SPDX-License-Identifier: GPL-3.0-or-later
// Where the hand-over's sockets live: folders that are this user's alone, so
// that no other user can take a copy's socket name before it, nor answer in
// its place. Each records folder has one name in them, from its device and
// inode.
#pragma once

#include <string>
#include <vector>

namespace plat::qt {

// The socket's name for the working folder: its device and inode in hex,
// "DEV-INO"; "" when the folder cannot be looked at.
std::string FolderSocketName();
// The folders a start looks in for a running copy's socket, in order: the
// runtime folder's "perunoka" ($XDG_RUNTIME_DIR, and /run/user/UID), then
// "perunoka-UID" in the temporary folder ($TMPDIR, else /tmp), or, where
// another user took that name first, this user's "perunoka-UID-*" there.
// Only folders that this user owns, that nobody else may enter and that are
// no links count, and only where a socket's path fits.
std::vector<std::string> SocketFolders();
// The folder a copy that answers puts its socket in: the first of those that
// can be had, made when it is missing; "" when there is none.
std::string OwnSocketFolder();

} // namespace plat::qt
