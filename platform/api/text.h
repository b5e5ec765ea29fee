// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between the program's UTF-8 and the cp932 bytes of the records
// file's name fields.
#pragma once

#include <string>

namespace plat {

// False, with `out` untouched, when some character has no cp932 form.
bool Utf8ToCp932(const std::string& utf8, std::string& out);
// Bytes that are not valid cp932 come out as U+FFFD.
std::string Cp932ToUtf8(const std::string& bytes);
// How many cp932 bytes the text takes; -1 when it cannot be encoded.
int Cp932Length(const std::string& utf8);

} // namespace plat
