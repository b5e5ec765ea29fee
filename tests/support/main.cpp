// SPDX-License-Identifier: GPL-3.0-or-later
// The unit tests run on the test back end, with a GUI application for fonts.
#include "platform/fake/fake.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    fake::Init(argc, argv);
    return RUN_ALL_TESTS();
}
