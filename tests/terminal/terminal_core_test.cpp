/*
 * Checks the terminal's logic by direct calls, with no window, port or clock. Text goes through
 * the hex and period parsers; bytes go through Debug_Receiver, whose accepted frames have the
 * layout the show functions turn into rows; the last test checks the monitor image. frame() and
 * on_line() build what a target would send, feed_all() hands it over in chosen chunks, and
 * list_of() makes a view ready to be filled. Each receiver test makes its own receiver, because an
 * unfinished or refused frame stays in it and affects later feeds.
 */
#include "terminal/terminal_core.h"

#include <gtest/gtest.h>

#include <numeric>

namespace terminal {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Digits are taken in pairs within a token, and a digit left over at its end makes a byte of its
// own: ABC DEF gives AB 0C DE 0F, not AB CD EF.
TEST(Hex_Send, tokens) {
    struct Case {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"12 34 AB CD FF", {0x12, 0x34, 0xAB, 0xCD, 0xFF}},
        {"1234", {0x12, 0x34}},
        {"1 2", {0x01, 0x02}},
        {"ABC DEF", {0xAB, 0x0C, 0xDE, 0x0F}},
        {"ABC", {0xAB, 0x0C}},
        {"a5", {0xA5}},
        {"  7   8  ", {0x07, 0x08}},
        {"F", {0x0F}},
        {"", {}},
    };
    for (auto& c : cases) EXPECT_EQ(hex_tokens(c.text), c.bytes) << c.text;
}

// Positions start at 1 and count characters, not bytes: in "12 3G 45" the G is the fifth, and a
// Chinese character counts as one. Carriage returns and tabs are faults, unlike blanks.
TEST(Hex_Send, faults_name_the_first_wrong_character_counting_blanks) {
    struct Case {
        const char* text;
        int position;  // 0: no fault
        const char* character;
    } cases[] = {
        {"12 34 ab cd FF", 0, ""}, {"12 3G 45", 5, "G"},  {"12\r\n34", 3, "\r"},
        {"1\t2", 2, "\t"},         {"12 中 34", 4, "中"}, {"0x12", 2, "x"},
    };
    for (auto& c : cases) {
        // The outer blanks are removed first, so positions are counted from the first character
        // that is not a blank.
        auto f = check_hex_text(trim_blanks(c.text));
        if (c.position == 0) {
            EXPECT_FALSE(f) << c.text;
            continue;
        }
        ASSERT_TRUE(f) << c.text;
        EXPECT_EQ(f->position, c.position) << c.text;
        EXPECT_EQ(f->character, c.character) << c.text;
    }
    EXPECT_EQ(hex_fault_prompt({5, "G"}),
              "           第 5 个字符有误: G  (计数包括空格数)\r\n\r\n"
              "请输入 HEX 格式数据: 0-9, A-F, a-f, 每 2 个字符之间隔 1 个空格，\r\n\r\n"
              "                如果自动发送已打开将会被关闭。");
}

// The number is read from the front of the text and 0 stands for none. The interval is rounded and
// held to 0..65535: 1.6 gives 2, 0.4 gives 0, 70000 gives 65535 and -5 gives 0.
TEST(Hex_Send, period_boxes) {
    struct Case {
        const char* text;
        double number;
        int interval;
    } cases[] = {
        {"1000", 1000, 1000},    {"  250ms", 250, 250}, {"0.4", 0.4, 0},         {"", 0, 0},
        {"abc", 0, 0},           {"1.6", 1.6, 2},       {"70000", 70000, 65535}, {"-5", -5, 0},
        {"65535", 65535, 65535},
    };
    for (auto& c : cases) {
        EXPECT_DOUBLE_EQ(leading_number(c.text), c.number) << c.text;
        EXPECT_EQ(period_interval(c.text), c.interval) << c.text;
    }
}

