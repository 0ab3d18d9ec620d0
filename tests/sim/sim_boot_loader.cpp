/*
 * Plays the chip's end of the serial line: it takes its rate from the host's sync, collects
 * command frames and schedules answers with realistic timing. Bytes go from on_bytes() through
 * take_byte() to frame_done() and on_command(), and answers leave through send_frame(). chip_baud
 * is the rate in use now, base_baud the one a rate test falls back to. Each handler must set
 * rx_wire_ms_ and chip_baud before it sends, because send_frame() fixes the reply's time and rate
 * from them.
 */
#include "sim/sim_boot_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {
// One character of 8N1 on the wire, in ms, rounded up.
std::int64_t wire_ms(std::size_t n, long baud) {
    // Ten bits a byte: 46 bytes at 9600 take 47.9 ms and count as 48.
    if (baud <= 0) return 0;
    return static_cast<std::int64_t>((n * 10 * 1000 + static_cast<std::size_t>(baud) - 1) /
                                     static_cast<std::size_t>(baud));
}

std::uint8_t low_sum(const Bytes& b, std::size_t from, std::size_t to) {
    unsigned s = 0;
    for (std::size_t i = from; i < to && i < b.size(); ++i) s += b[i];
    return static_cast<std::uint8_t>(s & 0xFF);
}

long rne(double x) {
    // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2.
    return static_cast<long>(std::nearbyint(x));
}

// M of the host's clock formula for the rate it synchronised at.
double clock_factor(long baud) {
    switch (baud) {
        case 9600:
            return 2072;
        case 4800:
            return 2066;
        case 2400:
            return 2063;
        default:
            return 2061;
    }
}

// A frame of the given length (at least 6) that carries the payload's bytes from 3 on, as many as
// fit: 68, the length, those bytes, the low byte of the sum, 16.
Bytes length_frame(const Bytes& p, int length) {
    const int L = std::max(length, 6);
    const int n = static_cast<int>(p.size());
    Bytes f(static_cast<std::size_t>(L), 0);
    // Payload and frame share their indexes, so payload bytes 0 to 2 are never sent. What a short
    // payload leaves open stays 0.
    for (int i = 3; i < L - 2 && i < n; ++i) f[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i)];
    f[0] = 0x68;
    f[1] = static_cast<std::uint8_t>(L >> 8);
    f[2] = static_cast<std::uint8_t>(L & 0xFF);
    f[static_cast<std::size_t>(L - 2)] = low_sum(f, 0, static_cast<std::size_t>(L - 2));
    f[static_cast<std::size_t>(L - 1)] = 0x16;
    return f;
}

}  // namespace

Sim_Boot_Loader::Sim_Boot_Loader(Chip_Model m) : model(m) {}

void Sim_Boot_Loader::set_chip_baud(long b) {
    // The callers here compare first, so rate_changes gets real changes; power_cycle() sets
    // chip_baud directly and leaves no entry.
    chip_baud = b;
    rate_changes.push_back(b);
}

bool Sim_Boot_Loader::rate_matches(long host_baud) const {
    if (chip_baud <= 0 || host_baud <= 0) return false;
    // Within 3 percent of the chip's rate: at 9600 the host may run from 9312 to 9888.
    return std::abs(static_cast<double>(host_baud - chip_baud)) <= 0.03 * static_cast<double>(chip_baud);
}

bool Sim_Boot_Loader::host_hears_chip(bool new_rate) const {
    if (!line_) return false;
    const long h = line_->host_baud();
    // A rate the host has just changed to needs the settle time before its port reads right.
    return rate_matches(h) && (!new_rate || line_->now_ms() - line_->host_baud_since_ms() >= 20);
}

void Sim_Boot_Loader::power_cycle() {
    synced = false;
    chip_baud = 0;
    base_baud = 0;
    frame_.clear();
    // Lets the next sync be answered at once, even within the quiet time of the last answer.
    quiet_until_ = -1;
}

void Sim_Boot_Loader::on_bytes(std::span<const std::uint8_t> bytes, long host_baud, bool eight_n) {
    if (faults.silent || !line_) return;
    bytes_from_host[host_baud] += bytes.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        // The sync is measured at whatever rate the host runs: the chip takes that rate.
        last_host_baud_ = host_baud;
        // Only between frames is 7F a sync, and then also for a chip already synced; inside a
        // frame it is data.
        if (b == 0x7F && frame_.empty() && eight_n) {
            // The block is handed over in one call, so the answer must wait until its remaining
            // bytes would have passed: ten 7F at 9600 take 11 ms.
            rx_wire_ms_ = wire_ms(bytes.size() - i, host_baud);
            if (line_->now_ms() >= quiet_until_) answer_sync(host_baud, false);
            continue;
        }
        // Before the sync only the prefixed 8A at 115200 (the TL variant) is heard.
        const bool heard = eight_n && (synced ? rate_matches(host_baud) : host_baud == 115200);
        if (!heard) {
            // Counts once for each broken frame, as frame_ is empty for the noise bytes that
            // follow.
            if (!frame_.empty()) ++garbled_frames;
            frame_.clear();
            continue;
        }
        take_byte(b);
    }
}

