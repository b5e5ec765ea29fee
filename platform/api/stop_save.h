// SPDX-License-Identifier: GPL-3.0-or-later
// The save at exit, kept safe from a display that holds the thread that
// draws: a stop signal (SIGTERM, SIGINT, SIGHUP) that the event loop has not
// answered with a save within a second is answered by a watchdog on a thread
// of its own, which writes the bytes last taken from the game and ends the
// program with the code the write gives (0 once the records are kept). The save happens once, by one writer.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

using SaveBytes = std::vector<std::uint8_t>;

struct StopSave {
    // The bytes the save would write now. Runs on the thread that draws,
    // before every event it handles and before every flush of the board, so
    // never in the middle of a change the game makes within one handler.
    SaveBytes (*take)();
    // Writes bytes taken before, as the save does, and gives the exit code.
    // Runs at most once, on the watchdog's thread, in place of the save on
    // the thread that draws.
    int (*write)(const SaveBytes& bytes);
};

// The creation handler, once what a save writes has been read.
void KeepSaveForStop(const StopSave& save);
// SaveAndQuit: runs `save` (every step of the save at exit) on the thread
// that draws, unless the watchdog has begun its own; then it waits for the
// watchdog to end the program. The watchdog leaves a save begun here alone.
void SaveOnce(void (*save)());

} // namespace plat
