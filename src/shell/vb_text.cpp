#include "shell/vb_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include "shell/c_numbers.h"

namespace shell {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view strip(std::string_view t) {
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

// A whole text as a number, as the conversions that raise an error on bad text read it.
std::optional<double> whole_number(std::string_view text) {
    std::string_view t = strip(text);
    if (t.empty()) return std::nullopt;
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        std::uint64_t v = 0;
        for (char c : t.substr(2)) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : (std::toupper(c) - 'A' + 10));
            if (v > 0xFFFFFFFFull) return std::nullopt;
        }
        // Hex literals of up to four digits are 16-bit, up to eight 32-bit, both signed.
        if (t.size() - 2 <= 4) return static_cast<double>(static_cast<std::int16_t>(v));
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }
    std::string s(t);
    std::size_t used = 0;
    double d = c_strtod(s, &used);
    if (used == 0 || used != s.size() || !std::isfinite(d)) return std::nullopt;
    // strtod also reads "inf" and "nan", which the window's conversions do not.
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') return std::nullopt;
    return d;
}

}  // namespace

double vb_val(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        std::string digits;
        for (char c : t.substr(2)) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) break;
            digits += c;
        }
        if (digits.empty() || digits.size() > 8) return 0;
        auto v = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
        if (digits.size() <= 4) return static_cast<std::int16_t>(v);
        return static_cast<std::int32_t>(v);
    }
    if (t.size() >= 2 && t[0] == '&' && (t[1] == 'O' || t[1] == 'o')) {
        std::string digits;
        for (char c : t.substr(2)) {
            if (c < '0' || c > '7') break;
            digits += c;
        }
        return digits.empty() ? 0 : static_cast<double>(std::strtoul(digits.c_str(), nullptr, 8));
    }
    // Sign, digits (blanks between digits are skipped), one point, an exponent.
    std::string num;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            num += c;
            any = true;
        } else if (c == '.' && !point) {
            num += c;
            point = true;
        } else if (c == ' ' || c == '\t') {
            continue;
        } else {
            break;
        }
    }
    if (any && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::string e = "e";
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) e += t[j++];
        bool digits = false;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) {
            e += t[j++];
            digits = true;
        }
        if (digits) num += e;
    }
    if (!any) return 0;
    double d = c_strtod(num);
    return std::isfinite(d) ? d : 0;
}

std::optional<std::int16_t> vb_cint(std::string_view text) {
    auto d = whole_number(text);
    if (!d) return std::nullopt;
    double r = std::nearbyint(*d);
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> vb_clng(std::string_view text) {
    auto d = whole_number(text);
    if (!d) return std::nullopt;
    double r = std::nearbyint(*d);
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::optional<bool> vb_cbool(std::string_view text) {
    std::string_view t = strip(text);
    std::string low;
    for (char c : t) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low == "true") return true;
    if (low == "false") return false;
    auto d = whole_number(t);
    if (!d) return std::nullopt;
    return *d != 0;
}

std::optional<double> vb_csng(std::string_view text) {
    return whole_number(text);
}

std::string vb_trim(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return std::string(t);
}

std::string vb_hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

}  // namespace shell
