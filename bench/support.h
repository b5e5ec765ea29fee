// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: the program's window on the test back end, in a
// folder of its own so that the records file lands there.
#pragma once

// Opens the window afresh (OnCreate runs); the first call moves into the folder.
void OpenGameInTempDir();
