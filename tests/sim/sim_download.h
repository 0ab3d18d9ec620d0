#pragma once
// The download side of the simulated boot loader, written from what the host sends and reads:
//   84 erase: the code area (the size code counts 512-byte pages; 255: all of it) goes to FF, and for
//      letters D to G also the range S..T of the second region; answered with status 80.
//   00 program: address, count, data; each byte is ANDed into the flash, as flash programming can
//      only clear bits; answered with status 80 and the data sum (L = 7), or L = 6 when told.
//   30 program again: the first frame of a repeated block. The chip erases the block the address
//      lies in (128 bytes for family 0, else 512) before it programs the frame, so that a block
//      first written wrongly ends up right.
//   8D option write: the family's option bytes are stored; the information reply and the next
//      handshake report them; answered with status 80 (81 a given number of times first).
//   82 (with its FE prefix) leave the session: answered with 80.
//   52 run the application: the chip stops listening until its next power cycle.
// Faults of the program frames, counted from 1 over the chip's life: a data byte changed in transit
// together with the check byte (so the chip takes the frame, programs the changed byte and echoes
// the sum of what it received), and silence from a given frame on.
// A power cycle can be scripted after the application starts (a new chip in repeat mode).
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sim/sim_boot_loader.h"

namespace sim {

class Download_Chip : public Sim_Boot_Loader {
public:
    explicit Download_Chip(Chip_Model m = {});

    bool on_command(const Host_Frame& frame) override;

    // The code area's end, for the erase.
    std::int32_t AP_end = 0xFFFF;
    // Replies to a program frame carry no data sum (L = 6).
    bool short_program_reply = false;
    // The chip answers an option write but keeps the options it had.
    bool keep_options = false;
    // Status of the next option-write answers: 81 this many times, then 80.
    int option_81_times = 0;
    // Time the chip takes before its answer starts (ms).
    int erase_ms = 300;
    int program_ms = 3;

    // After 52: the application runs; with power_cycle_after_ms set, a new chip is in place that
    // much later (fresh flash when fresh_chip is set) and waits for the sync.
    bool running_application = false;
    std::optional<int> power_cycle_after_ms;
    bool fresh_chip = true;
    int chips = 1;

    // Program frame k -> the offset of its data byte that arrives changed (taken modulo the count).
    std::map<int, int> changed_in_transit;
    // From this program frame on the chip answers nothing (the frame itself included).
    std::optional<int> silent_from_program_frame;

    int erases = 0;
    int program_frames = 0;
    int retried_blocks = 0;  // frames with command 30
    int option_writes = 0;
    int sessions_ended = 0;  // 52 frames
    std::vector<std::int32_t> program_addresses;
    // The flash as each chip's session ended (52), chip after chip.
    std::vector<Bytes> flash_at_session_end;

private:
    void store_options(const Bytes& payload);
};

}  // namespace sim
