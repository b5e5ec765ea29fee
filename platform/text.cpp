// SPDX-License-Identifier: GPL-3.0-or-later
// Translation through Qt's translators, which the real back end loads for the
// player's language (qt/language.cpp); cp932 through Qt's converters, which
// Debian's Qt reaches through ICU.
#include "platform/api/text.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace plat {

namespace {

constexpr const char* Cp932Name = "windows-31j";

// Looking a converter up by name is costly, and the table decodes its names
// every idle frame, so the decoder is kept. Encoding happens only in the name
// dialog, and a fresh encoder each time keeps one refused character from
// marking the next text as refused too.
QStringDecoder& Decoder() {
    static QStringDecoder decoder(Cp932Name, QStringConverter::Flag::Stateless);
    return decoder;
}

QString Decode(const std::string& bytes) {
    QStringDecoder& decoder = Decoder();
    decoder.resetState();
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// Whether the converter reads every byte below 0x80 as the same character
// in UTF-8, asked of the converter itself once.
bool AsciiIsItself() {
    static const bool same = [] {
        std::string ascii(128, '\0');
        for (int c = 0; c < 128; ++c)
            ascii[std::size_t(c)] = char(c);
        return Decode(ascii).toStdString() == ascii;
    }();
    return same;
}

} // namespace

std::string Translate(const char* context, const char* source) {
    if (!source || !*source)
        return std::string();
    // Platform: translate() gives the source itself when no translator knows it.
    return QCoreApplication::translate(context, source).toStdString();
}

std::string Format(const std::string& pattern, std::initializer_list<std::string> args) {
    // One pass, so that a value holding "%2" is not taken for a place.
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t n = std::size_t(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && n < args.size()) {
            text += args.begin()[n];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string ErrorText(int error) {
    // Platform: Qt names these four errors itself and has them translated,
    // under "QIODevice"; the C library names every error, in the locale's
    // language where it has a translation. Qt's words are taken only where
    // they are a translation, so that a locale the C library speaks and Qt
    // does not still gets the C library's.
    const char* const qtName = error == EACCES   ? "Permission denied"
                               : error == EMFILE ? "Too many open files"
                               : error == ENOENT ? "No such file or directory"
                               : error == ENOSPC ? "No space left on device"
                                                 : nullptr;
    if (qtName) {
        const QString translated = QCoreApplication::translate("QIODevice", qtName);
        if (translated != QLatin1String(qtName))
            return translated.toStdString();
    }
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

bool Utf8ToCp932(const std::string& utf8, std::string& out) {
    QStringEncoder encoder(Cp932Name, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    if (!encoder.isValid() || encoder.hasError())
        return false;
    out.assign(bytes.constData(), std::size_t(bytes.size()));
    return true;
}

std::string Cp932ToUtf8(const std::string& bytes) {
    // Most names are plain ASCII, which needs no converting.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && AsciiIsItself())
        return bytes;
    // The table decodes its names every idle frame, and the converter is slow
    // to ask: what it gave for the names seen lately is kept.
    static std::unordered_map<std::string, std::string> decoded;
    auto found = decoded.find(bytes);
    if (found != decoded.end())
        return found->second;
    if (decoded.size() >= 4096)
        decoded.clear();
    return decoded.emplace(bytes, Decode(bytes).toStdString()).first->second;
}

int Cp932Length(const std::string& utf8) {
    std::string out;
    return Utf8ToCp932(utf8, out) ? int(out.size()) : -1;
}

} // namespace plat
