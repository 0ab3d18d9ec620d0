#include "download/download_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "shell/c_numbers.h"

namespace download {

namespace {

bool one_of(std::string_view s, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), s) != names.end();
}

std::uint8_t byte_at(std::span<const std::uint8_t> image, std::int64_t a) {
    return a >= 0 && a < static_cast<std::int64_t>(image.size()) ? image[static_cast<std::size_t>(a)] : 0;
}

std::string two_digits(std::int64_t v) {
    std::string s = "00" + std::to_string(v);
    return s.substr(s.size() - 2);
}

std::string trimmed(std::string_view s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return "";
    auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

// Length field of a received frame (bytes 1-2 of a boot-loader reply, 2-3 of an ISP DEMO reply).
int length_at(std::span<const std::uint8_t> f, std::size_t hi) {
    if (f.size() < hi + 2) return 0;
    return f[hi] * 256 + f[hi + 1];
}

}  // namespace

double number_value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
    double v = 0;
    bool point = false;
    double scale = 1;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (point) {
                scale /= 10;
                v += (c - '0') * scale;
            } else {
                v = v * 10 + (c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return sign * v;
}

int version_code(std::string_view version) {
    return static_cast<int>(std::floor(number_value(version) * 10 + 0.5));
}

void clear_download_job(Download_Job& job) {
    job = Download_Job{};
}

bool get_AP_download_range(const Plan_Inputs& in, Download_Job& job) {
    clear_download_job(job);
    bool R = false;
    const std::int32_t A = in.AP_end, U = in.used_end;
    job.region = "AP_FILE";
    job.AP_first = 0;
    job.AP_last = A;
    job.buffer_first = 0;
    job.buffer_last = U;
    job.region_2_start = in.data_start;
    job.region_2_end = in.data_end;
    const double V = number_value(in.version);
    if (in.letter == "D") {
        job.region_2_end = 5119;
        R = U > 5119;
    } else if (in.letter == "E" && V <= 5.0) {
        job.region_2_end = 12287;
        R = U > 12287;
    } else if (in.letter == "E") {
        job.region_2_start = A <= 4096 ? 4096 : A <= 8192 ? 8192 : A <= 12288 ? 12288 : A + 1;
        job.region_2_end = 28671;
    }
    job.unused_AP_start = U < A ? U + 1 : A + 1;
    job.unused_AP_end = A;
    job.spill_start = job.spill_end = job.region_2_end + 1;
    job.spills = false;
    if (U > A) {
        job.spills = true;
        job.spill_start = job.region_2_start;
        job.spill_end = std::min(U, job.region_2_end);
    }
    job.after_spill = U > A ? job.spill_end + 1 : job.region_2_start;
    if (job.after_spill > job.region_2_end) job.after_spill = job.region_2_end + 1;
    job.spill_limit = job.region_2_end;
    if (one_of(in.letter, {"C", "D", "E", "F", "G"})) {
        job.clear_unused_AP = false;
        if (U < A) {
            if (in.letter == "G" || A < 14336)
                job.clear_unused_AP = true;
            else
                job.clear_unused_AP = number_value(in.clear_unused_state) > 0;
        }
    }
    return R;
}

bool letter_D_to_G(std::string_view letter) {
    return letter >= "D" && letter <= "G";
}

int get_erase_size(std::string_view letter, std::string_view version, std::string_view device,
                   std::int32_t used_end) {
    if (letter == "A" || letter == "B") {
        if (one_of(device, {"VRK36LE516AD", "VRK36LE516X2"})) return 124;
        if (device == "VRK36LE58AD") return 64;
        if (device == "VRK36LE54AD") return 32;
        if (device == "VRK36LE52AD") return 16;
        return 255;
    }
    if (letter == "C") {
        if (version_code(version) >= 28) return std::min(255, used_end / 512 + 1);
        if (one_of(device,
                   {"VRK36C51RC", "VRK36LE51RC", "VRK36C52RC", "VRK36LE52RC", "VRK36C53RC", "VRK36LE53RC"}))
            return 30;
        if (one_of(device, {"VRK36C54RD+", "VRK36LE54RD+", "VRK36C55RD+", "VRK36LE55RD+", "VRK36C58RD+",
                            "VRK36LE58RD+", "VRK36C61RD+", "VRK36LE61RD+", "VRK36C516RD+", "VRK36LE516RD+"}))
            return 126;
        return 255;
    }
    return 255;
}

Erase_Range get_EEPROM_erase_range(std::string_view letter, const Download_Job& job, bool option8_bit1) {
    if (!letter_D_to_G(letter)) return {0x10000, 0x10000};
    Erase_Range r;
    if (job.clear_unused_AP) {
        r.start = job.unused_AP_start;
        r.end = option8_bit1 ? job.region_2_start : job.region_2_end;
    } else if (job.spills) {
        r.start = job.spill_end + 1;
        r.end = option8_bit1 ? job.spill_end + 1 : job.region_2_end;
    } else {
        r.start = r.end = job.region_2_start;
    }
    if (r.start > job.region_2_end) r.start = job.region_2_end + 1;
    if (r.end < r.start) r.end = r.start;
    return r;
}

Bytes host_frame(std::uint8_t command, std::span<const std::uint8_t> payload) {
    const int length = static_cast<int>(payload.size()) + 6;
    Bytes f;
    f.reserve(payload.size() + 8);
    for (std::uint8_t b :
         {std::uint8_t{0x46}, std::uint8_t{0xB9}, std::uint8_t{0x6A}, static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length), command})
        f.push_back(b);
    for (std::uint8_t b : payload) f.push_back(b);
    unsigned sum = 0;
    for (std::size_t i = 2; i < f.size(); ++i) sum += f[i];
    f.push_back(static_cast<std::uint8_t>(sum));
    f.push_back(0x16);
    return f;
}

