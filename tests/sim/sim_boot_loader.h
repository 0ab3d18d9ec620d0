#pragma once
// A simulated boot loader of a chip, written from what the host sends it, waits for and reads: the
// sync bytes 7F (or the prefixed 8A at 115200), host frames 46 B9 6A LL LL cmd payload sum 16, and
// its replies 46 B9 68 LL LL status data sum 16. It measures the host's rate from the sync and
// answers with timing counts from which the host computes the chip's clock; it takes a host frame
// only when the host's rate lies within 3 % of its own, and answers a baud test or switch at the
// new rate, which the host receives only when its port has run at that rate for the settle time.
//
// Extension point: a subclass overrides on_command() for further commands (erase, program, options,
// end of session) and calls the base for the rest; reply(), flash, option_bytes and power_cycle()
// are there for it.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

// What the chip reports and how fast it runs.
struct Chip_Model {
    double clock_hz = 11'059'200;
    // The rate generator: families 3, 4 and 6 have the four modes; the others divide by 32 x R.
    int family = 0;
    std::uint8_t version = 0x36;
    std::uint8_t letter = 'A';
    std::uint8_t ID_1 = 0x00;
    std::uint8_t ID_2 = 0x00;
    // Handshake offset 22 (letters A, B, C), 25 (flags) and 26..31 (letters D to G).
    std::uint8_t option_byte = 0x00;
    std::uint8_t flags = 0x00;
    std::array<std::uint8_t, 6> options{};
    // Information reply offsets 13..18.
    std::array<std::uint8_t, 6> info_options{};
    // L of the handshake reply (from 68 to the end byte) and of the information reply.
    int handshake_length = 32;
    int info_length = 21;
    // Time between the end of a received frame and the reply; a baud test or switch waits longer,
    // since the host changes its rate before it listens.
    int answer_delay_ms = 2;
    int switch_delay_ms = 200;
    // Whether the command-80 frames after the handshake are answered.
    bool answer_command_80 = true;
};

// Ways the chip misbehaves. Replies are counted from 1 over the chip's whole life.
struct Chip_Faults {
    std::set<int> drop_reply;
    std::set<int> corrupt_check;
    // Bytes sent just before reply k (noise, a stray 68...).
    std::map<int, Bytes> noise_before;
    // The line goes dead instead of reply k (the adapter is unplugged, the pty's master closed).
    std::optional<int> hang_up_at_reply;
    bool silent = false;
    // Added to the delay of every reply.
    int slow_ms = 0;
};

class Sim_Boot_Loader {
public:
    // What the chip sees of the line.
    class Line {
    public:
        virtual ~Line() = default;
        virtual std::int64_t now_ms() const = 0;
        // The host's rate now (0: the port is closed) and since when it has held.
        virtual long host_baud() const = 0;
        virtual std::int64_t host_baud_since_ms() const = 0;
        // The bytes go out now, as the host's port receives them.
        virtual void send(const Bytes& bytes) = 0;
        virtual void schedule(std::int64_t at_ms, std::function<void()> fn) = 0;
        virtual void hang_up() = 0;
    };

    struct Host_Frame {
        std::uint8_t command = 0;
        Bytes payload;
    };

    explicit Sim_Boot_Loader(Chip_Model model = {});
    virtual ~Sim_Boot_Loader() = default;

    void attach(Line* line) { line_ = line; }
    // Bytes the host wrote at host_baud (8N1 when eight_n is true).
    void on_bytes(std::span<const std::uint8_t> bytes, long host_baud, bool eight_n = true);

    // Whether bytes the host writes at this rate reach the chip as bytes.
    bool hears(long host_baud) const { return synced ? rate_matches(host_baud) : host_baud == 115200; }

    // A host frame that decoded at the chip's rate, after the chip's own commands' handling; true
    // when the command was handled. The base handles 50, 80, 86, 8E and 8F.
    virtual bool on_command(const Host_Frame& frame);

    // Sends 46 B9 and the reply frame (68, L, status, data, sum, 16) after delay_ms at the chip's
    // current rate, with the faults applied. Returns the reply's number.
    int reply(std::uint8_t status, const Bytes& data, int delay_ms);
    // The same for a frame from its 68 that the caller made whole.
    int send_frame(const Bytes& frame_from_68, int delay_ms);

    // Power off and on: waits for the sync again at any rate.
    void power_cycle();

    // The handshake reply the chip would send now, from its 68 (for tests of the decoder).
    Bytes handshake_frame(long host_baud, bool TL) const;
    Bytes info_frame() const;

    Chip_Model model;
    Chip_Faults faults;
    // The chip's memories, for the download side.
    Bytes flash = Bytes(0x12000, 0xFF);
    std::array<std::uint8_t, 17> option_bytes{};

    // What the chip saw and did.
    bool synced = false;
    long chip_baud = 0;  // the rate the chip talks at (0 before the sync)
    long base_baud = 0;  // the rate it returns to after a test
    int syncs_answered = 0;
    int replies_sent = 0;
    int garbled_frames = 0;
    std::vector<Host_Frame> commands;
    // The rates the chip moved to: the sync's, every tested candidate, the switch.
    std::vector<long> rate_changes;
    // Bytes the host wrote, by the host's rate, and bytes the chip sent, by its rate; the time the
    // chip itself took before its replies (for the benchmark's account of a connect).
    std::map<long, std::size_t> bytes_from_host;
    std::map<long, std::size_t> bytes_to_host;
    std::int64_t chip_delay_ms = 0;

protected:
    Line* line() const { return line_; }
    // Whether the host's port can read what the chip sends now; a reply at another rate than the
    // host last wrote at (new_rate) needs the host to have held its rate for the settle time.
    bool host_hears_chip(bool new_rate) const;

private:
    void take_byte(std::uint8_t b);
    void frame_done();
    void answer_sync(long host_baud, bool TL);
    void baud_command(const Host_Frame& f, bool set);
    long rate_of(std::uint8_t reload_high, std::uint8_t reload_low) const;
    bool rate_matches(long host_baud) const;
    void set_chip_baud(long b);

    Line* line_ = nullptr;
    // The host frame being received: bytes from 46 on.
    Bytes frame_;
    // The sync is not answered again until this time (the answer is still on its way).
    std::int64_t quiet_until_ = -1;
    long last_host_baud_ = 0;
    // Wire time of what the chip last received, and when its last reply goes out.
    std::int64_t rx_wire_ms_ = 0;
    std::int64_t last_send_at_ = 0;
};

}  // namespace sim
