// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all as the records file: the program reads them at start, draws
// the table from them, places a finished game and saves them at exit. Nothing
// may crash or read past a buffer, and the bytes after the 240th must come
// back untouched.
#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/random.h"
#include "game/rounds.h"
#include "idle/idle_frame.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/records_file.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/reset_world.h"
#include "tests/support/scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void EnterFuzzFolder() {
    static bool ready = [] {
        InitFakeBackEnd("records_fuzz");
        return !EnterScratchFolder("perunoka-fuzz").empty();
    }();
    if (!ready)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EnterFuzzFolder();
    ResetWorld();
    {
        std::ofstream out("qp_data.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    fake::RunIdle(); // the table, from whatever the file held
    InsertRecord(size > 0 ? int(data[0]) * 7 : 0);
    fake::RunIdle();
    fake::Command(CmdExit);

    std::ifstream in("qp_data.dat", std::ios::binary);
    std::vector<std::uint8_t> saved((std::istreambuf_iterator<char>(in)), {});
    std::size_t expected = size > std::size_t(BlockBytes) ? size : std::size_t(BlockBytes);
    if (saved.size() != expected)
        std::abort();
    for (std::size_t i = BlockBytes; i < size; ++i)
        if (saved[i] != data[i])
            std::abort();
    std::filesystem::remove("qp_data.dat");
    return 0;
}
