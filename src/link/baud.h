#pragma once
// The chip's clock from the handshake's timing counts, the baud rates its rate generator can make
// from that clock, and the bytes of the baud test and set frames. Pure.
#include <cstdint>
#include <string_view>

namespace serial {

// Rounds to the nearest whole number, halves to even (the conversions the window's code uses).
long round_half_even(double x);

// The clock from the sum S of the eight timing counts, measured at min_baud ("9600" ... "1200").
float measure_clock(long S, std::string_view min_baud);
// The same in the TL variant (synchronised at 115200 with command 8A).
float measure_clock_TL(long S);
// M of the clock formula for min_baud: 2072, 2066, 2063, 2061 for 9600, 4800, 2400, 1200 (and others).
int clock_factor(std::string_view min_baud);

// The twelve standard rates, lowest first.
inline constexpr long standard_rates[12] = {1200,  2400,  4800,  9600,  11520, 12800,
                                            14400, 19200, 28800, 38400, 57600, 115200};

// The leading number of a text, as the window's Val takes it ("115200" -> 115200, "" -> 0).
double leading_number(std::string_view text);

// The count R of the highest standard rate not above max_text, from row rate_index down, that the
// family's rate generator makes from f within the tolerated error; -1 when none. On success
// rate_index, rate, error and (families 3, 4 and 6) rate_mode are written. rate_index above 11 is
// lowered to 11 for the caller too.
int calculate_baud(long f, int family, std::string_view max_text, int& rate_index, long& rate, float& error,
                   int& rate_mode);

// Families whose rate generator has the four modes E, D, C, B.
bool has_rate_modes(int family);

struct Reload_Bytes {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
};
// From the count R: 65536 - R split in two; for families with rate modes the high byte is the mode.
Reload_Bytes reload_bytes(int count, int family, int rate_mode);

// Byte 10 of the test and set frames before the > 68 MHz doubling. The doubling is the caller's,
// on the clock the frame's rule names.
int pace_byte(std::string_view min_baud, int family, bool set_frame);
// Pause after sending the test or set frame, ms.
int pause_after_frame(std::string_view min_baud, int family, bool set_frame);
// m = effective clock in MHz, halves up; the code by family.
int wait_code_m(double effective_clock);
std::uint8_t wait_code(double effective_clock, int family);
// Byte 10 of the test frame in the TL variant.
long TL_pace(double effective_clock);

}  // namespace serial
