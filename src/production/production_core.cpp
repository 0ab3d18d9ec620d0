#include "production/production_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "options/option_table.h"
#include "shell/c_numbers.h"

namespace production {

namespace {

int hex_value(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

// Up to two characters read as hex, stopping at the first that is no digit; none gives 0.
template <class S>
std::uint8_t pair_value(const S& tok) {
    int v = 0;
    for (std::size_t i = 0; i < tok.size() && i < 2; ++i) {
        const int d = hex_value(static_cast<char32_t>(static_cast<unsigned char>(tok[i])));
        if (d < 0) break;
        v = v * 16 + d;
    }
    return static_cast<std::uint8_t>(v);
}

std::string strip_zeros(std::string_view digits) {
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == '0') ++i;
    return std::string(digits.substr(i));
}

std::string upper_hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
    return buf;
}

// The decimal text of a number as the window writes a Double: up to 15 significant digits.
std::string double_text(double d) {
    if (d == 0) d = 0;  // no "-0"
    return shell::c_general(d, 15, true);
}

std::u32string code_points(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::u32string trim32(std::u32string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == U' ') ++b;
    while (e > b && s[e - 1] == U' ') --e;
    return std::u32string(s.substr(b, e - b));
}

constexpr Old_Key table_A[26] = {
    {"VER", ""},
    {"MCU_Type", "MCU type"},
    {"File_Name", "file name"},
    {"AP_File_CheckSum", "File Check Sum(HEX)"},
    {"Auto_Increase_Enable", "Auto_Increase_Check"},
    {"Auto_Increase_Address", "Auto_Increase_Address"},
    {"Auto_Increase_Bytes", "Auto_Increase_Bytes"},
    {"Auto_Increase_Next", "Auto_Increase_Next"},
    {"Auto_Increase", "Auto_Increase"},
    {"Auto_Increase_HEX", "Auto_Increase_HEX"},
    {"Auto_Increase_BCD", "Auto_Increase_BCD"},
    {"Auto_Increase_ASCII", "Auto_Increase_ASCII"},
    {"Double_speed_YES", "Option0(0)"},
    {"Double_speed_NO", "Option0(1)"},
    {"Half_Gain_YES", "Option1(0)"},
    {"Half_Gain_NO", "Option1(1)"},
    {"Disregard_P10_P11", "Option2(1)"},
    {"P10_P11_00_Download", "Option2(0)"},
    {"AUX_RAM_Enable_NO", "AUX_RAM(0)"},
    {"AUX_RAM_Enable_YES", "AUX_RAM(1)"},
    {"Reset_Close_WDT_NO", "RST_CLOSE_WDT(0)"},
    {"Reset_Close_WDT_YES", "RST_CLOSE_WDT(1)"},
    {"Clear_EEPROM_FFH", "OptionEraseData(0)"},
    {"Clear_EEPROM_Spite", "OptionEraseData(1)"},
    {"WDT_Prescalar", "WDT_Prescalar"},
    {"buffer_check_sum", "buffer_check_sum"},
};

// Rows 14 and 15 take Option1(1) before Option1(0), as the old format's table for these families
// lists them (table A has the same turn for Option2).
constexpr Old_Key table_B[26] = {
    {"VER", ""},
    {"MCU_Type", "MCU type"},
    {"File_Name", "file name"},
    {"AP_File_CheckSum", "File Check Sum(HEX)"},
    {"Auto_Increase_Enable", "Auto_Increase_Check"},
    {"Auto_Increase_Address", "Auto_Increase_Address"},
    {"Auto_Increase_Bytes", "Auto_Increase_Bytes"},
    {"Auto_Increase_Next", "Auto_Increase_Next"},
    {"Auto_Increase", "Auto_Increase"},
    {"Auto_Increase_HEX", "Auto_Increase_HEX"},
    {"Auto_Increase_BCD", "Auto_Increase_BCD"},
    {"Auto_Increase_ASCII", "Auto_Increase_ASCII"},
    {"Interior_Oscillate", "Option0(0)"},
    {"Exterior_Oscillate", "Option0(1)"},
    {"Disregard_P10_P11", "Option1(1)"},
    {"P10_P11_00_Download", "Option1(0)"},
    {"Clear_EEPROM_00H", "Option2(0)"},
    {"Clear_EEPROM_Spite", "Option2(1)"},
    {"Unchangeable_WDT_YES", "Option8(0)"},
    {"Unchangeable_WDT_NO", "Option8(1)"},
    {"Power_On_Run_WDT_YES", "Option9(0)"},
    {"Power_On_Run_WDT_NO", "Option9(1)"},
    {"Idle_Run_WDT_YES", "Option10(0)"},
    {"Idle_Run_WDT_NO", "Option10(1)"},
    {"WDT_Prescalar", "WDT_Prescalar"},
    {"buffer_check_sum", "buffer_check_sum"},
};

constexpr const char* option_keys[28] = {
    "Double_speed_YES",    "Double_speed_NO",      "Interior_Oscillate",  "Exterior_Oscillate",
    "Half_Gain_YES",       "Half_Gain_NO",         "Disregard_P10_P11",   "P10_P11_00_Download",
    "AUX_RAM_Enable_NO",   "AUX_RAM_Enable_YES",   "Reset_Close_WDT_NO",  "Reset_Close_WDT_YES",
    "Clear_EEPROM_00H",    "Clear_EEPROM_FFH",     "Clear_EEPROM_Spite",  "Clear_Unused_AP_YES",
    "Clear_Unused_AP_NO",  "Unchangeable_WDT_YES", "Unchangeable_WDT_NO", "Power_On_Run_WDT_YES",
    "Power_On_Run_WDT_NO", "Idle_Run_WDT_YES",     "Idle_Run_WDT_NO",     "LowU_Unwrite_YES",
    "LowU_Unwrite_NO",     "LowU_Reset_YES",       "LowU_Reset_NO",       "WDT_Prescalar",
};

}  // namespace

