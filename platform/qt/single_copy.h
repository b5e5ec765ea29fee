// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy of the game per records folder. A second start in a folder
// where the game already runs brings that copy's window to the front and
// leaves; the two never play on one hall of fame. The copies talk over a
// local socket in the abstract namespace, named from the user and the folder's
// device and inode, and each end checks that the other belongs to the same
// user. plat::StopAnsweringLaterStarts (main_window.h) ends the answering.
#pragma once

#include <QString>

namespace plat::qt {

// The name the working folder's copy answers under; empty when the folder
// cannot be looked at, and then there is no hand-over either way.
QString FolderServerName();
// True when a copy of the game answered from this folder and was asked to
// bring its window to the front: this start has nothing more to do.
bool HandOverToRunningCopy();
// From now on this copy answers later starts in its folder.
void AnswerLaterStarts();

} // namespace plat::qt
