#pragma once
// Text in the system's "ANSI code page", decided in this one place (GBK, as the window's Chinese
// texts need). Program strings are UTF-8.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The code page's name ("GBK" unless set otherwise).
const std::string& ansi_code_page();
void set_ansi_code_page(const std::string& name);

std::vector<std::uint8_t> utf8_to_ansi(std::string_view text);
std::string ansi_to_utf8(std::span<const std::uint8_t> bytes);

// Decodes a byte stream read in pieces: a character whose bytes fall into two pieces comes out whole
// with the second.
class Ansi_Stream_Decoder {
public:
    Ansi_Stream_Decoder();
    ~Ansi_Stream_Decoder();
    Ansi_Stream_Decoder(const Ansi_Stream_Decoder&) = delete;
    Ansi_Stream_Decoder& operator=(const Ansi_Stream_Decoder&) = delete;
    std::string decode(std::span<const std::uint8_t> bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
