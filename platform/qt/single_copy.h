// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy of the game per records folder. The copy that holds the
// folder's records file answers later starts on a local socket in a folder of
// the user's alone (private_folders.h), named after the records folder; a
// start that finds the records held asks it to bring its window to the front
// and leaves, so the two never play on one hall of fame. The calls are in
// main_window.h: plat::AnswerLaterStarts, plat::StopAnsweringLaterStarts,
// plat::HandOverToRunningCopy.
#pragma once

#include <string>

namespace plat::qt {

// The socket this copy answers on; "" while it answers none.
std::string AnsweringAt();

} // namespace plat::qt
