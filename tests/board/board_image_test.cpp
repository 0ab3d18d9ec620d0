// The board image, byte for byte. Expected bytes are worked out from the image's layout by hand
// (CRC values with an independent CRC-16/MODBUS reckoning), never taken from the code.
#include "board/board_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/mcu_record.h"

namespace {

using board::Board_Image;

// The model "VRK36C58RD+" as the catalogue lists it.
catalogue::MCU_Record c58rd_plus() {
    // Fields not set here keep the defaults of the record; alt_ID is one of them, and the OlderId
    // test adds it. The code area 0 to 0x7FFF and the data area from 0x8000 touch, so this model
    // leaves no gap between them.
    catalogue::MCU_Record m;
    m.family = 2;
    m.ID = "F108";
    m.AP_start = 0;
    m.AP_end = 0x7FFF;
    m.AP_end_2 = 0x7FFF;
    m.data_start = 0x8000;
    m.data_end = 0xF7FF;
    m.ISP_Block1_start = 0xEC00;
    m.ISP_Block1_end = 0xFBFF;
    m.name = "VRK36C58RD+";
    return m;
}

// Copies the bytes out so that a failed comparison prints both sides. There is no bounds check:
// from + count must stay inside the image. A count of 0 gives an empty vector, which the Runs test
// relies on when a run has no full byte.
std::vector<std::uint8_t> slice(const Board_Image& img, int from, int count) {
    return {img.begin() + from, img.begin() + from + count};
}

// Counts set bits and ignores where they stand, so a test that uses it also has to check the bytes
// at the end of a run.
int count_one_bits(const Board_Image& img, int from, int bytes) {
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        for (int b = 0; b < 8; ++b) n += (img[from + i] >> b) & 1;
    return n;
}

// Builds a whole header in the order the writers need and compares all 256 bytes, so a field
// written one place off shows up even where no other test looks.
TEST(Board_Header, WorkedExampleFamily2) {
    // Family 2, ID F108, used_end 0x1FFF, capacity 60 KB, option byte 1 = 0x7F, auto-increment off with
    // the first-run panel (address FFFF, 8 bytes, increment 1, BCD), limit 1000.
    Board_Image img = board::make_board_image();
    // With a fill that is neither 0 nor FF, a zero expected below proves that the code cleared the
    // byte, and 0x5A at the edges proves that it left the byte alone.
    std::fill(img.begin(), img.end(), 0x5A);  // whatever an earlier session left
    // The limit is written first because it clears the range up to 0xF3FF. That range holds the
    // serial block at 0xEC80, which would be lost if it were written earlier.
    board::write_count_limit(img, 1000);
    // The field ends at 0xFFFF and has 8 bytes, so it starts at 0xFFF8 and stays in one part. That
    // gives 00 FF F8 08 after the off flag at 0xEC80, then a zero second part, increment 1 and
    // format 1.
    board::write_auto_increase_block(img, false, board::split_serial_field(0xFFFF, 8), 1, 1);
    board::Header_Inputs in;
    in.selected = c58rd_plus();
    in.used_end = 0x1FFF;
    in.capacity = 60 * 1024;
    in.option_bytes.fill(0);
    // For family 2 just this option byte reaches the header, at 0xEC31. The others are 0 in the
    // input, yet their places are expected to hold FF.
    in.option_bytes[1] = 0x7F;
    auto map = board::make_header_map(img, in);
    EXPECT_EQ(map.capacity, 0xF000);
    EXPECT_EQ(map.code_end, 0x1FFF);
    EXPECT_FALSE(map.over_capacity);
    // The records come after the map because the last two header bytes are a CRC over the 254
    // bytes before them; a later change to the map would leave that CRC stale.
    board::make_header_records(img, in);

    // Addresses take three bytes, high byte first. Row 0x40 holds 0x4000 and 0x5FFF, which is the
    // code end 0x1FFF plus 0x4000. Areas are counted in blocks of 0x200, the size at offset 0x96:
    // code 0x8000 / 0x200 = 0x40, data 0x7800 / 0x200 = 0x3C, ISP 0x1000 / 0x200 = 8.
    const std::vector<std::uint8_t> expected = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0xF1, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
        0x00, 0x40, 0x00, 0x00, 0x5F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x1F, 0xFF, 0x00, 0x00, 0x00, 0x00,  //
        0xEB, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x3F, 0xFF, 0x00, 0xAC,  //
        0x00, 0x00, 0xCB, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0x00, 0x1F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0x00, 0x00, 0xFF, 0xF8, 0x08, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0x00, 0x40,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0xF7, 0xFF, 0x00, 0x3C,  //
        0x00, 0xEC, 0x00, 0x00, 0xFB, 0xFF, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0x00, 0xF7,  //
        0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0xFF, 0x00, 0x7F, 0xFF,  //
        0x00, 0xF7, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0xDA,  //
    };
    EXPECT_EQ(slice(img, 0xEC00, 256), expected);
    // Limit 1000: no high run, 125 bytes FF in the low run, zero after it.
    EXPECT_EQ(img[0xED00], 0x00);
    // The limit is kept as a number of set bits. 1000 / 8 = 125 = 0x7D full bytes, so the run ends
    // at 0xEE7C, and the next two checks pin that end.
    EXPECT_EQ(count_one_bits(img, 0xEE00, 256), 1000);
    EXPECT_EQ(img[0xEE7C], 0xFF);
    EXPECT_EQ(img[0xEE7D], 0x00);
    // Cleared range around it; outside 0x2000..0xF3FF nothing was touched.
    EXPECT_EQ(img[0x2000], 0x00);
    EXPECT_EQ(img[0xF3FF], 0x00);
    EXPECT_EQ(img[0x1FFF], 0x5A);
    EXPECT_EQ(img[0xF400], 0x5A);
}

