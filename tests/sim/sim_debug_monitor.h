#pragma once
// The target's debug monitor as the terminal sees it: it sends debug frames (A5 5A, then AA, the
// length L counted from AA through the sum, type, registers, data and the low byte of the sum) and
// records the 4-byte command frames FE AA c (AA + c) the terminal answers with.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/test_line.h"

namespace sim {

struct Debug_Registers {
    std::uint8_t PSW = 0, ACC = 0, TCON = 0, T2CON = 0, CCON = 0, IE = 0, SP = 7, R1 = 0, R0 = 0;
};

// The frame from its AA byte through the sum.
std::vector<std::uint8_t> debug_frame(std::uint8_t type, std::uint16_t address,
                                      std::span<const std::uint8_t> data, const Debug_Registers& regs = {});
// With the sync pair in front, as it goes on the line.
std::vector<std::uint8_t> on_line(const std::vector<std::uint8_t>& frame);

class Debug_Monitor : public platform::Test_Line::Peer {
public:
    void on_bytes(platform::Test_Line& line, std::span<const std::uint8_t> bytes,
                  const platform::Line_Settings& settings) override;
    // The same for a peer that is not on the test line (a pseudo-terminal's master side).
    void take(std::span<const std::uint8_t> bytes);

    // Well-formed command frames, their command bytes in order ('P', 'R', 'T').
    std::vector<std::uint8_t> commands;
    // Everything else the terminal wrote, in order.
    std::vector<std::uint8_t> other;
    // Every write, as written.
    std::vector<std::vector<std::uint8_t>> writes;

private:
    std::vector<std::uint8_t> pending_;
};

}  // namespace sim