Bytes make_erase_frame(int size_code, const Erase_Range& range, std::string_view letter) {
    Bytes payload{static_cast<std::uint8_t>(size_code)};
    auto put24 = [&](std::int32_t v) {
        payload.push_back(static_cast<std::uint8_t>((v / 65536) % 256));
        payload.push_back(static_cast<std::uint8_t>((v / 256) % 256));
        payload.push_back(static_cast<std::uint8_t>(v % 256));
    };
    if (letter_D_to_G(letter)) {
        put24(range.start);
        put24(range.end);
    } else {
        payload.insert(payload.end(), 6, 0x33);
    }
    return host_frame(0x84, payload);
}

std::uint8_t get_family0_option_byte(std::string_view device, bool option0_yes) {
    std::uint8_t o = one_of(device, {"VRK36C516PCA", "VRK36C58PCA", "VRK36C54PCA", "VRK36C52PCA",
                                     "VRK36LV516PCA", "VRK36LV58PCA", "VRK36LV54PCA", "VRK36LV52PCA"})
                         ? 0x20
                         : 0x40;
    if (option0_yes) o |= 0x08;
    return o;
}

std::array<std::uint8_t, 4> clock_bytes(double MCU_clock, bool ff) {
    if (ff) return {0xFF, 0xFF, 0xFF, 0xFF};
    // A clock beyond 32 bits cannot be stored; the bytes then stay 0.
    const double r = std::nearbyint(MCU_clock);
    if (!(r >= 0 && r <= 4294967295.0)) return {0, 0, 0, 0};
    const auto v = static_cast<std::uint32_t>(r);
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

Bytes make_option_frame(const Option_Frame_Inputs& in) {
    auto b = [&](int k) { return static_cast<std::uint8_t>(in.opt[static_cast<std::size_t>(k)]); };
    Bytes p;
    switch (in.family) {
        case 0:
            p = {in.family0_byte};
            break;
        case 2:
            p = {b(1), in.RH, in.RL, b(8)};
            break;
        case 3:
        case 4: {
            p = {b(2), b(3), b(8), b(10), b(11)};
            auto c = clock_bytes(in.MCU_clock, (in.opt[2] & 2) != 0);
            p.insert(p.end(), c.begin(), c.end());
            break;
        }
        case 6: {
            p = {b(0), b(3), b(4), b(8), b(10), b(11)};
            auto c = clock_bytes(in.MCU_clock, (in.opt[3] & 2) != 0);
            p.insert(p.end(), c.begin(), c.end());
            break;
        }
        default:
            return {};
    }
    return host_frame(0x8D, p);
}

std::vector<int> compared_options(int family) {
    switch (family) {
        case 2:
            return {1};
        case 3:
        case 4:
            return {2, 3, 8, 10, 11};
        case 6:
            return {0, 3, 4, 8, 10, 11};
        default:
            return {};
    }
}

namespace {

// Command, 4-byte address and 2-byte count, high bytes first, then the image bytes; both program
// frames share this layout after their own header. Returns the sum of the data bytes.
unsigned append_program_body(std::vector<std::uint8_t>& frame, std::uint8_t command, std::int64_t address,
                             int count, std::span<const std::uint8_t> image) {
    const auto a = static_cast<std::uint32_t>(address);
    frame.insert(frame.end(),
                 {command, static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16),
                  static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a),
                  static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)});
    unsigned data = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t v = byte_at(image, address + i);
        data += v;
        frame.push_back(v);
    }
    return data;
}

}  // namespace