// Two limits act one after the other: the family lowers the capacity, and the lowered capacity
// cuts the code end. The program needs 0xF800 bytes and 0xF400 are left, so the code end becomes
// 0xF400 - 1.
TEST(Board_Header, OverCapacityLowersTheCodeEnd) {
    Board_Image img = board::make_board_image();
    board::Header_Inputs in;
    in.selected = c58rd_plus();
    in.used_end = 0xF7FF;
    in.capacity = 64 * 1024;  // above the family-2 limit 0xF400
    auto map = board::make_header_map(img, in);
    EXPECT_EQ(map.capacity, 0xF400);
    EXPECT_TRUE(map.over_capacity);
    EXPECT_EQ(map.code_end, 0xF3FF);
    EXPECT_EQ(slice(img, 0xEC70, 3), (std::vector<std::uint8_t>{0x00, 0xF3, 0xFF}));
    // U = min(0xF3FF + 0x4000, 0xEBFF).
    EXPECT_EQ(slice(img, 0xEC43, 3), (std::vector<std::uint8_t>{0x00, 0xEB, 0xFF}));
    // This is the capped address less 0x4000: 0xF3FF + 0x4000 = 0x133FF is cut to 0xEBFF, and
    // 0xEBFF - 0x4000 = 0xABFF, the last program byte that the lower area of the image holds.
    EXPECT_EQ(slice(img, 0xEC49, 3), (std::vector<std::uint8_t>{0x00, 0xAB, 0xFF}));
    board::make_header_records(img, in);
    // The program record uses used_end itself.
    EXPECT_EQ(slice(img, 0xECCA, 9),
              (std::vector<std::uint8_t>{0x00, 0xF7, 0xFF, 0x00, 0xF7, 0xFF, 0x00, 0xF7, 0xFF}));
}

