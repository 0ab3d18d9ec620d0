#pragma once
// The serial-number setting of one memory image. The production tools own its meaning and fill it;
// it is declared here because the images and their hex views read and write it.
#include <cstdint>
#include <string>

namespace image {

struct Auto_Increase_Record {
    std::string kind;  // "AP_AUTO_INCREASE" or "Data_Auto_Increase"
    // Address of the field's last, least significant byte; the field covers
    // address - byte_count + 1 to address.
    std::int32_t address = 0;
    std::int16_t byte_count = 0;
    std::string next_value;
    std::int16_t step = 0;
    std::int16_t numeral_system = 0;  // 0 hex, 1 packed BCD, 2 ASCII
    bool valid = false;
    // Where the hex view's back box shows the field: written and read by the hex view only.
    std::int32_t view_sel_start = 0;
    std::int32_t view_sel_length = 0;
};

}  // namespace image
