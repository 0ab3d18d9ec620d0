// Data packets, read frames, the cut of a range and the reply fields, against bytes worked out by hand.
#include "board/board_frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/board_help.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the bytes sent to the board, the fields taken from its replies and the help pages, with
// expected values written out in full. An address range goes through range_pieces, which cuts it
// and marks the last piece, then piece_packets, which splits a piece into addresses and counts,
// the same two values data_packet takes to build a frame from an array indexed by address. Replies
// are read only as far as their stated length.
TEST(Board_Frames, DataPacket) {
    Bytes array(0x10001, 0);
    array[0x4100] = 0x11;
    array[0x4101] = 0x22;
    array[0x4102] = 0x33;
    // L = 3 + 13 = 0x10; CRC over the 13 bytes from 6A: 97 8E.
    EXPECT_EQ(board::data_packet(array, 0x4100, 3, true),
              (Bytes{0x46, 0xB9, 0x6A, 0x00, 0x10, 0x30, 0x00, 0x00, 0x41, 0x00, 0x00, 0x03, 0x11, 0x22, 0x33,
                     0x97, 0x8E, 0x16}));
    // The highest full page: 0xFF80 + 128 reaches exactly 0x10000. The length 0x8D is 128 + 13,
    // and the two leading bytes outside it make 143. With the flag false the sixth byte is 00
    // instead of 30.
    auto full = board::data_packet(array, 0xFF80, 128, false);
    ASSERT_EQ(full.size(), 143u);
    EXPECT_EQ((Bytes{full.begin(), full.begin() + 12}),
              (Bytes{0x46, 0xB9, 0x6A, 0x00, 0x8D, 0x00, 0x00, 0x00, 0xFF, 0x80, 0x00, 0x80}));
    EXPECT_EQ(full.back(), 0x16);
}

TEST(Board_Frames, ReadFrame) {
    // The length 9 counts from 6A to the closing 16, so the frame has 11 bytes in all. The address
    // goes high byte first.
    EXPECT_EQ(board::read_frame(0xFF80),
              (Bytes{0x46, 0xB9, 0x6A, 0x00, 0x09, 0x53, 0xFF, 0x80, 0xBA, 0xCC, 0x16}));
}

TEST(Board_Frames, RangePieces) {
    struct Case {
        std::int32_t first, last;
        // Pieces before the last one, which is counted apart. 0x4000 to 0xF3FF is 0xB400 bytes, or
        // 90 times 512: 89 pieces and a last one from 0xF200.
        std::size_t full;
        std::int32_t last_start;
    };
    for (Case c : {Case{0x4000, 0xF3FF, 89, 0xF200}, Case{0x4000, 0xF7FF, 91, 0xF600},
                   Case{0x2000, 0x3FFF, 15, 0x3E00}, Case{0x4000, 0x8BFF, 37, 0x8A00},
                   Case{0x0000, 0xFFFF, 127, 0xFE00}}) {
        SCOPED_TRACE(c.first);
        auto pieces = board::range_pieces(c.first, c.last);
        ASSERT_EQ(pieces.size(), c.full + 1);
        EXPECT_EQ(pieces[0].first, c.first);
        EXPECT_EQ(pieces[c.full - 1].last, c.last_start - 1);
        EXPECT_TRUE(pieces.back().last_part);
        EXPECT_EQ(pieces.back().first, c.last_start);
        EXPECT_EQ(pieces.back().last, c.last);
    }
    // 360 packets for 0x4000..0xF3FF, addresses 0x4000, 0x4080, ...
    std::vector<std::int32_t> addresses;
    // Four packets of 128 fill a piece of 512, so 90 pieces give 360 and the addresses run on
    // without a gap across the cuts.
    for (auto& p : board::range_pieces(0x4000, 0xF3FF))
        for (auto& s : board::piece_packets(p, 128)) {
            EXPECT_EQ(s.n, 128);
            addresses.push_back(s.address);
        }
    ASSERT_EQ(addresses.size(), 360u);
    for (std::size_t i = 0; i < addresses.size(); ++i)
        ASSERT_EQ(addresses[i], 0x4000 + 128 * (std::int32_t)i);
    // A short tail packet.
    auto tail = board::piece_packets({0x100, 0x1C4, true}, 128);
    // 0x100 to 0x1C4 includes both ends: 197 bytes, so 128 and then 69, which is 0x45.
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[1].address, 0x180);
    EXPECT_EQ(tail[1].n, 0x45);
}

TEST(Board_Frames, KbyteCaption) {
    // Three decimals, and no zero before the point for a value below 1.
    EXPECT_EQ(board::kbyte_caption(0.5), ".500K");
    EXPECT_EQ(board::kbyte_caption(45.0), "45.000K");
    EXPECT_EQ(board::kbyte_caption(64.0), "64.000K");
    EXPECT_EQ(board::kbyte_caption(19.5), "19.500K");
}

