/*
 * Turns the PC's byte stream into wake-up bytes and checked frames, acts on them and answers.
 * feed() cuts the stream up, frame() carries out one whole frame, and reply() counts, wraps and
 * passes the answer to the send callback. Sim_Board_Peer sets that callback to schedule on an
 * event loop, Sim_Board_Pty to queue for its own thread; both clear it when they finish, since it
 * refers to their state.
 */
#include "sim/sim_board.h"

#include <termios.h>

#include <chrono>
#include <deque>

namespace sim {

Sim_Board::Sim_Board() : eeprom(0x10000, 0xFF) {}

// The CRC-16 known from Modbus: start value FFFF, reflected polynomial A001, low byte returned
// first.
std::array<std::uint8_t, 2> Sim_Board::crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t c = 0xFFFF;
    for (auto b : bytes) {
        c ^= b;
        for (int i = 0; i < 8; ++i) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
    }
    return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)};
}

std::vector<std::uint8_t> Sim_Board::reply_frame(std::uint8_t command, std::span<const std::uint8_t> data) {
    // The length counts the whole frame from 68 to 16 but not the 46 B9 before it: without data it
    // is 7.
    std::size_t L = data.size() + 7;
    std::vector<std::uint8_t> f = {0x68, static_cast<std::uint8_t>(L >> 8), static_cast<std::uint8_t>(L),
                                   command};
    f.insert(f.end(), data.begin(), data.end());
    auto c = crc16(f);
    f.push_back(c[0]);
    f.push_back(c[1]);
    f.push_back(0x16);
    return f;
}

void Sim_Board::reply(Kind kind, std::uint8_t command, std::vector<std::uint8_t> data, int delay_ms) {
    // Counted before the silent and tamper checks, so count() includes replies that never go out.
    int index = counts_[static_cast<int>(kind)]++;
    if (silent) return;
    auto f = reply_frame(command, data);
    // The CRC is already in the frame here: a tamper that changes a byte must renew the CRC itself
    // if the reply is to stay valid.
    if (tamper && !tamper(kind, index, f)) return;
    std::vector<std::uint8_t> out = {0x46, 0xB9};
    out.insert(out.end(), f.begin(), f.end());
    if (send) send(std::move(out), delay_ms);
}

// Input may be split anywhere: an unfinished frame stays in rx_ for the next call. A rejected
// frame is skipped by one byte only, so that a real frame starting inside it is still found.
void Sim_Board::feed(std::span<const std::uint8_t> bytes) {
    rx_.insert(rx_.end(), bytes.begin(), bytes.end());
    std::size_t at = 0;
    while (at < rx_.size()) {
        std::uint8_t b = rx_[at];
        if (b == 0xAA) {
            ++at;
            ++wake_bytes;
            if (wake_bytes > ignore_wake_bytes) reply(Kind::wake, 0xAA, {});
            continue;
        }
        if (b != 0x46) {
            ++at;
            continue;
        }
        if (rx_.size() - at < 5) break;
        if (rx_[at + 1] != 0xB9 || rx_[at + 2] != 0x6A) {
            ++at;
            continue;
        }
        // L counts from 6A to the end byte, so the frame takes L + 2 bytes with 46 B9. The range
        // check comes before the wait for the rest; a garbled length could otherwise hold up the
        // stream for up to 65535 bytes.
        std::size_t L = rx_[at + 3] * 256u + rx_[at + 4];
        if (L < 9 || L > 600) {
            ++bad_frames;
            ++at;
            continue;
        }
        if (rx_.size() - at < L + 2) break;
        std::vector<std::uint8_t> f(rx_.begin() + at, rx_.begin() + at + L + 2);
        // With L = 9 the frame has 11 bytes: the CRC covers bytes 2 to 7 and stands in 8 and 9,
        // and 16 is byte 10.
        auto c = crc16(std::span<const std::uint8_t>(f).subspan(2, L - 3));
        if (f[L + 1] != 0x16 || f[L - 1] != c[0] || f[L] != c[1]) {
            ++bad_frames;
            ++at;
            continue;
        }
        at += L + 2;
        frame(f);
    }
    rx_.erase(rx_.begin(), rx_.begin() + at);
}

