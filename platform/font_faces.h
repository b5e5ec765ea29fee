// SPDX-License-Identifier: GPL-3.0-or-later
// Font faces the game asks for, mapped to what this machine has.
#pragma once

#include <string>

namespace plat {

// The face itself where installed, else the nearest stand-in that is: URW Gothic
// or TeX Gyre Adventor for the geometric sans, IPA P Gothic for the dialogs.
std::string ResolveFace(const std::string& face);

} // namespace plat