// A capacity of 0 puts the code end at 0 - 1 = -1. The test fixes how a negative address is
// stored: its three bytes stay 0 instead of turning into FF FF FF, while sums made from it still
// count, as -1 + 0x4000 = 0x3FFF shows.
TEST(Board_Header, FamilyZeroHasNoRoom) {
    catalogue::MCU_Record m;
    m.family = 0;
    m.ID = "FF";
    m.AP_end = 0xFFFF;
    m.data_start = 0xFFFF;
    m.data_end = 0xFFFF;
    // An address above 16 bits checks that the top byte of the three is really written; the
    // expected record begins with 01 00 00.
    m.ISP_Block1_start = 0x10000;
    m.ISP_Block1_end = 0x11FFF;
    Board_Image img = board::make_board_image();
    board::Header_Inputs in;
    in.selected = m;
    in.used_end = 0x0FFF;
    in.capacity = 60 * 1024;
    auto map = board::make_header_map(img, in);
    EXPECT_EQ(map.capacity, 0);
    EXPECT_TRUE(map.over_capacity);
    EXPECT_EQ(map.code_end, -1);
    board::make_header_records(img, in);
    // A two-digit ID gives the same byte twice.
    EXPECT_EQ(img[0xEC20], 0xFF);
    EXPECT_EQ(img[0xEC21], 0xFF);
    // Code end -1: its bytes stay 0; U = 0x3FFF; U - 0x4000 = -1 stays 0.
    EXPECT_EQ(slice(img, 0xEC70, 3), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(slice(img, 0xEC43, 3), (std::vector<std::uint8_t>{0x00, 0x3F, 0xFF}));
    EXPECT_EQ(slice(img, 0xEC49, 3), (std::vector<std::uint8_t>{0, 0, 0}));
    // Options all FF, block size 0x80, code area ending at 0 with 0 blocks, no data record.
    EXPECT_EQ(slice(img, 0xEC30, 16), std::vector<std::uint8_t>(16, 0xFF));
    EXPECT_EQ(slice(img, 0xEC96, 2), (std::vector<std::uint8_t>{0x00, 0x80}));
    EXPECT_EQ(slice(img, 0xEC98, 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slice(img, 0xECA8, 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
    // ISP record: 0x10000 to 0x11FFF, 64 blocks of 128; memory record lowered to 0xF7FF.
    EXPECT_EQ(slice(img, 0xECB0, 8),
              (std::vector<std::uint8_t>{0x01, 0x00, 0x00, 0x01, 0x1F, 0xFF, 0x00, 0x40}));
    EXPECT_EQ(slice(img, 0xECB8, 9),
              (std::vector<std::uint8_t>{0, 0, 0, 0x00, 0xF7, 0xFF, 0x00, 0xF7, 0xFF}));
}

// Here code and data do not touch, so the gap record, which is zero for family 2 above, gets its
// own addresses. The 60 KB asked for are lowered to 0x1400, which is also where this model's data
// area starts.
TEST(Board_Header, Family3OptionsAndGapRecord) {
    catalogue::MCU_Record m;
    m.family = 3;
    m.ID = "E1F3";
    m.AP_end = 0x0FFF;
    m.data_start = 0x1400;
    m.data_end = 0x17FF;
    m.ISP_Block1_start = 0x1800;
    m.ISP_Block1_end = 0x1FFF;
    Board_Image img = board::make_board_image();
    board::Header_Inputs in;
    in.selected = m;
    in.used_end = 0x0200;
    in.capacity = 60 * 1024;
    // Each value carries its own index, so the stored bytes tell which options were picked: 0x12,
    // 0x13, 0x18 and 0x1A are options 2, 3, 8 and 10, in that order.
    for (int i = 0; i < 17; ++i) in.option_bytes[i] = 0x10 + i;
    in.option_bytes[11] = 300;  // outside a byte: not stored
    auto map = board::make_header_map(img, in);
    EXPECT_EQ(map.capacity, 0x1400);
    board::make_header_records(img, in);
    EXPECT_EQ(slice(img, 0xEC30, 6), (std::vector<std::uint8_t>{0x12, 0x13, 0x18, 0x1A, 0xFF, 0xFF}));
    // Code area 0..0x0FFF = 8 blocks; gap 0x1000..0x13FF = 2 blocks; data 0x1400..0x17FF = 2 blocks.
    EXPECT_EQ(slice(img, 0xEC98, 8), (std::vector<std::uint8_t>{0, 0, 0, 0x00, 0x0F, 0xFF, 0x00, 0x08}));
    // The gap runs from the byte after the code area to the byte before the data area. With blocks
    // of 0x200, 0x400 bytes make 2 blocks, just as the code area's 0x1000 bytes make 8.
    EXPECT_EQ(slice(img, 0xECA0, 8),
              (std::vector<std::uint8_t>{0x00, 0x10, 0x00, 0x00, 0x13, 0xFF, 0x00, 0x02}));
    EXPECT_EQ(slice(img, 0xECA8, 8),
              (std::vector<std::uint8_t>{0x00, 0x14, 0x00, 0x00, 0x17, 0xFF, 0x00, 0x02}));
    // Memory record M1 = data_start - 1 for family 3.
    EXPECT_EQ(slice(img, 0xECB8, 9),
              (std::vector<std::uint8_t>{0, 0, 0, 0x00, 0x13, 0xFF, 0x00, 0x17, 0xFF}));
}

// Runs the same inputs with and without a catalogue record for the older ID. The blanks around F0
// must be dropped, and its two digits fill both ID bytes.
TEST(Board_Header, OlderId) {
    catalogue::MCU_Record m = c58rd_plus();
    m.alt_ID = " F0 ";
    // The copy gets other area limits than the selected model, so 0x3FFF in a record proves that
    // it came from the older one. Its data end 0xFFFF is expected back as 0xF7FF.
    catalogue::MCU_Record older = m;
    older.AP_end = 0x3FFF;
    older.data_start = 0x4000;
    older.data_end = 0xFFFF;
    board::Header_Inputs in;
    in.selected = m;
    in.older = older;
    in.used_end = 0x1000;
    in.capacity = 60 * 1024;

    Board_Image found = board::make_board_image();
    board::make_header_map(found, in);
    board::make_header_records(found, in);
    EXPECT_EQ(found[0xEC22], 0xF0);
    EXPECT_EQ(found[0xEC23], 0xF0);
    // An older ID beginning with F0: area size 0x7C00.
    EXPECT_EQ(slice(found, 0xEC4F, 3), (std::vector<std::uint8_t>{0x00, 0x7B, 0xFF}));
    EXPECT_EQ(slice(found, 0xECC1, 9),
              (std::vector<std::uint8_t>{0, 0, 0, 0x00, 0x3F, 0xFF, 0x00, 0xF7, 0xFF}));
    EXPECT_EQ(slice(found, 0xECD3, 9),
              (std::vector<std::uint8_t>{0x00, 0x10, 0x00, 0x00, 0x3F, 0xFF, 0x00, 0xF7, 0xFF}));
    EXPECT_NE(slice(found, 0xECFE, 2), (std::vector<std::uint8_t>{0, 0}));

    // Not in the catalogue: no program records, no CRC.
    in.older.reset();
    // A new image is needed because the first still holds the records and the CRC. The 0x3F zero
    // bytes checked from 0xECC1 reach to the end of the header at 0xECFF.
    Board_Image missing = board::make_board_image();
    board::make_header_map(missing, in);
    board::make_header_records(missing, in);
    EXPECT_EQ(slice(missing, 0xECC1, 0x3F), std::vector<std::uint8_t>(0x3F, 0));
    EXPECT_EQ(slice(missing, 0xECB8, 3), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(slice(missing, 0xECBB, 3), (std::vector<std::uint8_t>{0x00, 0x7F, 0xFF}));
}

TEST(Board_Count_Limit, Runs) {
    // The counts are full FF bytes and the tails are the byte right after them, filled from the
    // lowest bit. For 2048 x 3 + 11 the high run is three bits, 0x07, and the low run is one FF
    // and three more bits, again 0x07.
    struct Case {
        std::int64_t n;
        int high_ff, low_ff;
        std::uint8_t high_tail, low_tail;
    };
    // 1000000 = 488 x 2048 + 576: 61 bytes FF high, 72 bytes FF low.
    for (Case c : {Case{1, 0, 0, 0x00, 0x01}, Case{2048, 0, 0, 0x01, 0x00}, Case{1000000, 61, 72, 0x00, 0x00},
                   Case{2048 * 3 + 11, 0, 1, 0x07, 0x07}}) {
        SCOPED_TRACE(c.n);
        Board_Image img = board::make_board_image();
        board::write_count_limit(img, c.n);
        EXPECT_EQ(slice(img, 0xED00, c.high_ff), std::vector<std::uint8_t>(c.high_ff, 0xFF));
        EXPECT_EQ(img[0xED00 + c.high_ff], c.high_tail);
        EXPECT_EQ(slice(img, 0xEE00, c.low_ff), std::vector<std::uint8_t>(c.low_ff, 0xFF));
        EXPECT_EQ(img[0xEE00 + c.low_ff], c.low_tail);
        EXPECT_EQ(img[0xED00 + c.high_ff + 1], 0);
        EXPECT_EQ(img[0xEE00 + c.low_ff + 1], 0);
        // Reads the number back as the two runs state it: a bit in the high run is worth 2048, a
        // bit in the low run 1. The high run's 512 bits reach 1048576, enough for the largest
        // limit of 1000000.
        EXPECT_EQ(2048 * count_one_bits(img, 0xED00, 64) + count_one_bits(img, 0xEE00, 256), c.n);
    }
}

// Both ends of the range, 1 and 1000000, are accepted; the values next to them are refused, each
// with its own reason.
TEST(Board_Count_Limit, Range) {
    EXPECT_EQ(board::check_count_limit(0), board::Limit_Check::too_small);
    EXPECT_EQ(board::check_count_limit(-3), board::Limit_Check::too_small);
    EXPECT_EQ(board::check_count_limit(1), board::Limit_Check::ok);
    EXPECT_EQ(board::check_count_limit(1000000), board::Limit_Check::ok);
    EXPECT_EQ(board::check_count_limit(1000001), board::Limit_Check::too_large);
}

TEST(Board_Serial_Block, SplitAtTheBlockBoundary) {
    struct Case {
        std::int64_t A, len, S, first, second_start, second;
    };
    // The address given is the field's last byte, so the start is A + 1 - len. For 0x0103 and 8
    // that is 0x00FC: four bytes up to 0x00FF, then four from 0x0100, where the next 128-byte
    // block begins. A field inside one block has a second part of zeros.
    for (Case c : {Case{0x0080, 2, 0x007F, 1, 0x0080, 1}, Case{0x0081, 2, 0x0080, 2, 0, 0},
                   Case{0x0103, 8, 0x00FC, 4, 0x0100, 4}, Case{0xFFFF, 8, 0xFFF8, 8, 0, 0}}) {
        SCOPED_TRACE(c.A);
        auto f = board::split_serial_field(c.A, c.len);
        EXPECT_EQ(f.S, c.S);
        EXPECT_EQ(f.first_count, c.first);
        EXPECT_EQ(f.second_start, c.second_start);
        EXPECT_EQ(f.second_count, c.second);
    }
    Board_Image img = board::make_board_image();
    board::write_auto_increase_block(img, true, board::split_serial_field(0x0080, 2), 256, -1);
    // The increment 256 is not a byte: it stays 0; no format chosen gives FF.
    EXPECT_EQ(slice(img, 0xEC80, 11),
              (std::vector<std::uint8_t>{0x01, 0x00, 0x00, 0x7F, 0x01, 0x00, 0x00, 0x80, 0x01, 0x00, 0xFF}));
}

// Values go in with the high byte first, and the shorter value 300 = 0x012C must also overwrite
// the upper bytes left by the one before it.
TEST(Board_Serial_Block, NextValueAndAreas) {
    Board_Image img = board::make_board_image();
    board::write_next_value(img, 0x12345678);
    EXPECT_EQ(slice(img, 0xEC90, 4), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78}));
    board::write_next_value(img, 300);
    EXPECT_EQ(slice(img, 0xEC90, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0x2C}));
    board::mark_auto_increase_on(img);
    EXPECT_EQ(img[0xED3F], 0x00);
    EXPECT_EQ(slice(img, 0xED40, 0x20), std::vector<std::uint8_t>(0x20, 0xFF));
    EXPECT_EQ(img[0xED60], 0x00);
    EXPECT_EQ(slice(img, 0xF400, 0x200), std::vector<std::uint8_t>(0x200, 0xFF));
    EXPECT_EQ(img[0xF600], 0x00);
    // The count limit clears up to 0xF3FF only: the FF area stays once set.
    board::write_count_limit(img, 5);
    EXPECT_EQ(img[0xF400], 0xFF);
    // This area is inside the range the count limit clears, so the limit has to be written before
    // the auto-increment areas are marked; in the other order the mark here is lost.
    EXPECT_EQ(img[0xED40], 0x00);

    // The sum may reach 2147483648 but not pass it: start + 1000 x 1 gives exactly that number
    // here and one more in the next line. The start is passed as a double.
    EXPECT_FALSE(board::serial_overflow(2147483648.0 - 1000, 1000, 1));
    EXPECT_TRUE(board::serial_overflow(2147483648.0 - 999, 1000, 1));
}

// Block k of 128 program bytes has its CRC at 0xF000 + 2k. The 512 blocks cover 0x10000 program
// bytes and fill the table up to 0xF3FF; the last check shows that nothing runs past it.
TEST(Board_Block_Crc, BlankBuffers) {
    Board_Image img = board::make_board_image();
    std::vector<std::uint8_t> program(0x12001, 0xFF);
    // The second block alone is made different, so a table shifted by one entry, or a block start
    // off by one byte, gives wrong values.
    for (int i = 0; i < 128; ++i) program[0x80 + i] = 0x00;
    board::make_block_crc(img, program);
    EXPECT_EQ(slice(img, 0xF000, 4), (std::vector<std::uint8_t>{0xFE, 0x8F, 0xFE, 0xFB}));
    for (int k = 2; k < 512; ++k) {
        ASSERT_EQ(img[0xF000 + 2 * k], 0xFE) << k;
        ASSERT_EQ(img[0xF001 + 2 * k], 0x8F) << k;
    }
    EXPECT_EQ(img[0xF400], 0x00);
}

TEST(Board_Placement, AreasOfEachPlan) {
    std::vector<std::uint8_t> program(0x12001);
    // i * 7 alone would repeat after 256 bytes. Adding the high part of the index makes a copy
    // taken from the wrong page visible.
    for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    auto p = [&](int i) { return program[i]; };
    Board_Image img = board::make_board_image();
    board::place_code(img, program);
    // Lower area: image 0x4000.. = program 0..0xABFF; upper area image 0x2000.. = program 0xAC00..0xCBFF.
    EXPECT_EQ(img[0x4000], p(0));
    EXPECT_EQ(img[0x4001], p(1));
    EXPECT_EQ(img[0xEBFF], p(0xABFF));
    EXPECT_EQ(img[0xEC00], 0);
    EXPECT_EQ(img[0x2000], p(0xAC00));
    EXPECT_EQ(img[0x3FFF], p(0xCBFF));
    EXPECT_EQ(img[0x1FFF], 0);
    // Two-area boards: image 0x4000..0x8BFF := program 0xAC00..0xF7FF in the second stage.
    board::place_upper_area(img, program);
    EXPECT_EQ(img[0x4000], p(0xAC00));
    EXPECT_EQ(img[0x8BFF], p(0xF7FF));
    // The first byte past the second-stage copy still holds what place_code put there, 0x8C00 -
    // 0x4000 = 0x4C00, so place_upper_area has to run after place_code and replaces just part of
    // its result.
    EXPECT_EQ(img[0x8C00], p(0x4C00));
}

TEST(Board_Version, DecodingAndPlans) {
    EXPECT_EQ(board::board_version_text(0x14), "14");
    EXPECT_EQ(board::board_version_text(0x0F), "0F");
    EXPECT_EQ(board::board_version_text(0xA1), "A1");
    struct Case {
        const char* text;
        int number;
        bool second_area;
        std::int32_t last;
        bool second_stage;
    };
    // The number is read from the leading decimal digits, so 1A counts as 1 and 0F as 0. In these
    // rows the send end moves from 0xF3FF to 0xF7FF at 17. Versions 15, 17 and 20 need no second
    // stage, but a second area asks for one whatever the version.
    for (Case c : {Case{"14", 14, false, 0xF3FF, true}, Case{"15", 15, false, 0xF3FF, false},
                   Case{"16", 16, false, 0xF3FF, true}, Case{"17", 17, false, 0xF7FF, false},
                   Case{"20", 20, false, 0xF7FF, false}, Case{"1A", 1, false, 0xF3FF, true},
                   Case{"0F", 0, false, 0xF3FF, true}, Case{"0", 0, false, 0xF3FF, true},
                   Case{"15", 15, true, 0xF3FF, true}, Case{"17", 17, true, 0xF7FF, true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(board::board_version_number(c.text), c.number);
        auto plan = board::transfer_plan(c.text, c.second_area);
        EXPECT_EQ(plan.first_stage_last, c.last);
        EXPECT_EQ(plan.second_stage, c.second_stage);
    }
}

}  // namespace
