// SPDX-License-Identifier: GPL-3.0-or-later
// The interface tables wayland-scanner makes of presentation-time.xml, built
// as C++: the header first, so that the tables it declares extern keep their
// external linkage.
#include "presentation-time-client-protocol.h"

// Platform: the tables are marked hidden where they are defined, which the
// compiler cannot apply after the header's declaration, and says so.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "presentation-time-protocol.c"
#pragma GCC diagnostic pop
