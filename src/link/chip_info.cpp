#include "link/chip_info.h"

#include <cmath>
#include <cstdio>

#include "link/baud.h"
#include "shell/c_numbers.h"

namespace serial {

std::string shown_letter(const std::string& letter) {
    std::string out;
    for (unsigned char c : letter) out += (c >= 0x20 && c <= 0x7E) ? static_cast<char>(c) : '?';
    return out;
}

std::string hex2(int byte) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", byte & 0xFF);
    return b;
}

void set_firmware_version(Chip_Info& info, int v) {
    info.double_speed = false;
    static const char digits[] = "0123456789ABCDEF";
    std::string t;
    t += digits[(v >> 4) & 0xF];
    t += '.';
    t += digits[v & 0xF];
    info.firmware_version = t == "0.0" ? "" : t;
}

int version_index(std::string_view version) {
    return static_cast<int>(std::floor(leading_number(version) * 10 + 0.5));
}

std::optional<int> reserved_size_by_version(std::string_view version) {
    const int x = version_index(version);
    if (x < 0 || x > 39) return std::nullopt;
    if ((x >= 19 && x <= 24) || x == 26) return 1024;
    return 2048;
}

int reserved_size_of_code(int flags, std::string_view dev) {
    if (dev == "VRK36C55RD+" || dev == "VRK36LE55RD+" || dev == "VRK36C61RD+" || dev == "VRK36LE61RD+")
        return 0;
    static const int sizes[4] = {1024, 1536, 2048, 2560};
    return sizes[flags & 3];
}

namespace {
// Copies buf[offsets[k]] into element elements[k] for every offset inside the payload.
bool store(Chip_Info& info, std::span<const std::uint8_t> buf, int L, std::span<const int> elements,
           std::span<const int> offsets) {
    bool all = true;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        const int off = offsets[k];
        if (off < L - 2 && static_cast<std::size_t>(off) < buf.size())
            info.chip_option_bytes[static_cast<std::size_t>(elements[k])] =
                buf[static_cast<std::size_t>(off)];
        else
            all = false;
    }
    return all;
}
}  // namespace

bool store_handshake_option_bytes(Chip_Info& info, std::span<const std::uint8_t> buf, int L, char letter,
                                  int option_16) {
    info.chip_option_bytes[16] = option_16;
    // Offset 22 is taken at L >= 25 as the handshake's own length test has it.
    auto at22 = [&](int element) {
        if (buf.size() > 22) info.chip_option_bytes[static_cast<std::size_t>(element)] = buf[22];
        return true;
    };
    switch (letter) {
        case 'C':
            return at22(1);
        case 'D':
        case 'E':
        case 'F': {
            static const int el[] = {2, 3, 8, 10, 11}, off[] = {26, 27, 28, 29, 30};
            return store(info, buf, L, el, off);
        }
        case 'G': {
            static const int el[] = {0, 3, 4, 8, 10, 11}, off[] = {26, 27, 28, 29, 30, 31};
            return store(info, buf, L, el, off);
        }
        default:
            // Letters A and B report their option byte here; any other letter only lands on element 0.
            at22(0);
            return letter == 'A' || letter == 'B';
    }
}

bool store_info_option_bytes(Chip_Info& info, std::span<const std::uint8_t> buf, int L, int family,
                             int option_16) {
    bool all = false;
    if (family == 2) {
        static const int el[] = {1}, off[] = {13};
        all = store(info, buf, L, el, off);
    } else if (family >= 3 && family <= 5) {
        static const int el[] = {2, 3, 8, 10, 11}, off[] = {13, 14, 15, 16, 17};
        all = store(info, buf, L, el, off);
    } else if (family == 6) {
        static const int el[] = {0, 3, 4, 8, 10, 11}, off[] = {13, 14, 15, 16, 17, 18};
        all = store(info, buf, L, el, off);
    }
    info.chip_option_bytes[16] = option_16;
    return all;
}

bool info_reply_covers(int L, int family) {
    int last = 11;
    if (family == 2) last = 13;
    if (family >= 3 && family <= 5) last = 17;
    if (family == 6) last = 18;
    // The payload ends before the sum at L - 2.
    return last < L - 2;
}

void calculate_other_speed_reload(Chip_Info& info) {
    const long count = 65536L - (info.reload_high * 256L + info.reload_low);
    if (info.double_speed) {
        info.other_reload_high = info.reload_high;
        info.other_reload_low = info.reload_low;
        const long h = round_half_even(static_cast<double>(count) / 2.0);
        const long W = 65536L - h;
        info.reload_low = static_cast<int>(W % 256);
        info.reload_high = static_cast<int>(W / 256);
    } else {
        const long W = 65536L - 2 * count;
        info.other_reload_low = static_cast<int>(((W % 256) + 256) % 256);
        info.other_reload_high = static_cast<int>(std::floor(static_cast<double>(W) / 256.0));
    }
}

bool MCU_type_fits(const Chip_Info& info, const catalogue::MCU_Record& sel, std::string_view dev,
                   int MCU_block_size, int packet_size) {
    const std::string& letter = info.firmware_letter;
    const std::string id = info.ID_byte_1 + info.ID_byte_2;
    if (letter == "A") return MCU_block_size == packet_size;
    if (letter == "B") {
        if (sel.family != 1) return false;
        if (info.name.empty()) return true;
        const bool pair = info.name == "VRK36LE516X2" || info.name == "VRK36LE516AD";
        if (pair) return dev == "VRK36LE516X2" || dev == "VRK36LE516AD";
        return info.name == dev;
    }
    if (letter == "C") return sel.family == 2 && sel.ID == id;
    if (letter == "D") return sel.family == 3 && sel.ID == id;
    if (letter == "E") return sel.family == 4 && sel.alt_ID == id;
    if (letter == "G") return sel.family == 6 && sel.ID == id;
    if (letter == "F") {
        if (sel.name != "47C/LE73xx Series") return false;
        const std::string& n = info.name;
        std::size_t pos;
        if (n.rfind("VRK47C", 0) == 0)
            pos = 8;
        else if (n.rfind("VRK47LE", 0) == 0)
            pos = 9;
        else
            return false;
        const std::string digits = pos < n.size() ? n.substr(pos, 2) : std::string();
        const double size = leading_number(digits);
        return size >= 16 && size <= 28;
    }
    return true;
}

std::string general_number(double x) {
    return shell::c_general(x, 15);
}

}  // namespace serial
