// The clock from the timing counts and the baud search, with the examples worked out by hand.
#include "link/baud.h"

#include <gtest/gtest.h>

namespace {

// The sum of the timing counts a chip of clock f sends when synchronised at min_baud, so that the
// host measures f: S = rne(8 x (f / M - 6) / k).
long counts_sum_for_clock(double f, std::string_view min_baud) {
    const long k = serial::round_half_even(serial::leading_number(min_baud) / 1200.0);
    if (k <= 0) return 0;
    return serial::round_half_even(8.0 * (f / serial::clock_factor(min_baud) - 6.0) / static_cast<double>(k));
}

struct Baud_Case {
    const char* what;
    long f;
    int family;
    const char* max;
    int count;
    long rate;
    float error;
    int mode;
};

TEST(CalculateBaud, Examples) {
    const Baud_Case cases[] = {
        {"11.0592 MHz, family 0", 11'059'200, 0, "115200", 3, 115200, 0.0f, -1},
        {"11.0592 MHz, family 3: block E", 11'059'200, 3, "115200", 6, 115200, 0.0f, 0xC0},
        {"12 MHz, family 0: 115200 and 57600 outside", 12'000'000, 0, "115200", 10, 38400, -2.34375f, -1},
        {"12 MHz, family 3", 12'000'000, 3, "115200", 13, 57600, 0.160256f, 0xC0},
        {"3.572 MHz, family 0 takes -3.10 %", 3'572'000, 0, "115200", 3, 38400, -3.1033f, -1},
        {"3.572 MHz, family 6 window ends at -3.0 %", 3'572'000, 6, "115200", 17, 12800, 2.5965f, 0xC0},
        {"3.579545 MHz, family 0: counts 1 and 2 refused", 3'579'545, 0, "115200", 3, 38400, -2.8986f, -1},
        {"1.8432 MHz, family 3: count 1", 1'843'200, 3, "115200", 1, 115200, 0.0f, 0xC0},
        {"maximum 9600", 11'059'200, 0, "9600", 36, 9600, 0.0f, -1},
        {"empty maximum: nothing fits", 11'059'200, 0, "", -1, 0, 0.0f, -1},
    };
    for (const auto& c : cases) {
        int index = 100;
        long rate = 0;
        float error = 0;
        int mode = -1;
        const int r = serial::calculate_baud(c.f, c.family, c.max, index, rate, error, mode);
        EXPECT_EQ(r, c.count) << c.what;
        EXPECT_EQ(rate, c.rate) << c.what;
        EXPECT_NEAR(error, c.error, 0.001) << c.what;
        EXPECT_EQ(mode, c.mode) << c.what;
        // The caller's index is lowered to 11 at least.
        EXPECT_LE(index, 11) << c.what;
    }
}

TEST(CalculateBaud, IndexAndClockLimits) {
    long rate = 7;
    float error = 1.5f;
    int mode = 9;
    int index = 0;
    EXPECT_EQ(serial::calculate_baud(11'059'200, 0, "115200", index, rate, error, mode), -1);
    index = 5;
    EXPECT_EQ(serial::calculate_baud(0, 0, "115200", index, rate, error, mode), -1);
    // Nothing is written on -1.
    EXPECT_EQ(rate, 7);
    EXPECT_EQ(error, 1.5f);
    EXPECT_EQ(mode, 9);
    // A search from row 10 after 115200 failed.
    index = 10;
    EXPECT_EQ(serial::calculate_baud(11'059'200, 0, "115200", index, rate, error, mode), 6);
    EXPECT_EQ(rate, 57600);
    EXPECT_EQ(index, 10);
}

TEST(Clock, FromTimingCounts) {
    EXPECT_EQ(serial::measure_clock(1000, "9600"), 2'084'432.0f);
    EXPECT_EQ(serial::measure_clock(1004, "1200"), 272'052.0f);           // 125.5 rounds to 126
    EXPECT_EQ(serial::measure_clock(1012, "1200"), 2061.0f * (126 + 6));  // 126.5 rounds to 126 too
    EXPECT_FLOAT_EQ(serial::measure_clock_TL(0), 72'572.5f);
    // What the simulated chip sends makes the host see its clock to within one step of M.
    for (const char* min : {"9600", "4800", "2400", "1200"})
        for (double f : {1'843'200.0, 11'059'200.0, 24'000'000.0, 33'177'600.0}) {
            const float got = serial::measure_clock(counts_sum_for_clock(f, min), min);
            EXPECT_NEAR(got, f, serial::clock_factor(min) * 2.0) << min << " " << f;
        }
}

TEST(BaudBytes, ReloadPaceWaitCode) {
    auto r = serial::reload_bytes(3, 0, 0);
    EXPECT_EQ(r.high, 0xFF);
    EXPECT_EQ(r.low, 0xFD);
    r = serial::reload_bytes(6, 3, 0xC0);
    EXPECT_EQ(r.high, 0xC0);
    EXPECT_EQ(r.low, 0xFA);
    // Wait_Code m rounds halves up.
    EXPECT_EQ(serial::wait_code(4'500'000, 1), 0x82);
    EXPECT_EQ(serial::wait_code(4'499'999, 1), 0x83);
    EXPECT_EQ(serial::wait_code(11'059'200, 3), 0x83);
    EXPECT_EQ(serial::wait_code(12'000'000, 6), 0x83);
    EXPECT_EQ(serial::wait_code(1'000'000, 4), 0x87);
    EXPECT_EQ(serial::wait_code(25'000'000, 4), 0x80);
    EXPECT_EQ(serial::wait_code(20'000'000, 2), 0x80);
    EXPECT_EQ(serial::wait_code(1'000'000, 0), 0x80);
    EXPECT_EQ(serial::pace_byte("2400", 1, false), 140);
    EXPECT_EQ(serial::pace_byte("1200", 1, true), 90);
    EXPECT_EQ(serial::pace_byte("1200", 1, false), 80);
    EXPECT_EQ(serial::pace_byte("9600", 2, true), 120);
    EXPECT_EQ(serial::pace_byte("", 2, true), 40);
    EXPECT_EQ(serial::pause_after_frame("4800", 1, false), 40);
    EXPECT_EQ(serial::pause_after_frame("4800", 1, true), 20);
    EXPECT_EQ(serial::pause_after_frame("1200", 3, false), 120);
    EXPECT_EQ(serial::pause_after_frame("19200", 3, false), 5);
    EXPECT_EQ(serial::TL_pace(3'000'000), 43);
    EXPECT_EQ(serial::TL_pace(11'059'200), 9);
    EXPECT_EQ(serial::TL_pace(19'000'000), 4);
    EXPECT_EQ(serial::TL_pace(30'000'000), 2);
}

}  // namespace
