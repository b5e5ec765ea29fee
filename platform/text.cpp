// cp932 through Qt's converters; Debian's Qt reaches the code page through ICU.
#include "platform/text.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace plat {

namespace {
constexpr const char* Cp932Name = "windows-31j";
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
    QStringDecoder decoder(Cp932Name, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return text.toStdString();
}

int Cp932Length(const std::string& utf8) {
    std::string out;
    return Utf8ToCp932(utf8, out) ? int(out.size()) : -1;
}

} // namespace plat
