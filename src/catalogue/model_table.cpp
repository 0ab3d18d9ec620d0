#include "catalogue/model_table.h"

#include <cstdio>

#include "catalogue/model_table_data.h"

namespace catalogue {

namespace {

const std::string empty_text;

// One builder call: writes one column of table N for all its rows; reports the row count and the
// last column index.
void getMCU_AP_ISP_range_xy(int table, int column, Model_Range& range, int& row_count, int& last_column) {
    const auto rows = built_in_rows(table);
    row_count = static_cast<int>(rows.size());
    last_column = model_columns - 1;
    for (int r = 0; r < row_count && r < model_rows; ++r) {
        const char* value = rows[r][column];
        range.tables[table].cells[column][r] = trim_blanks(value ? value : "");
    }
}

template <class Match>
std::optional<Model_Place> search(const Model_Range& range, std::initializer_list<int> tables, int column,
                                  Match match) {
    for (int t : tables)
        for (int r = 0; r < model_rows; ++r)
            if (match(range.cell(column, r, t)))
                return Model_Place{static_cast<std::int16_t>(t), static_cast<std::int16_t>(r)};
    return std::nullopt;
}

std::optional<Model_Place> search_exact(const Model_Range& range, std::initializer_list<int> tables,
                                        int column, const std::string& key) {
    if (key.empty()) return std::nullopt;
    return search(range, tables, column, [&](const std::string& cell) { return cell == key; });
}

}  // namespace

std::string trim_blanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

const std::string& Model_Range::cell(int column, int row, int table) const {
    if (column < 0 || column >= model_columns || row < 0 || row >= model_rows || table < 0 ||
        table >= model_tables)
        return empty_text;
    return tables[table].cells[column][row];
}

void setMCU_AP_ISP_range(Model_Range& range) {
    for (int table = 0; table <= 6; ++table) {
        int row_count = 0, last_column = 0;
        getMCU_AP_ISP_range_xy(table, 0, range, row_count, last_column);
        for (int column = 1; column <= last_column; ++column)
            getMCU_AP_ISP_range_xy(table, column, range, row_count, last_column);
    }
}

int model_row_count(int table) {
    return static_cast<int>(built_in_rows(table).size());
}

std::int32_t cell_number(const std::string& text) {
    std::int64_t value = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return 0;
        any = true;
    }
    return any ? static_cast<std::int32_t>(value) : 0;
}

void copy_row(const Model_Range& range, Model_Place place, MCU_Record& record) {
    auto text = [&](int column) { return range.cell(column, place.row, place.table); };
    auto number = [&](int column) { return cell_number(text(column)); };
    record.family = static_cast<std::int16_t>(number(0));
    record.ID = text(1);
    record.AP_start = number(2);
    record.AP_end = number(3);
    record.AP_end_2 = number(4);
    record.data_start = number(5);
    record.data_end = number(6);
    record.ISP_Block1_start = number(7);
    record.ISP_Block1_end = number(8);
    record.name = text(9);
    record.AP_up_to_ISP = number(10) != 0;
    record.alt_ID = text(11);
    record.ROM_file = text(12);
}

std::optional<Model_Place> place_of_ID_for_name(const Model_Range& range, const std::string& ID) {
    const std::string key = trim_blanks(ID);
    if (key.size() == 2) return search_exact(range, {1}, 1, key);
    return search_exact(range, {2, 3, 4, 5, 6}, 1, key);
}

std::optional<Model_Place> place_of_name(const Model_Range& range, const std::string& name) {
    return search_exact(range, {0, 1, 2, 3, 5, 6}, 9, name);
}

std::optional<Model_Place> place_of_ID(const Model_Range& range, const std::string& ID) {
    return search_exact(range, {0, 1, 2, 3, 4, 5, 6}, 1, ID);
}

std::string hex4(std::int32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value));
    const std::string s = buf;
    return s.substr(s.size() - 4);
}

AP_Range AP_range_of(const MCU_Record& mcu) {
    // Four models keep a 2 KB boot loader at the top of their ISP area; the rest 1 KB.
    const bool big_reserve = mcu.name == "VRK36LE61RD+" || mcu.name == "VRK36C61RD+" ||
                             mcu.name == "VRK36LE55RD+" || mcu.name == "VRK36C55RD+";
    const std::int32_t reserve = big_reserve ? 2048 : 1024;
    AP_Range r;
    r.AP_last = mcu.AP_end;
    switch (mcu.family) {
        case 0:
            r.ISP_start = mcu.ISP_Block1_start;
            break;
        case 1:
        case 2:
            r.ISP_start = mcu.ISP_Block1_end - reserve + 1;
            if (mcu.AP_up_to_ISP) r.AP_last = r.ISP_start - 1;
            break;
        case 3:
            r.ISP_start = 0x1400;
            break;
        case 4:
            r.ISP_start = 0x3000;
            break;
        default:
            r.ISP_start = 0;
            break;
    }
    r.start_text = hex4(mcu.AP_start);
    r.end_text = hex4(r.AP_last);
    return r;
}

std::vector<Tree_Node> device_tree_nodes(const Model_Range& range) {
    struct Family_Root {
        const char* key;
        const char* text;
        int table;
        bool by_flag;  // table 1 lists every named row, whatever its tree flag
    };
    static const Family_Root roots[] = {
        {"Family36C5xRC/RD+", "36C5xRC/RD+ 系列", 2, true}, {"Family47C2061", "47C2061 系列", 3, true},
        {"Family47C7310E", "47C7310 系列", 5, true},        {"Family36C516RD", "36C516RD 系列", 0, true},
        {"Family36LE516AD", "36LE516AD 系列", 1, false},
    };
    std::vector<Tree_Node> nodes;
    for (const auto& root : roots) nodes.push_back({"", root.key, root.text});
    for (const auto& root : roots)
        for (int r = 0; r < model_rows; ++r) {
            const std::string& name = range.cell(9, r, root.table);
            if (name.empty()) continue;
            if (root.by_flag && cell_number(range.cell(13, r, root.table)) < 1) continue;
            nodes.push_back({root.key, name, name});
        }
    return nodes;
}

bool is_data_area_model(const MCU_Record& mcu) {
    return mcu.family == 4 && mcu.AP_end >= 12289 && mcu.data_end - mcu.data_start >= 101;
}

}  // namespace catalogue
