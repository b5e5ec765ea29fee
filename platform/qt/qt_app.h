// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the real back end in two steps, for the window tests: open the
// window (running OnCreate), then run the main loop.
#pragma once

#include "platform/api/main_window.h"

namespace plat::qt {

// Needs a QApplication. Creates the window, runs OnCreate and shows it.
void OpenMainWindow(const WindowDesc& desc, const WindowHandlers& handlers);
// The main loop: the idle hook before every wait, until PostQuit.
int RunMainLoop();
// Forgets a posted quit, so that a test may run the loop again.
void ClearPostedQuit();
// Closes and deletes the window, and forgets a posted quit.
void CloseMainWindow();

} // namespace plat::qt