TEST(Receive_Display, cut_keeps_the_last_30720_characters_above_65000) {
    // Exactly 65000 characters are still allowed; the two added below make 65002 and bring the
    // cut.
    std::string at_limit(65000, 'a');
    EXPECT_EQ(cut_receive_text(at_limit), at_limit);
    std::string over = std::string(65000, 'a') + "\r\n";
    std::string cut = cut_receive_text(over);
    EXPECT_EQ(cut.size(), 30720u);
    EXPECT_EQ(cut.substr(cut.size() - 2), "\r\n");
    // Chinese characters count one each and are never split.
    std::string wide;
    // 66000 characters in 132000 bytes. The cut drops the first 35280, an even number, so what is
    // kept starts with the Chinese character of a pair.
    for (int i = 0; i < 33000; ++i) wide += "中a";
    cut = cut_receive_text(wide);
    EXPECT_EQ(text_length(cut), 30720u);
    EXPECT_EQ(cut.substr(0, 3), "中");
    EXPECT_EQ(hex_display(Bytes{0x41, 0x0A, 0x00}), "41 0A 00 ");
}

TEST(Receive_Display, help_text_has_42_lines) {
    ASSERT_EQ(help_lines().size(), 42u);
    EXPECT_EQ(help_lines()[0], "    串口调试助手使用说明");
}

// A debug frame from its AA byte: header registers, data, sum.
Bytes frame(std::uint8_t type, std::uint16_t address, const Bytes& data, std::uint8_t psw = 0,
            std::uint8_t acc = 0, std::uint8_t sp = 7, std::uint8_t r1 = 0, std::uint8_t r0 = 0) {
    // The length covers the whole frame from AA to the sum: 16 header bytes, the data and the sum
    // byte. One data byte gives 18, sent as 00 12.
    std::size_t L = 17 + data.size();
    Bytes f = {0xAA,
               static_cast<std::uint8_t>(L >> 8),
               static_cast<std::uint8_t>(L),
               type,
               0,
               static_cast<std::uint8_t>(address >> 8),
               static_cast<std::uint8_t>(address),
               psw,
               acc,
               0x11,
               0x22,
               0x33,
               0x44,
               sp,
               r1,
               r0};
    f.insert(f.end(), data.begin(), data.end());
    // The sum runs from AA to the last data byte and is cut to 8 bits; it is worked out before
    // push_back adds it to the frame.
    f.push_back(static_cast<std::uint8_t>(std::accumulate(f.begin(), f.end(), 0u)));
    return f;
}

// The sync pair stands outside the frame: neither the length nor the sum includes it.
Bytes on_line(const Bytes& f) {
    Bytes b = {0xA5, 0x5A};
    b.insert(b.end(), f.begin(), f.end());
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

using Outcome = Debug_Receiver::Outcome;

// Feeds the chunks as separate receive events; counts accepted frames.
struct Fed {
    int accepted = 0;
    Outcome last = Outcome::need_more;
    bool sync_in_last = false;
};
Fed feed_all(Debug_Receiver& rx, const std::vector<Bytes>& chunks) {
    Fed f;
    for (auto& c : chunks) {
        auto r = rx.feed(c);
        if (r.outcome == Outcome::accepted) ++f.accepted;
        f.last = r.outcome;
        f.sync_in_last = r.sync_seen;
    }
    return f;
}

// The line is 24 bytes: 4 of text, the sync pair and an 18-byte frame. The text holds a lone A5,
// which must not be taken for the start of a pair.
TEST(Debug_Receiver, a_frame_is_found_in_every_split) {
    Bytes text = {'h', 'i', 0xA5, '!'};
    Bytes f = frame(0, 0xE0, {0x15});
    Bytes line = cat({text, on_line(f)});
    for (std::size_t cut1 = 1; cut1 < line.size(); ++cut1) {
        // cut2 starts equal to cut1, so an empty receive event is among the cases.
        for (std::size_t cut2 = cut1; cut2 <= line.size(); cut2 += 5) {
            Debug_Receiver rx;
            std::vector<Bytes> chunks = {Bytes(line.begin(), line.begin() + cut1),
                                         Bytes(line.begin() + cut1, line.begin() + cut2)};
            if (cut2 < line.size()) chunks.push_back(Bytes(line.begin() + cut2, line.end()));
            auto fed = feed_all(rx, chunks);
            SCOPED_TRACE(testing::Message() << cut1 << "/" << cut2);
            EXPECT_EQ(fed.accepted, 1);
            EXPECT_EQ(rx.frame(), f);
            EXPECT_EQ(rx.debug_receive_total, static_cast<int>(line.size()));
            // The raw bytes stay available for the receive display after the frame is accepted,
            // text and sync pair included.
            EXPECT_EQ(rx.take(10000), line);
            // After a frame the receiver hunts for the next sync pair, with nothing left
            // collected.
            EXPECT_FALSE(rx.header_46_seen);
            EXPECT_EQ(rx.receive_count, 0);
        }
    }
}

// The pair may be split between chunks or follow a stray A5, so the hunt has to remember the last
// bytes between feeds and fall back to a new A5 when a pair breaks. In the broken case the next
// chunk begins with AA, but the 00 before it has ended the pair.
TEST(Debug_Receiver, sync_pairs_and_broken_headers) {
    Bytes f = frame(1, 0, Bytes(256, 0x5A));
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        int accepted;
    } cases[] = {
        {"A5 A5 5A AA: the second A5 starts it", {cat({{0xA5}, on_line(f)})}, 1},
        {"A5 5A A5 5A AA: the second pair starts it", {cat({{0xA5, 0x5A}, on_line(f)})}, 1},
        {"chunk ending in A5 A5, then 5A AA", {{0x41, 0xA5, 0xA5}, cat({{0x5A}, f})}, 1},
        {"chunk ending in A5 5A, then AA", {{0xA5, 0x5A}, f}, 1},
        {"A5 5A then not AA", {{0xA5, 0x5A, 0x00}, f}, 0},
        {"plain text", {{'a', 'b', 0x5A, 0xAA}}, 0},
    };
    for (auto& c : cases) {
        Debug_Receiver rx;
        EXPECT_EQ(feed_all(rx, c.chunks).accepted, c.accepted) << c.name;
    }
}

