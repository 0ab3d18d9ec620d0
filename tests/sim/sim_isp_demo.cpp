/*
 * Plays a chip that is reprogrammed through frames 5A A5 LL LL cmd payload sum sum 16. receive()
 * either watches for user_command, as the running application, or assembles frames, as the
 * download routine, and passes them to frame_done(), whose replies leave through answer() and the
 * send function. attach() sets send for the test line; Pty_Demo_App sets it to a timed queue that
 * its thread empties, with the application guarded by a mutex while that thread runs.
 */
#include "sim/sim_isp_demo.h"

#include <poll.h>
#include <unistd.h>

#include <memory>

#include "sim/sim_chip_lines.h"

namespace sim {

namespace {
using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t flash_size = 0x10000;
}  // namespace

Bytes DEMO_reply(std::uint8_t command, std::span<const std::uint8_t> payload) {
    // L counts the whole frame: five bytes before the payload and three after. An empty B0 reply
    // is 5A A5 00 08 B0 01 B7 16, the sum 01B7 covering everything before it.
    const std::size_t L = payload.size() + 8;
    Bytes f{0x5A, 0xA5, static_cast<std::uint8_t>(L >> 8), static_cast<std::uint8_t>(L), command};
    f.insert(f.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    for (auto b : f) sum += b;
    f.push_back(static_cast<std::uint8_t>(sum >> 8));
    f.push_back(static_cast<std::uint8_t>(sum));
    f.push_back(0x16);
    return f;
}

ISP_Demo_App::ISP_Demo_App() : flash(flash_size, 0xFF) {
    power_cycle();
}

void ISP_Demo_App::power_cycle() {
    B1_count = 0;
    // Without a user command the chip starts in the download routine; otherwise the application
    // runs until the command arrives. A user_command set later decides the mode at the next call.
    // The flash is kept.
    in_download_routine = user_command.empty();
    running_application = !in_download_routine;
    rx_.clear();
    user_rx_.clear();
}

void ISP_Demo_App::attach(platform::Test_Line& line, platform::Event_Loop& loop) {
    line.attach(this);
    // send keeps references to line and loop, so both have to outlive its use.
    send = [&line, &loop](Bytes bytes, int delay_ms) {
        if (delay_ms <= 0) return line.send_to_port(bytes);
        loop.schedule_at(loop.now_ms() + delay_ms, [&line, bytes] { line.send_to_port(bytes); });
    };
}

void ISP_Demo_App::on_bytes(platform::Test_Line&, std::span<const std::uint8_t> bytes,
                            const platform::Line_Settings& settings) {
    receive(bytes, settings);
}

bool ISP_Demo_App::same_format(const platform::Line_Settings& a, const platform::Line_Settings& b) const {
    return rate_only ? a.baud == b.baud : a == b;
}

void ISP_Demo_App::receive(std::span<const std::uint8_t> bytes, const platform::Line_Settings& settings) {
    settings_seen.push_back(settings);
    if (!in_download_routine) {
        // The running application listens for the user command at its own settings.
        if (user_command.empty() || !same_format(settings, app_settings)) return;
        for (auto b : bytes) {
            user_rx_.push_back(b);
            // The window keeps just the last user_command.size() bytes, so the command is found
            // after other bytes or when split over writes.
            if (user_rx_.size() > user_command.size()) user_rx_.erase(user_rx_.begin());
            if (user_rx_ == user_command) {
                in_download_routine = true;
                running_application = false;
                rx_.clear();
                return;
            }
        }
        return;
    }
    if (!same_format(settings, download_settings)) {
        rx_.clear();
        return;
    }
    for (auto b : bytes) {
        if (rx_.empty() && b != 0x5A) continue;
        // In 5A 5A A5 the second 5A drops the first and becomes the new start, so the frame is not
        // missed.
        if (rx_.size() == 1 && b != 0xA5) {
            rx_.clear();
            if (b != 0x5A) continue;
        }
        rx_.push_back(b);
        if (rx_.size() >= 4) {
            const std::size_t L = rx_[2] * 256u + rx_[3];
            // Eight is the length of a frame without payload. A value below four could never equal
            // rx_.size() here, and the buffer would grow on.
            if (L < 8 || L > 2100) {
                rx_.clear();
                continue;
            }
            if (rx_.size() == L) frame_done();
        }
    }
}

void ISP_Demo_App::frame_done() {
    Bytes f;
    f.swap(rx_);
    const std::size_t L = f.size();
    unsigned sum = 0;
    // The sum leaves out the last three bytes. receive() lets no frame shorter than eight through,
    // which keeps these indices and f[4] in range.
    for (std::size_t i = 0; i + 3 < L; ++i) sum += f[i];
    if (f[L - 1] != 0x16 || f[L - 3] != static_cast<std::uint8_t>(sum >> 8) ||
        f[L - 2] != static_cast<std::uint8_t>(sum))
        return;
    const std::uint8_t cmd = f[4];
    commands.push_back(cmd);
    switch (cmd) {
        case 0xB0:
            answer(cmd, {}, 1);
            break;
        case 0xB5:
            answer(cmd,
                   {0x00, static_cast<std::uint8_t>(model_code >> 8), static_cast<std::uint8_t>(model_code),
                    option_byte_0},
                   2);
            break;
        case 0xB2:
            std::fill(flash.begin(), flash.end(), 0xFF);
            ++erase_count;
            answer(cmd, {}, erase_ms);
            break;
        case 0xB3:
        case 0xB4: {
            // The 14 are the eight frame bytes, four of address and two of count; 128 data bytes
            // make L = 142.
            if (L < 14) return;
            const std::uint32_t a = (std::uint32_t{f[5]} << 24) | (f[6] << 16) | (f[7] << 8) | f[8];
            const std::size_t n = f[9] * 256u + f[10];
            if (n + 14 != L) return;
            unsigned data = 0;
            for (std::size_t i = 0; i < n; ++i) {
                data += f[11 + i];
                // Programming only clears bits, so new data needs an erase (B2) first. Bytes
                // beyond the flash are skipped but stay in the sum.
                if (a + i < flash.size()) flash[a + i] &= f[11 + i];
            }
            answer(cmd, {static_cast<std::uint8_t>(data >> 8), static_cast<std::uint8_t>(data)}, program_ms);
            break;
        }
        case 0xB1:
            // The application starts once the host lets go; a new chip comes with a power cycle.
            ++B1_count;
            // No answer goes out, and in_download_routine stays set, so frames are still taken
            // after this.
            running_application = true;
            break;
        default:
            break;
    }
}

void ISP_Demo_App::answer(std::uint8_t command, Bytes payload, int delay_ms) {
    // Answers count from 0, and a suppressed one uses up its number too, so drop_reply = 0 means
    // the first.
    const int k = answers++;
    if (silent || drop_reply == k || !send) return;
    Bytes f = DEMO_reply(command, payload);
    // Flips a bit in the low sum byte, so only the check fails while length and end byte stay
    // right.
    if (corrupt_reply == k) f[f.size() - 2] ^= 0x01;
    send(std::move(f), delay_ms);
}

Pty_Demo_App::Pty_Demo_App(Pty_Pair& pair, ISP_Demo_App& app) : pair_(pair), app_(app) {
    app_.rate_only = true;
    app_.send = [this](Bytes bytes, int delay_ms) { due_.emplace(now_ms() + delay_ms, std::move(bytes)); };
}

Pty_Demo_App::~Pty_Demo_App() {
    // The thread may still call send through receive(), so it stops first; answer() then returns
    // early on the empty function.
    stop();
    app_.send = nullptr;
}

void Pty_Demo_App::start() {
    thread_.start([this] { run(); });
}

void Pty_Demo_App::stop() {
    thread_.stop();
}

void Pty_Demo_App::with_app(const std::function<void(ISP_Demo_App&)>& fn) {
    std::lock_guard lock(mutex_);
    fn(app_);
}

std::int64_t Pty_Demo_App::now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void Pty_Demo_App::run() {
    while (thread_.running()) {
        {
            std::lock_guard lock(mutex_);
            while (!due_.empty() && due_.begin()->first <= now_ms()) {
                pair_.write_master(due_.begin()->second);
                due_.erase(due_.begin());
            }
        }
        pollfd p{pair_.master_fd(), POLLIN, 0};
        if (::poll(&p, 1, 1) <= 0 || !(p.revents & POLLIN)) continue;
        std::uint8_t buf[512];
        const ssize_t n = ::read(pair_.master_fd(), buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard lock(mutex_);
        // Only the rate can be read from the pseudo-terminal; the other settings keep their
        // defaults, which is why rate_only is set.
        platform::Line_Settings s;
        s.baud = static_cast<int>(pty_output_baud(pair_.master_fd()));
        app_.receive(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)), s);
    }
}

}  // namespace sim
