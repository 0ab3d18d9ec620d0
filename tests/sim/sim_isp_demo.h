#pragma once
// A simulated application that holds the ISP DEMO download routine, written from what the host
// sends and reads: frames 5A A5 LL LL command ... SH SL 16 with a 16-bit sum. It answers only at its
// own line settings (baud, parity, data bits, stop bits); bytes at other settings are garbled.
// B0 connect, B5 model code and option byte 0, B2 erase (flash to FF), B3/B4 program (B4: the first
// frame of a repeated block; both write the data, ANDed into the flash), B1 run the application
// once the host lets go (no answer). With a user command set, the application first
// waits for that byte sequence at its application settings before its download routine listens.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/serial_port.h"
#include "platform/test_line.h"
#include "sim/peer_thread.h"
#include "sim/pty_pair.h"

namespace sim {

class ISP_Demo_App : public platform::Test_Line::Peer {
public:
    ISP_Demo_App();

    // What the application is.
    std::uint16_t model_code = 0x4005;
    std::uint8_t option_byte_0 = 0x7F;
    platform::Line_Settings download_settings{115200, 'e', 8, platform::Stop_Bits::one};
    // The user command that sends the application into its download routine; empty: it listens
    // from the start.
    std::vector<std::uint8_t> user_command;
    platform::Line_Settings app_settings{9600, 'n', 8, platform::Stop_Bits::one};
    // On a pseudo-terminal only the rate can be read: the format is not compared then.
    bool rate_only = false;
    // Time the chip takes per command before its answer starts (ms).
    int erase_ms = 50;
    int program_ms = 2;

    // The flash and what happened.
    std::vector<std::uint8_t> flash;
    bool in_download_routine = false;
    bool running_application = false;
    int erase_count = 0;
    int B1_count = 0;
    std::vector<std::uint8_t> commands;  // every well-formed command, in order
    std::vector<platform::Line_Settings> settings_seen;

    // Faults, counted over the answers the application would give (0 = the first).
    std::optional<int> drop_reply;     // this answer is not sent
    std::optional<int> corrupt_reply;  // its check byte is wrong
    bool silent = false;               // never answers
    int answers = 0;

    // A new chip, or the same one restarted: flash kept, B1 count cleared; without a user command the
    // download routine listens at once.
    void power_cycle();

    // The host's bytes (Test_Line or the pty runner); answers go through send.
    void receive(std::span<const std::uint8_t> bytes, const platform::Line_Settings& settings);
    std::function<void(std::vector<std::uint8_t>, int delay_ms)> send;

    // Puts the application on a test line: answers go out after their delay on the loop's clock.
    void attach(platform::Test_Line& line, platform::Event_Loop& loop);
    void on_bytes(platform::Test_Line& line, std::span<const std::uint8_t> bytes,
                  const platform::Line_Settings& settings) override;

private:
    bool same_format(const platform::Line_Settings& a, const platform::Line_Settings& b) const;
    void frame_done();
    void answer(std::uint8_t command, std::vector<std::uint8_t> payload, int delay_ms);
    std::vector<std::uint8_t> rx_;
    std::vector<std::uint8_t> user_rx_;
};

// The 16-bit sum frame the application answers with: 5A A5 LL LL, command, payload, SH SL, 16.
std::vector<std::uint8_t> DEMO_reply(std::uint8_t command, std::span<const std::uint8_t> payload);

// The application on the master side of a pseudo-terminal, in a thread of its own; it reads the
// host's rate with TCGETS2.
class Pty_Demo_App {
public:
    Pty_Demo_App(Pty_Pair& pair, ISP_Demo_App& app);
    ~Pty_Demo_App();
    void start();
    void stop();
    // Runs fn with the application, while its thread holds still.
    void with_app(const std::function<void(ISP_Demo_App&)>& fn);

private:
    void run();
    std::int64_t now_ms() const;
    Pty_Pair& pair_;
    ISP_Demo_App& app_;
    Peer_Thread thread_;
    std::recursive_mutex mutex_;
    std::multimap<std::int64_t, std::vector<std::uint8_t>> due_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace sim