TEST(Debug_Receiver, only_the_first_of_two_frames_in_one_chunk) {
    Debug_Receiver rx;
    Bytes a = frame(0, 0x80, {1, 2, 3});
    Bytes b = frame(2, 0, {9, 9});
    auto r = rx.feed(cat({on_line(a), on_line(b)}));
    EXPECT_EQ(r.outcome, Outcome::accepted);
    EXPECT_EQ(rx.frame(), a);
    // the rest of the chunk is not scanned: the receiver is hunting again
    EXPECT_FALSE(rx.header_46_seen);
    // Both frames and their two sync pairs are stored for display, 20 + 19 + 4 = 43 bytes,
    // although the second frame was not examined.
    EXPECT_EQ(rx.pending(), static_cast<int>(a.size() + b.size() + 4));
}

TEST(Debug_Receiver, bad_sum_stays_pending_and_swallows_later_bytes) {
    Debug_Receiver rx;
    Bytes f = frame(0, 0x80, {1, 2, 3});
    // Changing one bit of the sum byte leaves the length right, so the frame is complete when it
    // is refused.
    f.back() ^= 1;
    auto r = rx.feed(on_line(f));
    EXPECT_EQ(r.outcome, Outcome::rejected);
    EXPECT_TRUE(r.sync_seen);
    int count = rx.receive_count;
    // a good frame that follows is appended to the bad one
    r = rx.feed(on_line(frame(0, 0x80, {1})));
    EXPECT_EQ(r.outcome, Outcome::rejected);
    EXPECT_GT(rx.receive_count, count);
    // Until this call the refused frame stays collected and later bytes are added to it. In the
    // window the re-send time-out makes the receiver usable again.
    rx.reset_frame();
    EXPECT_EQ(rx.feed(on_line(frame(0, 0x80, {1}))).outcome, Outcome::accepted);
}

