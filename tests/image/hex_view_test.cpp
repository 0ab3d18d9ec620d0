#include "image/hex_view.h"

#include <gtest/gtest.h>

#include <vector>

using namespace image;

namespace {

std::vector<std::uint8_t> counting(std::size_t n) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i);
    return b;
}

const std::string row0 = " 000000   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n";

TEST(Hex_View_Text, rows_of_sixteen_after_two_empty_lines) {
    auto b = counting(0x12001);
    auto v = Hex_View_Text(b, 0, 0x1F, 62, -100, 0);
    EXPECT_EQ(v.text, "\r\n\r\n" + row0 + " 000010   10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \r\n");
    EXPECT_EQ(row0.size(), static_cast<std::size_t>(hex_row_chars));
    EXPECT_FALSE(v.field_found);
    // A window ending inside a row ends with a shorter row; a start inside a row starts at its head.
    EXPECT_EQ(Hex_View_Text(b, 0x15, 0x12, 62, -100, 0).text, "\r\n\r\n 000010   10 11 12 \r\n");
    EXPECT_EQ(Hex_View_Text(b, 0x11FFF, 0x12100, 62, -100, 0).text,
              "\r\n\r\n 011FF0   F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF \r\n 012000   00 \r\n");
}

TEST(Hex_View_Text, rows_follow_the_box_height_and_the_array) {
    auto b = counting(0x2000);
    struct Case {
        std::int64_t start, end, rows;
        std::size_t text_size;
    } cases[] = {
        {0, 989, 62, 4 + 61 * 60 + (10 + 14 * 3 + 2)},  // the redraw's window: 61 full rows and 14 bytes
        {0, 991, 62, 4 + 62 * 60},                      // after clearing
        {0, 991, 3, 4 + 3 * 60},
        {0, 991, 0, 4},
        {100, 50, 62, 4},
        {-40, 15, 62, 4 + 60},         // clamped to the array's start
        {0x1FF0, 0x3000, 62, 4 + 60},  // and to its end
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex_View_Text(b, c.start, c.end, c.rows, -100, 0).text.size(), c.text_size)
            << c.start << " " << c.end << " " << c.rows;
    EXPECT_EQ(hex_view_rows(12028), 62);  // 62.0
    EXPECT_EQ(hex_view_rows(291), 2);     // 1.5 to even
    EXPECT_EQ(hex_view_rows(485), 2);     // 2.5 to even
}

TEST(Hex_View_Text, serial_field_selection) {
    auto b = counting(0x100);
    // Field of 4 bytes ending at 0x23: before = 0x1F, the last byte of row 0x10.
    auto v = Hex_View_Text(b, 0, 0xFF, 62, 0x1F, 4);
    ASSERT_TRUE(v.field_found);
    EXPECT_EQ(v.text.substr(static_cast<std::size_t>(v.sel_start), 2), "\r\n");  // the end of the row
    EXPECT_EQ(v.sel_length, 3 * 4 - 1 + 12);
    // Field of 2 starting in column 15: before in column 14; the selection crosses the row break.
    v = Hex_View_Text(b, 0, 0xFF, 62, 0x2E, 2);
    ASSERT_TRUE(v.field_found);
    EXPECT_EQ(v.text.substr(static_cast<std::size_t>(v.sel_start), 17), "2F \r\n 000030   30");
    // A field inside a row.
    v = Hex_View_Text(b, 0, 0xFF, 62, 0x41, 3);
    EXPECT_EQ(v.text.substr(static_cast<std::size_t>(v.sel_start), static_cast<std::size_t>(v.sel_length)),
              "42 43 44");
    // Not rendered: the field's first byte is the first rendered byte, or it lies outside.
    EXPECT_FALSE(Hex_View_Text(b, 0, 0xFF, 62, -1, 2).field_found);
    EXPECT_FALSE(Hex_View_Text(b, 0, 0x3F, 62, 0x80, 2).field_found);
}

// The view text of rows 0x000000 and 0x000010 and a row at 0x010000 for the edit tests.
std::string edit_text() {
    return "\r\n\r\n" + row0 + " 000010   10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \r\n" +
           " 010000   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F \r\n";
}

