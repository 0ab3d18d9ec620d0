#include "image/range_checks.h"

#include <algorithm>
#include <limits>

#include "catalogue/model_table.h"

namespace image {

namespace {

const char* const crlf = "\r\n";

std::int32_t to_int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Only addresses that are indexes of the image's array are tested or cleared.
bool any_nonzero(const File_Buffer& image, std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, image.top());
    for (std::int64_t a = from; a <= to; ++a)
        if (image.bytes[static_cast<std::size_t>(a)] != 0) return true;
    return false;
}

void clear_range(File_Buffer& image, std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, image.top());
    for (std::int64_t a = from; a <= to; ++a) image.bytes[static_cast<std::size_t>(a)] = 0;
}

// Characters as the window counts them, not bytes.
std::size_t char_count(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::int32_t read_AP_limit(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    t = "0000" + t;
    t = t.substr(t.size() - 4);
    std::int32_t v = 0;
    for (char c : t) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v;
}

const char* const over_en = "    File over the valid scope.";
const char* const over_cn = "文件超出有效空间, 超出的部分已丢失。";
const char* const too_long_cn = "文件超出最大有效空间, 超出的部分已被清除。";

Check_Outcome data_area_check(File_Buffer& image, const Model_Limits& m, std::int64_t end) {
    Check_Outcome o;
    bool too_long = false;
    const std::int64_t limit = image.is_program() ? m.data_end : std::int64_t{m.data_end} - m.data_start;
    if (end > limit) {
        end = limit;
        too_long = true;
    }
    image.load_end = to_int32(end);
    o.checksum_text = checksum_text(image.checksum, !image.is_program());
    if (too_long) o.message = std::string(too_long_cn) + crlf + crlf + "               按确定继续";
    return o;
}

Check_Outcome gap_check(File_Buffer& image, const Model_Limits& m, std::int64_t end, bool by_contents) {
    Check_Outcome o;
    const std::int64_t gap_from = std::int64_t{m.AP_end} + 1, gap_to = std::int64_t{m.data_start} - 1;
    std::string g, s, t;
    if (any_nonzero(image, gap_from, gap_to))
        g = "无效区间 " + hex_text(gap_from) + " -- " + hex_text(gap_to) + " 中有数据, 这些数据已被清除。" +
            crlf;
    clear_range(image, gap_from, gap_to);
    const bool data = by_contents ? any_nonzero(image, m.data_start, m.data_end) : end > m.data_start;
    if (data) s = std::string("Data Memory 空间有数据。") + crlf;
    if (end > m.data_end) {
        t = std::string(too_long_cn) + crlf;
        end = m.data_end;
    }
    std::string msg;
    std::size_t width = 0;
    if (!g.empty()) {
        msg = g + crlf;
        width = char_count(msg);
    }
    if (!s.empty()) {
        msg += s + crlf;
        width = std::max(width, char_count(s));
    }
    if (!t.empty()) {
        msg += t + crlf;
        width = std::max(width, char_count(t));
    }
    image.load_end = to_int32(end);
    o.checksum_text = checksum_text(image.checksum, false);
    if (!msg.empty()) {
        auto blanks = static_cast<std::size_t>(round_half_even(static_cast<double>(width) / 2.0));
        o.message = msg + crlf + std::string(blanks, ' ') + "按确定继续。";
    }
    return o;
}

Check_Outcome hex_AP_check(File_Buffer& image, const Model_Limits& m, std::int64_t x) {
    const std::int64_t L = m.AP_limit, isp = m.ISP_start;
    bool over = false, data = false;
    std::int64_t y = x;
    if (y >= isp) {
        over = true;
        y = isp - 1;
    }
    if (!m.AP_up_to_ISP) {
        if (m.family == 2) {
            if (y > L) data = true;
        } else if (y > L) {
            y = L;
            over = true;
        }
    }
    if (m.family == 2 && m.is_55RD_plus) {
        over = any_nonzero(image, L + 1, 32767);
        data = any_nonzero(image, 32768, isp - 1);
        clear_range(image, L + 1, 32767);
    } else if (m.family == 2) {
        if (!data) data = any_nonzero(image, L + 1, isp - 1);
    } else if (!over) {
        // Families 0 and 1: whatever lies above the AP area up to the ISP area is lost.
        for (std::int64_t a = std::min(isp - 1, image.top()); a >= std::max<std::int64_t>(L + 1, 0); --a) {
            if (image.bytes[static_cast<std::size_t>(a)] != 0) {
                over = true;
                clear_range(image, L + 1, a);
                break;
            }
        }
    }
    std::int64_t end = x;
    std::string msg;
    if (over) {
        msg = std::string(over_en) + crlf + over_cn;
        end = m.data_end;
    }
    if (data) {
        if (!msg.empty()) msg += std::string(crlf) + crlf;
        msg += std::string(" Data Memory contain datas.") + crlf + "  Data Memory 空间有数据。";
    }
    image.load_end = to_int32(end);
    Check_Outcome o;
    o.checksum_text = checksum_text(image.checksum, false);
    if (!msg.empty()) o.message = msg + crlf + crlf + "       按确定继续。";
    return o;
}

Check_Outcome bin_AP_check(File_Buffer& image, const Model_Limits& m) {
    const std::int64_t L = m.AP_limit;
    std::int64_t start = image.load_start, end = image.load_end;
    bool over = false, data = false;
    if (m.AP_up_to_ISP) {
        if (end > L) {
            over = true;
            end = L;
        }
    } else if (m.family == 2) {
        if (end > L) data = true;
    } else {
        if (end > L) {
            over = true;
            end = L;
        }
        clear_range(image, L + 1, std::int64_t{m.ISP_Block1_start} - 1);
    }
    if (m.is_55RD_plus) {
        data = false;
        auto in_gap = [&](std::int64_t a) { return a >= L + 1 && a <= 32767; };
        if (in_gap(start) || in_gap(end) || (start <= L && end >= 32768)) over = true;
        if (start >= 32768 || end >= 32768) data = true;
        clear_range(image, L + 1, 32767);
    }
    std::string msg;
    if (over) {
        msg = std::string(over_en) + crlf + over_cn;
        if (!m.is_55RD_plus) end = m.data_end;
    }
    if (data) {
        if (!msg.empty()) msg += std::string(crlf) + crlf;
        msg += std::string("   Data Memory contain datas.") + crlf + "     Data Memory 空间有数据。";
    }
    image.load_end = to_int32(end);
    Check_Outcome o;
    o.checksum_text = checksum_text(image.checksum, false);
    if (!msg.empty()) o.message = msg + crlf + crlf + "         按确定继续。";
    return o;
}

}  // namespace

