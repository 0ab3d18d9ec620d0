#pragma once
// The hex view's text, the digit selection and edit address recovery of in-place editing, and the
// range save's arithmetic. Pure: text in, text or numbers out.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace image {

// One row: " " + six address digits + three blanks + "XX " per byte + CR LF.
inline constexpr int hex_row_chars = 60;
// Height of one row in the back box, twips.
inline constexpr int hex_row_twips = 194;

struct Hex_View {
    std::string text;
    // Set when the byte just before the serial-number field was rendered.
    bool field_found = false;
    std::int32_t sel_start = 0;   // the field's first digit
    std::int32_t sel_length = 0;  // its digits, and the row break when it crosses one
};

// Renders window_start..window_end (inclusive, clamped to the array) as rows of 16 bytes from the
// row that holds window_start, at most rows of them, after two empty lines. before is the address
// just before the serial-number field of byte_count bytes.
Hex_View Hex_View_Text(std::span<const std::uint8_t> bytes, std::int64_t window_start,
                       std::int64_t window_end, std::int64_t rows, std::int64_t before, int byte_count);

// Rows that fit a back box of this height.
std::int64_t hex_view_rows(double height_twips);

// From caret p rightwards, the position of the first character that stands as a cell's digit
// (before a cell's first digit, or between its two digits); nothing when the text ends first.
std::optional<int> hex_digit_from(std::string_view text, int p);

struct Cell_Edit {
    std::int64_t address = 0;
    std::uint8_t value = 0;
};

// After a digit was typed over a cell digit of the view text, with the caret p right after the new
// digit: the byte's address (from the row head's low five digits and the column) and its value.
// Nothing when p does not stand right after a cell digit of a row.
std::optional<Cell_Edit> edited_cell(std::string_view text, int p);

// A range save box: the last `width` characters (4 for the start, 5 for the length) of the trimmed,
// zero-padded text read as hex behind a leading 3, less that 3; a non-hex character makes it negative.
std::int64_t read_hex_box(std::string_view text, int width);

enum class Range_Save_Check { ok, start_too_small, length_too_small, length_too_big };
// Start 0 to 0xFFFF, length 1 to 0x10000, last address at most 0xFFFF, tested in that order.
Range_Save_Check check_save_range(std::int64_t start, std::int64_t length);

}  // namespace image
