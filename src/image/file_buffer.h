#pragma once
// The two memory images of the target chip and the small operations on them. Pure: no window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace image {

// Highest index of each image's byte array: one above the highest "ISP or Block1" end of the model
// table for the program image, the largest data area for the data image.
inline constexpr std::int32_t AP_buffer_top = 0x12000;
inline constexpr std::int32_t data_buffer_top = 0x8000;

// A load into a cleared image marks both ranges empty with these, so that the first widening takes
// the loaded range unchanged.
inline constexpr std::int32_t empty_range_start = 0x10FFFF;
inline constexpr std::int32_t empty_range_end = 0;

struct File_Buffer {
    std::string kind;  // "AP_FILE" or "Data_File"
    std::int32_t load_start = 0;
    std::int32_t load_end = 0;
    std::int32_t used_start = 0;
    std::int32_t used_end = 0;
    std::vector<std::uint8_t> bytes;
    std::int32_t checksum = 0;
    std::int32_t load_offset = 0;
    bool clear_before_load = true;
    bool loaded = false;

    // Every operation that treats the images differently asks this.
    bool is_program() const;
    std::int64_t top() const { return static_cast<std::int64_t>(bytes.size()) - 1; }
    bool has_index(std::int64_t a) const { return a >= 0 && a < static_cast<std::int64_t>(bytes.size()); }
};

File_Buffer make_AP_buffer();
File_Buffer make_data_buffer();

void fill_byte_array(std::uint8_t fill, std::vector<std::uint8_t>& array);

// A load offset box read as hexadecimal: blanks ignored, digits up to the first other character, no
// digit reads 0. Values beyond 32 bits saturate, so the offset check refuses them.
std::int64_t read_load_offset(std::string_view text);

// Upper-case hexadecimal without leading zeros; negative values as their 32-bit pattern.
std::string hex_text(std::int64_t v);
std::string upper_ascii(std::string_view s);

// Rounded to the nearest whole number, halves to the even neighbour.
std::int64_t round_half_even(double v);

}  // namespace image
