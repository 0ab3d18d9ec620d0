#pragma once
// CRC-16 of the boot loader's CRC frames: initial value FFFF, reflected polynomial A001, no final
// inversion; the low byte is sent first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace serial {

// CRC over bytes[first .. first+count). The result is in sending order: [0] = low byte, [1] = high.
// A range running past the end is cut at the end.
std::array<std::uint8_t, 2> GetCRC16(std::span<const std::uint8_t> bytes, std::size_t first,
                                     std::size_t count);

}  // namespace serial
