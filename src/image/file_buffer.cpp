#include "image/file_buffer.h"

#include <algorithm>
#include <cmath>

#include "image/hex_digits.h"

namespace image {

bool File_Buffer::is_program() const {
    return upper_ascii(kind) == "AP_FILE";
}

File_Buffer make_AP_buffer() {
    File_Buffer b;
    b.kind = "AP_FILE";
    b.bytes.assign(AP_buffer_top + 1, 0);
    return b;
}

File_Buffer make_data_buffer() {
    File_Buffer b;
    b.kind = "Data_File";
    b.bytes.assign(data_buffer_top + 1, 0);
    return b;
}

void fill_byte_array(std::uint8_t fill, std::vector<std::uint8_t>& array) {
    std::fill(array.begin(), array.end(), fill);
}

std::int64_t read_load_offset(std::string_view text) {
    constexpr std::int64_t cap = 0x100000000LL;
    std::int64_t v = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        int d = hex_digit(c);
        if (d < 0) break;
        v = std::min(v * 16 + d, cap);
    }
    return v;
}

std::string hex_text(std::int64_t v) {
    static const char digits[] = "0123456789ABCDEF";
    auto u = static_cast<std::uint32_t>(v);
    std::string s;
    do {
        s.insert(s.begin(), digits[u & 15]);
        u >>= 4;
    } while (u);
    return s;
}

std::string upper_ascii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::int64_t round_half_even(double v) {
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return static_cast<std::int64_t>(f) + 1;
    if (diff < 0.5) return static_cast<std::int64_t>(f);
    auto i = static_cast<std::int64_t>(f);
    return (i % 2 == 0) ? i : i + 1;
}

}  // namespace image
