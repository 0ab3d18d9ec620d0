/*
 * Converts between rows of the option table and a 17-byte option array. Composing starts from a
 * family's default and mask columns, lets the chosen rows set or clear their bits, and puts the
 * prescaler in last. Reading goes the other way: a row found by its key gives a bit code, and that
 * bit is tested in whichever byte array the caller passes, so user and chip bytes share one path.
 * A family without a mask table leaves the byte arrays untouched.
 */
#include "options/option_bytes.h"

#include "options/option_rows.h"

namespace options {

namespace {

const Mask_Table* mask_table_of(int family) {
    switch (family) {
        case 0:
        case 1:
            return &mask_table_of_xy0();
        case 2:
            return &mask_table_of_xy2();
        case 3:
        case 4:
            return &mask_table_of_xy4();
        case 6:
            return &mask_table_of_xy6();
        default:
            return nullptr;
    }
}

// substr throws when the position is past the end; the empty view returned here lets a short code
// be parsed without an exception.
std::string_view part(std::string_view s, std::size_t pos, std::size_t n) {
    return pos < s.size() ? s.substr(pos, n) : std::string_view{};
}

}  // namespace

const std::array<const char*, option_state_count> option_state_names = {
    "Double_speed_YES",    "Double_speed_NO",      "Interior_Oscillate",  "Exterior_Oscillate",
    "Half_Gain_YES",       "Half_Gain_NO",         "Disregard_P10_P11",   "P10_P11_00_Download",
    "AUX_RAM_Enable_NO",   "AUX_RAM_Enable_YES",   "Reset_Close_WDT_NO",  "Reset_Close_WDT_YES",
    "Clear_EEPROM_00H",    "Clear_EEPROM_FFH",     "Clear_EEPROM_Spite",  "Clear_Unused_AP_YES",
    "Clear_Unused_AP_NO",  "Unchangeable_WDT_YES", "Unchangeable_WDT_NO", "Power_On_Run_WDT_YES",
    "Power_On_Run_WDT_NO", "Idle_Run_WDT_YES",     "Idle_Run_WDT_NO",     "LowU_Unwrite_YES",
    "LowU_Unwrite_NO",     "LowU_Reset_YES",       "LowU_Reset_NO",       "WDT_Prescalar",
};

// "0351" gives byte 3, bit 5 and value 1; a last digit other than 0 also counts as 1.
std::optional<Bit_Code> parse_bit_code(std::string_view code) {
    if (code.empty()) return std::nullopt;
    Bit_Code c;
    c.byte = static_cast<int>(leading_number(part(code, 0, 2)));
    c.bit = static_cast<int>(leading_number(part(code, 2, 1)));
    c.value = leading_number(part(code, 3, 1)) != 0 ? 1 : 0;
    if (c.byte < 0 || c.byte >= option_byte_count) return std::nullopt;
    if (c.bit < 0 || c.bit >= static_cast<int>(bit_mask.size())) return std::nullopt;
    return c;
}

bool bit_code_holds(const Bit_Code& code, std::span<const int, option_byte_count> source) {
    int x = bit_mask[code.bit] & source[code.byte];
    return code.value == 0 ? x == 0 : x != 0;
}

void fill_option_mask(int family, int col, Option_Byte_Array& bytes) {
    const Mask_Table* t = mask_table_of(family);
    if (!t || col < 0 || col > 2) return;
    for (int r = 0; r < option_byte_count; ++r)
        bytes[col][r] = static_cast<int>(leading_number(trim((*t)[r][col])));
}

void init_option_bytes(int family, Option_Byte_Array& bytes) {
    if (!mask_table_of(family)) return;
    for (int col = 0; col <= 2; ++col) fill_option_mask(family, col, bytes);
    // The AND mask comes last and so wins over the OR mask: default 0x01, OR 0xC0 and AND 0x7F
    // give 0x41. Column 0 is overwritten with the result, so the three columns must be loaded
    // first.
    for (int r = 0; r < option_byte_count; ++r) bytes[0][r] = (bytes[2][r] | bytes[0][r]) & bytes[1][r];
}

int prescaler_code(std::string_view text) {
    static constexpr std::array<std::string_view, 7> texts = {"2", "4", "8", "16", "32", "64", "128"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (text == texts[i]) return static_cast<int>(i);
    return 7;
}

std::optional<int> prescaler_byte(int family) {
    if (family == 3 || family == 4) return 3;
    if (family == 6) return 4;
    return std::nullopt;
}

int prescaler_of_byte(int byte_value) {
    int n = byte_value & 7;
    int p = 1;
    // Runs n + 1 times, so code 0 gives 2 and code 7 gives 256.
    for (int i = 0; i <= n; ++i) p *= 2;
    return p;
}

void compose_option_bytes(int family, const Option_Page& page, std::optional<std::string> prescaler_text,
                          Option_Byte_Array& bytes) {
    if (!mask_table_of(family)) return;
    init_option_bytes(family, bytes);
    for (const Option_Row& row : page) {
        // The "1" and "0" marks of a chip read-back do not act here.
        if (row[col_current] != "True") continue;
        auto code = parse_bit_code(row[col_bit_code]);
        if (!code) continue;
        int& b = bytes[0][code->byte];
        if (code->value == 0)
            b &= bit_clear_mask[code->bit];
        else
            b |= bit_mask[code->bit];
    }
    auto pb = prescaler_byte(family);
    // 0xF8 keeps bits 3 to 7: 0xAA with the text "16" becomes 0xA8 | 3 = 0xAB. Done after the
    // rows, so a row that touches bits 0 to 2 is overridden.
    if (pb && prescaler_text) bytes[0][*pb] = (bytes[0][*pb] & 0xF8) | prescaler_code(*prescaler_text);
}

std::string get_option_state(const Option_Table& table, int family, std::string_view name,
                             std::span<const int, option_byte_count> source) {
    auto page = page_of_family(family);
    if (!page) return "";
    auto row = find_row_by_key(table[*page], name, 0, defined_rows(*page) - 1);
    if (!row) return "";
    auto code = parse_bit_code(table[*page][*row][col_bit_code]);
    if (!code) return "";
    return bit_code_holds(*code, source) ? "1" : "0";
}

Option_States get_option_states(const Option_Table& table, int family,
                                std::span<const int, option_byte_count> source) {
    Option_States states;
    // The states keep the order of option_state_names, so index k means the same option in both
    // arrays.
    for (int k = 0; k < option_state_count; ++k)
        states[k] = get_option_state(table, family, option_state_names[k], source);
    return states;
}

}  // namespace options
