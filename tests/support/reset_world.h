// SPDX-License-Identifier: GPL-3.0-or-later
// Every module's state back to its initial values and the test back end reset,
// for the tests and the fuzz target alike.
#pragma once

void ResetWorld();