// ---- Serial numbers

std::int32_t auto_increase_address(std::string_view text) {
    const std::string t = "00000" + trim_blanks(text);
    std::int32_t v = 0;
    for (char c : std::string_view(t).substr(t.size() - 5)) {
        const int d = hex_value(static_cast<unsigned char>(c));
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

std::optional<std::int16_t> box_int16(std::string_view text) {
    const double v = std::nearbyint(leading_value(text));  // halves to the even neighbour
    if (!(v >= -32768 && v <= 32767)) return std::nullopt;
    return static_cast<std::int16_t>(v);
}

std::string check_auto_increase_address(std::int64_t address, std::int64_t byte_count, std::int64_t limit,
                                        bool boxes_fit) {
    if (address > limit) return "自动增量低位地址太大";
    if (!boxes_fit || address < 0 || address + 1 - byte_count < 0) return "自动增量低位地址太小或字节数太长";
    return "";
}

Serial_Field encode_auto_increase(std::string_view next_value, int numeral_system, int byte_count) {
    Serial_Field f;
    if (byte_count <= 0) return f;
    for (char c : next_value)
        if (c < '0' || c > '9') {
            f.error = " '下一个值' 应输入10进制数";
            return f;
        }
    const std::string value_digits = strip_zeros(next_value);
    std::uint64_t value = 0;
    if (value_digits.size() > 10) {
        f.error = "下一值必须小于 2147483648。";
        return f;
    }
    for (char c : value_digits) value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 2147483647u) {
        f.error = "下一值必须小于 2147483648。";
        return f;
    }
    const bool hex = numeral_system == numeral_HEX;
    const bool bcd = numeral_system == numeral_BCD;
    std::string cut;
    if (hex) {
        if (byte_count < 4 && value >= (std::uint64_t{1} << (8 * byte_count))) {
            f.error = "自动增量字节数太小";
            return f;
        }
    } else {
        const std::size_t width = static_cast<std::size_t>(bcd ? 2 * byte_count : byte_count);
        const std::string padded = std::string(15, '0') + std::string(next_value);
        cut = width >= padded.size() ? padded : padded.substr(padded.size() - width);
        if (strip_zeros(cut) != value_digits) {
            f.error = "自动增量字节数太小";
            return f;
        }
    }
    if (hex && byte_count > 4) {
        f.error = "选择 16进制时，字节数必须小于或等于 4。";
        return f;
    }
    if (!hex && byte_count > 10) {
        f.error = "字节数必须小于或等于 10。";
        return f;
    }
    std::string s;
    if (hex) {
        s = "00000000" + upper_hex(value);
    } else if (bcd) {
        s = cut;
    } else {
        for (char c : next_value) s += upper_hex(static_cast<unsigned char>(c));
    }
    // Taken two digits at a time from the end: least significant byte first.
    std::vector<std::uint8_t> low_first;
    std::size_t left = s.size();
    for (int i = 0; i < byte_count; ++i) {
        const std::size_t take = std::min<std::size_t>(2, left);
        low_first.push_back(take == 0 ? 0 : pair_value(std::string_view(s).substr(left - take, take)));
        left -= take;
    }
    f.bytes.assign(low_first.rbegin(), low_first.rend());
    return f;
}

void write_serial_field(std::span<std::uint8_t> image, std::int64_t address, const Serial_Field& field) {
    const std::int64_t n = static_cast<std::int64_t>(field.bytes.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t a = address - (n - 1) + i;
        if (a >= 0 && a < static_cast<std::int64_t>(image.size()))
            image[static_cast<std::size_t>(a)] = field.bytes[static_cast<std::size_t>(i)];
    }
}

std::string advance_auto_increase_text(std::string_view next_value, std::string_view increment,
                                       int numeral_system, int byte_count) {
    std::string t(next_value);
    if (numeral_system >= 0) t = double_text(leading_value(next_value) + leading_value(increment));
    std::int64_t width = byte_count;
    if (numeral_system == numeral_HEX)
        width = static_cast<std::int64_t>(std::floor(byte_count * 241.0 / 100.0 + 1.5));
    else if (numeral_system == numeral_BCD)
        width = 2 * std::int64_t{byte_count};
    std::string s = std::string(15, '0') + trim_blanks(t);
    std::size_t drop = 0;
    while (static_cast<std::int64_t>(s.size() - drop) > width && s[drop] == '0') ++drop;
    return s.substr(drop);
}

// ---- User command

std::vector<std::uint8_t> parse_user_code(std::string_view text) {
    std::u32string s = trim32(code_points(text));
    const std::size_t n = s.size() / 2;
    std::vector<std::uint8_t> out;
    for (std::size_t rep = 0; rep <= n; ++rep) {
        for (;;) {
            const std::u32string tok = s.substr(0, 2);
            s = trim32(std::u32string_view(s).substr(tok.size()));
            if (tok.empty()) return out;
            // Codes below "0", and every double-byte character of the code page (negative as a
            // signed 16-bit code), are no byte.
            if (tok[0] < U'0' || tok[0] >= 0x80) continue;
            int v = 0;
            for (char32_t c : tok) {
                const int d = hex_value(c);
                if (d < 0) break;
                v = v * 16 + d;
            }
            out.push_back(static_cast<std::uint8_t>(v));
            break;
        }
    }
    return out;
}

// ---- Project files

std::span<const std::uint8_t> without_utf8_bom(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return bytes.subspan(3);
    return bytes;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = last ? text.size() : end + 1;
    }
    return lines;
}

