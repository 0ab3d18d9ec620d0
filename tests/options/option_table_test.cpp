#include "options/option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "built_table.h"
#include "options/option_bytes.h"

namespace options {
namespace {

using testing::built_table;

constexpr int family_pages[] = {0, 2, 4, 5};

bool is_button_row(const Option_Row& row) {
    return row[col_control].rfind("Option", 0) == 0;
}

TEST(Option_Table, each_page_holds_exactly_its_rows) {
    const std::map<int, int> rows = {{0, 5}, {1, 0}, {2, 45}, {3, 46}, {4, 46}, {5, 53}, {6, 0}, {7, 21}};
    for (auto [page, count] : rows) {
        EXPECT_EQ(defined_rows(page), count) << "page " << page;
        for (int r = count; r < 54; ++r)
            for (int c = 0; c < 19; ++c)
                EXPECT_EQ(built_table()[page][r][c], "") << "page " << page << " row " << r << " col " << c;
        for (int r = 0; r < count; ++r) EXPECT_NE(built_table()[page][r][col_key], "") << page << "/" << r;
    }
    EXPECT_EQ(built_table()[3], built_table()[4]);
}

TEST(Option_Table, cells_are_stored_as_the_columns_define_them) {
    for (int page = 0; page <= 7; ++page)
        for (int r = 0; r < defined_rows(page); ++r) {
            const Option_Row& row = built_table()[page][r];
            SCOPED_TRACE("page " + std::to_string(page) + " row " + std::to_string(r));
            for (const std::string& cell : row) EXPECT_EQ(cell, trim(cell));
            EXPECT_EQ(row[col_current], "");
            EXPECT_EQ(row[col_height], "");
            EXPECT_EQ(row[9], row[col_visible]);
            EXPECT_EQ(row[11], row[col_visible]);
            if (page == project_key_page) continue;
            EXPECT_LE(row[col_key].size(), 22u);
            const std::string& type = row[col_control_type];
            EXPECT_EQ(type, row[col_control] == "LabOption"          ? "Label"
                            : row[col_control] == "comWDT_Prescalar" ? "ComboBox"
                                                                     : "OptionButton");
            EXPECT_EQ(row[col_top], row[col_property] == "Caption" ? "0" : "");
        }
}

TEST(Option_Table, every_value_row_directly_follows_the_caption_row_of_its_button) {
    for (int page : family_pages)
        for (int r = 0; r < defined_rows(page); ++r) {
            const Option_Row& row = built_table()[page][r];
            if (row[col_property] != "Value") continue;
            SCOPED_TRACE("page " + std::to_string(page) + " row " + std::to_string(r));
            ASSERT_GT(r, 0);
            const Option_Row& caption = built_table()[page][r - 1];
            EXPECT_EQ(caption[col_property], "Caption");
            EXPECT_EQ(caption[col_control], row[col_control]);
            EXPECT_EQ(caption[col_index], row[col_index]);
            EXPECT_EQ(caption[col_summary], row[col_summary]);
            EXPECT_EQ(caption[col_bit_code], "");
        }
}

// Per page and button array: the coded value rows of one option line.
std::map<std::string, std::vector<const Option_Row*>> lines_of(int page) {
    std::map<std::string, std::vector<const Option_Row*>> lines;
    for (int r = 0; r < defined_rows(page); ++r) {
        const Option_Row& row = built_table()[page][r];
        if (row[col_property] == "Value" && !row[col_bit_code].empty())
            lines[row[col_control]].push_back(&row);
    }
    return lines;
}

TEST(Option_Table, every_line_has_one_default_and_two_buttons_share_their_bit_with_opposite_values) {
    for (int page : family_pages)
        for (auto& [control, buttons] : lines_of(page)) {
            SCOPED_TRACE("page " + std::to_string(page) + " " + control);
            int defaults = 0;
            for (const Option_Row* b : buttons) defaults += (*b)[col_initial] == "1";
            EXPECT_EQ(defaults, 1);
            if (buttons.size() != 2) continue;
            auto a = parse_bit_code((*buttons[0])[col_bit_code]);
            auto b = parse_bit_code((*buttons[1])[col_bit_code]);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(a->byte, b->byte);
            EXPECT_EQ(a->bit, b->bit);
            EXPECT_NE(a->value, b->value);
        }
}

TEST(Option_Table, value_keys_are_unique_and_are_the_named_states) {
    const std::set<std::string> names(option_state_names.begin(), option_state_names.end());
    std::set<std::string> seen_anywhere;
    for (int page : family_pages) {
        std::set<std::string> keys;
        for (int r = 0; r < defined_rows(page); ++r) {
            const Option_Row& row = built_table()[page][r];
            if (row[col_property] == "Caption" || row[col_key] == "Clew") continue;
            EXPECT_TRUE(keys.insert(row[col_key]).second) << row[col_key];
            EXPECT_TRUE(names.count(row[col_key])) << row[col_key];
            seen_anywhere.insert(row[col_key]);
        }
    }
    EXPECT_EQ(seen_anywhere, names);
}

TEST(Option_Table, placeholders_are_hidden_and_disabled_everywhere_and_far_left) {
    int placeholders = 0;
    for (int page : family_pages)
        for (int r = 0; r < defined_rows(page); ++r) {
            const Option_Row& row = built_table()[page][r];
            if (row[col_key] != "Clew" || !is_button_row(row)) continue;
            ++placeholders;
            for (int c : {7, 8, 9, 10, 11, 12}) EXPECT_EQ(row[c], "0");
            EXPECT_EQ(row[col_summary], "");
            EXPECT_EQ(row[col_bit_code], "");
            EXPECT_EQ(row[col_left], row[col_property] == "Caption" ? "90000" : "");
        }
    EXPECT_EQ(placeholders, 4 * 3 + 4 * 2);  // page 2 lines 2, 8, 9; page 4 lines 3, 8
}

struct Row_Fact {
    int page, row;
    const char* key;
    const char* control;
    const char* index;
    const char* initial;
    const char* flags;  // columns 7, 8, 10, 12
    const char* code;
};

TEST(Option_Table, rows_that_are_easy_to_get_wrong) {
    const Row_Fact facts[] = {
        {0, 2, "Double_speed_YES", "Option0", "0", "0", "1100", "0131"},
        {2, 2, "Double_speed_YES", "Option0", "0", "0", "1100", "0100"},
        {2, 17, "Disregard_P10_P11", "Option3", "1", "1", "1100", "0121"},
        {2, 19, "P10_P11_00_Download", "Option3", "0", "0", "1100", "0120"},
        {2, 42, "Reset_Close_WDT_NO", "Option10", "1", "0", "1100", "0170"},
        {2, 44, "Reset_Close_WDT_YES", "Option10", "0", "1", "1100", "0171"},
        {4, 7, "Disregard_P10_P11", "Option1", "1", "1", "1100", "0801"},
        {4, 22, "Clear_Unused_AP_YES", "Option4", "0", "0", "1100", "1600"},
        {4, 32, "Unchangeable_WDT_YES", "Option9", "0", "0", "1000", "0370"},
        {4, 37, "Power_On_Run_WDT_YES", "Option10", "0", "0", "1100", "0350"},
        {4, 42, "Idle_Run_WDT_YES", "Option11", "0", "0", "1100", "0330"},
        {4, 44, "Idle_Run_WDT_NO", "Option11", "1", "1", "1100", "0331"},
        {4, 45, "WDT_Prescalar", "comWDT_Prescalar", "", "256", "1100", ""},
        {5, 12, "Disregard_P10_P11", "Option2", "1", "1", "1100", "0801"},
        {5, 17, "Clear_EEPROM_00H", "Option3", "0", "0", "1100", "0840"},
        {5, 19, "Clear_EEPROM_FFH", "Option3", "1", "0", "1100", "0810"},
        {5, 21, "Clear_EEPROM_Spite", "Option3", "2", "1", "1100", "0841"},
        {5, 31, "Unchangeable_WDT_NO", "Option8", "1", "1", "1000", "0471"},
        {5, 34, "Power_On_Run_WDT_YES", "Option9", "0", "0", "1100", "0450"},
        {5, 39, "Idle_Run_WDT_YES", "Option10", "0", "0", "1100", "0430"},
        {5, 41, "Idle_Run_WDT_NO", "Option10", "1", "1", "1100", "0431"},
        {5, 42, "WDT_Prescalar", "comWDT_Prescalar", "", "256", "1100", ""},
        {5, 45, "LowU_Unwrite_YES", "Option11", "0", "1", "1100", "0070"},
        {5, 50, "LowU_Reset_YES", "Option12", "0", "1", "1100", "0060"},
        {7, 0, "MCU_Type", "txtDevice", "", "", "1100", ""},
        {7, 1, "File_Name", "Frame7", "", "File Buffer:", "1111", ""},
        {7, 4, "Dtat_File_CheckSum", "txtDataFileCheckSum", "", "", "1111", ""},
        {7, 10, "Auto_Increase_HEX", "optAuto_Increase", "0", "1", "1100", ""},
        {7, 20, "Data_Increase_ASCII", "optData_Auto_Increase", "2", "", "1100", ""},
    };
    for (const Row_Fact& f : facts) {
        const Option_Row& row = built_table()[f.page][f.row];
        SCOPED_TRACE("page " + std::to_string(f.page) + " row " + std::to_string(f.row));
        EXPECT_EQ(row[col_key], f.key);
        EXPECT_EQ(row[col_control], f.control);
        EXPECT_EQ(row[col_index], f.index);
        EXPECT_EQ(row[col_initial], f.initial);
        EXPECT_EQ(row[7] + row[8] + row[10] + row[12], f.flags);
        EXPECT_EQ(row[col_bit_code], f.code);
    }
}

std::size_t longest_blank_run(const std::string& s) {
    std::size_t best = 0, run = 0;
    for (char c : s) {
        run = c == ' ' ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

TEST(Option_Table, summaries_keep_their_inner_run_of_blanks) {
    const struct {
        int page, row;
        std::size_t gap;
    } cases[] = {{0, 2, 11}, {0, 4, 10}, {2, 22, 17}, {2, 24, 8},  {4, 2, 9}, {4, 14, 2},
                 {4, 37, 4}, {5, 7, 19}, {5, 45, 23}, {5, 50, 28}, {5, 34, 2}};
    for (auto c : cases)
        EXPECT_EQ(longest_blank_run(built_table()[c.page][c.row][col_summary]), c.gap)
            << c.page << "/" << c.row;
    EXPECT_EQ(built_table()[4][45][col_summary], "冷启动后内部看门狗预分频数:");
    EXPECT_EQ(built_table()[5][42][col_summary], "下次冷启动后内部看门狗预分频数:");
}

TEST(Option_Table, clear_option_values_empties_column_6_of_the_family_page_only) {
    const struct {
        int family;
        std::set<int> pages;
    } cases[] = {{0, {0}}, {1, {}}, {2, {2}}, {3, {3, 4}}, {4, {3, 4}}, {5, {}}, {6, {5}}, {9, {}}};
    for (const auto& c : cases) {
        Option_Table t = built_table();
        for (auto& page : t)
            for (auto& row : page) row[col_current] = "x";
        Option_Table expected = t;
        for (int p : c.pages)
            for (int r = 0; r < defined_rows(p); ++r) expected[p][r][col_current] = "";
        clear_option_values(t, c.family);
        EXPECT_EQ(t, expected) << "family " << c.family;
    }
}

TEST(Option_Table, get_option_key_value_reads_column_6_of_the_family_page) {
    Option_Table t = built_table();
    t[5][34][col_current] = "True";
    t[4][37][col_current] = "False";
    t[3][37][col_current] = "other page";
    EXPECT_EQ(get_option_key_value(t, 6, "Power_On_Run_WDT_YES"), "True");
    EXPECT_EQ(get_option_key_value(t, 3, "Power_On_Run_WDT_YES"), "False");
    EXPECT_EQ(get_option_key_value(t, 4, "Power_On_Run_WDT_YES"), "False");
    EXPECT_EQ(get_option_key_value(t, 6, "power_on_run_wdt_yes"), "");
    EXPECT_EQ(get_option_key_value(t, 0, "Power_On_Run_WDT_YES"), "");
    EXPECT_EQ(get_option_key_value(t, 1, "Double_speed_YES"), "");
    EXPECT_EQ(get_option_key_value(t, 5, "Double_speed_YES"), "");
}

TEST(Option_Table, family_pages) {
    const std::map<int, std::optional<int>> pages = {{0, 0},
                                                     {1, 1},
                                                     {2, 2},
                                                     {3, 4},
                                                     {4, 4},
                                                     {5, std::nullopt},
                                                     {6, 5},
                                                     {7, std::nullopt},
                                                     {-1, std::nullopt}};
    for (auto [family, page] : pages) EXPECT_EQ(page_of_family(family), page) << family;
}

TEST(Text_Conversions, leading_number) {
    const std::pair<const char*, double> numbers[] = {
        {"032", 32}, {"", 0}, {"abc", 0}, {" 12x", 12}, {"-3", -3}, {"1.5", 1.5}, {"90000", 90000}};
    for (auto [text, v] : numbers) EXPECT_EQ(leading_number(text), v) << text;
}

}  // namespace
}  // namespace options