TEST(Debug_Receiver, the_1099_byte_limit) {
    // 1082 data bytes and the 17 others make the largest frame that is taken.
    Bytes biggest = frame(2, 0, Bytes(1099 - 17, 0x33));
    ASSERT_EQ(biggest.size(), 1099u);
    {
        Debug_Receiver rx;
        EXPECT_EQ(rx.feed(on_line(biggest)).outcome, Outcome::accepted);
    }
    {
        Debug_Receiver rx;
        // The byte after the frame arrives in the same chunk and counts towards the limit, so 1100
        // collected bytes drop a frame that was complete and correct.
        auto r = rx.feed(cat({on_line(biggest), {0x00}}));
        EXPECT_EQ(r.outcome, Outcome::dropped);
        EXPECT_TRUE(r.sync_seen);  // the re-send time-out still runs
        EXPECT_EQ(rx.receive_count, 0);
        EXPECT_FALSE(rx.header_46_seen);
    }
    {
        // in two reads: the second pushes the collected frame past the limit
        Debug_Receiver rx;
        Bytes line = cat({on_line(biggest), {0x00}});
        // The first 600 bytes hold the sync pair and 598 bytes of the frame; the other 502 bring
        // it to 1100.
        EXPECT_EQ(rx.feed(Bytes(line.begin(), line.begin() + 600)).outcome, Outcome::need_more);
        EXPECT_EQ(rx.feed(Bytes(line.begin() + 600, line.end())).outcome, Outcome::dropped);
    }
}

TEST(Debug_Receiver, ring_full_counts_and_scans_but_does_not_store) {
    Debug_Receiver rx;
    // One slot stays unused, so the ring is full at ring_slots - 1 bytes; the filler stops three
    // short of that.
    Bytes filler(ring_slots - 1 - 3, 'x');
    rx.feed(filler);
    rx.feed(Bytes{'a', 'b', 'c'});
    EXPECT_TRUE(rx.ring_full());
    EXPECT_EQ(rx.pending(), ring_slots - 1);
    Bytes f = frame(0, 0xE0, {0x15});
    // The frame is found while none of its bytes fit into the ring, so the scan works on the
    // incoming chunk and not on what was stored.
    EXPECT_EQ(rx.feed(on_line(f)).outcome, Outcome::accepted);
    EXPECT_EQ(rx.pending(), ring_slots - 1);
    EXPECT_EQ(rx.debug_receive_total, static_cast<int>(ring_slots - 1 + on_line(f).size()));
    // drained, the ring wraps and takes bytes again
    EXPECT_EQ(rx.take(ring_slots).size(), static_cast<std::size_t>(ring_slots - 1));
    rx.feed(Bytes{'y', 'z'});
    EXPECT_EQ(rx.take(10), (Bytes{'y', 'z'}));
    // The fill left the write index at the last slot: y goes there, z goes to slot 0, and the next
    // write is to slot 1.
    EXPECT_EQ(rx.debug_write_index, 1);
}

// The fourth byte is the low byte of AA plus the letter: AA + 50 = FA for P.
TEST(Debug_Receiver, command_frames) {
    EXPECT_EQ(debug_command_frame('P'), (Bytes{0xFE, 0xAA, 0x50, 0xFA}));
    EXPECT_EQ(debug_command_frame('R'), (Bytes{0xFE, 0xAA, 0x52, 0xFC}));
    EXPECT_EQ(debug_command_frame('T'), (Bytes{0xFE, 0xAA, 0x54, 0xFE}));
}

View_Rows list_of(std::vector<std::string> rows) {
    View_Rows l{std::move(rows), {}};
    // The flags are sized from l.rows, since the parameter has been moved from, and begin with no
    // row selected.
    l.selected.assign(l.rows.size(), false);
    return l;
}

TEST(Debug_Views, register_rows) {
    auto l = list_of(SFR_rows(2));
    ASSERT_EQ(l.rows.size(), 41u);
    EXPECT_EQ(SFR_rows(3).size(), 52u);
    EXPECT_EQ(SFR_rows(4).size(), 67u);
    EXPECT_TRUE(SFR_rows(0).empty());
    // The frame A5 5A AA 00 12 00 00 00 E0 00 15 00 00 00 00 07 00 00 15 CD.
    Bytes f = {0xAA, 0x00, 0x12, 0x00, 0x00, 0x00, 0xE0, 0x00, 0x15,
               0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x15, 0xCD};
    // Registers come from two places, the data at its address and the fixed header fields. SP and
    // PSW are filled from the header although the data covers E0 alone; B is in neither and stays
    // blank.
    show_SFR(l, f);
    EXPECT_EQ(l.rows[0], "E0H  ACC         15H   21");
    EXPECT_EQ(l.rows[2], "81H  SP          07H    7");
    EXPECT_TRUE(l.selected[0]);
    EXPECT_EQ(l.rows[1], "F0H  B");  // not reported
    EXPECT_FALSE(l.selected[1]);
    EXPECT_EQ(l.rows[5], "D0H  PSW         00H    0");
    // the same frame again: rewritten, nothing selected
    show_SFR(l, f);
    EXPECT_EQ(l.rows[0], "E0H  ACC         15H   21");
    EXPECT_FALSE(l.selected[0]);
}

