#pragma once
// The 64 KB image the offline download board stores: program areas, header, download-count limit,
// serial-number block and block CRC table. Pure: plain functions on the image bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/mcu_record.h"

namespace board {

// Indices 0 to 0x10000; 0x0000 to 0xFFFF are board addresses.
inline constexpr std::size_t image_size = 0x10001;
using Board_Image = std::vector<std::uint8_t>;
Board_Image make_board_image();

inline constexpr std::int32_t header_at = 0xEC00;
inline constexpr std::int32_t auto_increase_at = 0xEC80;
inline constexpr std::int32_t next_value_at = 0xEC90;
inline constexpr std::int32_t count_high_at = 0xED00;
inline constexpr std::int32_t count_low_at = 0xEE00;
inline constexpr std::int32_t block_crc_at = 0xF000;

// A byte store converts its value to a byte; a value outside 0 to 255 (or an address outside the
// image) is not stored and the byte keeps what it had.
void put_byte(Board_Image& image, std::int64_t address, std::int64_t value);
// Most significant byte first, each byte stored by put_byte (so a negative value stores nothing
// but its zero high bytes).
void put_be3(Board_Image& image, std::int64_t address, std::int64_t value);
void put_be2(Board_Image& image, std::int64_t address, std::int64_t value);

// Download-count limit.
inline constexpr std::int64_t max_count_limit = 1000000;
enum class Limit_Check { ok, too_small, too_large };
Limit_Check check_count_limit(std::int64_t n);
// Image 0x2000 to 0xF3FF := 0, then n \ 2048 one-bits from 0xED00 and n mod 2048 from 0xEE00.
void write_count_limit(Board_Image& image, std::int64_t n);
// k one-bits from the address: k \ 8 bytes FF and, when k mod 8 > 0, one byte with the low bits set.
void write_one_bits(Board_Image& image, std::int32_t address, std::int64_t k);

// The serial-number field S to A (most significant byte first) cut at the 128-byte boundary
// above S, as the board programs it in one or two parts.
struct Serial_Field {
    std::int64_t S = 0;
    std::int64_t A = 0;
    std::int64_t first_count = 0;
    std::int64_t second_start = 0;
    std::int64_t second_count = 0;
};
Serial_Field split_serial_field(std::int64_t A, std::int64_t len);
// The serial number's low-order address as the board takes it: the last four hex digits of the
// address box ("0000" in front of short texts). A character that is no hex digit among them gives a
// negative value.
std::int64_t serial_address_from_box(const std::string& text);
// The 11 bytes at 0xEC80. format: index of the chosen numeral system, -1 when none is chosen.
void write_auto_increase_block(Board_Image& image, bool checked, const Serial_Field& field,
                               std::int64_t increment, int format);
// next + limit x step above 2^31: the board would count past what its number can hold.
bool serial_overflow(double next, double limit, double step);
// 0xEC90 to 0xEC93: the value as eight hex digits, most significant first (32-bit pattern).
void write_next_value(Board_Image& image, std::int64_t next);
// 0xED40 to 0xED5F and 0xF400 to 0xF5FF := FF.
void mark_auto_increase_on(Board_Image& image);

// Bytes of program and data the board may take for a model of the family.
std::int32_t model_limit(int family);

struct Header_Inputs {
    catalogue::MCU_Record selected;
    // The model found for selected.alt_ID; nothing when none was found (or the older ID is empty).
    std::optional<catalogue::MCU_Record> older;
    std::int32_t used_end = 0;
    std::int32_t capacity = 0;
    std::array<int, 17> option_bytes{};
};
struct Header_Map {
    std::int32_t capacity = 0;  // lowered to the model limit
    std::int32_t code_end = 0;
    bool over_capacity = false;  // the program reaches the capacity: the user is warned
};
// The header up to its memory map (IDs, areas, code end): the part before the capacity warning.
Header_Map make_header_map(Board_Image& image, const Header_Inputs& in);
// The rest: option bytes, region and memory records, program records and the header CRC.
void make_header_records(Board_Image& image, const Header_Inputs& in);
// Value of the first / last two hex digits of a chip ID (digits up to the first other character).
int id_high_byte(const std::string& id);
int id_low_byte(const std::string& id);

// Two CRC bytes per 128-byte block of the program, for block k at 0xF000 + 2k.
void put_block_crc(Board_Image& image, std::span<const std::uint8_t> program, int k);
void make_block_crc(Board_Image& image, std::span<const std::uint8_t> program);
// Image 0x4000 + i := program i (i <= 0xABFF); image 0x2000 + i := program 0xAC00 + i (i <= 0x1FFF).
void place_code(Board_Image& image, std::span<const std::uint8_t> program);
// Two-area boards: image 0x4000 to 0x8BFF := program 0xAC00 to 0xF7FF.
void place_upper_area(Board_Image& image, std::span<const std::uint8_t> program);

// The board's firmware version: the byte as two upper-case hex digits ("14" for 1.4).
std::string board_version_text(std::uint8_t version_byte);
// The text read as a decimal number: digits up to the first other character ("1A" reads 1).
int board_version_number(const std::string& version);

// What the session sends for a board.
struct Transfer_Plan {
    std::int32_t first_stage_last = 0xF3FF;  // the first stage is 0x4000 to this
    bool second_stage = false;
};
Transfer_Plan transfer_plan(const std::string& board_version, bool second_area);

}  // namespace board