TEST(Digit_Selection, from_the_caret_to_the_next_cell_digit) {
    const std::string t = edit_text();
    const int r1 = 4 + 60;  // start of the second row
    struct Case {
        int caret;
        std::optional<int> at;
    } cases[] = {
        {0, 14},        // the empty lines: the first cell of the first row
        {5, 14},        // on the address digits
        {12, 14},       // in the head's blanks
        {14, 14},       // before a first digit
        {15, 15},       // between the digits
        {16, 17},       // after a cell: the next cell
        {59, 59},       // before the last cell's first digit
        {60, 60},       // between its digits
        {61, r1 + 10},  // after the last cell: the next row's first cell
        {62, r1 + 10},
        {r1 + 2, r1 + 10},                               // address digits of the next row
        {static_cast<int>(t.size()) - 3, std::nullopt},  // after the last cell of the last row
        {static_cast<int>(t.size()), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(hex_digit_from(t, c.caret), c.at) << c.caret;
}

TEST(Edit_Address, recovered_from_the_row_head_and_column) {
    std::string t = edit_text();
    const int r1 = 4 + 60, r2 = 4 + 120;
    struct Case {
        int digit;  // position of the typed digit
        char key;
        std::int64_t address;
        std::uint8_t value;
    } cases[] = {
        {14, 'A', 0x00, 0xA0},  // first cell of the first row: the row text is the first p characters
        {15, 'B', 0x00, 0x0B},  // its second digit
        {14 + 3 * 14, 'F', 0x0E, 0xFE},
        {14 + 3 * 15, 'C', 0x0F, 0xCF},  // p = 60: the 59-character window
        {15 + 3 * 15, 'D', 0x0F, 0x0D},  // p = 61
        {r1 + 10, '7', 0x10, 0x70},
        {r1 + 11 + 3 * 15, '9', 0x1F, 0x19},
        {r2 + 10 + 3 * 15, '5', 0x1000F, 0x5F},  // rows at 0x10000 and above: five digits suffice
        {r2 + 10, '1', 0x10000, 0x10},
    };
    for (const auto& c : cases) {
        std::string s = t;
        s[static_cast<std::size_t>(c.digit)] = c.key;
        auto e = edited_cell(s, c.digit + 1);
        ASSERT_TRUE(e) << c.digit;
        EXPECT_EQ(e->address, c.address) << c.digit;
        EXPECT_EQ(e->value, c.value) << c.digit;
    }
    // Characters that are no cell digit give no byte.
    for (int digit : {5, 9, r1 + 1, r1 + 6, r2 + 1, r2 + 6, r1 - 2, 0})
        EXPECT_FALSE(edited_cell(t, digit + 1)) << digit;
}

TEST(Range_Save, boxes_read_from_their_last_characters) {
    struct Case {
        std::string text;
        int width;
        std::int64_t value;
    } cases[] = {
        {"0", 4, 0},   {"FFFF", 4, 0xFFFF}, {"12345", 4, 0x2345}, {"ff00", 4, 0xFF00},
        {"1G", 4, -1}, {"  10  ", 4, 0x10}, {"400", 5, 0x400},    {"10000", 5, 0x10000},
        {"", 5, 0},    {"   ", 5, 0},       {"1 0", 5, -1},       {"10001", 5, 0x10001},
    };
    for (const auto& c : cases) {
        if (c.value < 0)
            EXPECT_LT(read_hex_box(c.text, c.width), 0) << c.text;
        else
            EXPECT_EQ(read_hex_box(c.text, c.width), c.value) << c.text;
    }
    struct Range {
        std::int64_t start, length;
        Range_Save_Check check;
    } ranges[] = {
        {0, 0x400, Range_Save_Check::ok},
        {0xFFFF, 1, Range_Save_Check::ok},
        {0, 0x10000, Range_Save_Check::ok},
        {0, 0x10001, Range_Save_Check::length_too_big},
        {0x8000, 0x8001, Range_Save_Check::length_too_big},
        {0, 0, Range_Save_Check::length_too_small},
        {-1, 0, Range_Save_Check::start_too_small},
        {-1, 5, Range_Save_Check::start_too_small},
    };
    for (const auto& r : ranges)
        EXPECT_EQ(check_save_range(r.start, r.length), r.check) << r.start << " " << r.length;
}

}  // namespace
