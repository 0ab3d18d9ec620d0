// The chip information record's rules: version texts and tables, option bytes by letter and family,
// the other-speed reload, the type check, the clock's text.
#include "link/chip_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using serial::Chip_Info;

TEST(ChipInfo, FirmwareVersionAndTables) {
    Chip_Info c;
    c.double_speed = true;
    serial::set_firmware_version(c, 0x36);
    EXPECT_EQ(c.firmware_version, "3.6");
    EXPECT_FALSE(c.double_speed);
    serial::set_firmware_version(c, 0x2A);
    EXPECT_EQ(c.firmware_version, "2.A");
    serial::set_firmware_version(c, 0x00);
    EXPECT_EQ(c.firmware_version, "");
    struct {
        const char* v;
        int index;
        int size;
    } rows[] = {{"", 0, 2048},     {"1.8", 18, 2048}, {"1.9", 19, 1024}, {"2.4", 24, 1024}, {"2.5", 25, 2048},
                {"2.6", 26, 1024}, {"2.7", 27, 2048}, {"2.A", 20, 1024}, {"3.9", 39, 2048}};
    for (auto& r : rows) {
        EXPECT_EQ(serial::version_index(r.v), r.index) << r.v;
        EXPECT_EQ(serial::reserved_size_by_version(r.v), r.size) << r.v;
    }
    EXPECT_FALSE(serial::reserved_size_by_version("4.0"));
    EXPECT_EQ(serial::reserved_size_of_code(0x81, "VRK36C58RD+"), 1536);
    EXPECT_EQ(serial::reserved_size_of_code(0x03, "VRK36LE61RD+"), 0);
}

TEST(ChipInfo, HandshakeOptionBytesByLetter) {
    std::vector<std::uint8_t> buf(2101, 0);
    for (int i = 20; i < 32; ++i) buf[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xA0 + i);
    struct {
        char letter;
        int L;
        std::vector<std::pair<int, int>> expect;  // element, value (-1: untouched)
        bool all;
    } cases[] = {
        {'A', 25, {{0, 0xB6}, {1, -1}}, true},
        {'Z', 25, {{0, 0xB6}}, false},
        {'C', 25, {{1, 0xB6}, {0, -1}}, true},
        {'D', 33, {{2, 0xBA}, {3, 0xBB}, {8, 0xBC}, {10, 0xBD}, {11, 0xBE}}, true},
        // Offsets 29 and 30 are the sum and the end byte of a 31-byte frame: not taken.
        {'E', 31, {{2, 0xBA}, {3, 0xBB}, {8, 0xBC}, {10, -1}, {11, -1}}, false},
        {'G', 34, {{0, 0xBA}, {3, 0xBB}, {4, 0xBC}, {8, 0xBD}, {10, 0xBE}, {11, 0xBF}}, true},
    };
    for (auto& c : cases) {
        Chip_Info info;
        info.chip_option_bytes.fill(-1);
        const bool all = serial::store_handshake_option_bytes(info, buf, c.L, c.letter, 0x55);
        EXPECT_EQ(all, c.all) << c.letter;
        EXPECT_EQ(info.chip_option_bytes[16], 0x55) << c.letter;
        for (auto [el, v] : c.expect)
            EXPECT_EQ(info.chip_option_bytes[static_cast<std::size_t>(el)], v) << c.letter;
    }
}

