#pragma once
// The model table: text cells of 14 columns x 57 rows x 8 tables, addressed (column, row, table).
// Pure: no window, no platform.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/mcu_record.h"

namespace catalogue {

inline constexpr int model_columns = 14;
inline constexpr int model_rows = 57;
inline constexpr int model_tables = 8;

struct Model_Table {
    std::array<std::array<std::string, model_rows>, model_columns> cells;
    const std::string& cell(int column, int row) const { return cells[column][row]; }
};

struct Model_Range {
    std::array<Model_Table, model_tables> tables;
    // Empty text for any address outside the table, as unfilled cells read.
    const std::string& cell(int column, int row, int table) const;
};

// Where a row stands in the table.
struct Model_Place {
    std::int16_t table = 0;
    std::int16_t row = 0;
    bool operator==(const Model_Place&) const = default;
};

// Fills tables 0 to 6 from the built-in rows (table by table, column by column).
void setMCU_AP_ISP_range(Model_Range& range);
// Rows of table N (0 to 6) as built in; 0 for any other table.
int model_row_count(int table);

// A number cell read as decimal text: leading zeros accepted, empty (or not a number) gives 0.
std::int32_t cell_number(const std::string& text);
// Columns 0 to 12 of a row copied into a record; ISP_start is left as the record had it.
void copy_row(const Model_Range& range, Model_Place place, MCU_Record& record);

// The lookups' search rules: exact, case-sensitive matches, first hit in table then row order.
// The name-by-ID search trims its key; 2-character IDs are looked for in table 1 only.
std::optional<Model_Place> place_of_ID_for_name(const Model_Range& range, const std::string& ID);
std::optional<Model_Place> place_of_name(const Model_Range& range, const std::string& name);
std::optional<Model_Place> place_of_ID(const Model_Range& range, const std::string& ID);

// What the AP range display shows for a model, and the limits the file readers check against.
struct AP_Range {
    std::int32_t ISP_start = 0;
    std::int32_t AP_last = 0;  // last address of the AP area as shown
    std::string start_text;    // txtISP_reange(0): four upper-case hex digits
    std::string end_text;      // txtISP_reange(1)
};
AP_Range AP_range_of(const MCU_Record& mcu);
// Upper-case hex, zero-padded and cut to its last four digits.
std::string hex4(std::int32_t value);

// One node of the model tree: a family root (parent "") or a model under its root.
struct Tree_Node {
    std::string parent, key, text;
    bool operator==(const Tree_Node&) const = default;
};
// The tree's nodes in the order they are added: the five roots, then the listed models table by table.
std::vector<Tree_Node> device_tree_nodes(const Model_Range& range);
inline bool is_family_key(const std::string& key) {
    return key.rfind("Family", 0) == 0;
}

// Leading and trailing blanks removed.
std::string trim_blanks(const std::string& s);

// A family-4 model with a separate data (EEPROM) area worth a file of its own.
bool is_data_area_model(const MCU_Record& mcu);

}  // namespace catalogue
