#include "image/hex_view.h"

#include <algorithm>
#include <cmath>

#include "image/file_buffer.h"
#include "image/hex_digits.h"

namespace image {

namespace {

bool is_hex(char c) {
    return hex_digit(c) >= 0;
}

std::int64_t floor16(std::int64_t a) {
    return (a >= 0 ? a / 16 : -((-a + 15) / 16)) * 16;
}

const char hex_chars[] = "0123456789ABCDEF";

}  // namespace

std::int64_t hex_view_rows(double height_twips) {
    return round_half_even(height_twips / hex_row_twips);
}

Hex_View Hex_View_Text(std::span<const std::uint8_t> bytes, std::int64_t window_start,
                       std::int64_t window_end, std::int64_t rows, std::int64_t before, int byte_count) {
    Hex_View v;
    v.text = "\r\n\r\n";
    if (rows <= 0 || bytes.empty()) return v;
    std::int64_t a = std::max<std::int64_t>(floor16(window_start), 0);
    std::int64_t last =
        std::min({a + rows * 16 - 1, window_end, static_cast<std::int64_t>(bytes.size()) - 1});
    if (last >= a)
        v.text.reserve(v.text.size() + static_cast<std::size_t>((last - a) / 16 + 1) * hex_row_chars);
    while (a <= last) {
        const std::int64_t row_address = floor16(a);
        v.text += ' ';
        for (int shift = 20; shift >= 0; shift -= 4) v.text += hex_chars[(row_address >> shift) & 15];
        v.text += "   ";
        const std::int64_t row_end = std::min(a + 15, last);
        for (; a <= row_end; ++a) {
            const std::uint8_t b = bytes[static_cast<std::size_t>(a)];
            v.text += hex_chars[b >> 4];
            v.text += hex_chars[b & 15];
            v.text += ' ';
            if (a == before) {
                v.field_found = true;
                v.sel_start = static_cast<std::int32_t>(v.text.size());
                v.sel_length = 3 * byte_count - 1;
                if ((before % 16) + byte_count > 15) v.sel_length += 12;
            }
        }
        v.text += "\r\n";
    }
    return v;
}

std::optional<int> hex_digit_from(std::string_view text, int p) {
    const int n = static_cast<int>(text.size());
    auto at = [&](int i) -> char { return i >= 0 && i < n ? text[static_cast<std::size_t>(i)] : '\0'; };
    for (p = std::max(p, 0); p < n; ++p) {
        if (p < 2) continue;
        const char c1 = at(p - 2), c2 = at(p - 1), c3 = at(p), c4 = at(p + 1), c5 = at(p + 2);
        bool hit = (c2 == ' ' && c3 != ' ' && c4 != ' ' && c5 == ' ') ||
                   (c1 == ' ' && c2 != ' ' && c3 != ' ' && c4 == ' ');
        // A row's final blank, CR, LF and the next row's leading blank would look like a cell.
        if (hit && (static_cast<unsigned char>(c3) < 15 || static_cast<unsigned char>(c4) < 15)) hit = false;
        if (hit) return p;
    }
    return std::nullopt;
}

std::optional<Cell_Edit> edited_cell(std::string_view text, int p) {
    const int n = static_cast<int>(text.size());
    if (p < 2 || p >= n) return std::nullopt;
    // The row text reaches back before the edited row's start and always holds its head.
    std::string_view row = p <= 59 ? text.substr(0, static_cast<std::size_t>(p))
                                   : text.substr(static_cast<std::size_t>(p - 60), 59);
    const std::size_t blanks = row.find("   ");
    if (blanks == std::string_view::npos || blanks < 5) return std::nullopt;
    std::int64_t row_address = 0;
    for (char c : row.substr(blanks - 5, 5)) {
        if (!is_hex(c)) return std::nullopt;
        row_address = row_address * 16 + hex_digit(c);
    }
    const auto t = static_cast<std::int64_t>(blanks) + 1;
    const std::int64_t column = (static_cast<std::int64_t>(row.size()) - t + 1) / 3;
    // Anything but one of the row's 16 cells (an address digit, say) is no byte.
    if (column < 1 || column > 16) return std::nullopt;
    const std::string_view cell = text.substr(static_cast<std::size_t>(p - 2), 3);
    char hi, lo;
    if (cell[0] == ' ' && is_hex(cell[1]) && is_hex(cell[2])) {
        hi = cell[1];
        lo = cell[2];
    } else if (is_hex(cell[0]) && is_hex(cell[1]) && cell[2] == ' ') {
        hi = cell[0];
        lo = cell[1];
    } else {
        return std::nullopt;
    }
    Cell_Edit e;
    e.address = row_address + column - 1;
    e.value = static_cast<std::uint8_t>(hex_digit(hi) * 16 + hex_digit(lo));
    return e;
}

std::int64_t read_hex_box(std::string_view text, int width) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    std::string s(static_cast<std::size_t>(width) + 1, '0');
    s += text.substr(b, e - b);
    s = s.substr(s.size() - static_cast<std::size_t>(width));
    std::int64_t v = 3;
    for (char c : s) {
        if (c == ' ' || c == '\t') continue;
        int d = hex_digit(c);
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v - (std::int64_t{3} << (4 * width));
}

Range_Save_Check check_save_range(std::int64_t start, std::int64_t length) {
    if (start < 0) return Range_Save_Check::start_too_small;
    if (length <= 0) return Range_Save_Check::length_too_small;
    if (start + length - 1 > 0xFFFF) return Range_Save_Check::length_too_big;
    return Range_Save_Check::ok;
}

}  // namespace image
