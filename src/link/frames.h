#pragma once
// The frames the tool sends to a chip's boot loader, to the offline board and to an ISP DEMO
// program. Host frames: 46 B9 6A, a big-endian length counting from 6A to the end byte, the
// command, its payload, the check (low byte of the sum from 6A on, or CRC-16 low and high) and 16.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace serial {

using Bytes = std::vector<std::uint8_t>;

// The low byte of the sum of bytes[first .. first+count).
std::uint8_t sum_byte(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t count);

// A host frame with the 8-bit sum (n + 8 bytes) or, with crc, CRC-16/MODBUS (n + 9 bytes).
Bytes host_frame(std::uint8_t command, std::span<const std::uint8_t> payload, bool crc = false);

// The 12-byte command frame (13 with crc): command, family, parameter, 36 01.
Bytes command_frame(std::uint8_t command, int family, std::uint8_t parameter, bool crc);

// FE FE FE FE and the host frame without payload; only commands 80, 81, 82, 8A and 95.
std::optional<Bytes> prefixed_command_frame(int command);

// 5A A5 00 08, command, the 16-bit sum of those five bytes (high, low), 16.
Bytes DEMO_command_frame(std::uint8_t command);

// Command 50, asking for the firmware version and option bytes.
Bytes info_frame();

// The pin byte of the watchdog pin frame from a pin text "Pp.b": 16 x bit + port; FF unless the
// text has exactly four characters; a character that is not a digit counts as 0.
std::uint8_t WDT_pin_byte(std::string_view pin_text);
// Command 86 with the pin byte.
Bytes WDT_pin_frame(std::uint8_t pin_byte);

// The baud test (8F) and set (8E) frames. span = 2 x (256 - reload_low): the test caps it at 254,
// the set sends 255 for anything above 254. A pace above 255 goes out as 00.
Bytes test_baud_frame(std::uint8_t reload_high, std::uint8_t reload_low, int pace, std::uint8_t wait_code);
Bytes set_baud_frame(std::uint8_t reload_high, std::uint8_t reload_low, int pace);

}  // namespace serial
