// SPDX-License-Identifier: GPL-3.0-or-later
// Which language the program speaks, and the translators that make it so: the
// game's own (perunoka_<name>.qm, from resources/translations/) and Qt's
// (qtbase_<name>.qm, from where Qt's translations are installed) for the file
// dialog, the standard buttons and the context menus.
#include "platform/qt/language.h"
#include "platform/api/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#ifndef PERUNOKA_DATA_DIR
#define PERUNOKA_DATA_DIR "/usr/share/perunoka"
#endif

namespace plat::qt {

namespace {

bool loaded = false;
bool japanese = true;
QString translationName;

// The game's own language, whose texts need no translation. Qt names the C
// and POSIX locales "C".
bool IsJapanese(const QString& uiLanguage) {
    return uiLanguage == QLatin1String("C") || uiLanguage == QLatin1String("POSIX") ||
           uiLanguage.section(QLatin1Char('-'), 0, 0) == QLatin1String("ja");
}

// The file names a translation for one of Qt's language tags may have, the
// most particular first: "pt-BR" gives pt_BR and pt.
QStringList NamesFor(const QString& uiLanguage) {
    QStringList parts = uiLanguage.split(QLatin1Char('-'));
    QStringList names;
    for (; !parts.isEmpty(); parts.removeLast())
        names << parts.join(QLatin1Char('_'));
    return names;
}

QString FindTranslation(const QString& name) {
    for (const QString& folder : DataFolders()) {
        QFileInfo info(QDir(folder + QStringLiteral("/translations")),
                       QStringLiteral("perunoka_%1.qm").arg(name));
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return QString();
}

// The first language the player asks for that the game can speak: Japanese
// as written, or one it has a translation for; English, when there is one,
// for every other. Sets `name` and `file`, both empty for Japanese, and
// `japanese`.
void ChooseLanguage(QString& name, QString& file) {
    japanese = false;
    for (const QString& uiLanguage : QLocale::system().uiLanguages()) {
        if (IsJapanese(uiLanguage)) {
            japanese = true;
            return;
        }
        for (const QString& candidate : NamesFor(uiLanguage)) {
            file = FindTranslation(candidate);
            if (!file.isEmpty()) {
                name = candidate;
                return;
            }
        }
    }
    file = FindTranslation(QStringLiteral("en"));
    if (!file.isEmpty())
        name = QStringLiteral("en");
}

void Install(const QString& file, const QString& folder = QString()) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(file, folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QStringList DataFolders() {
    const QString programDir = QCoreApplication::applicationDirPath();
    return {programDir, programDir + QStringLiteral("/../share/perunoka"),
            QStringLiteral(PERUNOKA_DATA_DIR)};
}

void LoadTranslations() {
    if (loaded)
        return;
    loaded = true;
    QString file;
    ChooseLanguage(translationName, file);
    if (!file.isEmpty())
        Install(file);
    // Qt's own strings in the same language; Debian's qt6-translations-l10n
    // has them. Where Qt has none for it, they stay in English.
    const QString qtName = translationName.isEmpty() ? QStringLiteral("ja") : translationName;
    Install(QStringLiteral("qtbase_") + qtName, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString TranslationName() {
    return translationName;
}

} // namespace plat::qt

namespace plat {

bool SpeaksJapanese() {
    return qt::japanese;
}

} // namespace plat
