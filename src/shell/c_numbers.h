#pragma once
// Numbers read and written in the window's own fixed form, a point before the fraction, whatever locale
// the C library runs in: QApplication sets it from the environment, and under a decimal-comma locale
// strtod and printf would read "1.1" as 1 and write "24,000942". Header only, so the pure parts use it
// without linking the shell.
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

namespace shell {

// strtod's reading in the "C" locale, decimal form only: leading blanks, a sign, the longest number
// that follows. `used` (when given) gets the characters read, 0 when there is no number. Out of range
// gives +-HUGE_VAL or 0, as strtod does.
inline double c_strtod(std::string_view s, std::size_t* used = nullptr) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    std::size_t body = i;
    if (body < s.size() && (s[body] == '+' || s[body] == '-')) negative = s[body++] == '-';
    // from_chars reads no '+', and a leading '-' only before the number itself.
    double v = 0;
    const char* first = s.data() + body;
    const char* last = s.data() + s.size();
    if (first < last && (*first == '+' || *first == '-')) {
        if (used) *used = 0;
        return 0;
    }
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ptr == first) {
        if (used) *used = 0;
        return 0;
    }
    if (ec == std::errc::result_out_of_range) {
        // Too large is infinite, too small is zero; from_chars leaves the value unchanged.
        std::string_view digits(first, static_cast<std::size_t>(ptr - first));
        const auto e = digits.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    }
    if (used) *used = static_cast<std::size_t>(ptr - s.data());
    return negative ? -v : v;
}

// printf's "%.*f" in the "C" locale.
inline std::string c_fixed(double v, int decimals) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// printf's "%.*g" (or "%.*G" when upper) in the "C" locale.
inline std::string c_general(double v, int precision = 6, bool upper = false) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    if (r.ec != std::errc()) return std::string();
    std::string s(buf, r.ptr);
    if (upper)
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace shell