std::string trim_blanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

Key_Entry split_key_line(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {std::string(line), ""};
    return {std::string(line.substr(0, colon)), trim_blanks(line.substr(colon + 1))};
}

bool is_end_line(std::string_view line) {
    return line.size() == 3 && (line[0] | 0x20) == 'e' && (line[1] | 0x20) == 'n' && (line[2] | 0x20) == 'd';
}

std::optional<std::size_t> end_line_index(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (is_end_line(lines[i])) return i;
    return std::nullopt;
}

std::vector<Key_Entry> read_key_section(const std::vector<std::string>& lines) {
    std::vector<Key_Entry> entries(1);
    for (const auto& line : lines) {
        if (is_end_line(line)) break;
        entries.push_back(split_key_line(line));
    }
    return entries;
}

Format project_format(const std::vector<Key_Entry>& entries) {
    if (entries.size() < 2 || entries[1].key != "VER") return Format::old_format;
    const std::string t = trim_blanks(entries[1].value);
    bool number = !t.empty();
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            number = false;
    std::size_t used = 0;
    const double v = number ? shell::c_strtod(t, &used) : 0;
    if (!number || used != t.size() || !std::isfinite(v) || v < 1.1) return Format::old_version;
    return Format::current;
}

Decoded_Line decode_hex_line(std::string_view line, std::span<std::uint8_t> image,
                             const std::function<void()>& piece_done) {
    Decoded_Line r;
    for (std::size_t piece = 0; piece < line.size(); piece += 1024) {
        const std::string_view p = line.substr(piece, 1024);
        for (std::size_t i = 0; i < p.size(); i += 2) {
            const std::uint8_t v = pair_value(p.substr(i, 2));
            if (r.count < static_cast<std::int64_t>(image.size()))
                image[static_cast<std::size_t>(r.count)] = v;
            r.sum += v;
            ++r.count;
        }
        if (piece_done) piece_done();
    }
    return r;
}

