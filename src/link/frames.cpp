#include "link/frames.h"

#include "link/crc16.h"

namespace serial {

std::uint8_t sum_byte(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t count) {
    unsigned s = 0;
    for (std::size_t i = first; i < first + count && i < bytes.size(); ++i) s = (s + bytes[i]) & 0xFF;
    return static_cast<std::uint8_t>(s);
}

Bytes host_frame(std::uint8_t command, std::span<const std::uint8_t> payload, bool crc) {
    const std::size_t n = payload.size();
    const std::size_t L = n + (crc ? 7 : 6);
    // Built byte by byte: an initialiser list followed by insert draws false bounds warnings.
    Bytes f;
    f.reserve(L + 2);
    f.push_back(0x46);
    f.push_back(0xB9);
    f.push_back(0x6A);
    f.push_back(static_cast<std::uint8_t>(L >> 8));
    f.push_back(static_cast<std::uint8_t>(L & 0xFF));
    f.push_back(command);
    for (std::uint8_t b : payload) f.push_back(b);
    if (crc) {
        auto c = GetCRC16(f, 2, n + 4);
        f.push_back(c[0]);
        f.push_back(c[1]);
    } else {
        f.push_back(sum_byte(f, 2, n + 4));
    }
    f.push_back(0x16);
    return f;
}

Bytes command_frame(std::uint8_t command, int family, std::uint8_t parameter, bool crc) {
    const std::uint8_t payload[] = {static_cast<std::uint8_t>(family & 0xFF), parameter, 0x36, 0x01};
    return host_frame(command, payload, crc);
}

std::optional<Bytes> prefixed_command_frame(int command) {
    switch (command) {
        case 0x80:
        case 0x81:
        case 0x82:
        case 0x8A:
        case 0x95:
            break;
        default:
            return std::nullopt;
    }
    Bytes f = {0xFE, 0xFE, 0xFE, 0xFE};
    Bytes h = host_frame(static_cast<std::uint8_t>(command), {});
    f.insert(f.end(), h.begin(), h.end());
    return f;
}

Bytes DEMO_command_frame(std::uint8_t command) {
    const long s = 0x5A + 0xA5 + 0x00 + 0x08 + command;
    return {0x5A,
            0xA5,
            0x00,
            0x08,
            command,
            static_cast<std::uint8_t>(s / 256),
            static_cast<std::uint8_t>(s % 256),
            0x16};
}

Bytes info_frame() {
    return host_frame(0x50, {});
}

std::uint8_t WDT_pin_byte(std::string_view t) {
    if (t.size() != 4) return 0xFF;
    auto digit = [](char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; };
    return static_cast<std::uint8_t>((16 * digit(t[3]) + digit(t[1])) & 0xFF);
}

Bytes WDT_pin_frame(std::uint8_t pin_byte) {
    const std::uint8_t payload[] = {pin_byte};
    return host_frame(0x86, payload);
}

namespace {
std::uint8_t pace_on_wire(int pace) {
    return pace > 255 || pace < 0 ? 0 : static_cast<std::uint8_t>(pace);
}
}  // namespace

Bytes test_baud_frame(std::uint8_t reload_high, std::uint8_t reload_low, int pace, std::uint8_t wait_code) {
    int span = 2 * (256 - reload_low);
    if (span > 254) span = 254;
    const std::uint8_t payload[] = {reload_high,
                                    reload_low,
                                    static_cast<std::uint8_t>(0xFF - reload_high),
                                    static_cast<std::uint8_t>(span),
                                    pace_on_wire(pace),
                                    wait_code};
    return host_frame(0x8F, payload);
}

Bytes set_baud_frame(std::uint8_t reload_high, std::uint8_t reload_low, int pace) {
    int span = 2 * (256 - reload_low);
    if (span > 254) span = 255;
    const std::uint8_t payload[] = {reload_high, reload_low, static_cast<std::uint8_t>(0xFF - reload_high),
                                    static_cast<std::uint8_t>(span), pace_on_wire(pace)};
    return host_frame(0x8E, payload);
}

}  // namespace serial
