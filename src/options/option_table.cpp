#include "options/option_table.h"

#include <cctype>
#include <cstdlib>
#include <initializer_list>

#include "options/option_rows.h"
#include "shell/c_numbers.h"

namespace options {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Stores column col of every definition into the given pages, trimmed. Rows after the last
// definition are left as they are.
void fill_column(Option_Table& table, std::initializer_list<int> pages, std::span<const Row_Definition> defs,
                 int col) {
    if (col < 0 || col >= static_cast<int>(std::tuple_size_v<Option_Row>)) return;
    for (std::size_t r = 0; r < defs.size() && r < std::tuple_size_v<Option_Page>; ++r) {
        std::string value = trim(defs[r][col]);
        for (int p : pages) table[p][r][col] = value;
    }
}

}  // namespace

std::optional<int> page_of_family(int family) {
    switch (family) {
        case 0:
        case 1:
        case 2:
            return family;
        case 3:
        case 4:
            return 4;
        case 6:
            return 5;
        default:
            return std::nullopt;
    }
}

int defined_rows(int page) {
    switch (page) {
        case 0:
            return static_cast<int>(row_definitions_xy0().size());
        case 2:
            return static_cast<int>(row_definitions_xy2().size());
        case 3:
        case 4:
            return static_cast<int>(row_definitions_xy4().size());
        case 5:
            return static_cast<int>(row_definitions_xy6().size());
        case project_key_page:
            return static_cast<int>(project_key_definitions().size());
        default:
            return 0;
    }
}

double leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        number += text[i++], digits = true;
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            number += text[i++], digits = true;
    }
    if (!digits) return 0;
    return shell::c_strtod(number);
}

std::string trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

void fill_option_column_xy0(Option_Table& table, int col) {
    fill_column(table, {0}, row_definitions_xy0(), col);
}
void fill_option_column_xy1(Option_Table&, int) {}
void fill_option_column_xy2(Option_Table& table, int col) {
    fill_column(table, {2}, row_definitions_xy2(), col);
}
void fill_option_column_xy4(Option_Table& table, int col) {
    fill_column(table, {3, 4}, row_definitions_xy4(), col);
}
void fill_option_column_xy6(Option_Table& table, int col) {
    fill_column(table, {5}, row_definitions_xy6(), col);
}

void fill_option_table_xy0(Option_Table& table) {
    for (int col = 0; col <= 18; ++col) fill_option_column_xy0(table, col);
}
void fill_option_table_xy1(Option_Table& table) {
    for (int col = 0; col <= 18; ++col) fill_option_column_xy1(table, col);
}
void fill_option_table_xy2(Option_Table& table) {
    for (int col = 0; col <= 18; ++col) fill_option_column_xy2(table, col);
}
void fill_option_table_xy4(Option_Table& table) {
    for (int col = 0; col <= 18; ++col) fill_option_column_xy4(table, col);
}
void fill_option_table_xy6(Option_Table& table) {
    for (int col = 0; col <= 18; ++col) fill_option_column_xy6(table, col);
}

void define_project_keys_field(Option_Table& table, int col) {
    fill_column(table, {project_key_page}, project_key_definitions(), col);
}
void define_project_keys(Option_Table& table) {
    for (int col = 0; col <= 18; ++col) define_project_keys_field(table, col);
}

void fill_option_tables(Option_Table& table) {
    fill_option_table_xy0(table);
    fill_option_table_xy1(table);
    fill_option_table_xy2(table);
    fill_option_table_xy4(table);
    fill_option_table_xy6(table);
    define_project_keys(table);
}

void clear_option_values(Option_Table& table, int family) {
    switch (family) {
        case 0:
            fill_option_column_xy0(table, col_current);
            break;
        case 1:
            fill_option_column_xy1(table, col_current);
            break;
        case 2:
            fill_option_column_xy2(table, col_current);
            break;
        case 3:
        case 4:
            fill_option_column_xy4(table, col_current);
            break;
        case 6:
            fill_option_column_xy6(table, col_current);
            break;
        default:
            break;
    }
}

std::optional<int> find_row_by_key(const Option_Page& page, std::string_view key, int first, int last) {
    if (first < 0) first = 0;
    if (last >= static_cast<int>(page.size())) last = static_cast<int>(page.size()) - 1;
    for (int r = first; r <= last; ++r)
        if (page[r][col_key] == key) return r;
    return std::nullopt;
}

std::string get_option_key_value(const Option_Table& table, int family, std::string_view key) {
    auto page = page_of_family(family);
    if (!page) return "";
    auto row = find_row_by_key(table[*page], key, 0, defined_rows(*page) - 1);
    if (!row) return "";
    return table[*page][*row][col_current];
}

}  // namespace options