void Sim_Boot_Loader::take_byte(std::uint8_t b) {
    if (frame_.empty()) {
        if (b == 0x46) frame_.push_back(b);
        return;
    }
    // A second 46 may be the true start, so 46 46 B9 still opens a frame.
    if (frame_.size() == 1) {
        if (b == 0xB9)
            frame_.push_back(b);
        else
            frame_ = b == 0x46 ? Bytes{0x46} : Bytes{};
        return;
    }
    if (frame_.size() == 2 && b != 0x6A) {
        frame_.clear();
        return;
    }
    frame_.push_back(b);
    if (frame_.size() < 5) return;
    const std::size_t L = frame_[3] * 256u + frame_[4];
    // The lower limit guarantees frame_done() a command byte, a sum and an end byte. L leaves out
    // 46 B9, hence L + 2 below.
    if (L < 6 || L > 2100) {
        frame_.clear();
        return;
    }
    if (frame_.size() == L + 2) frame_done();
}

void Sim_Boot_Loader::frame_done() {
    Bytes f = std::move(frame_);
    frame_.clear();
    const std::size_t n = f.size();
    // The reply cannot start before the frame's last byte has arrived.
    rx_wire_ms_ = wire_ms(n, last_host_baud_);
    // The sum runs from 6A to the last payload byte: 6A 00 06 50 gives C0.
    if (f[n - 1] != 0x16 || low_sum(f, 2, n - 2) != f[n - 2]) {
        ++garbled_frames;
        return;
    }
    Host_Frame h;
    h.command = f[5];
    h.payload.assign(f.begin() + 6, f.end() - 2);
    commands.push_back(h);
    // Before the sync a valid command is recorded, but only 8A has an effect.
    if (!synced) {
        if (h.command == 0x8A) answer_sync(115200, true);
        return;
    }
    on_command(h);
}

bool Sim_Boot_Loader::on_command(const Host_Frame& f) {
    switch (f.command) {
        case 0x8A:
            answer_sync(115200, true);
            return true;
        case 0x50:
            send_frame(info_frame(), model.answer_delay_ms);
            return true;
        case 0x80:
            if (model.answer_command_80) reply(0x80, {}, model.answer_delay_ms);
            return true;
        case 0x86:
            reply(0x86, {}, model.answer_delay_ms);
            return true;
        case 0x8F:
            baud_command(f, false);
            return true;
        case 0x8E:
            baud_command(f, true);
            return true;
        default:
            // False means the command was not handled; no answer has been sent.
            return false;
    }
}

long Sim_Boot_Loader::rate_of(std::uint8_t RH, std::uint8_t RL) const {
    double divisor = 32;
    long R;
    // In these families RH picks the divisor and RL alone holds the count; an unknown RH gives 0,
    // which leaves the command unanswered. At 11.0592 MHz, C0 B8 gives 11059200 / 16 / 72 = 9600.
    if (model.family == 3 || model.family == 4 || model.family == 6) {
        R = 256 - RL;
        switch (RH) {
            case 0xC0:
                divisor = 16;
                break;
            case 0x40:
                divisor = 32;
                break;
            case 0x80:
                divisor = 32 * 6;
                break;
            case 0x00:
                divisor = 32 * 12;
                break;
            default:
                return 0;
        }
    } else {
        // Elsewhere both bytes form one count: FF DC is 65500, so R is 36 and 11059200 / 32 / 36 =
        // 9600.
        R = 65536 - (RH * 256 + RL);
    }
    if (R <= 0) return 0;
    return rne(model.clock_hz / divisor / static_cast<double>(R));
}

void Sim_Boot_Loader::baud_command(const Host_Frame& f, bool set) {
    if (f.payload.size() < 2) return;
    const std::uint8_t RH = f.payload[0], RL = f.payload[1];
    // The TL test names no rate: the chip answers where it is.
    const long rate = (RH == 0 && RL == 0) ? chip_baud : rate_of(RH, RL);
    if (rate <= 0) return;
    const long before = base_baud;
    // The switch comes before the reply, since send_frame() takes the rate from chip_baud and the
    // answer belongs at the new rate.
    if (rate != chip_baud) set_chip_baud(rate);
    reply(f.command, {}, model.switch_delay_ms);
    if (set) {
        base_baud = rate;
        return;
    }
    // After the test the chip goes back to the rate of the sync as soon as its answer is out: the
    // host can answer no sooner than it has read it.
    const std::int64_t back = last_send_at_;
    // Due at the same moment as the reply but scheduled after it. The reply must run first: it is
    // dropped once chip_baud has changed.
    line_->schedule(back, [this, before] {
        if (chip_baud != before) set_chip_baud(before);
    });
}

