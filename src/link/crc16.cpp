#include "link/crc16.h"

namespace serial {

std::array<std::uint8_t, 2> GetCRC16(std::span<const std::uint8_t> bytes, std::size_t first,
                                     std::size_t count) {
    std::uint16_t crc = 0xFFFF;
    const std::size_t end =
        first >= bytes.size() ? first : (count > bytes.size() - first ? bytes.size() : first + count);
    for (std::size_t i = first; i < end; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return {static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8)};
}

}  // namespace serial
