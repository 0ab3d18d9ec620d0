/*
 * Checks the path from button choices to option bytes and from bytes back to named states, without
 * a form. A helper builds a family page with True and False in its current column,
 * compose_option_bytes turns that page and a prescaler text into bytes, and get_option_states
 * reads those bytes through the definition table. The expected bytes are written as differences
 * from 0xFF, so a stray bit in any other byte fails the comparison too.
 */
#include "options/option_bytes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "built_table.h"

namespace options {
namespace {

using testing::built_table;

// The family page as the panel reader leaves it: column 6 "True" on the chosen button of every
// line (its default unless chosen names another button of the line), "False" on the others.
Option_Page panel(int family, const std::vector<std::string>& chosen = {}) {
    auto page_number = page_of_family(family);
    if (!page_number) return Option_Page{};
    // This is a copy, so marking buttons here leaves the shared table as start-up filled it.
    Option_Page page = built_table()[*page_number];
    for (auto& row : page)
        if (!row[col_bit_code].empty()) row[col_current] = row[col_initial] == "1" ? "True" : "False";
    for (const std::string& key : chosen) {
        auto r = find_row_by_key(page, key, 0, 53);
        EXPECT_TRUE(r) << key;
        // EXPECT_TRUE records an unknown key but does not stop the helper, so the empty result
        // must be skipped before it is dereferenced below.
        if (!r) continue;
        // Buttons of one line share a control name, so the whole group is cleared before the
        // chosen one is set. Without this the default would stay True as well and both rows would
        // act on the bytes.
        for (auto& row : page)
            if (row[col_control] == page[*r][col_control] && !row[col_bit_code].empty())
                row[col_current] = "False";
        page[*r][col_current] = "True";
    }
    return page;
}

// The 17 bytes, 0xFF unless listed.
std::array<int, 17> bytes_with(const std::map<int, int>& changed) {
    std::array<int, 17> b;
    b.fill(0xFF);
    for (auto [r, v] : changed) b[r] = v;
    return b;
}

// Both rows of the array start out equal. Family 2 starts with bit 1 of byte 1 clear (0xFD) and
// families 3 and 4 with bit 3 of byte 8 clear (0xF7); these bits are 0 whatever the panel says, as
// the composed cases below show.
TEST(Option_Bytes, init_values_equal_the_and_masks) {
    const std::map<int, std::map<int, int>> cases = {{0, {}},          {1, {}},          {2, {{1, 0xFD}}},
                                                     {3, {{8, 0xF7}}}, {4, {{8, 0xF7}}}, {6, {}}};
    for (const auto& [family, changed] : cases) {
        Option_Byte_Array b{};
        init_option_bytes(family, b);
        EXPECT_EQ(b[0], bytes_with(changed)) << "family " << family;
        EXPECT_EQ(b[0], b[1]) << "family " << family;
    }
}

// One panel state and the bytes it must give. A missing prescaler is not the same input as an
// empty text, though both leave the low three bits at 111.
struct Compose_Case {
    const char* what;
    int family;
    std::vector<std::string> chosen;
    std::optional<std::string> prescaler;
    std::map<int, int> bytes;  // the bytes that are not 0xFF
};

// Each choice sets or clears its own bit on top of the init value. For family 4 with the power-on
// watchdog and 32, byte 3 goes from 0xFF to 0xDF when bit 5 is cleared, and code 4 (100) in the
// low three bits makes it 0xDC. Family 6 keeps the same fields in byte 4, where 16 gives code 3
// and so 0xDB.
TEST(Option_Bytes, composed_bytes_of_panel_states) {
    const Compose_Case cases[] = {
        {"family 0 defaults", 0, {}, {}, {{1, 0xF7}}},
        {"family 0 double speed", 0, {"Double_speed_YES"}, {}, {}},
        {"family 1", 1, {}, {}, {}},
        {"family 2 defaults", 2, {}, {}, {{1, 0xFD}}},
        {"family 2 double speed", 2, {"Double_speed_YES"}, {}, {{1, 0xFC}}},
        {"family 2 all non-defaults",
         2,
         {"Double_speed_YES", "Half_Gain_YES", "P10_P11_00_Download", "AUX_RAM_Enable_NO", "Clear_EEPROM_FFH",
          "Reset_Close_WDT_NO"},
         {},
         {{1, 0x20}}},
        {"family 4 defaults", 4, {}, "256", {{8, 0xF7}}},
        {"family 4 internal RC", 4, {"Interior_Oscillate"}, "256", {{2, 0xFD}, {8, 0xF7}}},
        {"family 4 power-on watchdog, prescaler 32",
         4,
         {"Power_On_Run_WDT_YES"},
         "32",
         {{3, 0xDC}, {8, 0xF7}}},
        {"family 3 clear unused AP", 3, {"Clear_Unused_AP_YES"}, "256", {{8, 0xF7}, {16, 0xFE}}},
        {"family 3 P1.0/P1.1 and clear data flash",
         3,
         {"P10_P11_00_Download", "Clear_EEPROM_00H"},
         "256",
         {{8, 0xF4}}},
        {"family 4 without a prescaler text", 4, {"Idle_Run_WDT_YES"}, std::nullopt, {{3, 0xF7}, {8, 0xF7}}},
        {"family 6 defaults", 6, {}, "256", {{0, 0x3F}}},
        {"family 6 prescaler 2", 6, {}, "2", {{0, 0x3F}, {4, 0xF8}}},
        {"family 6 prescaler 128", 6, {}, "128", {{0, 0x3F}, {4, 0xFE}}},
        {"family 6 prescaler not in the list", 6, {}, "", {{0, 0x3F}}},
        {"family 6 clear EEPROM 00", 6, {"Clear_EEPROM_00H"}, "256", {{0, 0x3F}, {8, 0xEF}}},
        {"family 6 erase EEPROM FF", 6, {"Clear_EEPROM_FFH"}, "256", {{0, 0x3F}, {8, 0xFD}}},
        {"family 6 EEPROM unchanged", 6, {"Clear_EEPROM_Spite"}, "256", {{0, 0x3F}}},
        {"family 6 no low-voltage write protection", 6, {"LowU_Unwrite_NO"}, "256", {{0, 0xBF}}},
        {"family 6 power-on watchdog, prescaler 16",
         6,
         {"Power_On_Run_WDT_YES", "Interior_Oscillate"},
         "16",
         {{0, 0x3F}, {3, 0xFD}, {4, 0xDB}}},
    };
    for (const Compose_Case& c : cases) {
        // The array starts as zeros, so the expected 0xFF bytes also prove that composing sets the
        // init values itself.
        Option_Byte_Array b{};
        compose_option_bytes(c.family, panel(c.family, c.chosen), c.prescaler, b);
        EXPECT_EQ(b[0], bytes_with(c.bytes)) << c.what;
    }
}

// A default family 0 page gives 0xF7 in byte 1. Here neither double speed row reads True, so the
// bit stays at 1, and the two added rows that do read True have codes that must not touch the
// array.
TEST(Option_Bytes, only_rows_reading_exactly_True_act_and_bad_codes_are_skipped) {
    Option_Page page = panel(0);
    page[2][col_current] = "true";  // Double_speed_YES
    page[4][col_current] = "1";     // Double_speed_NO
    page[10] = page[2];
    page[10][col_current] = "True";
    page[10][col_bit_code] = "1700";  // a byte the array does not have
    page[11] = page[10];
    page[11][col_bit_code] = "019";  // a bit beyond the masks
    Option_Byte_Array b{};
    compose_option_bytes(0, page, std::nullopt, b);
    EXPECT_EQ(b[0], bytes_with({}));
}

TEST(Option_Bytes, family_5_composes_nothing) {
    Option_Byte_Array b{};
    // A value that no init produces shows that for family 5 even the init step is left out.
    b[0].fill(0x11);
    Option_Byte_Array before = b;
    compose_option_bytes(5, panel(4), "2", b);
    EXPECT_EQ(b, before);
}

TEST(Option_Bytes, prescaler_codes_and_values) {
    const std::pair<const char*, int> codes[] = {{"2", 0},  {"4", 1},  {"8", 2},   {"16", 3},
                                                 {"32", 4}, {"64", 5}, {"128", 6}, {"256", 7},
                                                 {"", 7},   {" 2", 7}, {"3", 7}};
    // The text must match a list entry exactly, so a leading space or an unlisted number falls
    // back to code 7, the same as 256.
    for (auto [text, code] : codes) EXPECT_EQ(prescaler_code(text), code) << "'" << text << "'";
    const std::pair<int, int> values[] = {{0xF8, 2}, {0x07, 256}, {0x0B, 16}, {0xDC, 32}};
    // Only the low three bits count: 0x0B is 00001011, whose low bits 011 give code 3 and so 16.
    for (auto [byte, p] : values) EXPECT_EQ(prescaler_of_byte(byte), p) << byte;
}

// A code is two digits for the byte, one for the bit and one for the value the bit must have.
// Bytes run from 0 to 16 and bits from 0 to 7, so 1701 and 0191 give no result.
TEST(Option_Bytes, bit_codes) {
    auto c = parse_bit_code("1600");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->byte, 16);
    EXPECT_EQ(c->bit, 0);
    EXPECT_EQ(c->value, 0);
    c = parse_bit_code("0131");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->byte, 1);
    EXPECT_EQ(c->bit, 3);
    EXPECT_EQ(c->value, 1);
    EXPECT_FALSE(parse_bit_code(""));
    EXPECT_FALSE(parse_bit_code("1701"));
    EXPECT_FALSE(parse_bit_code("0191"));
}

