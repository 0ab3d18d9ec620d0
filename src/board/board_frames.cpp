/*
 * Builds the binary frames sent to the board, cuts an address range into blocks and packets, and
 * picts the wanted bytes out of replies. A transfer goes from range_pieces to piece_packets to
 * data_packet. The reply readers share one length check and return nothing when a frame is too
 * short. No state is kept between calls.
 */
#include "board/board_frames.h"

#include <cstdio>

#include "link/crc16.h"
#include "shell/c_numbers.h"

namespace board {

std::vector<std::uint8_t> data_packet(std::span<const std::uint8_t> array, std::int32_t address, int n,
                                      bool resend) {
    // L counts from byte 2 to the closing 0x16, so the whole frame is two bytes longer. For n =
    // 128, L is 141 (0x8D) and the frame has 143 bytes.
    const int L = n + 13;
    std::vector<std::uint8_t> f(static_cast<std::size_t>(n) + 15, 0);
    f[0] = 0x46;
    f[1] = 0xB9;
    f[2] = 0x6A;
    f[3] = static_cast<std::uint8_t>(L >> 8);
    f[4] = static_cast<std::uint8_t>(L);
    f[5] = resend ? 0x30 : 0x00;
    f[8] = static_cast<std::uint8_t>(address >> 8);
    f[9] = static_cast<std::uint8_t>(address);
    f[10] = static_cast<std::uint8_t>(n >> 8);
    f[11] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) {
        // Bytes past the end of the array are sent as 0, so a packet keeps its full length. The
        // sum is 64-bit so that it cannot overflow.
        std::int64_t a = static_cast<std::int64_t>(address) + i;
        f[12 + i] = a < static_cast<std::int64_t>(array.size()) ? array[a] : 0;
    }
    auto crc = serial::GetCRC16(f, 2, L - 3);
    f[12 + n] = crc[0];
    f[13 + n] = crc[1];
    f[14 + n] = 0x16;
    return f;
}

std::vector<std::uint8_t> read_frame(std::int32_t address) {
    std::vector<std::uint8_t> f = {0x46,
                                   0xB9,
                                   0x6A,
                                   0x00,
                                   0x09,
                                   0x53,
                                   static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(address),
                                   0,
                                   0,
                                   0x16};
    // The CRC covers bytes 2 to 7, from 0x6A to the low address byte, and so must be computed
    // after the address is in place.
    auto crc = serial::GetCRC16(f, 2, 6);
    f[8] = crc[0];
    f[9] = crc[1];
    return f;
}

// For 0x4000 to 0xF3FF this gives 89 full blocks and the last part 0xF200 to 0xF3FF: the final
// block is marked as last part even when it is complete. When last lies in the first block, that
// block is still sent whole and the last part starts beyond last, which yields no packets.
std::vector<Range_Piece> range_pieces(std::int32_t first, std::int32_t last) {
    std::int32_t s0 = first - first % 512;
    std::int32_t full = (last - s0) / 512;
    if (full < 1) full = 1;
    std::vector<Range_Piece> pieces;
    for (std::int32_t k = 0; k < full; ++k) pieces.push_back({s0 + 512 * k, s0 + 512 * k + 511, false});
    pieces.push_back({s0 + 512 * full, last, true});
    return pieces;
}

// A piece of 300 bytes with packet_size 128 gives packets of 128, 128 and 44. packet_size must be
// above 0, or the loop does not advance.
std::vector<Packet_Span> piece_packets(const Range_Piece& piece, int packet_size) {
    std::vector<Packet_Span> out;
    for (std::int32_t a = piece.first; a <= piece.last; a += packet_size) {
        int n = a + packet_size - 1 >= piece.last ? piece.last - a + 1 : packet_size;
        out.push_back({a, n});
    }
    return out;
}

std::string kbyte_caption(double kbytes) {
    std::string s = shell::c_fixed(kbytes, 3);
    // The pattern has no forced digit before the point.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    return s + "K";
}

int reply_length(std::span<const std::uint8_t> frame, int count) {
    // The 0 returned for a frame without its length bytes fails the minimum that covers() asks
    // for.
    if (count < 3 || frame.size() < 3) return 0;
    return frame[1] * 256 + frame[2];
}

namespace {
// The byte at index i, when the frame's length and what was received both reach it.
bool covers(std::span<const std::uint8_t> frame, int count, int L_needed) {
    int L = reply_length(frame, count);
    return L >= L_needed && count >= L && static_cast<int>(frame.size()) >= L;
}
}  // namespace

// A byte 5 of 62 gives 62 x 1024 = 63488 bytes.
std::optional<Capacity_Reply> capacity_from_reply(std::span<const std::uint8_t> frame, int count) {
    if (!covers(frame, count, 9)) return std::nullopt;
    return Capacity_Reply{frame[5] * 1024, frame[4] != 0};
}

std::optional<std::uint8_t> version_from_reply(std::span<const std::uint8_t> frame, int count) {
    if (!covers(frame, count, 8)) return std::nullopt;
    return frame[4];
}

std::optional<std::vector<std::uint8_t>> page_from_reply(std::span<const std::uint8_t> frame, int count) {
    if (!covers(frame, count, 137) || reply_length(frame, count) != 137 || frame[3] != 0x53)
        return std::nullopt;
    // The end iterator is exclusive: 134 - 6 = 128 bytes.
    return std::vector<std::uint8_t>(frame.begin() + 6, frame.begin() + 134);
}

}  // namespace board
