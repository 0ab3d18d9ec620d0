#pragma once
// One chip model as the rest of the tool sees it: a row of the model table, copied by the lookups.
#include <cstdint>
#include <string>

namespace catalogue {

struct MCU_Record {
    std::int16_t family = 0;
    std::string ID;
    std::int32_t AP_start = 0;
    std::int32_t AP_end = 0;
    std::int32_t AP_end_2 = 0;
    std::int32_t data_start = 0;
    std::int32_t data_end = 0;
    std::int32_t ISP_Block1_start = 0;
    // Start of the reserved ISP area; computed by the range display, never by a lookup.
    std::int32_t ISP_start = 0;
    std::int32_t ISP_Block1_end = 0;
    bool AP_up_to_ISP = false;
    std::string name;
    std::string alt_ID;
    std::string ROM_file;

    bool operator==(const MCU_Record&) const = default;
};

}  // namespace catalogue
