#pragma once
// Decoding the option bytes a chip reported into the rows of an option page, and the texts the
// read-back shows for them. Pure.
#include <string>
#include <vector>

#include "options/option_bytes.h"

namespace options {

// The constants that tell the family-2 read-back ("C" chips) from the families-3/4 one ("D", "E", "F").
struct Read_Back_Variant {
    int page;
    int last_row;
    bool prescaler;       // bits 0 to 2 of byte 3 are the watchdog prescaler
    int first_label_row;  // rows before it are listed in the message area only
    const char* label_prefix;
};
inline constexpr Read_Back_Variant read_back_xy2{2, 44, false, 10, "MCU: "};
inline constexpr Read_Back_Variant read_back_xy4{4, 45, true, 0, "     MCU: "};

// Empties column 6 of the selected family's page, then marks every coded row of the variant's
// page "1" or "0" by the chip's bytes; families 3/4 also mark the prescaler row and write its line
// into that row's summary.
void decode_chip_options(Option_Table& table, int selected_family, const Read_Back_Variant& variant,
                         const Chip_Option_Bytes& chip_option_bytes);

struct Chip_Option_Texts {
    std::vector<std::string> lines;   // message-area lines, in row order
    std::string first_label;          // LabLock(1)
    std::vector<std::string> labels;  // LabLock(2) onwards
};
// What the read-back shows for a decoded page.
Chip_Option_Texts chip_option_texts(const Option_Table& table, const Read_Back_Variant& variant,
                                    const std::string& name, const std::string& firmware_version,
                                    const std::string& firmware_letter);

}  // namespace options