void Sim_Board::frame(const std::vector<std::uint8_t>& f) {
    std::size_t L = f[3] * 256u + f[4];
    std::uint8_t op = f[5];
    // Length 11 with 36 01 marks a command; the same first byte at another length can be a read or
    // a packet.
    if (L == 11 && f[8] == 0x36 && f[9] == 0x01) {
        commands.push_back({op, f[6], f[7]});
        switch (op) {
            case 0x80:
                // A sync or version query left unanswered is still in commands, but not in
                // count().
                if (sync_answer_limit >= 0 && sync_answered_ >= sync_answer_limit) return;
                ++sync_answered_;
                reply(Kind::sync, 0x80, {});
                return;
            case 0x0C:
                if (ignore_version_queries > 0) {
                    --ignore_version_queries;
                    return;
                }
                reply(Kind::version, 0x0C, {version_byte});
                return;
            case 0x0E:
                reply(
                    Kind::capacity, 0x0E,
                    {static_cast<std::uint8_t>(second_area ? 1 : 0), static_cast<std::uint8_t>(capacity_kb)});
                return;
            case 0x84:
                ++erases;
                // The memory is cleared at once; only the answer waits for erase_delay_ms.
                std::fill(eeprom.begin(), eeprom.end(), 0xFF);
                reply(Kind::erase, 0x84, {}, erase_delay_ms);
                return;
            case 0x86:
                ++stage2_erases;
                reply(Kind::erase_stage2, 0x86, {}, erase_delay_ms);
                return;
            default:
                reply(Kind::other, op, {});
                return;
        }
    }
    if (L == 9 && op == 0x53) {
        std::int32_t address = f[6] * 256 + f[7];
        reads.push_back(address);
        std::vector<std::uint8_t> data = {0x00, 0x00};
        data.insert(data.end(), eeprom.begin() + address, eeprom.begin() + address + 128);
        reply(Kind::read, 0x53, std::move(data));
        return;
    }
    if ((op == 0x00 || op == 0x30) && L >= 14) {
        std::int32_t address = f[8] * 256 + f[9];
        int n = f[10] * 256 + f[11];
        // For 128 data bytes L must be 141: the data fills bytes 12 to 139 and the CRC follows.
        if (static_cast<std::size_t>(n) + 13 != L) {
            ++bad_frames;
            return;
        }
        packets.push_back({address, n, op == 0x30});
        for (int i = 0; i < n && address + i < 0x10000; ++i) eeprom[address + i] = f[12 + i];
        // Packets are acknowledged with the same byte 80 as a sync; only the kind tells tamper and
        // count() which it was.
        reply(Kind::packet, 0x80, {});
        return;
    }
    ++bad_frames;
}

Sim_Board_Peer::Sim_Board_Peer(platform::Event_Loop& loop, platform::Test_Line& line, Sim_Board& board)
    : loop_(loop), line_(line), board_(board) {
    board_.send = [this](std::vector<std::uint8_t> bytes, int delay_ms) {
        pending_.push_back(loop_.schedule_at(
            loop_.now_ms() + delay_ms, [this, bytes = std::move(bytes)] { line_.send_to_port(bytes); }));
    };
    line_.attach(this);
}

Sim_Board_Peer::~Sim_Board_Peer() {
    line_.attach(nullptr);
    board_.send = nullptr;
    // The scheduled sends hold this object, so they must not outlive it.
    for (auto h : pending_) loop_.cancel(h);
}

void Sim_Board_Peer::on_bytes(platform::Test_Line&, std::span<const std::uint8_t> bytes,
                              const platform::Line_Settings& s) {
    if (s.baud != 115200 || s.parity != 'n' || s.data_bits != 8 || s.stop_bits != platform::Stop_Bits::one) {
        ++garbled_writes;
        return;
    }
    board_.feed(bytes);
}

Sim_Board_Pty::Sim_Board_Pty(Pty_Pair& pty, Sim_Board& board) : pty_(pty), board_(board) {}

Sim_Board_Pty::~Sim_Board_Pty() {
    stop();
}

void Sim_Board_Pty::start() {
    thread_.start([this] { run(); });
}

void Sim_Board_Pty::stop() {
    thread_.stop();
}

void Sim_Board_Pty::run() {
    using clock = std::chrono::steady_clock;
    std::deque<std::pair<clock::time_point, std::vector<std::uint8_t>>> out;
    board_.send = [&out](std::vector<std::uint8_t> bytes, int delay_ms) {
        out.emplace_back(clock::now() + std::chrono::milliseconds(delay_ms), std::move(bytes));
    };
    while (thread_.running()) {
        // The 2 ms limit also paces the loop: without input, due replies are still looked at about
        // that often.
        auto in = pty_.read_master(4096, 2);
        if (!in.empty()) {
            // The slave side's rate as the port set it; anything else than 115200 is noise here.
            auto t = pty_.slave_termios();
            if (t && cfgetospeed(&*t) == B115200) board_.feed(in);
        }
        // Only the front is checked, so replies keep their order: one due in 1 ms waits behind an
        // erase answer due in 100 ms.
        while (!out.empty() && out.front().first <= clock::now()) {
            pty_.write_master(out.front().second);
            out.pop_front();
        }
    }
    // The callback refers to the local queue, which ends with this function.
    board_.send = nullptr;
}

}  // namespace sim