Model_Limits limits_of(const catalogue::MCU_Record& mcu) {
    Model_Limits m;
    m.family = mcu.family;
    m.AP_end = mcu.AP_end;
    m.data_start = mcu.data_start;
    m.data_end = mcu.data_end;
    m.ISP_Block1_start = mcu.ISP_Block1_start;
    m.ISP_Block1_end = mcu.ISP_Block1_end;
    m.AP_up_to_ISP = mcu.AP_up_to_ISP;
    const catalogue::AP_Range r = catalogue::AP_range_of(mcu);
    m.ISP_start = r.ISP_start;
    m.AP_limit = read_AP_limit(r.end_text);
    m.is_55RD_plus = mcu.name == "VRK36C55RD+" || mcu.name == "VRK36LE55RD+";
    m.data_area_model = catalogue::is_data_area_model(mcu);
    return m;
}

Range_Check range_check_for(const Model_Limits& m) {
    if (m.family == 4 && m.data_area_model) return Range_Check::data_area;
    if (m.family >= 0 && m.family <= 2) return Range_Check::AP;
    return Range_Check::gap;
}

std::string checksum_text(std::int32_t checksum, bool h_alone) {
    std::string h = "0000000" + hex_text(checksum);
    h = h.substr(h.size() - 7) + "H";
    if (!h_alone) h += "       ";
    return h;
}

Check_Outcome check_hex_load(File_Buffer& image, const Model_Limits& m, std::int64_t highest) {
    switch (range_check_for(m)) {
        case Range_Check::data_area:
            return data_area_check(image, m, highest);
        case Range_Check::gap:
            return gap_check(image, m, highest, true);
        case Range_Check::AP:
            break;
    }
    return hex_AP_check(image, m, highest);
}

Check_Outcome check_bin_load(File_Buffer& image, const Model_Limits& m) {
    switch (range_check_for(m)) {
        case Range_Check::data_area:
            return data_area_check(image, m, image.load_end);
        case Range_Check::gap:
            return gap_check(image, m, image.load_end, false);
        case Range_Check::AP:
            break;
    }
    return bin_AP_check(image, m);
}

}  // namespace image
