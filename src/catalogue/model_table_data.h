#pragma once
// The built-in rows of the model table, as constant data.
#include <array>
#include <span>

namespace catalogue {

using Built_In_Row = std::array<const char*, 14>;
// Rows of table N (0 to 6) in row order; empty for any other table.
std::span<const Built_In_Row> built_in_rows(int table);

}  // namespace catalogue
