// SPDX-License-Identifier: GPL-3.0-or-later
// Face resolution against the font database, remembered per face.
#include "platform/font_faces.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace plat {

namespace {

const std::map<std::string, std::vector<std::string>>& StandIns() {
    static const std::map<std::string, std::vector<std::string>> table{
        {"Century Gothic", {"Century Gothic", "URW Gothic", "URW Gothic L", "TeX Gyre Adventor"}},
        {"ＭＳ Ｐゴシック", {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "IPA Pゴシック"}},
    };
    return table;
}

} // namespace

std::string ResolveFace(const std::string& face) {
    static std::map<std::string, std::string> resolved;
    auto found = resolved.find(face);
    if (found != resolved.end())
        return found->second;
    // Stays the answer when the face has no table entry or none of its candidates is installed.
    std::string result = face;
    auto standIns = StandIns().find(face);
    if (standIns != StandIns().end()) {
        // Platform: the database may list a family once per foundry, as "Name [foundry]".
        QStringList families;
        for (const QString& family : QFontDatabase::families())
            families.append(family.section(QStringLiteral(" ["), 0, 0));
        for (const std::string& candidate : standIns->second) {
            // Whole names are compared, ignoring case, so "URW Gothic" does not match "URW Gothic
            // L" and each needs its own entry.
            if (families.contains(QString::fromStdString(candidate), Qt::CaseInsensitive)) {
                result = candidate;
                break;
            }
        }
    }
    // Failed lookups are remembered too: a font added later is not noticed for a face already
    // asked for.
    resolved.emplace(face, result);
    return result;
}

} // namespace plat
