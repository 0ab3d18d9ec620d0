/*
 * Checks the reading chain from the bottom up: text is split into items, items are turned into
 * record bytes, and records are stored in an image with a checksum, a highest address and a count
 * of data bytes. The choice between HEX and binary, the binary reader, the offset box and the
 * rounding rule are tested beside it. The reader tests share a fixture that supplies the image and
 * answers the reader's questions. Its image, list of bad records and question counter carry over
 * from one read to the next within a test.
 */
#include "image/hex_reader.h"

#include <gtest/gtest.h>

#include <numeric>

#include "image/file_buffer.h"
#include "test_support.h"

using namespace image;
using image_test::bytes_of;
using image_test::record;

namespace {

// The bytes stay in a named local while the items are walked, and each view is copied into a
// string before the function returns, so no result refers to the local.
std::vector<std::string> items_of(const std::string& text) {
    auto file = bytes_of(text);
    Text_Items items(file);
    std::vector<std::string> out;
    std::string_view item;
    while (items.next(item)) out.emplace_back(item);
    return out;
}

// A line end closes an item, so a lone line end gives one empty item while an empty text gives
// none. Blanks around an item are dropped, and a comma inside quotes does not split.
TEST(Text_Items, split_at_line_ends_and_commas) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"  x , y", {"x", "y"}},
        {"\"q,r\" ,z", {"q,r", "z"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {":0011  \t\r\n", {":0011"}},
        // One byte order mark at the very start is skipped, no other.
        {"\xEF\xBB\xBF:a\r\nb", {":a", "b"}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF:a", {"\xEF\xBB\xBF:a"}},
        {"a\r\n\xEF\xBB\xBF:b", {"a", "\xEF\xBB\xBF:b"}},
        {"\xEF\xBB", {"\xEF\xBB"}},
    };
    for (const auto& c : cases) EXPECT_EQ(items_of(c.text), c.items) << c.text;
}

// Two digits make a byte, and a half count is rounded to the even neighbour: 3 digits give 2 bytes
// with the last digit alone as 0x03, while 5 digits give 2 bytes and the last digit is dropped. A
// pair is read up to its first non-hex character, so 1G is 1 and G1 is 0.
TEST(Hex_Records, bytes_follow_the_text_length_and_stop_at_non_hex) {
    struct Case {
        std::string text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"0300300002337A1E", {0x03, 0x00, 0x30, 0x00, 0x02, 0x33, 0x7A, 0x1E}},
        {"0300300002337a1e", {0x03, 0x00, 0x30, 0x00, 0x02, 0x33, 0x7A, 0x1E}},
        {"123", {0x12, 0x03}},                  // 1.5 rounds to 2
        {"12345", {0x12, 0x34}},                // 2.5 rounds to 2
        {"1234567", {0x12, 0x34, 0x56, 0x07}},  // 3.5 rounds to 4
        {"1G", {0x01}},
        {"G1", {0x00}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(record_bytes(c.text), c.bytes) << c.text;
    // The bytes of a good record add up to 0 modulo 256: 03+00+30+00+02+33+7A is 0xE2, and the
    // check byte 1E makes 0x100. With 1F the sum is 0x101.
    EXPECT_TRUE(record_check_ok(record_bytes("0300300002337A1E")));
    EXPECT_FALSE(record_check_ok(record_bytes("0300300002337A1F")));
}

// A path with .hex anywhere in it, in either case, decides at once. Otherwise up to three leading
// items must each start with a colon; a file with fewer items passes on those it has, but an empty
// file or an empty first item does not.
TEST(Reader_Choice, name_or_first_three_items) {
    struct Case {
        std::string name, text;
        bool hex;
    } cases[] = {
        {"prog.hex", "\x02\x00\x10", true},
        {"/a/prog.HeX", "", true},
        {"/work/old.hex.d/prog.bin", "\x02", true},  // the folder counts too
        {"prog.ihx", ":1\r\n:2\r\n:3\r\nnot\r\n", true},
        {"prog.ihx", ":1\r\n:2\r\nX\r\n", false},
        {"prog.bin", "\x02\x00\x10", false},
        {"prog", ":00000001FF\r\n", true},
        {"prog", ":1\n:2", true},
        {"prog", "", false},
        {"prog", "\r\n:1", false},
        {"prog.ihx", "\xEF\xBB\xBF:1\r\n:2\r\n:3\r\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_hex_file(c.name, bytes_of(c.text)), c.hex) << c.name << " " << c.text;
}

// The image is 128 KB of zeros, large enough for addresses above 0x10000. The answer flag plays
// the user's reply to the question whether to go on.
struct Hex_Read : ::testing::Test {
    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(0x20000, 0);
    std::vector<std::string> bad;
    int asked = 0;
    bool answer = true;
    Hex_Questions q{[this](std::string_view item) { bad.emplace_back(item); },
                    [this] {
                        ++asked;
                        return answer;
                    }};
    // The default limit equals the image size, so bytes are cut off by the limit only in a test
    // that passes a smaller one.
    Hex_Result read(const std::string& text, std::int64_t offset = 0, std::int64_t limit = 0x20000) {
        return read_intel_hex(bytes_of(text), offset, limit, image, q);
    }
};

TEST_F(Hex_Read, data_record_lands_at_address_plus_offset) {
    // Address 0x0030 plus offset 0x100 puts the three bytes at 0x130 to 0x132. The highest address
    // is the last byte itself, not one past it, and the checksum adds the data bytes alone:
    // 02+33+7A is 0xAF.
    auto r = read(":0300300002337A1E\r\n:00000001FF\r\n", 0x100);
    EXPECT_EQ(image[0x130], 0x02);
    EXPECT_EQ(image[0x131], 0x33);
    EXPECT_EQ(image[0x132], 0x7A);
    EXPECT_EQ(r.checksum, 0xAFu);
    EXPECT_EQ(r.highest, 0x132);
    EXPECT_EQ(r.data_bytes, 3);
    EXPECT_TRUE(bad.empty());
}

TEST_F(Hex_Read, line_ends_and_letter_case_do_not_matter) {
    const std::string rec = record(0x10, 0, {0xAB, 0xCD, 0xEF});
    std::string lower = rec;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    for (const std::string& text : {rec + "\r\n", rec + "\n", rec + "\r", lower + "\r\n",
                                    "  " + rec + " \r\n", "\xEF\xBB\xBF" + rec + "\r\n"}) {
        // Every variant stores the same bytes at the same place, so without this a variant that
        // stored nothing would still find the bytes of the one before.
        std::fill(image.begin(), image.end(), 0);
        auto r = read(text + ":00000001FF");
        EXPECT_EQ(image[0x12], 0xEF) << text;
        EXPECT_EQ(r.checksum, 0xABu + 0xCD + 0xEF) << text;
        EXPECT_TRUE(bad.empty()) << text;
    }
}

TEST_F(Hex_Read, bad_check_byte_is_reported_and_still_stored) {
    auto r = read(":0300300002337A1F\r\n");
    ASSERT_EQ(bad, std::vector<std::string>{":0300300002337A1F"});
    EXPECT_EQ(image[0x30], 0x02);
    EXPECT_EQ(r.checksum, 0xAFu);
    EXPECT_EQ(asked, 0);
}

TEST_F(Hex_Read, third_bad_record_asks_and_no_stops) {
    const std::string bad_rec = ":0300300002337A1F\r\n";
    answer = false;
    auto r = read(bad_rec + bad_rec + bad_rec + record(0x40, 0, {1}));
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(bad.size(), 3u);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(image[0x40], 0);

    // read appends to the same list and counter, so both are emptied before the second run.
    bad.clear();
    asked = 0;
    answer = true;
    // The sum of the fourth record is 0x101, one too many, so it is counted as bad, yet its data
    // byte still reaches 0x50.
    r = read(bad_rec + bad_rec + bad_rec + ":0100500001AF\r\n" + record(0x40, 0, {1}));
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(bad.size(), 3u);  // the fourth bad one goes by without a message
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(image[0x50], 0x01);
    EXPECT_EQ(image[0x40], 0x01);
    EXPECT_EQ(r.bad_records, 4);
}

// A record needs five bytes even without data: length, two for the address, type and check. These
// three give 0, 2 and 4 bytes; seven digits round from 3.5 to 4.
TEST_F(Hex_Read, short_records_are_bad_and_store_nothing) {
    auto r = read(":\r\n:0000\r\n:0000000\r\n" + record(0x10, 0, {7}));
    EXPECT_EQ(bad.size(), 3u);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(image[0x10], 7);
    EXPECT_EQ(r.data_bytes, 1);
}

TEST_F(Hex_Read, overlong_record_is_read_whole) {
    std::vector<std::uint8_t> data(300);
    std::iota(data.begin(), data.end(), 0);
    // The length byte says 0x2C (300 mod 256); the text decides.
    auto r = read(record(0x1000, 0, data));
    EXPECT_EQ(r.data_bytes, 300);
    EXPECT_EQ(image[0x1000 + 299], static_cast<std::uint8_t>(299));
    EXPECT_TRUE(bad.empty());
}

// The four bytes in the type 03 and 05 records do not count as data, and the record after the end
// record is not read, so one data byte remains.
TEST_F(Hex_Read, end_record_stops_and_other_types_are_ignored) {
    auto r = read(record(0, 3, {0, 0, 0, 0}) + "\r\n" + record(0, 5, {1, 2, 3, 4}) + "\r\n" +
                  record(0, 0, {9}) + "\r\n:00000001FF\r\n" + record(1, 0, {8}) + "\r\n");
    EXPECT_EQ(image[0], 9);
    EXPECT_EQ(image[1], 0);
    EXPECT_EQ(r.data_bytes, 1);
}

TEST_F(Hex_Read, extended_addresses_are_honoured) {
    // Upper part 0 changes nothing; upper part 1 moves to 0x10000; type 02 wraps in its segment.
    read(":020000040000FA\r\n" + record(0x20, 0, {1}) + "\r\n");
    EXPECT_EQ(image[0x20], 1);
    auto r = read(record(0, 4, {0x00, 0x01}) + "\r\n" + record(0x20, 0, {2}) + "\r\n");
    EXPECT_EQ(image[0x10020], 2);
    EXPECT_EQ(r.highest, 0x10020);
    // Segment 0x1000 has its base at 0x10000. The first byte goes to offset 0xFFFF, and the second
    // wraps to offset 0 of the same segment instead of reaching 0x20000.
    read(record(0, 2, {0x10, 0x00}) + "\r\n" + record(0xFFFF, 0, {3, 4}) + "\r\n");
    EXPECT_EQ(image[0x1FFFF], 3);
    EXPECT_EQ(image[0x10000], 4);
    // A later type 04 ends the segment mode.
    read(record(0, 2, {0x10, 0x00}) + "\r\n" + record(0, 4, {0, 0}) + "\r\n" + record(0xFFFF, 0, {5, 6}) +
         "\r\n");
    EXPECT_EQ(image[0xFFFF], 5);
    EXPECT_EQ(image[0x10000], 6);
}

// The limit is exclusive: with 0x1000, the bytes at 0xFFE and 0xFFF are stored and the third is
// not, though it still raises the highest address and the checksum. That is how a caller learns
// that a file ran over.
TEST_F(Hex_Read, bytes_at_the_limit_or_beyond_the_image_are_counted_not_stored) {
    auto r = read(record(0x0FFE, 0, {1, 2, 3}), 0, 0x1000);
    EXPECT_EQ(image[0x0FFF], 2);
    EXPECT_EQ(image[0x1000], 0);
    EXPECT_EQ(r.checksum, 6u);
    EXPECT_EQ(r.highest, 0x1000);
    auto far = read(record(0, 4, {0xFF, 0xFF}) + "\r\n" + record(0xFFFF, 0, {1}));
    EXPECT_EQ(far.highest, 0xFFFFFFFFLL);
    EXPECT_EQ(far.checksum, 1u);
}

TEST_F(Hex_Read, non_hex_digits_read_as_far_as_they_go) {
    auto r = read(":03003000G2337A1E");
    EXPECT_EQ(bad.size(), 1u);  // G2 reads 0, so the check byte no longer fits
    EXPECT_EQ(image[0x30], 0x00);
    EXPECT_EQ(image[0x31], 0x33);
    EXPECT_EQ(r.data_bytes, 3);
}

TEST_F(Hex_Read, no_data_records_means_no_data) {
    EXPECT_EQ(read(":00000001FF\r\n").data_bytes, 0);
    EXPECT_EQ(read("").data_bytes, 0);
    EXPECT_EQ(read("hello, world\r\n").data_bytes, 0);
}

TEST(Bin_Read, bytes_from_the_offset_until_the_image_ends) {
    std::vector<std::uint8_t> image(0x12001, 0);
    std::vector<std::uint8_t> file(4096);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
    // The next address is one past the last stored byte: 0x1000 plus 4096 is 0x2000.
    auto r = read_binary(file, 0x1000, image);
    EXPECT_EQ(r.next_address, 0x2000);
    EXPECT_EQ(r.checksum, std::accumulate(file.begin(), file.end(), 0u));
    EXPECT_TRUE(std::equal(file.begin(), file.end(), image.begin() + 0x1000));

    // Larger than the image: reading stops at the first byte without room (counted all the same).
    std::vector<std::uint8_t> big(0x12010, 1);
    auto b = read_binary(big, 0, image);
    EXPECT_EQ(b.next_address, 0x12001);
    EXPECT_EQ(b.bytes_read, 0x12002);
    EXPECT_EQ(b.checksum, 0x12002u);
}

// Blanks are skipped even between digits, and reading ends at the first other character that is no
// hex digit. A value too large for 32 bits becomes 0x100000000, just above the largest 32-bit
// value, so it still fails a range check instead of wrapping to a small offset.
TEST(Load_Offset, hex_text_read_unsigned_and_saturated) {
    struct Case {
        std::string text;
        std::int64_t value;
    } cases[] = {
        {"", 0},
        {" 1000 ", 4096},
        {"ff", 255},
        {"12G4", 0x12},
        {"8000", 32768},
        {"10000", 65536},
        {"1 0", 0x10},
        {"FFFFFFFF", 0xFFFFFFFFLL},
        {"123456789ABC", 0x100000000LL},
        {"zz", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(read_load_offset(c.text), c.value) << c.text;
}

TEST(Rounding, halves_go_to_the_even_neighbour) {
    struct Case {
        double v;
        std::int64_t r;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.49, 3}, {3.51, 4}, {-0.5, 0}, {-1.5, -2}, {17.5, 18}};
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c.v), c.r) << c.v;
}

}  // namespace
