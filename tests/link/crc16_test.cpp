#include "link/crc16.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Crc16, CheckValueLowByteFirst) {
    const auto b = bytes_of("123456789");
    const auto crc = serial::GetCRC16(b, 0, b.size());
    EXPECT_EQ(crc[0], 0x37);
    EXPECT_EQ(crc[1], 0x4B);
}

TEST(Crc16, RangeInsideBufferAndEmptyAndPastEnd) {
    auto b = bytes_of("xx123456789yy");
    const auto crc = serial::GetCRC16(b, 2, 9);
    EXPECT_EQ(crc[0], 0x37);
    EXPECT_EQ(crc[1], 0x4B);
    // No bytes: the initial value.
    EXPECT_EQ(serial::GetCRC16(b, 3, 0), (std::array<std::uint8_t, 2>{0xFF, 0xFF}));
    // A range past the end is cut, never read beyond.
    EXPECT_EQ(serial::GetCRC16(b, 11, 100), serial::GetCRC16(b, 11, 2));
    EXPECT_EQ(serial::GetCRC16(b, 50, 3), (std::array<std::uint8_t, 2>{0xFF, 0xFF}));
}

}  // namespace