TEST(Debug_Views, register_data_and_header_override) {
    auto l = list_of(SFR_rows(4));
    Bytes data(16);
    std::iota(data.begin(), data.end(), 0xA0);  // 80..8F get A0..AF
    // The data gives SP at 81 the value A1, but the header says 03 and wins. TCON likewise shows
    // the 11 that frame() puts in the header, not A8.
    Bytes f = frame(0, 0x80, data, 0x01, 0x02, 0x03);
    show_SFR(l, f);
    auto row = [&](const char* label) {
        for (auto& r : l.rows)
            if (r.rfind(label, 0) == 0) return r;
        return std::string();
    };
    EXPECT_EQ(row("80H  P0"), "80H  P0          A0H  160");
    EXPECT_EQ(row("8CH  TH0"), "8CH  TH0         ACH  172");
    EXPECT_EQ(row("81H  SP"), "81H  SP          03H    3");  // header over data
    EXPECT_EQ(row("88H  TCON"), "88H  TCON        11H   17");
    // The data ends at 8F, so 90 would fall on the sum byte; the row must stay blank.
    EXPECT_EQ(row("90H  P1"), "90H  P1");  // the sum byte is not a register
    // data running past FF is not shown and not read past the frame
    auto l2 = list_of(SFR_rows(2));
    // Starting at FE, the data has room for two of its four bytes before the register space ends.
    show_SFR(l2, frame(0, 0xFE, {1, 2, 3, 4}));
    EXPECT_EQ(l2.rows[1], "F0H  B");
    // a frame shorter than its header changes nothing
    auto l3 = list_of(SFR_rows(2));
    show_SFR(l3, Bytes{0xAA, 0x00, 0x05, 0x00, 0x5F});
    EXPECT_EQ(l3.rows, SFR_rows(2));
}

TEST(Debug_Views, RAM_XRAM_and_EEPROM_rows) {
    auto ram = list_of(RAM_rows());
    ASSERT_EQ(ram.rows.size(), 32u);
    EXPECT_EQ(ram.rows[31], "F8H ");
    Bytes data(256, 0x00);
    data[0] = 0x11;
    data[1] = 0x22;
    data[255] = 0xFF;
    // The last two arguments are R1 = 44 and R0 = 33. The first row shows them as 33 44, replacing
    // the data bytes 11 22.
    show_RAM(ram, frame(1, 0, data, 0, 0, 7, 0x44, 0x33));
    EXPECT_EQ(ram.rows[0], "00H  33 44 00 00 00 00 00 00");
    EXPECT_EQ(ram.rows[31], "F8H  00 00 00 00 00 00 00 FF");

    auto x = list_of(XRAM_rows());
    ASSERT_EQ(x.rows.size(), 128u);
    Bytes d20(20);
    std::iota(d20.begin(), d20.end(), 1);
    // The rows are numbered from 0000 whatever address the frame carries. 20 bytes fill two rows
    // and half of a third.
    show_XRAM(x, frame(2, 0x1234, d20));
    EXPECT_EQ(x.rows[0], "0000 01 02 03 04 05 06 07 08");
    EXPECT_EQ(x.rows[2], "0010 11 12 13 14            ");
    EXPECT_EQ(x.rows[3], "0018 ");
    // A part row is padded to full width, 5 characters of address and 8 cells with 7 blanks
    // between them, 5 + 16 + 7 = 28, while a row without data stays short.
    EXPECT_EQ(x.rows[2].size(), 28u);

    View_Rows e;
    show_EEPROM(e, frame(3, 0x0234, Bytes(512, 0xEE)));
    ASSERT_EQ(e.rows.size(), 64u);
    EXPECT_EQ(e.rows[0], "0200 EE EE EE EE EE EE EE EE");
    EXPECT_EQ(e.rows[63].substr(0, 5), "03F8 ");
    // The view is aligned down to 512 bytes: 03FF still belongs to the block at 0200, and 0400
    // starts the next.
    show_EEPROM(e, frame(3, 0x03FF, Bytes(512, 0x01)));
    EXPECT_EQ(e.rows[0], "0200 01 01 01 01 01 01 01 01");
    show_EEPROM(e, frame(3, 0x0400, {0x77}));
    EXPECT_EQ(e.rows[0], "0400 77                     ");
    EXPECT_EQ(e.rows[1], "0408 ");
    std::int32_t start = 0x05FF;
    // The start address is passed by reference and comes back aligned: 05FF becomes 0400.
    EXPECT_EQ(EEPROM_rows(start)[0], "0400 ");
    EXPECT_EQ(start, 0x0400);
}