Program_Frame make_program_frame(std::int64_t address, int count, std::uint8_t command,
                                 std::span<const std::uint8_t> image) {
    Program_Frame p;
    const int length = count + 12;
    p.frame = {0x46, 0xB9, 0x6A, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    const unsigned data = append_program_body(p.frame, command, address, count, image);
    unsigned head = 0;
    for (std::size_t i = 2; i < p.frame.size() - static_cast<std::size_t>(count); ++i) head += p.frame[i];
    p.data_sum = static_cast<int>(data % 256);
    p.frame.push_back(static_cast<std::uint8_t>((head + data) % 256));
    p.frame.push_back(0x16);
    return p;
}

Program_Frame make_DEMO_program_frame(std::int64_t address, int count, std::uint8_t command,
                                      std::span<const std::uint8_t> image) {
    Program_Frame p;
    const int length = count + 14;
    p.frame = {0x5A, 0xA5, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    const unsigned data = append_program_body(p.frame, command, address, count, image);
    unsigned head = 0;
    for (std::size_t i = 0; i < p.frame.size() - static_cast<std::size_t>(count); ++i) head += p.frame[i];
    p.data_sum = static_cast<int>(data % 65536);
    const unsigned check = (head + data) % 65536;
    p.frame.push_back(static_cast<std::uint8_t>(check >> 8));
    p.frame.push_back(static_cast<std::uint8_t>(check));
    p.frame.push_back(0x16);
    return p;
}

bool program_reply_good(std::span<const std::uint8_t> reply, int data_sum) {
    const int L = length_at(reply, 1);
    if (L < 6 || reply.size() < 4 || reply[3] != 0x80) return false;
    if (L == 6) return true;
    return reply.size() > 4 && reply[4] == data_sum;
}

bool DEMO_program_reply_good(std::span<const std::uint8_t> reply, int data_sum) {
    const int L = length_at(reply, 2);
    if (L < 10 || reply.size() < 7) return false;
    return reply[5] * 256 + reply[6] == data_sum;
}

int reply_timeout_ms(double MCU_clock, int port_speed) {
    int t = MCU_clock < 3'000'000    ? 4000
            : MCU_clock < 4'000'000  ? 3000
            : MCU_clock < 6'000'000  ? 2000
            : MCU_clock < 8'000'000  ? 1500
            : MCU_clock < 12'000'000 ? 1200
                                     : 1000;
    const struct { int speed, at_least; } raise[] = {{1200, 5000}, {2400, 3000}, {4800, 2000}, {9600, 1500}};
    for (const auto& r : raise)
        if (port_speed <= r.speed && r.at_least > t) {
            t = r.at_least;
            break;
        }
    return t;
}

int settings_speed(std::string_view settings) {
    return static_cast<int>(number_value(settings.substr(0, settings.find(','))));
}

Family_Range family_range(const Family_Range_Inputs& in) {
    Family_Range r;
    switch (in.family) {
        case 6:
            r.start = std::max<std::int64_t>(in.used_start, 0);
            r.end = std::min<std::int64_t>(in.used_end, in.data_end);
            r.block_mode = true;
            return r;
        case 3:
        case 4: {
            r.block_mode = true;
            if (in.data_loaded) {
                r.merged = true;
                r.start = 0;
                r.end = in.data_used_end > 0 ? std::int64_t{in.AP_end} + in.data_used_end + 1
                                             : std::int64_t{in.used_end} + 1;
                return r;
            }
            const double V = number_value(in.version);
            const std::int64_t cap = V <= 5.0            ? (in.family == 3 ? 5119 : 12287)
                                     : in.AP_end < 15360 ? 24063
                                                         : 28671;
            r.start = std::min<std::int64_t>(std::max<std::int64_t>(in.used_start, 0), cap);
            r.end = std::min<std::int64_t>(std::max<std::int64_t>(in.used_end, 0), cap);
            return r;
        }
        default:
            r.start = in.used_start;
            r.end = in.used_end;
            r.block_mode = in.block_size > in.packet_size;
            return r;
    }
}

Bytes build_merged_image(std::span<const std::uint8_t> AP, std::int32_t AP_used_end, std::int32_t AP_end,
                         std::span<const std::uint8_t> data, std::int32_t data_used_end,
                         std::int32_t data_start) {
    const std::int64_t n = data_used_end > 0 ? std::int64_t{AP_end} + data_used_end : AP_used_end;
    if (n < 0) return Bytes(512 + 1, 0);
    Bytes m(static_cast<std::size_t>(n + 512 + 1), 0);
    const std::int64_t code_end = data_used_end > 0 ? AP_end : n;
    for (std::int64_t i = 0; i <= code_end; ++i) m[static_cast<std::size_t>(i)] = byte_at(AP, i);
    if (data_used_end > 0)
        for (std::int64_t i = 0; i <= data_used_end; ++i) {
            const std::int64_t to = std::int64_t{data_start} + i;
            if (to >= 0 && to < static_cast<std::int64_t>(m.size()))
                m[static_cast<std::size_t>(to)] = byte_at(data, i);
        }
    return m;
}

std::int64_t block_end_of(std::int64_t end, int block_size) {
    // Integer division toward zero, as the window's code divides.
    return (end / block_size + 1) * block_size - 1;
}

std::int64_t programmed_end(std::int64_t end, int block_size) {
    return std::max<std::int64_t>(block_end_of(end, block_size), 639);
}

std::vector<Frame_Span> block_frames(bool block_mode, std::int64_t start, std::int64_t end, int packet_size) {
    std::vector<Frame_Span> out;
    if (!block_mode) {
        out.push_back({start, static_cast<int>(end - start + 1)});
        return out;
    }
    std::int64_t a = start;
    while (a <= end) {
        const int count = a + packet_size - 1 >= end ? static_cast<int>(end - a + 1) : packet_size;
        out.push_back({a, count});
        a = (a + packet_size) / packet_size * packet_size;
    }
    return out;
}

std::vector<Block_Span> range_blocks(std::int64_t start, std::int64_t E, int block_size) {
    std::vector<Block_Span> out;
    const std::int64_t first = start / block_size, last = E / block_size;
    if (first == last) {
        out.push_back({start, E});
        return out;
    }
    std::int64_t bs = start, be = (first + 1) * block_size - 1;
    for (std::int64_t i = 0; i <= last - first; ++i) {
        out.push_back({bs, be});
        bs = be + 1;
        be += block_size;
    }
    return out;
}

Progress_Scale progress_scale(std::int64_t start, std::int64_t end) {
    Progress_Scale s;
    if (start > 32767 || end > 32767) {
        s.in_256 = true;
        s.max = static_cast<double>(end / 256 + 1);
        s.min = static_cast<double>(start / 256);
    } else {
        s.max = static_cast<double>(end + 1);
        s.min = static_cast<double>(start);
    }
    return s;
}

double progress_value(const Progress_Scale& s, std::int64_t done_end_plus_1) {
    if (!s.in_256) return static_cast<double>(done_end_plus_1);
    return std::nearbyint(static_cast<double>(done_end_plus_1) / 256.0);
}

std::optional<Firmware_Cut> firmware_cut(std::string_view chip_name, int family, int reserved_size,
                                         bool DEMO_mode, std::int64_t E, std::int32_t data_end) {
    if (!(one_of(chip_name, {"VRK36LE516AD", "VRK36LE516X2"}) || family == 2)) return std::nullopt;
    const std::int64_t limit = std::int64_t{data_end} + 1024 - reserved_size;
    if (reserved_size <= 1024 || DEMO_mode || E <= limit) return std::nullopt;
    Firmware_Cut c;
    c.E = limit;
    c.kbytes = static_cast<int>(std::floor((static_cast<double>(limit) + 511) / 1024));
    return c;
}

bool skips_single_block(std::string_view device, std::int64_t start) {
    return one_of(device, {"VRK36C55RD+", "VRK36LE55RD+"}) && start > 1 && start < 32768;
}

std::string kbyte_text(std::int64_t bytes) {
    std::string s = shell::c_fixed(static_cast<double>(bytes) / 1024.0, 3);
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s + "K";
}

std::string duration_text(std::int64_t seconds) {
    return two_digits(seconds / 60) + ":" + two_digits(seconds % 60);
}

DEMO_Model DEMO_model_of(std::string_view code) {
    static const struct {
        const char *code, *name, *id1, *id2;
    } table[] = {
        {"0001", "VRK36LE51RC", "F0", "01"},    {"0002", "VRK36LE52RC", "F0", "02"},
        {"0003", "VRK36LE53RC", "F0", "04"},    {"0004", "VRK36LE54RD+", "F1", "04"},
        {"0005", "VRK36LE58RD+", "F1", "08"},   {"0006", "VRK36LE516RD+", "F1", "10"},
        {"4001", "VRK36C51RC", "F0", "01"},     {"4002", "VRK36C52RC", "F0", "02"},
        {"4003", "VRK36C53RC", "F0", "04"},     {"4004", "VRK36C54RD+", "F1", "04"},
        {"4005", "VRK36C58RD+", "F1", "08"},    {"4006", "VRK36C516RD+", "F1", "10"},
        {"0051", "VRK36C/LE51RC", "F0", "01"},  {"0052", "VRK36C/LE52RC", "F0", "02"},
        {"0053", "VRK36C/LE53RC", "F0", "04"},  {"0054", "VRK36C/LE54RD+", "F1", "04"},
        {"0058", "VRK36C/LE58RD+", "F1", "08"}, {"0516", "VRK36C/LE516RD+", "F1", "10"},
    };
    for (const auto& t : table)
        if (code == t.code) return {t.name, t.id1, t.id2};
    return {};
}

std::string DEMO_model_code(std::span<const std::uint8_t> reply) {
    if (length_at(reply, 2) < 12 || reply.size() < 9) return "";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X", reply[6], reply[7]);
    return buf;
}

std::string DEMO_settings_text(std::string_view speed, std::string_view parity, std::string_view data_bits,
                               std::string_view stop_bits) {
    const std::string p = trimmed(parity);
    return trimmed(speed) + "," + p.substr(0, 1) + "," + trimmed(data_bits) + "," + trimmed(stop_bits);
}

int DEMO_connect_period_ms(std::string_view speed) {
    const double v = number_value(speed);
    return v < 2400 ? 200 : v < 4800 ? 100 : 50;
}

Bytes DEMO_command_frame(std::uint8_t command) {
    Bytes f{0x5A, 0xA5, 0x00, 0x08, command};
    unsigned sum = 0;
    for (auto v : f) sum += v;
    f.push_back(static_cast<std::uint8_t>(sum >> 8));
    f.push_back(static_cast<std::uint8_t>(sum));
    f.push_back(0x16);
    return f;
}

}  // namespace download
