// Random input for the Intel HEX reader and the checks after it: seeded, bounded, run under the
// sanitizer build. Nothing may crash or touch memory outside the image.
#include <gtest/gtest.h>

#include <random>

#include "image/hex_reader.h"
#include "image/range_checks.h"
#include "test_support.h"

using namespace image;

namespace {

// Mostly HEX-like text: colons, hex digits, line ends, commas, quotes and now and then any byte.
std::vector<std::uint8_t> random_text(std::mt19937& rng) {
    // Three colons and two of each line end character among 33 make these come up more often than
    // any one digit. One byte in twenty ignores the alphabet and may take any value.
    static const std::string alphabet = "0123456789ABCDEFabcdef:::\r\n\r\n,\" G";
    std::uniform_int_distribution<int> len(0, 400), pick(0, static_cast<int>(alphabet.size()) - 1),
        any(0, 255), odds(0, 19);
    std::vector<std::uint8_t> t(static_cast<std::size_t>(len(rng)));
    for (auto& c : t) c = static_cast<std::uint8_t>(odds(rng) == 0 ? any(rng) : alphabet[pick(rng)]);
    return t;
}

// Well-formed records with random types, addresses and lengths, then a few bytes flipped.
std::vector<std::uint8_t> random_records(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(0, 12), type(0, 6), address(0, 0xFFFF), n(0, 40), byte(0, 255);
    std::string text;
    for (int i = count(rng); i > 0; --i) {
        std::vector<std::uint8_t> data(static_cast<std::size_t>(n(rng)));
        for (auto& d : data) d = static_cast<std::uint8_t>(byte(rng));
        int t = type(rng);
        // An extended address record carries two data bytes. Resizing cuts a longer draw and pads
        // a shorter one with zeros, so bases far above the image do occur.
        if (t == 2 || t == 4) data.resize(2);
        text += image_test::record(address(rng), t, data) + "\r\n";
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // With no records drawn the text is empty, and size() - 1 would wrap round to a huge upper
    // bound.
    if (!bytes.empty()) {
        std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
        for (int i = byte(rng) % 4; i > 0; --i) bytes[at(rng)] = static_cast<std::uint8_t>(byte(rng));
    }
    return bytes;
}

TEST(Hex_Fuzz, random_input_stays_inside_the_image) {
    std::mt19937 rng(20240601);
    const catalogue::MCU_Record models[] = {image_test::model("VRK36C516RD"),
                                            image_test::model("VRK36C55RD+"), image_test::model("VRK47C2061"),
                                            image_test::model("VRK47C7316"), image_test::model("VRK58F060")};
    constexpr std::size_t guard = 64;
    std::uniform_int_distribution<int> offset(0, 0x12000), coin(0, 1);
    for (int round = 0; round < 6000; ++round) {
        const auto file = coin(rng) ? random_text(rng) : random_records(rng);
        // The image sits between two guard areas that must keep their pattern.
        File_Buffer b = round % 2 ? make_AP_buffer() : make_data_buffer();
        // The reader gets a window into this larger block instead of b.bytes, so a write just
        // before or after the image changes a 0xA5 byte.
        std::vector<std::uint8_t> memory(b.bytes.size() + 2 * guard, 0xA5);
        std::span<std::uint8_t> image(memory.data() + guard, b.bytes.size());
        std::fill(image.begin(), image.end(), 0);
        int strikes = 0;
        Hex_Questions q{[&](std::string_view item) {
                            ++strikes;
                            // A failed ASSERT inside the lambda returns from the lambda alone; the
                            // test is marked failed but the read goes on.
                            ASSERT_FALSE(item.empty());
                            ASSERT_EQ(item.front(), ':');
                        },
                        [&] { return coin(rng) == 1; }};
        // Two buffers and five models alternate with periods 2 and 5, so each of the ten pairs
        // gets 600 of the 6000 rounds.
        const auto& m = models[static_cast<std::size_t>(round) % std::size(models)];
        const Hex_Result r = read_intel_hex(file, offset(rng), std::int64_t{m.ISP_Block1_end} + 1, image, q);
        // After the third reported record the reader asks, then either stops or goes on without
        // messages, so a fourth strike would break that rule.
        ASSERT_LE(strikes, 3);
        ASSERT_GE(r.highest, 0);
        for (std::size_t i = 0; i < guard; ++i) {
            ASSERT_EQ(memory[i], 0xA5) << round;
            ASSERT_EQ(memory[memory.size() - 1 - i], 0xA5) << round;
        }
        if (r.stopped || r.data_bytes == 0) continue;
        // The range checks work on a File_Buffer, so the bytes read go back into b before they
        // run.
        std::copy(image.begin(), image.end(), b.bytes.begin());
        b.load_start = 0;
        // Type 04 records can push highest to 0xFFFFFFFF and the offset adds to that, so it is
        // capped before it is narrowed to 32 bits.
        b.load_end = static_cast<std::int32_t>(std::min<std::int64_t>(r.highest, INT32_MAX));
        const auto outcome = check_hex_load(b, limits_of(m), r.highest);
        ASSERT_EQ(b.bytes.size(), image.size());
        ASSERT_FALSE(outcome.checksum_text.empty());
    }
}

TEST(Hex_Fuzz, reader_choice_and_items_take_any_bytes) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> len(0, 300), any(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> file(static_cast<std::size_t>(len(rng)));
        for (auto& c : file) c = static_cast<std::uint8_t>(any(rng));
        // The result does not matter here; the call only has to return for any bytes.
        is_hex_file("x.bin", file);
        Text_Items items(file);
        std::string_view item;
        std::size_t total = 0;
        while (items.next(item)) {
            total += item.size();
            // Items are pieces of the file, so their lengths together cannot exceed it. A larger
            // total would mean overlapping or repeated items.
            ASSERT_LE(total, file.size());
        }
    }
}

}  // namespace
