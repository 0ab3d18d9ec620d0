#pragma once
// The option bytes composed from the panel, their AND/OR mask tables, the watchdog prescaler and
// the named option states. Pure: plain functions on the table and on byte arrays.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "options/option_table.h"

namespace options {

inline constexpr int option_byte_count = 17;
// option_bytes(0, r) the value of byte r, (1, r) its AND mask, (2, r) its OR mask, (3, r) unused.
using Option_Byte_Array = std::array<std::array<int, option_byte_count>, 4>;
// The 17 option bytes a chip reported, 0 to 255 each.
using Chip_Option_Bytes = std::array<int, option_byte_count>;

// bit_mask(i) = 2^i and bit_clear_mask(i) = 255 - 2^i for i = 0 to 7; element 8 is 0 in both.
inline constexpr std::array<std::uint8_t, 9> bit_mask = {1, 2, 4, 8, 16, 32, 64, 128, 0};
inline constexpr std::array<std::uint8_t, 9> bit_clear_mask = {254, 253, 251, 247, 239, 223, 191, 127, 0};

// An Option_Bit_Code "BBbv": option byte BB, bit b, the value v the chosen button gives the bit.
struct Bit_Code {
    int byte = 0;
    int bit = 0;
    int value = 0;
};
// Nothing for an empty code, and for a code whose byte or bit lies outside option_bytes or the
// masks (the statement that would use it is skipped).
std::optional<Bit_Code> parse_bit_code(std::string_view code);
// Whether the source holds the code's bit at the code's value.
bool bit_code_holds(const Bit_Code& code, std::span<const int, option_byte_count> source);

// Loads column col (0 default, 1 AND mask, 2 OR mask) of the family's mask table into
// option_bytes(col, .). Families 0 and 1 share one table; nothing for families without one.
void fill_option_mask(int family, int col, Option_Byte_Array& bytes);
// The masks, then option_bytes(0, r) := (or Or default) And and, for every byte.
void init_option_bytes(int family, Option_Byte_Array& bytes);

// The prescaler code of the combo's text: "2" -> 0 ... "256" -> 7; any other text -> 7.
int prescaler_code(std::string_view text);
// The byte that holds the prescaler: 3 for families 3 and 4, 4 for family 6.
std::optional<int> prescaler_byte(int family);
// 2^(code + 1) of the low three bits of a prescaler byte.
int prescaler_of_byte(int byte_value);

// The family's init, then every row whose column 6 is exactly "True" sets or clears its bit, then
// (families 3, 4 and 6, when the page has a prescaler row) the prescaler text goes into bits 0 to 2
// of the prescaler byte. Nothing at all for family 5.
void compose_option_bytes(int family, const Option_Page& page, std::optional<std::string> prescaler_text,
                          Option_Byte_Array& bytes);

inline constexpr int option_state_count = 28;
extern const std::array<const char*, option_state_count> option_state_names;
using Option_States = std::array<std::string, option_state_count>;

// "1" when the source holds the bit of the family row keyed name at its value, "0" when not, ""
// when the family has no such row or the row has no code.
std::string get_option_state(const Option_Table& table, int family, std::string_view name,
                             std::span<const int, option_byte_count> source);
Option_States get_option_states(const Option_Table& table, int family,
                                std::span<const int, option_byte_count> source);

}  // namespace options
