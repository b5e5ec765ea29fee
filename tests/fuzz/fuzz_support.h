// SPDX-License-Identifier: GPL-3.0-or-later
// What both fuzz targets need before their first input.
#pragma once

#include "platform/fake/fake.h"

// The test back end's application, once per process, under the target's name.
inline void InitFakeBackEnd(const char* program) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    fake::Init(argc, argv);
}
