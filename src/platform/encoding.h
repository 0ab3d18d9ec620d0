#pragma once
// Text in the system's "ANSI code page", decided in this one place (GBK, as the window's Chinese
// texts need). Program strings are UTF-8.
#include <cstdint>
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

}  // namespace platform
