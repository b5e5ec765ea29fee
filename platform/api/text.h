// SPDX-License-Identifier: GPL-3.0-or-later
// Texts in the player's language, and the conversion between the program's
// UTF-8 and the cp932 bytes of the records file's name fields.
//
// The game's texts are written in Japanese, the program's own language. The
// platform shows each in the player's language where a translation into it
// is installed (resources/translations/perunoka_*.ts, built to .qm files);
// a text is found there by a context and its Japanese source. Texts of the
// tables (menu, dialog templates) stay Japanese in the tables and are
// translated by the platform where it shows them, under the context the
// table names; texts built at run time go through Translate.
#pragma once

#include <initializer_list>
#include <string>

namespace plat {

// Marks a text of a table for the translators and gives it back unchanged.
// `context` must be the one the table hands the platform with it
// (WindowDesc::textContext, DialogTemplate::context).
constexpr const char* TableText(const char* /*context*/, const char* source) {
    return source;
}

// `source` in the player's language: its translation under `context`, or
// `source` itself where there is none (always, in Japanese). Safe on any
// thread.
std::string Translate(const char* context, const char* source);

// Whether the player's language is Japanese, the program's own, as the locale
// asks for it (a ja entry, or the C or POSIX locale, before any language a
// translation is installed for). Known once the window is open.
bool SpeaksJapanese();

// `pattern` with %1, %2 ... replaced by `args` in order, as a translated
// pattern may put them in another order.
std::string Format(const std::string& pattern, std::initializer_list<std::string> args);

// The system's words for the errno value `error`: Qt's translation for the
// few errors Qt names itself, where it has one; else the C library's, in the
// player's locale where it has a translation. Safe on any thread.
std::string ErrorText(int error);

// False, with `out` untouched, when some character has no cp932 form.
bool Utf8ToCp932(const std::string& utf8, std::string& out);
// Bytes that are not valid cp932 come out as U+FFFD.
std::string Cp932ToUtf8(const std::string& bytes);
// How many cp932 bytes the text takes; -1 when it cannot be encoded.
int Cp932Length(const std::string& utf8);

} // namespace plat