double leading_value(std::string_view text) {
    return options::leading_number(text);
}

std::span<const Old_Key> old_key_table_A() {
    return table_A;
}
std::span<const Old_Key> old_key_table_B() {
    return table_B;
}

std::vector<Key_Entry> read_old_key_list(const std::vector<std::string>& lines,
                                         std::span<const Old_Key> table) {
    std::vector<Key_Entry> list;
    for (const auto& row : table) list.push_back({row.current, ""});
    for (const auto& line : lines) {
        if (is_end_line(line)) break;
        const Key_Entry e = split_key_line(line);
        for (std::size_t r = 0; r < table.size(); ++r)
            if (e.key == table[r].old) {
                list[r].value = e.value;
                break;
            }
    }
    return list;
}

std::span<const char* const> project_option_keys() {
    return option_keys;
}

std::int32_t byte_sum(std::span<const std::uint8_t> bytes) {
    std::int64_t s = 0;
    for (auto b : bytes) s += b;
    return static_cast<std::int32_t>(s);
}

std::string number_text(std::int64_t v) {
    std::string s = std::to_string(v);
    if (v >= 0) s.insert(s.begin(), ' ');
    return s;
}

std::string project_file_text(const Project_Content& c) {
    static const char* const hex = "0123456789ABCDEF";
    auto hex_line = [](std::string& out, std::span<const std::uint8_t> bytes) {
        out.reserve(out.size() + 2 * bytes.size());
        for (auto b : bytes) {
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    };
    std::string t = "VER: 1.1\r\n";
    for (const auto& e : c.general) t += e.key + ": " + e.value + "\r\n";
    for (const auto& e : c.options) t += e.key + ": " + e.value + "\r\n";
    t += "buffer_check_sum: " + number_text(byte_sum(c.program)) + "\r\n";
    t += "END\r\n";
    hex_line(t, c.program);
    if (c.data) {
        t += "\r\nData_File_Begin:\r\n";
        t += "data_buffer_check_sum: " + number_text(byte_sum(*c.data)) + "\r\n";
        hex_line(t, *c.data);
        t += "\r\nData_File_End\r\n";
    }
    return t;
}

}  // namespace production
