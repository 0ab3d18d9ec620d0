#pragma once
// The fixed data behind the option panel: the row definitions of the family pages and of the
// project-key page, the option-byte mask tables and the P1.0/P1.1 help lines.
#include <array>
#include <span>

namespace options {

// One row of a page as designed: 19 text values, column 0 first.
using Row_Definition = std::array<const char*, 19>;
// Per option byte 0 to 16: default, AND mask, OR mask, as decimal text.
using Mask_Table = std::array<std::array<const char*, 3>, 17>;

std::span<const Row_Definition> row_definitions_xy0();      // page 0, family 0
std::span<const Row_Definition> row_definitions_xy2();      // page 2, family 2
std::span<const Row_Definition> row_definitions_xy4();      // pages 3 and 4, families 3 and 4
std::span<const Row_Definition> row_definitions_xy6();      // page 5, family 6
std::span<const Row_Definition> project_key_definitions();  // page 7

const Mask_Table& mask_table_of_xy0();  // families 0 and 1
const Mask_Table& mask_table_of_xy2();
const Mask_Table& mask_table_of_xy4();  // families 3 and 4
const Mask_Table& mask_table_of_xy6();

std::span<const char* const> P10_P11_help_lines();

}  // namespace options
