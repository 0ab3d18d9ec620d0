// The plain work of the production tools: serial-number fields and their advance, the user
// command's bytes, and the project file's lines.
#include "production/production_core.h"

#include <gtest/gtest.h>

using namespace production;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One row gives the typed number, the numeral system and the field width, with both expected
// outcomes. A refused row expects no bytes beside its message, so a half-built field would fail
// the test.
struct Field_Case {
    const char* next;
    int system;
    int count;
    Bytes bytes;
    // Compared character for character, including the leading space in the message about decimal
    // digits. An empty text means nothing to report, which also covers a field of zero or negative
    // width.
    const char* error;
};

// The width limit depends on the system: HEX stops at 4 bytes, BCD and ASCII at 10. The value
// limit holds whatever the width, so 2147483648 is refused even where ten BCD bytes would have
// room. A value too big for its field is refused, not cut: 255 fits one HEX byte, 256 does not.
// With no field the text isn't judged, so "12a" passes silently at width 0.
TEST(Serial_Field, encodes_or_refuses) {
    const Field_Case cases[] = {
        {"300", numeral_HEX, 2, {0x01, 0x2C}, ""},
        {"12345", numeral_BCD, 3, {0x01, 0x23, 0x45}, ""},
        {"0042", numeral_ASCII, 4, {0x30, 0x30, 0x34, 0x32}, ""},
        // typed shorter than the field: the missing characters are 0x00, not "0"
        {"42", numeral_ASCII, 4, {0x00, 0x00, 0x34, 0x32}, ""},
        {"", numeral_HEX, 2, {0x00, 0x00}, ""},
        {"2147483647", numeral_HEX, 4, {0x7F, 0xFF, 0xFF, 0xFF}, ""},
        {"255", numeral_HEX, 1, {0xFF}, ""},
        {"99", numeral_BCD, 1, {0x99}, ""},
        {"5", numeral_BCD, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05}, ""},
        {"300", numeral_HEX, 5, {}, "选择 16进制时，字节数必须小于或等于 4。"},
        {"1", numeral_BCD, 11, {}, "字节数必须小于或等于 10。"},
        {"1", numeral_ASCII, 11, {}, "字节数必须小于或等于 10。"},
        {"256", numeral_HEX, 1, {}, "自动增量字节数太小"},
        {"100", numeral_BCD, 1, {}, "自动增量字节数太小"},
        {"123", numeral_ASCII, 2, {}, "自动增量字节数太小"},
        {"2147483648", numeral_HEX, 4, {}, "下一值必须小于 2147483648。"},
        {"99999999999999999999", numeral_BCD, 10, {}, "下一值必须小于 2147483648。"},
        {"12a", numeral_HEX, 2, {}, " '下一个值' 应输入10进制数"},
        {"-1", numeral_HEX, 2, {}, " '下一个值' 应输入10进制数"},
        // no field: nothing to write and nothing to say
        {"12a", numeral_HEX, 0, {}, ""},
        {"5", numeral_BCD, -3, {}, ""},
    };
    for (const auto& c : cases) {
        // The failure checks below don't stop the loop, so the trace tells which row failed.
        SCOPED_TRACE(std::string(c.next) + " system " + std::to_string(c.system) + " x" +
                     std::to_string(c.count));
        const Serial_Field f = encode_auto_increase(c.next, c.system, c.count);
        EXPECT_EQ(f.error, c.error);
        EXPECT_EQ(f.bytes, c.bytes);
    }
}

// The address names the last byte of the field, not the first. Two bytes at 0x0F start at 0x0F - 2
// + 1 = 0x0E, and 300 = 0x012C puts 0x01 there and 0x2C at 0x0F.
TEST(Serial_Field, written_most_significant_first_ending_at_the_address_inside_the_image) {
    Bytes image(16, 0xEE);
    write_serial_field(image, 0x0F, encode_auto_increase("300", numeral_HEX, 2));
    EXPECT_EQ(image[0x0E], 0x01);
    EXPECT_EQ(image[0x0F], 0x2C);
    // a field reaching past either end writes only what lies inside
    Bytes small(4, 0xEE);
    // Four characters ending at 1 would start at -2. The two leading "0" characters fall before
    // the image and are dropped, while "4" and "2" land at 0 and 1.
    write_serial_field(small, 1, encode_auto_increase("0042", numeral_ASCII, 4));
    EXPECT_EQ(small, (Bytes{0x34, 0x32, 0xEE, 0xEE}));
    // These two fields would cover 97 to 100 and -4 to -1, wholly outside the four bytes, so the
    // earlier contents must survive.
    write_serial_field(small, 100, encode_auto_increase("1", numeral_HEX, 4));
    write_serial_field(small, -1, encode_auto_increase("1", numeral_HEX, 4));
    EXPECT_EQ(small, (Bytes{0x34, 0x32, 0xEE, 0xEE}));
}

