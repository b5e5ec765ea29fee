// SPDX-License-Identifier: GPL-3.0-or-later
// What the records tests share: the default file byte for byte, reading and
// writing whole files, and one run of the program on the test back end.
#pragma once

#include "app/window.h"
#include "platform/fake/fake.h"
#include "resources/menu.h"
#include "tests/support/reset_world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// The file a first run writes, as checked by hand against the layout: ten rows
// and the spare row of (time, 12-byte name, level), sound 0, the note, level 2.
inline const char* const DefaultFileHex = "29010000"
                                          "526176205576692020202000"
                                          "03000000"
                                          "53010000"
                                          "546f6e6720546f6e67202000"
                                          "03000000"
                                          "8f010000"
                                          "416920202020202020202000"
                                          "03000000"
                                          "a7010000"
                                          "506f63686920202020202000"
                                          "01000000"
                                          "d7010000"
                                          "4a6f6e657320202020202000"
                                          "01000000"
                                          "02020000"
                                          "54616d612020202020202000"
                                          "02000000"
                                          "8e020000"
                                          "58696e672058696e67202000"
                                          "03000000"
                                          "1a030000"
                                          "546f6e6720546f6e67202000"
                                          "03000000"
                                          "30030000"
                                          "526f766f7220202020202000"
                                          "02000000"
                                          "bf030000"
                                          "546967657220202020202000"
                                          "01000000"
                                          "00000000"
                                          "2d2d2d2d2d2d2d2d2d2d2d00"
                                          "03000000"
                                          "00000000"
                                          "8ca982c482cd82be82df2000"
                                          "02000000";

inline Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const char* path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One run of the program on the test back end: open the window, then exit.
inline void StartProgram() {
    ResetWorld();
    fake::Start(MainWindowDesc(), MainWindowHandlers());
}

// Exits as the menu item does; what the program said on stderr meanwhile.
inline std::string ExitAndReadStderr() {
    testing::internal::CaptureStderr();
    fake::Command(CmdExit);
    return testing::internal::GetCapturedStderr();
}
