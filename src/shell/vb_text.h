#pragma once
// Conversions of text the way the window's code converts it: the leading number of a text, a text
// taken as a 16-bit integer or a truth value, trimming. Plain functions, no window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The leading number of a text (blanks skipped; "&H" hex and "&O" octal prefixes honoured; "12abc"
// gives 12; none gives 0).
double vb_val(std::string_view text);
// The text as a 16-bit integer, rounded half to even; nothing when it is no number or does not fit.
std::optional<std::int16_t> vb_cint(std::string_view text);
// The text as a 32-bit integer, rounded half to even; nothing when it is no number or does not fit.
std::optional<std::int32_t> vb_clng(std::string_view text);
// "True"/"False" in any letter case, or a number (0 is false); nothing otherwise.
std::optional<bool> vb_cbool(std::string_view text);
// The text as a single-precision number; nothing when it is no number.
std::optional<double> vb_csng(std::string_view text);
// Leading and trailing blanks removed.
std::string vb_trim(std::string_view text);
// Upper-case hexadecimal without leading zeros.
std::string vb_hex(std::uint32_t v);

}  // namespace shell
