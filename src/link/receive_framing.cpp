#include "link/receive_framing.h"

#include <algorithm>
#include <vector>

#include "link/crc16.h"
#include "link/frames.h"

namespace serial {

void Receiver::reset_receiver() {
    reply_ok = false;
    DEMO_reply_ok = false;
    receive_count = 0;
    frame_length = 0;
    header_46_seen = false;
    header_B9_seen = false;
}

std::size_t Receiver::store(std::span<const std::uint8_t> bytes) {
    const std::size_t room = receive_buffer_size - static_cast<std::size_t>(receive_count);
    const std::size_t n = std::min(room, bytes.size());
    std::copy_n(bytes.begin(), n, receive_buffer.begin() + receive_count);
    receive_count += static_cast<int>(n);
    return n;
}

std::size_t Receiver::take_residue(std::array<std::uint8_t, receive_buffer_size>& out) const {
    if (receive_count <= 1) return 0;
    const std::size_t n = static_cast<std::size_t>(receive_count) - 1;
    std::copy_n(receive_buffer.begin() + 1, n, out.begin());
    return n;
}

void Receiver::boot_loader_bytes(std::span<const std::uint8_t> input) {
    // A dropped frame's later bytes are framed again before anything else: a stray 68 in noise
    // must not swallow the reply that follows it.
    std::vector<std::uint8_t> pending(input.begin(), input.end());
    std::array<std::uint8_t, receive_buffer_size> residue;
    std::size_t i = 0;
    auto drop_and_rescan = [&] {
        const std::size_t n = take_residue(residue);
        receive_buffer[0] = 0;
        reset_receiver();
        std::vector<std::uint8_t> again(residue.begin(), residue.begin() + static_cast<std::ptrdiff_t>(n));
        again.insert(again.end(), pending.begin() + static_cast<std::ptrdiff_t>(i), pending.end());
        pending = std::move(again);
        i = 0;
    };
    while (i < pending.size()) {
        if (wait_frame_header && receive_count == 0 && !(header_46_seen && header_B9_seen)) {
            const std::uint8_t b = pending[i++];
            if (!header_46_seen) {
                if (b == 0x46) {
                    header_46_seen = true;
                    header_B9_seen = false;
                }
            } else if (b == 0xB9) {
                header_B9_seen = true;
            } else {
                header_46_seen = false;
                header_B9_seen = false;
            }
            continue;
        }
        // The rest of the read, as far as the buffer takes it: what a full buffer leaves over is
        // framed once this frame is decided, as it would be had it come in a later read.
        std::span<const std::uint8_t> chunk(pending.data() + i, pending.size() - i);
        if (!ISP_receive_mode) return;
        if (receive_count == 0) {
            auto it = std::find(chunk.begin(), chunk.end(), std::uint8_t{0x68});
            if (it == chunk.end()) {
                i = pending.size();
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(it - chunk.begin());
            i += at + store(chunk.subspan(at));
        } else {
            i += store(chunk);
        }
        if (receive_count < 3) continue;
        frame_length = receive_buffer[1] * 256 + receive_buffer[2];
        const int L = frame_length;
        if (L < 5 || L > receive_buffer_size) {
            drop_and_rescan();
            continue;
        }
        if (receive_count < L) continue;
        if (receive_buffer[static_cast<std::size_t>(L - 1)] != 0x16) {
            drop_and_rescan();
            continue;
        }
        if (!CRC_mode) {
            const std::uint8_t s = sum_byte(receive_buffer, 0, static_cast<std::size_t>(L - 2));
            if (s == receive_buffer[static_cast<std::size_t>(L - 2)]) {
                reply_ok = true;
                header_46_seen = false;
                header_B9_seen = false;
                return;
            }
            reply_timeout_2 = true;
            drop_and_rescan();
            continue;
        }
        const auto c = GetCRC16(receive_buffer, 0, static_cast<std::size_t>(L - 3));
        if (receive_buffer[static_cast<std::size_t>(L - 3)] == c[0] &&
            receive_buffer[static_cast<std::size_t>(L - 2)] == c[1])
            reply_ok = true;
        else
            reply_timeout_2 = true;
        return;
    }
}

void Receiver::DEMO_bytes(std::span<const std::uint8_t> input, const std::function<void()>& flush) {
    std::vector<std::uint8_t> pending(input.begin(), input.end());
    std::array<std::uint8_t, receive_buffer_size> residue;
    std::size_t i = 0;
    auto drop_and_rescan = [&](bool flush_port) {
        const std::size_t n = take_residue(residue);
        std::vector<std::uint8_t> again(residue.begin(), residue.begin() + static_cast<std::ptrdiff_t>(n));
        again.insert(again.end(), pending.begin() + static_cast<std::ptrdiff_t>(i), pending.end());
        if (flush_port && flush) flush();
        receive_buffer[0] = 0;
        reset_receiver();
        pending = std::move(again);
        i = 0;
    };
    while (i < pending.size()) {
        if (receive_count == 0) {
            const std::uint8_t b = pending[i++];
            if (b == 0x5A) {
                receive_buffer[0] = b;
                receive_count = 1;
            } else {
                receive_buffer[0] = 0;
            }
            continue;
        }
        if (receive_count == 1) {
            const std::uint8_t b = pending[i++];
            if (b == 0xA5) {
                receive_buffer[1] = b;
                receive_count = 2;
            } else {
                receive_buffer[1] = 0;
                receive_buffer[0] = 0;
                receive_count = 0;
            }
            continue;
        }
        i += store(std::span<const std::uint8_t>(pending.data() + i, pending.size() - i));
        if (receive_count < 4) continue;
        frame_length = receive_buffer[2] * 256 + receive_buffer[3];
        const int L = frame_length;
        if (L < 7 || L > receive_buffer_size) {
            drop_and_rescan(false);
            continue;
        }
        if (receive_count < L) continue;
        if (receive_buffer[static_cast<std::size_t>(L - 1)] != 0x16) {
            drop_and_rescan(true);
            continue;
        }
        long s = 0;
        for (int k = 0; k <= L - 4; ++k) s += receive_buffer[static_cast<std::size_t>(k)];
        if (receive_buffer[static_cast<std::size_t>(L - 3)] == s / 256 &&
            receive_buffer[static_cast<std::size_t>(L - 2)] == s % 256) {
            DEMO_reply_ok = true;
            return;
        }
        drop_and_rescan(false);
    }
}

}  // namespace serial
