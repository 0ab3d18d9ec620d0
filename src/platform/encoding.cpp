#include "platform/encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {
std::string& code_page() {
    static std::string name = "GBK";
    return name;
}
}  // namespace

const std::string& ansi_code_page() {
    return code_page();
}
void set_ansi_code_page(const std::string& name) {
    code_page() = name;
}

std::vector<std::uint8_t> utf8_to_ansi(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QStringEncoder enc(code_page().c_str());
    QByteArray out = enc.isValid() ? QByteArray(enc.encode(s)) : s.toLatin1();
    return {out.begin(), out.end()};
}

std::string ansi_to_utf8(std::span<const std::uint8_t> bytes) {
    QByteArray in(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QStringDecoder dec(code_page().c_str());
    QString s = dec.isValid() ? QString(dec.decode(in)) : QString::fromLatin1(in);
    return s.toStdString();
}

struct Ansi_Stream_Decoder::Impl {
    QStringDecoder dec{code_page().c_str()};
};

Ansi_Stream_Decoder::Ansi_Stream_Decoder() : impl_(std::make_unique<Impl>()) {}
Ansi_Stream_Decoder::~Ansi_Stream_Decoder() = default;

std::string Ansi_Stream_Decoder::decode(std::span<const std::uint8_t> bytes) {
    QByteArray in(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QString s = impl_->dec.isValid() ? QString(impl_->dec.decode(in)) : QString::fromLatin1(in);
    return s.toStdString();
}

}  // namespace platform