TEST(Board_Frames, ReplyFieldsOnlyWhereTheLengthReaches) {
    // 68 00 09 0E 01 3C c c 16: second area, 60 KB.
    Bytes cap = {0x68, 0x00, 0x09, 0x0E, 0x01, 0x3C, 0, 0, 0x16};
    auto c = board::capacity_from_reply(cap, 9);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->capacity, 60 * 1024);
    EXPECT_TRUE(c->second_area);
    // The length is 8 and 3C lies just behind the end byte, where a reader that trusted the
    // buffer's size would take it for the capacity.
    Bytes short_cap = {0x68, 0x00, 0x08, 0x0E, 0x01, 0, 0, 0x16, 0x3C};
    EXPECT_FALSE(board::capacity_from_reply(short_cap, 8));
    Bytes ver = {0x68, 0x00, 0x08, 0x0C, 0x14, 0, 0, 0x16};
    EXPECT_EQ(board::version_from_reply(ver, 8), 0x14);
    Bytes no_ver = {0x68, 0x00, 0x07, 0x0C, 0, 0, 0x16, 0x14};
    EXPECT_FALSE(board::version_from_reply(no_ver, 7));

    Bytes page(137, 0);
    page[0] = 0x68;
    page[1] = 0x00;
    page[2] = 0x89;
    page[3] = 0x53;
    page[4] = 0xEE;  // bytes 4 and 5 are not read
    // Bytes 6 to 133 hold 1 to 128, so a copy shifted by one place would show at the front or the
    // back.
    for (int i = 0; i < 128; ++i) page[6 + i] = static_cast<std::uint8_t>(i + 1);
    page[136] = 0x16;
    auto data = board::page_from_reply(page, 137);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->front(), 1);
    EXPECT_EQ(data->back(), 128);
    Bytes wrong = page;
    wrong[3] = 0x80;
    EXPECT_FALSE(board::page_from_reply(wrong, 137));
    Bytes longer = page;
    // One byte more than 0x89 is refused even though the data is in place: the length must match
    // exactly.
    longer[2] = 0x8A;
    longer.push_back(0x16);
    EXPECT_FALSE(board::page_from_reply(longer, 138));
}

TEST(Board_Help, ThreePagesVerbatim) {
    const auto& pages = board::help_pages();
    EXPECT_EQ(pages[0].title, "脱机下载板下载帮助, 第一页，共三页");
    EXPECT_EQ(pages[1].title, "脱机下载板下载帮助, 第二页，共三页");
    EXPECT_EQ(pages[2].title, "脱机下载板下载帮助-发光二极管显示, 第三页，共三页");
    ASSERT_EQ(pages[0].lines.size(), 17u);
    ASSERT_EQ(pages[1].lines.size(), 11u);
    ASSERT_EQ(pages[2].lines.size(), 14u);
    EXPECT_EQ(pages[0].lines[0],
              "1  功能: 脱机下载板可脱离计算机进行下载工作 , 用于批量生产或现场升级应用程序。使用时");
    EXPECT_EQ(pages[0].lines[12], "2.7 点击右下方卡片“脱机下载”，输入脱机下载板下载数限量(1～1000000)。");
    EXPECT_EQ(pages[0].lines[15], "");
    EXPECT_EQ(pages[0].lines[16], std::string(41, ' ') + "按确定继续");
    EXPECT_EQ(pages[1].lines[6], "");
    EXPECT_EQ(pages[1].lines[7], "4  脱机下载过程中 LED 显示");
    EXPECT_EQ(pages[1].lines[9], "");
    EXPECT_EQ(pages[1].lines[10], std::string(33, ' ') + "按确定继续");
    EXPECT_EQ(pages[2].lines[4],
              "下载成功                           * @ @ @ @ @ *     中间5个灯长亮，两端的灯闪烁");
    EXPECT_EQ(pages[2].lines[13], "单片机型号不符                     @                 长亮不闪烁");
    // rfind with start 0 can match only at the beginning, so this is a prefix test; it also shows
    // that lines are joined with CR LF.
    EXPECT_EQ(board::help_text(pages[1]).rfind("3   脱机下载\r\n3.1 JP1", 0), 0u);
}

// Columns of the LED marks when a CJK character is two columns wide, as in the monospaced face the
// pages are shown in.
std::vector<int> mark_columns(const std::string& line) {
    std::vector<int> cols;
    int col = 0;
    for (std::size_t i = 0; i < line.size();) {
        auto c = static_cast<unsigned char>(line[i]);
        // The lead byte gives the length of a UTF-8 character, and stepping by it keeps i on lead
        // bytes. Seven CJK characters and 21 spaces put a mark at column 14 + 21 = 35.
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (line[i] == '*' || line[i] == '@') cols.push_back(col);
        col += len >= 3 ? 2 : 1;
        i += len;
    }
    return cols;
}

TEST(Board_Help, LedRowsLineUp) {
    const auto& lines = board::help_pages()[2].lines;
    // Seven LEDs, two columns apart. The rows compared with this list show a mark in every place.
    const std::vector<int> all = {35, 37, 39, 41, 43, 45, 47};
    EXPECT_EQ(mark_columns(lines[0]), (std::vector<int>{35, 47}));
    EXPECT_EQ(mark_columns(lines[3]), (std::vector<int>{39, 41}));
    EXPECT_EQ(mark_columns(lines[4]), all);
    EXPECT_EQ(mark_columns(lines[6]), all);
    // Each error state lights one LED of its own, from the right-hand end leftwards.
    for (int i = 7; i < 14; ++i) EXPECT_EQ(mark_columns(lines[i]), (std::vector<int>{47 - 2 * (i - 7)})) << i;
}

}  // namespace
