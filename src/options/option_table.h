#pragma once
// The option definition table: building its pages, resetting its working column, finding rows.
// Pure: plain functions on shell::Option_Table.
#include <optional>
#include <string>
#include <string_view>

#include "shell/shell_services.h"

namespace options {

using shell::Option_Page;
using shell::Option_Row;
using shell::Option_Table;

// Column numbers of a page.
enum Column : int {
    col_key = 0,
    col_control = 1,
    col_control_type = 2,
    col_index = 3,
    col_property = 4,
    col_initial = 5,
    col_current = 6,
    col_visible = 7,
    col_enabled_idle = 8,
    col_enabled_busy = 10,
    col_enabled_locked = 12,
    col_height = 13,
    col_width = 14,
    col_top = 15,
    col_left = 16,
    col_summary = 17,
    col_bit_code = 18,
};

inline constexpr int project_key_page = 7;

// The page of a family: 0 -> 0, 1 -> 1, 2 -> 2, 3 and 4 -> 4, 6 -> 5; none for 5 or anything else.
std::optional<int> page_of_family(int family);
// How many rows of a page are defined (rows 0 to count - 1).
int defined_rows(int page);

// The number a cell's text begins with (blanks skipped, sign, digits, a decimal part); 0 when none.
double leading_number(std::string_view text);
std::string trim(std::string_view text);

// Builders of the family pages, column by column, values stored trimmed.
void fill_option_column_xy0(Option_Table& table, int col);
void fill_option_column_xy1(Option_Table& table, int col);
void fill_option_column_xy2(Option_Table& table, int col);
void fill_option_column_xy4(Option_Table& table, int col);  // pages 3 and 4 alike
void fill_option_column_xy6(Option_Table& table, int col);
void fill_option_table_xy0(Option_Table& table);
void fill_option_table_xy1(Option_Table& table);
void fill_option_table_xy2(Option_Table& table);
void fill_option_table_xy4(Option_Table& table);
void fill_option_table_xy6(Option_Table& table);
// Page 7, the Project_Key_Table.
void define_project_keys_field(Option_Table& table, int col);
void define_project_keys(Option_Table& table);
// Pages 0 to 5, then page 7.
void fill_option_tables(Option_Table& table);

// Empties column 6 of the family's page (families 3 and 4: pages 3 and 4); nothing for family 5.
void clear_option_values(Option_Table& table, int family);

// The first row in first..last of the page whose key is key exactly.
std::optional<int> find_row_by_key(const Option_Page& page, std::string_view key, int first, int last);
// Column 6 of the family page's row keyed key; "" when the family has no page or no such row.
std::string get_option_key_value(const Option_Table& table, int family, std::string_view key);

}  // namespace options
