#include "link/baud.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include "shell/c_numbers.h"

namespace serial {

long round_half_even(double x) {
    // nearbyint follows the rounding mode, which is to-nearest-even unless someone changed it.
    const double r = std::nearbyint(x);
    return static_cast<long>(r);
}

int clock_factor(std::string_view min_baud) {
    if (min_baud == "9600") return 2072;
    if (min_baud == "4800") return 2066;
    if (min_baud == "2400") return 2063;
    return 2061;
}

float measure_clock(long S, std::string_view min_baud) {
    const long k = round_half_even(leading_number(min_baud) / 1200.0);
    const long n = round_half_even(static_cast<double>(S) * static_cast<double>(k) / 8.0);
    return static_cast<float>((n + 6) * static_cast<long>(clock_factor(min_baud)));
}

float measure_clock_TL(long S) {
    return static_cast<float>((static_cast<double>(S) + 145.0) * 500.5);
}

double leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string digits;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '.' && !point) {
            point = true;
            digits += c;
        } else
            break;
    }
    if (digits.empty() || digits == "+" || digits == "-" || digits == ".") return 0;
    return shell::c_strtod(digits);
}

bool has_rate_modes(int family) {
    return family == 3 || family == 4 || family == 6;
}

namespace {
struct Block {
    double divisor;  // applied as the Part orders it: 32, then 12 or 6
    double second;
    int mode;
};
// E, D, C, B: the order in which families with rate modes try them.
constexpr Block mode_blocks[4] = {{16, 1, 0xC0}, {32, 1, 0x40}, {32, 6, 0x80}, {32, 12, 0x00}};
constexpr Block block_A = {32, 1, -1};

struct Cell {
    long R;
    float rate;
    float error;
};
Cell cell(long f, const Block& b, long T) {
    const double x = static_cast<double>(f) / b.divisor / b.second / static_cast<double>(T);
    const long R = static_cast<long>(std::floor(x + 0.5));
    if (R <= 0) return {R, 0.0f, 100.0f};
    const float rate =
        static_cast<float>(static_cast<double>(f) / b.divisor / b.second / static_cast<double>(R));
    const float error = static_cast<float>((static_cast<double>(rate) - T) / T * 100.0);
    return {R, rate, error};
}
}  // namespace

int calculate_baud(long f, int family, std::string_view max_text, int& rate_index, long& rate, float& error,
                   int& rate_mode) {
    const double max_rate = std::nearbyint(leading_number(max_text));
    if (rate_index > 11) rate_index = 11;
    if (rate_index < 1 || f < 1) return -1;
    for (int row = rate_index; row >= 0; --row) {
        const long T = standard_rates[row];
        if (static_cast<double>(T) > max_rate) continue;
        if (has_rate_modes(family)) {
            for (const Block& b : mode_blocks) {
                const Cell c = cell(f, b, T);
                if (c.error > -3.0f && c.error < 4.0f && c.R > 0 && c.R < 256) {
                    rate_index = row;
                    rate = T;
                    error = c.error;
                    rate_mode = b.mode;
                    return static_cast<int>(c.R);
                }
            }
        } else {
            const Cell c = cell(f, block_A, T);
            if (c.error > -3.2f && c.error < 4.0f && c.R > 2) {
                rate_index = row;
                rate = T;
                error = c.error;
                return static_cast<int>(c.R);
            }
        }
    }
    return -1;
}

Reload_Bytes reload_bytes(int count, int family, int rate_mode) {
    const long word = 65536L - count;
    Reload_Bytes r;
    r.low = static_cast<std::uint8_t>(((word % 256) + 256) % 256);
    r.high = has_rate_modes(family) ? static_cast<std::uint8_t>(rate_mode & 0xFF)
                                    : static_cast<std::uint8_t>((word / 256) & 0xFF);
    return r;
}

int pace_byte(std::string_view min_baud, int family, bool set_frame) {
    if (family == 1) {
        if (min_baud == "9600" || min_baud == "4800") return 255;
        if (min_baud == "2400") return 140;
        if (min_baud == "1200") return set_frame ? 90 : 80;
        return 40;
    }
    if (min_baud == "9600") return 120;
    if (min_baud == "4800") return 80;
    if (min_baud == "2400") return 45;
    return 40;
}

int pause_after_frame(std::string_view min_baud, int family, bool set_frame) {
    const bool known = min_baud == "9600" || min_baud == "4800" || min_baud == "2400" || min_baud == "1200";
    if (!known) return 5;
    if (family == 1) return (!set_frame && min_baud == "4800") ? 40 : 20;
    if (min_baud == "9600") return 20;
    if (min_baud == "4800") return 40;
    if (min_baud == "2400") return 60;
    return 120;
}

int wait_code_m(double effective_clock) {
    return static_cast<int>(std::floor(effective_clock / 1'000'000.0 + 0.5));
}

std::uint8_t wait_code(double effective_clock, int family) {
    const int m = wait_code_m(effective_clock);
    if (family == 1) {
        if (m <= 4) return 0x83;
        if (m <= 14) return 0x82;
        if (m <= 29) return 0x81;
        return 0x80;
    }
    if (family == 2) {
        if (m <= 5) return 0x83;
        if (m <= 10) return 0x82;
        if (m <= 19) return 0x81;
        return 0x80;
    }
    if (has_rate_modes(family)) {
        if (m <= 1) return 0x87;
        if (m == 2) return 0x86;
        if (m == 3) return 0x85;
        if (m <= 6) return 0x84;
        if (m <= 12) return 0x83;
        if (m <= 20) return 0x82;
        if (m <= 24) return 0x81;
        return 0x80;
    }
    return 0x80;
}

long TL_pace(double f) {
    // A clock so low that the pace cannot fit goes out as 00 anyway; keep the number in range.
    auto capped = [](double v) { return static_cast<long>(std::floor(std::min(v, 1.0e9))); };
    if (f <= 0) return capped(1.0e9);
    if (f < 4'000'000) return capped(1.8e14 / (f * f) + 23);
    if (f < 14'000'000) return capped(5.4e14 / (f * f) + 5);
    if (f < 18'432'000) return capped(8.5e14 / (f * f) + 2);
    if (f < 20'500'000) return 4;
    if (f < 22'200'000) return 3;
    return 2;
}

}  // namespace serial
