// SPDX-License-Identifier: GPL-3.0-or-later
// The player's language: the translation of the game's texts and Qt's own
// for the same language, chosen from the locale once, before any window.
#pragma once

#include <QString>

namespace plat::qt {

// Picks the language from QLocale::uiLanguages() (LANGUAGE first, then
// LC_ALL, LC_MESSAGES, LANG) and installs its translators; a second call
// does nothing. Japanese, the game's own language, for a ja* entry or C and
// POSIX; else the first entry that a translation is installed for; else
// English.
void LoadTranslations();
// The translation in use, as its file is named ("en", "pt_BR"); empty in
// Japanese, where the game's texts are shown as written.
QString TranslationName();
// The folders the game's translations and help files are looked for in,
// after the working directory: beside the program, then the data folder.
QStringList DataFolders();

} // namespace plat::qt