Bytes Sim_Boot_Loader::handshake_frame(long host_baud, bool TL) const {
    Bytes p(32, 0);
    long S;
    if (TL) {
        S = rne(model.clock_hz / 500.5 - 145);
    } else {
        // Rates of 600 and below round to k = 0; the test then avoids a division by zero.
        const long k = rne(static_cast<double>(host_baud) / 1200.0);
        S = k > 0 ? rne(8.0 * (model.clock_hz / clock_factor(host_baud) - 6.0) / static_cast<double>(k)) : 0;
    }
    if (S < 0) S = 0;
    // Spreads S over eight 16-bit counts that add up to exactly S. At 11.0592 MHz and 9600, S is
    // 5331: three counts of 667, then five of 666.
    for (int i = 0; i < 8; ++i) {
        const long c = S / 8 + (i < S % 8 ? 1 : 0);
        p[4 + 2 * i] = static_cast<std::uint8_t>(c >> 8);
        p[5 + 2 * i] = static_cast<std::uint8_t>(c & 0xFF);
    }
    p[20] = model.version;
    p[21] = model.letter;
    p[22] = model.option_byte;
    p[23] = model.ID_1;
    p[24] = model.ID_2;
    p[25] = model.flags;
    for (int i = 0; i < 6; ++i)
        p[26 + static_cast<std::size_t>(i)] = model.options[static_cast<std::size_t>(i)];
    // The length decides which fields are sent: at 25, payload bytes 3 to 22 fit, so option_byte
    // is the last and the IDs are left out.
    return length_frame(p, model.handshake_length);
}

Bytes Sim_Boot_Loader::info_frame() const {
    Bytes p(19, 0);
    p[3] = 0x50;
    p[11] = model.version;
    p[12] = model.letter;
    for (int i = 0; i < 6; ++i)
        p[13 + static_cast<std::size_t>(i)] = model.info_options[static_cast<std::size_t>(i)];
    return length_frame(p, model.info_length);
}

void Sim_Boot_Loader::answer_sync(long host_baud, bool TL) {
    if (host_baud <= 0) return;
    if (chip_baud != host_baud) set_chip_baud(host_baud);
    base_baud = host_baud;
    synced = true;
    frame_.clear();
    ++syncs_answered;
    const Bytes f = handshake_frame(host_baud, TL);
    // The answer to one sync takes its wire time; syncs meanwhile are not answered again.
    send_frame(f, model.answer_delay_ms);
    // The 2 added bytes are 46 B9. A 25-byte answer at 9600 takes 29 ms, so syncs are ignored
    // until 49 ms after its start.
    quiet_until_ = last_send_at_ + wire_ms(f.size() + 2, host_baud) + 20;
}

int Sim_Boot_Loader::reply(std::uint8_t status, const Bytes& data, int delay_ms) {
    // Without data L is 6: status 80 gives 68 00 06 80 EE 16.
    const std::size_t L = data.size() + 6;
    Bytes f;
    f.reserve(L);
    f.push_back(0x68);
    f.push_back(static_cast<std::uint8_t>(L >> 8));
    f.push_back(static_cast<std::uint8_t>(L & 0xFF));
    f.push_back(status);
    for (std::uint8_t b : data) f.push_back(b);
    f.push_back(low_sum(f, 0, f.size()));
    f.push_back(0x16);
    return send_frame(f, delay_ms);
}

int Sim_Boot_Loader::send_frame(const Bytes& frame, int delay_ms) {
    // Replies are numbered from 1, the number the faults refer to; dropped ones count too.
    const int k = ++replies_sent;
    if (!line_) return k;
    // Set before a reply can be dropped, because baud_command() and answer_sync() time their next
    // step from it.
    last_send_at_ = line_->now_ms() + rx_wire_ms_ + delay_ms + faults.slow_ms;
    chip_delay_ms += delay_ms + faults.slow_ms;
    if (faults.drop_reply.contains(k)) return k;
    Bytes out = {0x46, 0xB9};
    out.insert(out.end(), frame.begin(), frame.end());
    if (faults.corrupt_check.contains(k) && out.size() >= 2) out[out.size() - 2] ^= 0x5A;
    if (auto it = faults.noise_before.find(k); it != faults.noise_before.end())
        out.insert(out.begin(), it->second.begin(), it->second.end());
    const bool hang = faults.hang_up_at_reply && *faults.hang_up_at_reply == k;
    const long rate = chip_baud;
    // True when the reply leaves at another rate than the host last sent at; the host then needs
    // its settle time.
    const bool new_rate = !rate_matches(last_host_baud_);
    line_->schedule(last_send_at_, [this, out, hang, rate, new_rate] {
        if (hang) {
            line_->hang_up();
            return;
        }
        // A rate change since scheduling loses the reply.
        if (chip_baud != rate) return;
        bytes_to_host[rate] += out.size();
        // Judged at the moment of sending, so a host that has switched in the meantime is treated
        // by its present rate.
        if (host_hears_chip(new_rate)) {
            line_->send(out);
        } else {
            // At another rate the host's port reads junk of about the same length, without a 68.
            line_->send(Bytes(out.size(), 0xF0));
        }
    });
    return k;
}

}  // namespace sim
