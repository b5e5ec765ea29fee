// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of an edit control with a limit, shared by the real back end's
// validator and the test back end's typing, so that what the tests type goes
// in as a player's would.
#include "platform/field_input.h"

#include "platform/api/text.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <iterator>

namespace plat {

namespace {

// Latin letters that do not come apart into a base letter and marks, with
// their usual spelling in plain letters. A capital that stands for two
// letters is spelt as at the start of a name (Æsa as Aesa).
struct PlainSpelling {
    char32_t letter;
    const char* plain;
};
constexpr PlainSpelling PlainSpellings[] = {
    {U'ß', "ss"}, {U'ẞ', "SS"}, {U'ø', "o"},  {U'Ø', "O"},  {U'æ', "ae"}, {U'Æ', "Ae"},
    {U'œ', "oe"}, {U'Œ', "Oe"}, {U'ł', "l"},  {U'Ł', "L"},  {U'đ', "d"},  {U'Đ', "D"},
    {U'ð', "d"},  {U'Ð', "D"},  {U'þ', "th"}, {U'Þ', "Th"}, {U'ħ', "h"},  {U'Ħ', "H"},
    {U'ı', "i"},  {U'ŧ', "t"},  {U'Ŧ', "T"},  {U'ŀ', "l"},  {U'Ŀ', "L"},
};

std::string Utf8Of(char32_t codePoint) {
    return QString::fromUcs4(&codePoint, 1).toStdString();
}

// The letter itself where cp932 has it, else its plain spelling; empty when
// it has neither.
std::string HeldOrSpelt(char32_t codePoint) {
    std::string held = Utf8Of(codePoint);
    if (Cp932Length(held) >= 0)
        return held;
    const auto found =
        std::find_if(std::begin(PlainSpellings), std::end(PlainSpellings),
                     [codePoint](const PlainSpelling& s) { return s.letter == codePoint; });
    return found == std::end(PlainSpellings) ? std::string() : found->plain;
}

bool IsMark(char32_t codePoint) {
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

bool IsLatinLetter(char32_t codePoint) {
    return QChar::isLetter(codePoint) && QChar::script(codePoint) == QChar::Script_Latin;
}

} // namespace

std::vector<std::string> SplitCharacters(const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    std::vector<std::string> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        characters.push_back(text.mid(start, end - start).toStdString());
        start = end;
    }
    return characters;
}

std::string FoldForCp932(const std::string& character) {
    if (Cp932Length(character) >= 0)
        return character;
    const QList<uint> codePoints = QString::fromStdString(character).toUcs4();
    if (codePoints.isEmpty() || !IsLatinLetter(codePoints.front()))
        return std::string();
    if (codePoints.size() == 1) {
        const std::string spelt = HeldOrSpelt(codePoints.front());
        if (!spelt.empty())
            return spelt;
    }
    // Compatibility decomposition, so that ligatures such as ĳ come apart too.
    std::string folded;
    const QString decomposed =
        QString::fromStdString(character).normalized(QString::NormalizationForm_KD);
    for (const uint codePoint : decomposed.toUcs4()) {
        if (IsMark(codePoint))
            continue;
        const std::string piece = HeldOrSpelt(codePoint);
        if (piece.empty())
            return std::string();
        folded += piece;
    }
    return folded;
}

TakenInput TakeInput(const std::string& typed, int room,
                     const std::function<bool(const std::string& taken)>& fits) {
    TakenInput result;
    for (const std::string& character : SplitCharacters(typed)) {
        const std::string folded = FoldForCp932(character);
        if (folded.empty()) {
            AddRefusal(result.left, EditRefusal{.refused = {character}});
            continue;
        }
        const int bytes = Cp932Length(folded);
        if (bytes > room || (fits && !fits(result.taken + folded))) {
            result.left.full = true;
            break;
        }
        result.taken += folded;
        room -= bytes;
    }
    return result;
}

void AddRefusal(EditRefusal& into, const EditRefusal& more) {
    for (const std::string& character : more.refused) {
        if (std::find(into.refused.begin(), into.refused.end(), character) == into.refused.end())
            into.refused.push_back(character);
    }
    into.full = into.full || more.full;
}

} // namespace plat
