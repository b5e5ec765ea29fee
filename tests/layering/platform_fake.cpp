// SPDX-License-Identifier: GPL-3.0-or-later
// Built as a game folder is built, this must not compile: the test back end
// is for the tests alone.
#include "platform/fake/fake.h"

void LayeringProbe();
void LayeringProbe() {
    fake::RunIdle();
}
