/*
 * Pins how a loaded image is checked against the address areas of a chip model. The check tests
 * take limits from limits_of, set a buffer's bytes, load_start and load_end, call check_hex_load
 * or check_bin_load, and compare the message, the checksum text, load_end and the bytes kept or
 * cleared. The HEX check is also handed the highest address loaded, which put returns; the binary
 * check gets only the buffer and the limits. The range must be set again before a further check on
 * the same buffer, because a check can rewrite load_end.
 */
#include "image/range_checks.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace image;
using image_test::model;

namespace {

const std::string crlf = "\r\n";
// The HEX tests expect 7 blanks before the confirm line that follows this text, the binary tests
// 9, so each test spells out that ending itself.
const std::string over = "    File over the valid scope.\r\n文件超出有效空间, 超出的部分已丢失。";

// The check is derived from the limits, so both are tested per row. AP_limit and ISP_start need
// not touch: VRK36LE516AD goes straight from FBFF to FC00, while VRK36C55RD+ leaves 5000 to F3FF
// between them.
TEST(Model_Limits, follow_the_model_and_the_range_display) {
    struct Case {
        const char* name;
        std::int32_t ISP_start, AP_limit;
        bool is_55RD_plus, data_area;
        Range_Check check;
    } cases[] = {
        {"VRK36C58RD", 0xE000, 0x7FFF, false, false, Range_Check::AP},
        {"VRK36C516RD", 0x10000, 0xFFFF, false, false, Range_Check::AP},
        {"VRK36C55RD+", 0xF400, 0x4FFF, true, false, Range_Check::AP},
        {"VRK36LE516AD", 0xFC00, 0xFBFF, false, false, Range_Check::AP},
        {"VRK47C2061", 0x1400, 0x07FF, false, false, Range_Check::gap},
        {"VRK47C7316", 0x3000, 0x3FFF, false, true, Range_Check::data_area},
        {"VRK58F060", 0, 0xEFFF, false, false, Range_Check::gap},
    };
    for (const auto& c : cases) {
        const Model_Limits m = limits_of(model(c.name));
        EXPECT_EQ(m.ISP_start, c.ISP_start) << c.name;
        EXPECT_EQ(m.AP_limit, c.AP_limit) << c.name;
        EXPECT_EQ(m.is_55RD_plus, c.is_55RD_plus) << c.name;
        EXPECT_EQ(m.data_area_model, c.data_area) << c.name;
        EXPECT_EQ(range_check_for(m), c.check) << c.name;
    }
}

// Only the low 28 bits are shown, so 0x12345678 loses its leading 1 and -1 gives seven Fs. Passing
// true drops the trailing blanks, which leaves 8 characters instead of 15.
TEST(Checksum_Text, seven_digits_H_and_seven_blanks) {
    EXPECT_EQ(checksum_text(0x1FE, false), "00001FEH       ");
    EXPECT_EQ(checksum_text(0x1FE, true), "00001FEH");
    EXPECT_EQ(checksum_text(0x12345678, false), "2345678H       ");
    EXPECT_EQ(checksum_text(0, false), "0000000H       ");
    EXPECT_EQ(checksum_text(-1, false), "FFFFFFFH       ");
}

// GoogleTest builds a new fixture for each test, so AP and data start fresh; a test that needs a
// second untouched image makes its own local buffer.
struct Checks : ::testing::Test {
    File_Buffer AP = make_AP_buffer();
    File_Buffer data = make_data_buffer();
    // A HEX load that put these bytes in: load_start 0, load_end the highest.
    std::int64_t put(File_Buffer& b, std::initializer_list<std::pair<std::int64_t, std::uint8_t>> bytes) {
        // Counts only the bytes of this call. Bytes already in the buffer stay, which lets a test
        // plant leftovers before loading.
        std::int64_t highest = 0;
        for (auto [a, v] : bytes) {
            b.bytes[static_cast<std::size_t>(a)] = v;
            highest = std::max(highest, a);
        }
        b.load_start = 0;
        b.load_end = static_cast<std::int32_t>(highest);
        return highest;
    }
};

// 0x8000 is the first address past the limit 7FFF: the range is cut back, but the byte itself
// survives.
TEST_F(Checks, family_0_data_above_the_AP_area_is_over_and_kept) {
    const auto m = limits_of(model("VRK36C58RD"));
    auto x = put(AP, {{0x10, 1}, {0x8000, 2}});
    auto o = check_hex_load(AP, m, x);
    EXPECT_EQ(o.message, over + crlf + crlf + "       按确定继续。");
    EXPECT_EQ(AP.load_end, 0x7FFF);
    EXPECT_EQ(AP.bytes[0x8000], 2);
    EXPECT_EQ(o.checksum_text.size(), 15u);
}

// The cleared stretch runs from 8000 to DFFF, so 0x9000 is wiped and 0xE000, the first ISP
// address, is not.
TEST_F(Checks, family_0_binary_clears_up_to_the_ISP_area) {
    const auto m = limits_of(model("VRK36C58RD"));
    AP.bytes[0x9000] = 5;
    AP.bytes[0xE000] = 6;
    AP.load_start = 0;
    AP.load_end = 0x0FFF;  // within the AP area: no message, the gap is cleared all the same
    auto o = check_bin_load(AP, m);
    EXPECT_EQ(o.message, "");
    EXPECT_EQ(AP.bytes[0x9000], 0);
    EXPECT_EQ(AP.bytes[0xE000], 6);
    // The byte at 0x9000 is already zero here, so the message comes from the range and not from
    // the contents.
    AP.load_end = 0x9000;
    o = check_bin_load(AP, m);
    EXPECT_EQ(o.message, over + crlf + crlf + "         按确定继续。");
    EXPECT_EQ(AP.load_end, 0x7FFF);
}

TEST_F(Checks, family_0_hex_finds_data_above_the_limit_by_contents) {
    // Data beyond the ISP start makes y the ISP start less one, which the limit test then cuts back.
    const auto m = limits_of(model("VRK36C516RD"));
    // 0x10000 is both the ISP start and the first address past the limit, so the end becomes FFFF.
    auto x = put(AP, {{0x10000, 1}});
    auto o = check_hex_load(AP, m, x);
    EXPECT_EQ(o.message, over + crlf + crlf + "       按确定继续。");
    EXPECT_EQ(AP.load_end, 0xFFFF);
}

TEST_F(Checks, family_1_hex_clears_what_lies_above_the_limit) {
    const auto m = limits_of(model("VRK36LE58AD"));  // limit 7FFF, ISP start FC00
    AP.bytes[0x9000] = 3;                            // left from an earlier file
    // The new load reaches only 0x100, yet the over message is expected, because the leftover at
    // 0x9000 lies above the limit. The end then moves up to data_end instead of staying at 0x100.
    auto x = put(AP, {{0x100, 1}});
    auto o = check_hex_load(AP, m, x);
    EXPECT_EQ(o.message, over + crlf + crlf + "       按确定继续。");
    EXPECT_EQ(AP.bytes[0x9000], 0);
    EXPECT_EQ(AP.load_end, m.data_end);
}

// What lies above the AP limit 4FFF is treated in two ways: 0x6000 is over, is cleared and sets
// the end to F3FF, one below the ISP start F400; 0x9000 counts as data and keeps both its byte and
// its end.
TEST_F(Checks, family_2_55RD_plus_over_and_data) {
    const auto m = limits_of(model("VRK36C55RD+"));
    auto x = put(AP, {{0x6000, 1}});
    auto o = check_hex_load(AP, m, x);
    EXPECT_EQ(o.message, over + crlf + crlf + "       按确定继续。");
    EXPECT_EQ(AP.bytes[0x6000], 0);
    EXPECT_EQ(AP.load_end, 0xF3FF);

    File_Buffer b = make_AP_buffer();
    x = put(b, {{0x9000, 1}});
    o = check_hex_load(b, m, x);
    EXPECT_EQ(o.message,
              " Data Memory contain datas.\r\n  Data Memory 空间有数据。\r\n\r\n       按确定继续。");
    EXPECT_EQ(b.bytes[0x9000], 1);
    EXPECT_EQ(b.load_end, 0x9000);
}

// The start matters as well as the end: 0 to 9000 crosses both zones and gives both texts, while
// 9000 to 9100 begins past the over zone and gives only the data text.
TEST_F(Checks, family_2_binary_by_range) {
    const auto m55 = limits_of(model("VRK36C55RD+"));
    struct Case {
        std::int32_t start, end;
        bool over, data;
    } cases[] = {
        {0, 0x4FFF, false, false}, {0, 0x6000, true, false},      {0x6000, 0x7000, true, false},
        {0, 0x9000, true, true},   {0x9000, 0x9100, false, true},
    };
    for (const auto& c : cases) {
        File_Buffer b = make_AP_buffer();
        // Planted in each row to show that the clearing does not depend on the range: even a load
        // of 0 to 4FFF wipes it.
        b.bytes[0x6000] = 1;
        b.load_start = c.start;
        b.load_end = c.end;
        auto o = check_bin_load(b, m55);
        EXPECT_EQ(o.message.find("File over") != std::string::npos, c.over) << c.start << " " << c.end;
        EXPECT_EQ(o.message.find("   Data Memory contain datas.\r\n     Data Memory 空间有数据。") !=
                      std::string::npos,
                  c.data)
            << c.start << " " << c.end;
        EXPECT_EQ(b.bytes[0x6000], 0);
        EXPECT_EQ(b.load_end, c.end);  // kept for the 55RD+ models
    }
    // Another family-2 model: beyond the limit is data, not over.
    const auto m = limits_of(model("VRK36C58RD+"));
    File_Buffer b = make_AP_buffer();
    b.load_start = 0;
    b.load_end = 0x9000;
    EXPECT_EQ(check_bin_load(b, m).message,
              "   Data Memory contain datas.\r\n     Data Memory 空间有数据。\r\n\r\n         按确定继续。");
}

// The confirm line is indented by half the width of the widest line above it, with halves rounded
// to even. The gap 800 to FFF is what lies between the AP limit 7FF and the data start 1000.
TEST_F(Checks, gap_check_clears_the_gap_and_centres_the_last_line) {
    const auto m = limits_of(model("VRK47C2061"));  // AP to 7FF, data 1000 to 13FF
    auto x = put(AP, {{0x0900, 5}});
    auto o = check_hex_load(AP, m, x);
    const std::string g = "无效区间 800 -- FFF 中有数据, 这些数据已被清除。\r\n";
    // The gap line and its blank line are 35 characters: 18 blanks (17.5 to even).
    EXPECT_EQ(o.message, g + crlf + crlf + std::string(18, ' ') + "按确定继续。");
    EXPECT_EQ(AP.bytes[0x0900], 0);
    EXPECT_EQ(o.checksum_text, "0000000H       ");  // the checksum is the reader's, not recomputed here

    File_Buffer b = make_AP_buffer();
    x = put(b, {{0x1000, 1}, {0x2000, 1}});
    o = check_hex_load(b, m, x);
    const std::string s = "Data Memory 空间有数据。\r\n",
                      t = "文件超出最大有效空间, 超出的部分已被清除。\r\n";
    // Widest line: t, 24 characters with its line end: 12 blanks.
    EXPECT_EQ(o.message, s + crlf + t + crlf + crlf + std::string(12, ' ') + "按确定继续。");
    EXPECT_EQ(b.load_end, 0x13FF);
    EXPECT_EQ(b.bytes[0x2000], 1);  // clipped out of the range, not cleared
}

// No byte is written here, so the range alone decides. An end of 1001 reports data and an end of
// 1000 does not. The text is 20 characters with its line end, hence 10 blanks.
TEST_F(Checks, gap_check_binary_judges_the_data_area_by_the_range) {
    const auto m = limits_of(model("VRK47C2061"));
    AP.load_start = 0;
    AP.load_end = 0x1001;
    EXPECT_EQ(check_bin_load(AP, m).message,
              "Data Memory 空间有数据。\r\n\r\n\r\n" + std::string(10, ' ') + "按确定继续。");
    AP.load_end = 0x1000;
    EXPECT_EQ(check_bin_load(AP, m).message, "");
}

// The data buffer counts from 0, so its last valid address is 6FFF - 4000 = 2FFF and an end of
// 5000 is clipped. The AP buffer is clipped at 6FFF, the end of the data area, not at the AP limit
// 3FFF. The checksum text has no trailing blanks for the data buffer but keeps them for AP.
TEST_F(Checks, data_area_model_clips_to_its_areas) {
    const auto m = limits_of(model("VRK47C7316"));  // data 4000 to 6FFF: D = 2FFF
    data.load_start = 0;
    data.load_end = 0x5000;
    data.checksum = 0x1FE;
    auto o = check_bin_load(data, m);
    EXPECT_EQ(data.load_end, 0x2FFF);
    EXPECT_EQ(o.checksum_text, "00001FEH");
    EXPECT_EQ(o.message, "文件超出最大有效空间, 超出的部分已被清除。\r\n\r\n               按确定继续");

    auto x = put(AP, {{0x7000, 1}});
    o = check_hex_load(AP, m, x);
    EXPECT_EQ(AP.load_end, 0x6FFF);
    EXPECT_EQ(o.checksum_text, "0000000H       ");
    EXPECT_EQ(AP.bytes[0x7000], 1);
    x = put(data, {{0x100, 1}});
    EXPECT_EQ(check_hex_load(data, m, x).message, "");
}

TEST_F(Checks, tests_and_clearing_stay_inside_the_array) {
    // A data image checked by a model whose areas reach past its array.
    const auto m = limits_of(model("VRK36C58RD"));
    data.load_start = 0;
    data.load_end = 0x8000;
    auto o = check_bin_load(data, m);
    EXPECT_NE(o.message, "");
    auto x = put(data, {{0x8000, 1}});
    // Makes the highest address 0x100008000 while the byte sits at 0x8000. Cut to 32 bits it would
    // read as 8000 again, so the value has to stay 64 bits wide; the end must still come out as
    // data_end.
    check_hex_load(data, m, x + 0x100000000LL);
    EXPECT_EQ(data.load_end, m.data_end);
}

}  // namespace