// The 28 states as one text of "1", "0" and "-" for empty, in state order.
std::string states_text(const Option_States& s) {
    // An empty state means the family has no such option; it needs its own sign, or the later
    // states would move to the left in the text.
    std::string t;
    for (const std::string& v : s) t += v.empty() ? "-" : v;
    return t;
}

struct States_Case {
    const char* what;
    int family;
    std::vector<std::string> chosen;
    const char* states;  // k = 0 .. 27
};

TEST(Named_States, states_of_composed_bytes) {
    //                                                  0123456789012345678901234567
    const States_Case cases[] = {
        {"family 0 defaults", 0, {}, "01--------------------------"},
        {"family 1", 1, {}, "----------------------------"},
        {"family 2 defaults", 2, {}, "01--01100101-01-------------"},
        {"family 2 double speed", 2, {"Double_speed_YES"}, "10--01100101-01-------------"},
        {"family 4 defaults", 4, {}, "--01--10----0-101010101-----"},
        {"family 3 clear unused AP", 3, {"Clear_Unused_AP_YES"}, "--01--10----0-110010101-----"},
        {"family 6 defaults", 6, {}, "--010110----001010101011010-"},
        {"family 6 erase FF", 6, {"Clear_EEPROM_FFH"}, "--010110----011010101011010-"},
        {"family 6 clear 00", 6, {"Clear_EEPROM_00H"}, "--010110----100010101011010-"},
        {"family 5", 5, {}, "----------------------------"},
    };
    for (const States_Case& c : cases) {
        Option_Byte_Array b{};
        compose_option_bytes(c.family, panel(c.family, c.chosen), "256", b);
        // Each state is read from its own bit and not from the button group, so two states of one
        // group can both be 1. Family 6 with the FF erase reads 011 at positions 12 to 14, while
        // the default reads 001.
        EXPECT_EQ(states_text(get_option_states(built_table(), c.family, b[0])), c.states) << c.what;
    }
}

// The key is looked up on the page of the given family, so one byte can mean different things:
// 0xFE has bit 0 clear, which is double speed on family 2, and bit 3 set, which is double speed on
// family 0. Keys are case-sensitive, and the prescaler has no state because it is not a single
// bit.
TEST(Named_States, a_chip_state_reads_its_bit_from_the_reported_byte) {
    Chip_Option_Bytes chip;
    chip.fill(0xFF);
    chip[1] = 0xFE;  // family 2: bit 0 of byte 1 clear is double speed
    EXPECT_EQ(get_option_state(built_table(), 2, "Double_speed_YES", chip), "1");
    EXPECT_EQ(get_option_state(built_table(), 2, "Double_speed_NO", chip), "0");
    EXPECT_EQ(get_option_state(built_table(), 0, "Double_speed_YES", chip), "1");  // bit 3 set
    EXPECT_EQ(get_option_state(built_table(), 2, "double_speed_YES", chip), "");
    for (int family : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_EQ(get_option_state(built_table(), family, "WDT_Prescalar", chip), "") << family;
}

}  // namespace
}  // namespace options
