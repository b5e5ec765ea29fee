// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/support.h"

#include "app/shell.h"
#include "app/window.h"
#include "platform/fake/fake.h"
#include "records/records_file.h"
#include "tests/support/scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

void OpenGameInTempDir() {
    static bool ready = false;
    if (!ready)
        ready = !EnterScratchFolder("perunoka-bench").empty();
    fake::Reset();
    ResetShell();
    // The last window's records file, still open and locked, would make this
    // one find the folder held by another copy of the game and quit at once.
    ResetRecordsFile();
    fake::Start(MainWindowDesc(), MainWindowHandlers());
}
