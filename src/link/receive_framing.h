#pragma once
// The receiver of boot-loader, board and ISP DEMO replies: the frame being assembled, its count,
// the header hunt and the reply flags. Fed with the bytes of each read, in order; the result does
// not depend on how the stream was split into reads.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace serial {

inline constexpr int receive_buffer_size = 2101;

struct Receiver {
    // The frame being assembled: a reply from its 68 on, an ISP DEMO reply from its 5A on.
    std::array<std::uint8_t, receive_buffer_size> receive_buffer{};
    int receive_count = 0;
    // The length field of the frame being assembled; 0 until it is stored.
    int frame_length = 0;

    bool reply_ok = false;
    // Also raised on a boot-loader or board reply with a bad check.
    bool reply_timeout_2 = false;
    bool DEMO_reply_ok = false;
    bool header_46_seen = false;
    bool header_B9_seen = false;

    // Boot-loader replies are taken only while set; nothing clears it once set.
    bool ISP_receive_mode = false;
    bool CRC_mode = false;
    // A reply must be preceded by 46 B9, hunted byte by byte.
    bool wait_frame_header = false;

    // reply_ok, DEMO_reply_ok, the count, the length and both header flags.
    void reset_receiver();

    // One read of boot-loader or board replies.
    void boot_loader_bytes(std::span<const std::uint8_t> chunk);
    // One read of ISP DEMO replies. A frame with a bad end byte calls flush (the port's buffers
    // and the receiver) before the receiver carries on.
    void DEMO_bytes(std::span<const std::uint8_t> chunk, const std::function<void()>& flush);

private:
    // Appends what fits; the number of bytes taken.
    std::size_t store(std::span<const std::uint8_t> bytes);
    // The bytes stored after the first byte of a dropped frame, to be framed again.
    std::size_t take_residue(std::array<std::uint8_t, receive_buffer_size>& out) const;
};

}  // namespace serial