// The padded width follows the system: HEX takes 3, 6, 8 or 11 digits for 1 to 4 bytes, BCD two
// digits a byte, ASCII one. The width is a minimum only: 250 + 750 in one HEX byte gives the four
// digits "1000", since cutting to three would restart the numbering at zero.
TEST(Serial_Field, advance_pads_to_the_width_and_keeps_every_significant_digit) {
    struct Case {
        const char *next, *inc;
        int system, count;
        const char* text;
    };
    const Case cases[] = {
        {"300", "1", numeral_HEX, 2, "000301"},  // 2 bytes: 6 digits
        {"12345", "1", numeral_BCD, 3, "012346"},
        {"42", "1", numeral_ASCII, 4, "0043"},
        {"0042", "1", numeral_ASCII, 4, "0043"},
        {"5", "1", numeral_HEX, 1, "006"},
        {"5", "1", numeral_HEX, 3, "00000006"},
        {"5", "1", numeral_HEX, 4, "00000000006"},
        {"250", "750", numeral_HEX, 1, "1000"},  // never "000"
        {"9999", "1", numeral_BCD, 2, "10000"},
        {"10", "-3", numeral_BCD, 1, "07"},
        {" 7 ", "2", numeral_BCD, 1, "09"},
        {"0007", "1", -1, 2, "07"},  // no option chosen: only the padding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.next) + " + " + c.inc);
        EXPECT_EQ(advance_auto_increase_text(c.next, c.inc, c.system, c.count), c.text);
    }
    // the write after an advance past the field refuses it
    EXPECT_EQ(encode_auto_increase("1000", numeral_HEX, 1).error, "自动增量字节数太小");
    // Two BCD bytes hold four digits and 10000 has five.
    EXPECT_EQ(encode_auto_increase("10000", numeral_BCD, 2).error, "自动增量字节数太小");
}

// An empty box reads as address 0, but text that isn't a hex number gives -1, so callers can tell
// the two apart. Only the low 20 bits are kept, which turns 0x1FFFF0 into 0xFFFF0.
TEST(Serial_Field, address_box_and_address_check) {
    EXPECT_EQ(auto_increase_address("1FFFF0"), 0xFFFF0);
    EXPECT_EQ(auto_increase_address(" ffff "), 0xFFFF);
    EXPECT_EQ(auto_increase_address(""), 0);
    EXPECT_EQ(auto_increase_address("G0"), -1);
    EXPECT_EQ(auto_increase_address("12 34"), -1);

    const char* small = "自动增量低位地址太小或字节数太长";
    // Four bytes ending at 2 would start at -1, so they are refused; ending at 3 they start at 0
    // and fit.
    EXPECT_EQ(check_auto_increase_address(2, 4, 0xFFFF, true), small);
    EXPECT_EQ(check_auto_increase_address(3, 4, 0xFFFF, true), "");
    EXPECT_EQ(check_auto_increase_address(0xFFFF, 8, 0xFFFF, true), "");
    EXPECT_EQ(check_auto_increase_address(0x10000, 8, 0xFFFF, true), "自动增量低位地址太大");
    // The -1 that stands for an unreadable address is refused here, even with a width of 0.
    EXPECT_EQ(check_auto_increase_address(-1, 0, 0xFFFF, true), small);
    EXPECT_EQ(check_auto_increase_address(0x100, 2, 0xFFFF, false), small);

    EXPECT_EQ(box_int16("8"), 8);
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(box_int16(" 2.5"), 2);
    EXPECT_EQ(box_int16("3.5"), 4);
    EXPECT_EQ(box_int16("abc"), 0);
    EXPECT_EQ(box_int16("-32768"), -32768);
    // Out of the 16-bit range there is no value at all, unlike "abc", which counts as 0.
    EXPECT_EQ(box_int16("40000"), std::nullopt);
}

