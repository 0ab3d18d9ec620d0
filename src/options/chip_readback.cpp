/*
 * Marks the rows of an option page from the bytes a chip reported, then gathers the summaries of
 * the marked rows as display texts. The two steps meet only in the table: decode_chip_options must
 * run first, because chip_option_texts reads the marks and the prescaler summary it leaves there.
 */
#include "options/chip_readback.h"

namespace options {

void decode_chip_options(Option_Table& table, int selected_family, const Read_Back_Variant& variant,
                         const Chip_Option_Bytes& chip_option_bytes) {
    clear_option_values(table, selected_family);
    Option_Page& page = table[variant.page];
    for (int r = 0; r <= variant.last_row; ++r) {
        if (page[r][col_bit_code].empty()) continue;
        auto code = parse_bit_code(page[r][col_bit_code]);
        if (!code) continue;
        page[r][col_current] = bit_code_holds(*code, chip_option_bytes) ? '1' : '0';
    }
    if (!variant.prescaler) return;
    // A byte of 0x0A has 2 in its low three bits, which gives a prescaler of 8.
    int p = prescaler_of_byte(chip_option_bytes[3]);
    auto prescaler_row = find_row_by_key(page, "WDT_Prescalar", 0, 46);
    if (!prescaler_row) return;
    page[*prescaler_row][col_current] = '1';
    auto watchdog_row = find_row_by_key(page, "Power_On_Run_WDT_YES", 0, 46);
    // Reads the mark the loop above has just set, so it must stay after that loop.
    bool watchdog_on = watchdog_row && leading_number(page[*watchdog_row][col_current]) > 0;
    page[*prescaler_row][col_summary] = (watchdog_on ? "冷启动后内部看门狗预分频数:            "
                                                     : "冷启动后内部看门狗预分频数(未启用):     ") +
                                        std::to_string(p);
}

Chip_Option_Texts chip_option_texts(const Option_Table& table, const Read_Back_Variant& variant,
                                    const std::string& name, const std::string& firmware_version,
                                    const std::string& firmware_letter) {
    const Option_Page& page = table[variant.page];
    Chip_Option_Texts t;
    for (int r = 0; r <= variant.last_row; ++r)
        if (leading_number(page[r][col_current]) > 0) t.lines.push_back(trim(page[r][col_summary]));
    t.first_label =
        std::string(variant.label_prefix) + name + "    固件版本号: " + firmware_version + firmware_letter;
    // For read_back_xy2 rows 0 to 9 appear in lines only; for read_back_xy4 labels and lines hold
    // the same texts.
    for (int r = variant.first_label_row; r <= variant.last_row; ++r)
        if (leading_number(page[r][col_current]) > 0) t.labels.push_back(trim(page[r][col_summary]));
    return t;
}

}  // namespace options
