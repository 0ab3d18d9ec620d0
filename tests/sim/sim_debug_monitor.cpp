/*
 * Builds the debug frames a target sends and sorts what the terminal writes back. on_bytes() keeps
 * each write whole and hands it to take(), which collects bytes in pending_ and splits them into
 * commands and other, so a command may arrive in pieces.
 */
#include "sim/sim_debug_monitor.h"

namespace sim {

std::vector<std::uint8_t> debug_frame(std::uint8_t type, std::uint16_t address,
                                      std::span<const std::uint8_t> data, const Debug_Registers& r) {
    // The 17 are the 16 bytes ahead of the data and the sum byte; three data bytes give L = 20,
    // sent as 00 14.
    const std::size_t L = 17 + data.size();
    std::vector<std::uint8_t> f = {0xAA,
                                   static_cast<std::uint8_t>(L >> 8),
                                   static_cast<std::uint8_t>(L),
                                   type,
                                   0x00,
                                   static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(address),
                                   r.PSW,
                                   r.ACC,
                                   r.TCON,
                                   r.T2CON,
                                   r.CCON,
                                   r.IE,
                                   r.SP,
                                   r.R1,
                                   r.R0};
    f.insert(f.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (auto b : f) sum += b;
    f.push_back(static_cast<std::uint8_t>(sum));
    return f;
}

std::vector<std::uint8_t> on_line(const std::vector<std::uint8_t>& frame) {
    std::vector<std::uint8_t> b = {0xA5, 0x5A};
    b.insert(b.end(), frame.begin(), frame.end());
    return b;
}

void Debug_Monitor::on_bytes(platform::Test_Line&, std::span<const std::uint8_t> bytes,
                             const platform::Line_Settings&) {
    writes.emplace_back(bytes.begin(), bytes.end());
    take(bytes);
}

void Debug_Monitor::take(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::size_t i = 0;
    while (i < pending_.size()) {
        if (pending_[i] == 0xFE) {
            // An FE among the last three bytes stays in pending_ and shows up in neither list
            // until more bytes arrive. FE AA 50 FA then counts as command 50, since AA + 50 = FA.
            if (pending_.size() - i < 4) break;  // wait for the rest of a possible command
            if (pending_[i + 1] == 0xAA &&
                pending_[i + 3] == static_cast<std::uint8_t>(0xAA + pending_[i + 2])) {
                commands.push_back(pending_[i + 2]);
                i += 4;
                continue;
            }
        }
        // Only one byte is passed over, so a command that starts right after a stray FE is still
        // found.
        other.push_back(pending_[i++]);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace sim