Bytes pattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

// The layout, in order: a jump at 0, the common part at 2000, patches from 2180, the model part at
// 2300, and more patches after it up to 335F. Both inputs are longer than used, so the lengths 384
// and 4096 are checked as limits.
TEST(Soft_ICE_Image, layout_in_both_variants) {
    Bytes common = pattern(400, 3);  // longer than used: the tail stays out of the image
    Bytes model = pattern(5000, 9);
    for (bool first : {true, false}) {
        SCOPED_TRACE(first);
        Bytes img = soft_ICE_image(common, model, first, 0x12001);
        ASSERT_EQ(img.size(), 0x12001u);
        EXPECT_EQ(img[0], 0x02);
        EXPECT_EQ(img[1], 0x22);
        EXPECT_EQ(img[2], 0x00);
        // The gap between the jump and the common part must read as erased flash.
        for (std::size_t a = 3; a < 0x2000; ++a) ASSERT_EQ(img[a], 0xFF) << a;
        EXPECT_TRUE(std::equal(common.begin(), common.begin() + 384, img.begin() + 0x2000));
        // The model part ends at 32FF, so the patches checked at 334C to 335F lie behind it.
        EXPECT_TRUE(std::equal(model.begin(), model.begin() + 4096, img.begin() + 0x2300));
        for (std::size_t a = 0x22F0; a < 0x2300; ++a) ASSERT_EQ(img[a], 0xFF) << a;
        for (std::size_t a = 0x3360; a <= 0x3400; ++a) ASSERT_EQ(img[a], 0xFF) << a;
        // FF reaches up to and including 3400; from 3401 to the end of the image the bytes are 00.
        for (std::size_t a = 0x3401; a < img.size(); ++a) ASSERT_EQ(img[a], 0x00) << a;
        // the jump lands on the patch line at 2200
        if (first) {
            EXPECT_EQ((Bytes(img.begin() + 0x2180, img.begin() + 0x2184)), (Bytes{0x43, 0xB1, 0x40, 0x75}));
            EXPECT_EQ((Bytes(img.begin() + 0x2200, img.begin() + 0x2203)), (Bytes{0x78, 0x7F, 0xE4}));
            EXPECT_EQ(img[0x335F], 0xFF);
            EXPECT_EQ(img[0x334C], 0x80);
        } else {
            EXPECT_EQ((Bytes(img.begin() + 0x2180, img.begin() + 0x2184)), (Bytes{0x53, 0xB1, 0xFC, 0x43}));
            EXPECT_EQ((Bytes(img.begin() + 0x2200, img.begin() + 0x2203)), (Bytes{0x53, 0xB1, 0xFC}));
            EXPECT_EQ(img[0x3350], 0xFE);
        }
        EXPECT_EQ(img[0x22EF], 0xFF);
    }
    // The same two inputs must give different images, so the choice of variant really reaches the
    // patches.
    EXPECT_NE(soft_ICE_image(common, model, true, 0x12001), soft_ICE_image(common, model, false, 0x12001));
}

}  // namespace
}  // namespace terminal
