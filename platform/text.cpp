// SPDX-License-Identifier: GPL-3.0-or-later
// cp932 through Qt's converters; Debian's Qt reaches the code page through ICU.
#include "platform/text.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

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

} // namespace

bool Utf8ToCp932(const std::string& utf8, std::string& out) {
    QStringEncoder encoder(Cp932Name, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    if (!encoder.isValid() || encoder.hasError())
        return false;
    out.assign(bytes.constData(), std::size_t(bytes.size()));
    return true;
}

std::string Cp932ToUtf8(const std::string& bytes) {
    QStringDecoder& decoder = Decoder();
    decoder.resetState();
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return text.toStdString();
}

int Cp932Length(const std::string& utf8) {
    std::string out;
    return Utf8ToCp932(utf8, out) ? int(out.size()) : -1;
}

} // namespace plat
