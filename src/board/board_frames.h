#pragma once
// What travels to and from the offline download board besides the command frames the link builds:
// data packets, EEPROM read frames, the cut of a range into blocks and the parts of the replies the
// session takes. Pure.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace board {

// 46 B9 6A, L = n + 13, re-send marker (30 or 00), 00 00, address and n high byte first, the data,
// CRC-16 of bytes 2 to 11 + n, 16. The data are array[address .. address + n - 1].
std::vector<std::uint8_t> data_packet(std::span<const std::uint8_t> array, std::int32_t address, int n,
                                      bool resend);
// 46 B9 6A 00 09 53 AH AL CRC CRC 16 for the page at address (page number x 128).
std::vector<std::uint8_t> read_frame(std::int32_t address);

// One piece of a range as the transfer sends it: a full 512-byte block or the last part.
struct Range_Piece {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool last_part = false;
};
// Full blocks from first rounded down to 512 up to the block before the one holding last (at least
// one), then the last part up to last.
std::vector<Range_Piece> range_pieces(std::int32_t first, std::int32_t last);
// Packets of a piece: (address, n) with n = packet_size or what is left.
struct Packet_Span {
    std::int32_t address = 0;
    int n = 0;
};
std::vector<Packet_Span> piece_packets(const Range_Piece& piece, int packet_size);

// Kilobytes as the progress label shows them: "####.000" followed by "K" (0.5 gives ".500K").
std::string kbyte_caption(double kbytes);

// What the session takes from a reply frame (stored from its 68; count bytes valid). A reply that
// does not reach the byte taken gives nothing.
struct Capacity_Reply {
    std::int32_t capacity = 0;  // byte 5 x 1024
    bool second_area = false;   // byte 4 not 0
};
std::optional<Capacity_Reply> capacity_from_reply(std::span<const std::uint8_t> frame, int count);
// Byte 4 of a reply of the version command 0C.
std::optional<std::uint8_t> version_from_reply(std::span<const std::uint8_t> frame, int count);
// The 128 bytes of a page: reply 53 with L = 137, bytes 6 to 133.
std::optional<std::vector<std::uint8_t>> page_from_reply(std::span<const std::uint8_t> frame, int count);
// The length a reply frame declares in bytes 1 and 2.
int reply_length(std::span<const std::uint8_t> frame, int count);

}  // namespace board
