#pragma once
// A simulated offline download board, written from what the PC sends it and reads back: the
// wake-up byte AA, CRC-16 command frames (sync 80, version 0C, capacity 0E, erases 84 and 86), data
// packets it stores and acknowledges, and EEPROM page reads. It answers only at 115200 8N1 and only
// frames whose CRC and end byte are right. Faults are set by the test.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/event_loop.h"
#include "platform/test_line.h"
#include "sim/peer_thread.h"
#include "sim/pty_pair.h"

namespace sim {

class Sim_Board {
public:
    enum class Kind { wake, sync, version, capacity, erase, erase_stage2, packet, read, other };

    struct Packet {
        std::int32_t address = 0;
        int n = 0;
        bool resend = false;  // byte 5 = 30
    };
    struct Command {
        std::uint8_t command = 0;
        std::uint8_t family = 0;
        std::uint8_t parameter = 0;
    };

    Sim_Board();

    // Bytes from the PC, as they come (whole writes or pieces).
    void feed(std::span<const std::uint8_t> bytes);
    // Where the replies go: the bytes (46 B9 and the reply frame) and how long the board works first.
    std::function<void(std::vector<std::uint8_t> bytes, int delay_ms)> send;

    // What the board reports.
    std::uint8_t version_byte = 0x17;
    int capacity_kb = 60;
    bool second_area = false;

    // Faults.
    bool silent = false;             // answers nothing
    int ignore_wake_bytes = 0;       // the first wake-up bytes are not answered (power comes later)
    int sync_answer_limit = -1;      // answers only this many sync commands (-1: all)
    int ignore_version_queries = 0;  // the first version commands are not answered
    // Called for every reply before it goes out: kind, index of that kind (from 0), the reply frame
    // from its 68 (to change); false drops the reply.
    std::function<bool(Kind kind, int index, std::vector<std::uint8_t>& frame)> tamper;
    int erase_delay_ms = 100;

    // What the board saw and holds.
    std::vector<std::uint8_t> eeprom;  // 64 KB
    std::vector<Packet> packets;
    std::vector<Command> commands;
    std::vector<std::int32_t> reads;
    int wake_bytes = 0;
    int bad_frames = 0;  // dropped for a bad CRC, end byte or length
    int erases = 0;
    int stage2_erases = 0;
    int count(Kind kind) const { return counts_[static_cast<int>(kind)]; }

    // A reply frame from its 68: 68, length, command, data, CRC-16 (low, high), 16.
    static std::vector<std::uint8_t> reply_frame(std::uint8_t command, std::span<const std::uint8_t> data);
    static std::array<std::uint8_t, 2> crc16(std::span<const std::uint8_t> bytes);

private:
    void frame(const std::vector<std::uint8_t>& f);
    void reply(Kind kind, std::uint8_t command, std::vector<std::uint8_t> data, int delay_ms = 1);
    std::vector<std::uint8_t> rx_;
    int counts_[9] = {};
    int sync_answered_ = 0;
};

// The board on the virtual line: it hears the port's writes and answers through the line, on the
// loop's clock. Bytes written at another rate or format than 115200 8N1 are noise to it.
class Sim_Board_Peer : public platform::Test_Line::Peer {
public:
    Sim_Board_Peer(platform::Event_Loop& loop, platform::Test_Line& line, Sim_Board& board);
    ~Sim_Board_Peer() override;
    void on_bytes(platform::Test_Line& line, std::span<const std::uint8_t> bytes,
                  const platform::Line_Settings& settings) override;
    int garbled_writes = 0;

private:
    platform::Event_Loop& loop_;
    platform::Test_Line& line_;
    Sim_Board& board_;
    std::vector<platform::Event_Loop::Handle> pending_;
};

// The board on the master side of a pseudo-terminal, in a thread of its own.
class Sim_Board_Pty {
public:
    Sim_Board_Pty(Pty_Pair& pty, Sim_Board& board);
    ~Sim_Board_Pty();
    void start();
    // Joins the thread; the board may then be read.
    void stop();

private:
    void run();
    Pty_Pair& pty_;
    Sim_Board& board_;
    Peer_Thread thread_;
};

}  // namespace sim