TEST(ChipInfo, InfoOptionBytesByFamily) {
    std::vector<std::uint8_t> buf(2101, 0);
    for (int i = 11; i < 19; ++i) buf[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    Chip_Info c;
    c.chip_option_bytes.fill(-1);
    EXPECT_TRUE(serial::store_info_option_bytes(c, buf, 21, 6, 7));
    EXPECT_EQ(c.chip_option_bytes[0], 13);
    EXPECT_EQ(c.chip_option_bytes[11], 18);
    EXPECT_EQ(c.chip_option_bytes[16], 7);
    Chip_Info s;
    s.chip_option_bytes.fill(-1);
    // A 17-byte reply covers offsets up to 14 only.
    EXPECT_FALSE(serial::store_info_option_bytes(s, buf, 17, 3, 7));
    EXPECT_EQ(s.chip_option_bytes[2], 13);
    EXPECT_EQ(s.chip_option_bytes[3], 14);
    EXPECT_EQ(s.chip_option_bytes[8], -1);
    Chip_Info z;
    EXPECT_FALSE(serial::store_info_option_bytes(z, buf, 21, 1, 7));
    EXPECT_EQ(z.chip_option_bytes[16], 7);
}

TEST(ChipInfo, OtherSpeedReload) {
    Chip_Info c;
    c.reload_high = 0xFF;
    c.reload_low = 0xF4;
    serial::calculate_other_speed_reload(c);
    EXPECT_EQ(c.other_reload_high, 0xFF);
    EXPECT_EQ(c.other_reload_low, 0xE8);
    Chip_Info d;
    d.double_speed = true;
    d.reload_high = 0xFF;
    d.reload_low = 0xF4;
    serial::calculate_other_speed_reload(d);
    EXPECT_EQ(d.reload_high, 0xFF);
    EXPECT_EQ(d.reload_low, 0xFA);
    EXPECT_EQ(d.other_reload_high, 0xFF);
    EXPECT_EQ(d.other_reload_low, 0xF4);
}

TEST(ChipInfo, TypeCheckTable) {
    struct Row {
        const char* what;
        const char* letter;
        const char* name;
        const char* id1;
        const char* id2;
        int family;
        const char* sel_id;
        const char* sel_alt;
        const char* sel_name;
        const char* txt;
        int block;
        bool fits;
    } rows[] = {
        {"A, block 128", "A", "", "", "", 0, "", "", "", "", 128, true},
        {"A, block 512", "A", "", "", "", 0, "", "", "", "", 512, false},
        {"B, X2 reported, AD chosen", "B", "VRK36LE516X2", "", "", 1, "", "", "", "VRK36LE516AD", 512, true},
        {"B, other name", "B", "VRK36LE58AD", "", "", 1, "", "", "", "VRK36LE516AD", 512, false},
        {"B, no name: family only", "B", "", "", "", 1, "", "", "", "anything", 512, true},
        {"B, wrong family", "B", "", "", "", 2, "", "", "", "", 512, false},
        {"C, ID", "C", "", "F1", "04", 2, "F104", "", "", "", 512, true},
        {"C, other ID", "C", "", "F1", "05", 2, "F104", "", "", "", 512, false},
        {"D, ID", "D", "", "F2", "01", 3, "F201", "", "", "", 512, true},
        {"D, family 4", "D", "", "F2", "01", 4, "F201", "", "", "", 512, false},
        {"E compares alt_ID", "E", "", "E1", "02", 4, "F402", "E102", "", "", 512, true},
        {"E, alt_ID differs", "E", "", "F4", "02", 4, "F402", "E102", "", "", 512, false},
        {"F, size 16", "F", "VRK47C7316AD", "", "", 4, "", "", "47C/LE73xx Series", "", 512, true},
        {"F, size 12", "F", "VRK47C7312AD", "", "", 4, "", "", "47C/LE73xx Series", "", 512, false},
        {"F, LE at position 10", "F", "VRK47LE7328", "", "", 4, "", "", "47C/LE73xx Series", "", 512, true},
        {"F, short name", "F", "VRK47C7", "", "", 4, "", "", "47C/LE73xx Series", "", 512, false},
        {"F, other series", "F", "VRK47C7316AD", "", "", 4, "", "", "VRK47C7316AD", "", 512, false},
        {"G, ID", "G", "", "F6", "01", 6, "F601", "", "", "", 512, true},
        {"unknown letter fits", "Q", "", "", "", 5, "X", "", "", "", 512, true},
        {"empty letter fits", "", "", "", "", 3, "F201", "", "", "", 512, true},
    };
    for (const Row& r : rows) {
        Chip_Info c;
        c.firmware_letter = r.letter;
        c.name = r.name;
        c.ID_byte_1 = r.id1;
        c.ID_byte_2 = r.id2;
        catalogue::MCU_Record sel;
        sel.family = static_cast<std::int16_t>(r.family);
        sel.ID = r.sel_id;
        sel.alt_ID = r.sel_alt;
        sel.name = r.sel_name;
        EXPECT_EQ(serial::MCU_type_fits(c, sel, r.txt, r.block, 128), r.fits) << r.what;
    }
}

TEST(ChipInfo, Texts) {
    EXPECT_EQ(serial::general_number(11'059'200 / 1e6), "11.0592");
    EXPECT_EQ(serial::general_number(12'000'000 / 1e6), "12");
    EXPECT_EQ(serial::general_number(12'000'000 / 2e6), "6");
    EXPECT_EQ(serial::general_number(static_cast<double>(22'118'400.0f) / 2e6), "11.0592");
    EXPECT_EQ(serial::shown_letter("D"), "D");
    EXPECT_EQ(serial::shown_letter(std::string(1, '\x07')), "?");
    EXPECT_EQ(serial::shown_letter(std::string(1, '\xC8')), "?");
    EXPECT_EQ(serial::hex2(0x0A), "0A");
}

}  // namespace
