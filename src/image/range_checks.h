#pragma once
// The checks a loaded file goes through against the selected model's memory map: they clip the
// loaded range, clear bytes where the chip has no memory and word the one message of the load.
#include <cstdint>
#include <string>

#include "catalogue/mcu_record.h"
#include "image/file_buffer.h"

namespace image {

// The selected model's memory map as the readers use it, computed when the reader runs.
struct Model_Limits {
    std::int16_t family = 0;
    std::int32_t AP_end = 0;
    std::int32_t data_start = 0;
    std::int32_t data_end = 0;
    std::int32_t ISP_Block1_start = 0;
    std::int32_t ISP_Block1_end = 0;
    bool AP_up_to_ISP = false;
    std::int32_t ISP_start = 0;
    std::int32_t AP_limit = 0;  // last address of the AP area as the range display shows it
    bool is_55RD_plus = false;
    bool data_area_model = false;
};

// With the same computation as the range display, so a file loaded right after a model change is
// checked against the new model.
Model_Limits limits_of(const catalogue::MCU_Record& mcu);

enum class Range_Check { data_area, gap, AP };
Range_Check range_check_for(const Model_Limits& m);

// Title of every message box of a load.
inline constexpr const char* open_hex_title = "Open HEX file";

struct Check_Outcome {
    std::string message;  // empty: no message box
    std::string checksum_text;
};

// Seven upper-case hex digits and "H", then seven blanks unless h_alone.
std::string checksum_text(std::int32_t checksum, bool h_alone);

// After the Intel HEX reader: image.load_start and load_end are set (load_end = the highest data
// address); judges the areas by their contents.
Check_Outcome check_hex_load(File_Buffer& image, const Model_Limits& m, std::int64_t highest);
// After the binary reader: judges the areas by the loaded range.
Check_Outcome check_bin_load(File_Buffer& image, const Model_Limits& m);

}  // namespace image