// Separators other than spaces upset the pairing. "12,34" reads as "12", then ",3", which gives no
// byte, then "4" alone as 0x04. In "12:34" the pair ":3" does give a byte, 0x00, so the command
// grows by one.
TEST(User_Code, tokens_of_two_characters) {
    struct Case {
        const char* text;
        Bytes bytes;
    };
    const Case cases[] = {
        {"12 34 56 78 90 AB CD EF 1234567890ABCDEF\r\n",
         {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF}},
        {"12,34", {0x12, 0x04}},
        {"12:34", {0x12, 0x00, 0x04}},
        {"1a 2B", {0x1A, 0x2B}},
        {"GG", {0x00}},
        {"1G", {0x01}},
        {"", {}},
        {"   ", {}},
        {"12 34 56", {0x12, 0x34, 0x56}},
        {"123456", {0x12, 0x34, 0x56}},
        {"12   34  56", {0x12, 0x34, 0x56}},
        {"1 2 3", {0x01, 0x02, 0x03}},
        {"1中", {0x01}},
        {"中12", {0x02}},
        {"\t12", {0x02}},
        {"-1-2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_user_code(c.text), c.bytes);
    }
}

TEST(Project_Text, lines_keys_and_the_end_line) {
    EXPECT_EQ(split_lines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    // A line break ends a line and doesn't open another, so two breaks after "a" give one empty
    // line, not two.
    EXPECT_EQ(split_lines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(split_lines(""), std::vector<std::string>{});

    // The first colon splits the line; later ones, as in a drive letter, stay in the value. Blanks
    // around the value go, but a blank before the colon stays part of the key.
    const Key_Entry path = split_key_line("File_Name: File Buffer: C:\\x\\a.hex  ");
    EXPECT_EQ(path.key, "File_Name");
    EXPECT_EQ(path.value, "File Buffer: C:\\x\\a.hex");
    EXPECT_EQ(split_key_line("File_Name : x").key, "File_Name ");
    EXPECT_EQ(split_key_line("no colon").key, "no colon");

    // Letter case doesn't matter, but one extra blank makes it an ordinary line.
    for (const char* end : {"END", "end", "End"}) EXPECT_TRUE(is_end_line(end)) << end;
    for (const char* other : {"END ", " END", "ENDS", "", "E\x0dD"})
        EXPECT_FALSE(is_end_line(other)) << other;

    // A version below 1.1, empty or not a number means an old version, while no VER key at all
    // means the old format. Reading stops at END, so a VER after it isn't seen.
    auto format_of = [](std::vector<std::string> lines) { return project_format(read_key_section(lines)); };
    EXPECT_EQ(format_of({"VER: 1.1", "MCU_Type: X"}), Format::current);
    EXPECT_EQ(format_of({"VER: 1.2"}), Format::current);
    EXPECT_EQ(format_of({"VER: 1.0"}), Format::old_version);
    EXPECT_EQ(format_of({"VER: 1.09999"}), Format::old_version);
    EXPECT_EQ(format_of({"VER: "}), Format::old_version);
    EXPECT_EQ(format_of({"VER: one"}), Format::old_version);
    EXPECT_EQ(format_of({"MCU type: X"}), Format::old_format);
    EXPECT_EQ(format_of({}), Format::old_format);
    EXPECT_EQ(format_of({"END", "VER: 1.1"}), Format::old_format);
}

TEST(Project_Text, hex_line_decoding) {
    // pairs from the start: "0A", " f" (no leading digit: 0), "f1"
    Bytes image(4, 0xEE);
    auto d = decode_hex_line("0A ff1", image);
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(image, (Bytes{0x0A, 0x00, 0xF1, 0xEE}));
    EXPECT_EQ(d.sum, 0x0A + 0xF1);
    // "G1" reads no digit; an odd last character is a pair of its own
    Bytes a(8, 0xEE);
    d = decode_hex_line("0AG1F", a);
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ((Bytes{a[0], a[1], a[2], a[3]}), (Bytes{0x0A, 0x00, 0x0F, 0xEE}));
    EXPECT_EQ(d.sum, 0x0A + 0x0F);

    // longer than the image: counted, never stored past the end; one turn per 1,024 characters
    Bytes tiny(2, 0);
    int pieces = 0;
    d = decode_hex_line(std::string(2050, 'F'), tiny, [&] { ++pieces; });
    // The count is of bytes decoded, not stored: 2050 characters make 1025 bytes though the image
    // holds two. The turns cover 1024, 1024 and 2 characters, hence three.
    EXPECT_EQ(d.count, 1025);
    EXPECT_EQ(pieces, 3);
    EXPECT_EQ(tiny, (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(decode_hex_line("", tiny).count, 0);
}

TEST(Project_Text, old_key_tables_map_the_first_matching_row) {
    const std::vector<std::string> lines = {
        "MCU type: M1", "Option1(0): True",   "Option1(1): False", "WDT_Prescalar: 3",
        "END",          "Option1(0): ignored"};
    // Results come in table order, not file order, so rows are found by index. The same old key
    // means different options in the two tables, so reading a file with the wrong one would swap
    // settings. The line after END must not replace the earlier True.
    const auto A = read_old_key_list(lines, old_key_table_A());
    const auto B = read_old_key_list(lines, old_key_table_B());
    // These stop the test on a short list, because the checks below index up to row 24.
    ASSERT_EQ(A.size(), 26u);
    ASSERT_EQ(B.size(), 26u);
    EXPECT_EQ(A[1].key, "MCU_Type");
    EXPECT_EQ(A[1].value, "M1");
    EXPECT_EQ(A[14].key, "Half_Gain_YES");
    EXPECT_EQ(A[14].value, "True");
    // table B takes Option1(1) for row 14 and Option1(0) for row 15
    EXPECT_EQ(B[14].key, "Disregard_P10_P11");
    EXPECT_EQ(B[14].value, "False");
    EXPECT_EQ(B[15].key, "P10_P11_00_Download");
    EXPECT_EQ(B[15].value, "True");
    EXPECT_EQ(B[24].value, "3");
    EXPECT_EQ(B[0].key, "VER");
}

TEST(Project_Text, file_text_layout) {
    const Bytes program = {0x00, 0x0A, 0xFF};
    const Bytes data = {0x01, 0x02};
    Project_Content c;
    c.general = {{"MCU_Type", "M"}, {"Dtat_File_CheckSum", ""}};
    c.options = {{"Double_speed_YES", "True"}};
    c.program = program;
    // The checksum is the decimal sum of the image bytes: 0x00 + 0x0A + 0xFF = 265. Without a data
    // image the text ends right after the hex digits, with no line break.
    EXPECT_EQ(project_file_text(c),
              "VER: 1.1\r\nMCU_Type: M\r\nDtat_File_CheckSum: \r\nDouble_speed_YES: True\r\n"
              "buffer_check_sum:  265\r\nEND\r\n000AFF");
    // The span only refers to the bytes, so the array must outlive the call that builds the text.
    // With data present, a line break closes the program's hex line before the data section
    // starts.
    c.data = std::span<const std::uint8_t>(data);
    EXPECT_EQ(project_file_text(c),
              "VER: 1.1\r\nMCU_Type: M\r\nDtat_File_CheckSum: \r\nDouble_speed_YES: True\r\n"
              "buffer_check_sum:  265\r\nEND\r\n000AFF\r\nData_File_Begin:\r\n"
              "data_buffer_check_sum:  3\r\n0102\r\nData_File_End\r\n");
    const Bytes zero(4, 0);
    c.program = zero;
    c.data.reset();
    // A sum of zero is written as the digit 0, not left blank.
    EXPECT_NE(project_file_text(c).find("buffer_check_sum:  0\r\nEND\r\n00000000"), std::string::npos);
    EXPECT_EQ(project_option_keys().size(), 28u);
    EXPECT_STREQ(project_option_keys()[27], "WDT_Prescalar");
}

}  // namespace
