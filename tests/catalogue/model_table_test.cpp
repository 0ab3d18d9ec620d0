#include "catalogue/model_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace catalogue;

namespace {

const Model_Range& table() {
    static const Model_Range range = [] {
        Model_Range r;
        setMCU_AP_ISP_range(r);
        return r;
    }();
    return range;
}

MCU_Record record_at(int t, int r) {
    MCU_Record m;
    copy_row(table(), {static_cast<std::int16_t>(t), static_cast<std::int16_t>(r)}, m);
    return m;
}

// Every filled row of tables 0 to 6, with its place.
template <class Fn>
void for_each_model(Fn fn) {
    for (int t = 0; t <= 6; ++t)
        for (int r = 0; r < model_row_count(t); ++r) fn(t, r, record_at(t, r));
}

TEST(Model_table, row_counts_and_empty_cells_below_and_beyond) {
    const int expected[] = {4, 5, 16, 24, 28, 45, 32, 0};
    int total = 0;
    for (int t = 0; t < model_tables; ++t) {
        EXPECT_EQ(model_row_count(t), expected[t]) << "table " << t;
        total += model_row_count(t);
        for (int r = 0; r < model_rows; ++r)
            for (int c = 0; c < model_columns; ++c) {
                const std::string& cell = table().cell(c, r, t);
                if (r < expected[t]) {
                    EXPECT_EQ(cell, trim_blanks(cell)) << c << "," << r << "," << t;
                } else {
                    EXPECT_EQ(cell, "") << c << "," << r << "," << t;
                }
            }
    }
    EXPECT_EQ(total, 154);
    EXPECT_EQ(table().cell(9, 0, 99), "");
    EXPECT_EQ(table().cell(-1, 0, 0), "");
}

TEST(Model_table, cells_the_catalogue_states) {
    struct Case {
        int column, row, table;
        const char* text;
    };
    const Case cases[] = {
        {3, 0, 2, "04095"},
        {3, 0, 3, "511"},
        {9, 0, 0, "VRK36C516RD"},
        {7, 4, 1, "57344"},
        {3, 30, 5, "24575"},
        {5, 30, 5, "24576"},
        {4, 0, 0, ""},
        {12, 2, 0, "VRK58_2003.ROM"},
        {11, 0, 5, "F301"},
        {1, 44, 5, "E01C"},
        {9, 44, 5, "47C/LE73xx Series"},
        {6, 0, 6, "61439"},
        {4, 0, 6, ""},
        {3, 0, 6, "08191"},
    };
    for (const auto& c : cases) EXPECT_EQ(table().cell(c.column, c.row, c.table), c.text);
    EXPECT_EQ(cell_number("04095"), 4095);
    EXPECT_EQ(cell_number(""), 0);
    EXPECT_EQ(cell_number("x1"), 0);
}

// A few whole rows written out by hand from the catalogue, against the generated data.
TEST(Model_table, rows_checked_by_hand) {
    struct Case {
        int table, row;
        std::array<const char*, 14> cells;
    };
    const Case cases[] = {
        {0,
         3,
         {"0", "FF", "0", "32767", "", "32767", "32767", "57344", "65535", "VRK36LV58RD", "0", "",
          "VRK58_2003.ROM", "1"}},
        {1,
         4,
         {"1", "52", "0", "8191", "", "8191", "8191", "57344", "65535", "VRK36LE52AD", "0", "", "", "1"}},
        {2,
         12,
         {"2", "F105", "0", "20479", "32767", "20480", "62463", "60416", "64511", "VRK36LE55RD+", "0", "", "",
          "1"}},
        {2,
         15,
         {"2", "F110", "0", "63487", "62463", "63488", "63487", "60416", "64511", "VRK36LE516RD+", "1", "",
          "", "1"}},
        {3,
         23,
         {"3", "F235", "0", "5119", "", "5120", "5119", "5120", "8191", "VRK47LE5061AD", "0", "", "", "1"}},
        {4,
         19,
         {"4", "F32A", "0", "10239", "", "10240", "12287", "12288", "15871", "VRK47LE7310", "0", "", "",
          "1"}},
        {5,
         5,
         {"4", "E00A", "0", "10239", "", "10240", "14847", "28672", "32255", "VRK47C7310", "0", "F30A", "",
          "1"}},
        {5,
         27,
         {"4", "E0EC", "0", "12287", "", "12288", "24063", "28672", "32255", "VRK47LE7312AD", "0", "F33C", "",
          "1"}},
        {5,
         43,
         {"4", "E0FC", "0", "28671", "", "28672", "28671", "28672", "32255", "VRK47LE7328AD", "0", "", "",
          "0"}},
        {5,
         44,
         {"4", "E01C", "0", "28671", "", "28672", "28671", "28672", "32255", "47C/LE73xx Series", "0", "", "",
          "1"}},
        {6,
         21,
         {"6", "F42D", "0", "53247", "", "53248", "61439", "61440", "65535", "VRK58F052ADC", "0", "", "",
          "1"}},
    };
    for (const auto& c : cases)
        for (int col = 0; col < model_columns; ++col)
            EXPECT_EQ(table().cell(col, c.row, c.table), c.cells[col])
                << c.table << "/" << c.row << " col " << col;
}

TEST(Model_table, whole_table_rules) {
    auto is_hex_upper = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(),
                           [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); });
    };
    std::set<std::string> names;
    int up_to_ISP = 0;
    for_each_model([&](int t, int r, const MCU_Record& m) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.family, t == 5 ? 4 : t);
        EXPECT_EQ(table().cell(2, r, t), "0");
        EXPECT_TRUE(is_hex_upper(m.ID));
        EXPECT_EQ(m.ID.size(), t == 0 || t == 1 ? 2u : 4u);
        if (t == 0) {
            EXPECT_EQ(m.ID, "FF");
        }
        EXPECT_EQ(!m.alt_ID.empty(), t == 5 && r <= 27);
        EXPECT_EQ(!m.ROM_file.empty(), t == 0);
        EXPECT_EQ(table().cell(4, r, t).empty(), t != 2);
        // Five-digit address texts in tables 2 and 6 only; no leading zeros anywhere else.
        for (int c = 3; c <= 8; ++c) {
            const std::string& cell = table().cell(c, r, t);
            if (cell.empty()) continue;
            if (t == 2 || t == 6)
                EXPECT_EQ(cell.size(), 5u) << c;
            else
                EXPECT_TRUE(cell == "0" || cell[0] != '0') << c;
        }
        if (t == 2 && r >= 8) {
            for (int c = 0; c < model_columns; ++c)
                if (c != 9) {
                    EXPECT_EQ(table().cell(c, r, t), table().cell(c, r - 8, t)) << c;
                }
        }
        if (t == 5 && r <= 27) {
            EXPECT_EQ(m.name, table().cell(9, r, 4));
            EXPECT_EQ(m.alt_ID, table().cell(1, r, 4));
        }
        if (t != 4) names.insert(m.name);
        if (m.AP_up_to_ISP) ++up_to_ISP;
        EXPECT_EQ(table().cell(13, r, t), t == 5 && r >= 28 && r <= 43 ? "0" : "1");
    });
    EXPECT_EQ(names.size(), 126u);
    EXPECT_EQ(up_to_ISP, 8);
}

TEST(Model_table, flags_and_areas_by_model) {
    std::set<std::string> up_to_ISP, data_area, empty_data;
    for_each_model([&](int t, int, const MCU_Record& m) {
        const std::string key = std::to_string(t) + ":" + m.name;
        if (m.AP_up_to_ISP) up_to_ISP.insert(key);
        if (is_data_area_model(m)) data_area.insert(key);
        if (m.data_start > m.data_end) empty_data.insert(key);
        if (t <= 1) {
            EXPECT_TRUE(m.data_start == m.AP_end && m.data_end == m.AP_end) << m.name;
        }
    });
    EXPECT_EQ(up_to_ISP, (std::set<std::string>{"1:VRK36LE516AD", "1:VRK36LE516X2", "2:VRK36C53RC",
                                                "2:VRK36C61RD+", "2:VRK36C516RD+", "2:VRK36LE53RC",
                                                "2:VRK36LE61RD+", "2:VRK36LE516RD+"}));
    std::set<std::string> expected_data_area;
    for (const char* series : {"VRK47C73", "VRK47LE73"})
        for (const char* size : {"16", "20", "24"})
            for (const char* ending : {"", "AD"})
                expected_data_area.insert(std::string("5:") + series + size + ending);
    EXPECT_EQ(data_area, expected_data_area);
    std::set<std::string> expected_empty = {"2:VRK36C53RC",       "2:VRK36C61RD+",  "2:VRK36C516RD+",
                                            "2:VRK36LE53RC",      "2:VRK36LE61RD+", "2:VRK36LE516RD+",
                                            "5:47C/LE73xx Series"};
    for (const char* series : {"VRK47C", "VRK47LE"})
        for (const char* ending : {"", "AD"}) {
            expected_empty.insert(std::string("3:") + series + "5061" + ending);
            expected_empty.insert(std::string("4:") + series + "7312" + ending);
            expected_empty.insert(std::string("5:") + series + "7328" + ending);
        }
    for (const char* ending : {"", "PCA", "ADC", "U2"})
        expected_empty.insert(std::string("6:VRK58F060") + ending);
    EXPECT_EQ(empty_data, expected_empty);
}

TEST(Model_table, lookups_search_order_and_match_rule) {
    struct Case {
        const char* key;
        int by;  // 0 name-by-ID, 1 by name, 2 by ID
        std::optional<Model_Place> place;
    };
    using P = Model_Place;
    const Case cases[] = {
        {"F001", 0, P{2, 0}},  // VRK36C51RC before its VRK36LE twin
        {"F110", 0, P{2, 7}},
        {"56", 0, P{1, 0}},
        {"E01C", 0, P{5, 31}},    // never the series row
        {"FF", 0, std::nullopt},  // table 0 is not searched by name-by-ID
        {"F301", 0, P{4, 0}},
        {" F108  ", 0, P{2, 5}},
        {"f108", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"  ", 0, std::nullopt},
        {"F43F", 0, P{6, 31}},
        {"VRK47C7301", 1, P{5, 0}},  // table 4 is skipped
        {"VRK47C7316", 1, P{5, 28}},
        {"VRK58F008", 1, P{6, 0}},
        {"VRK36C516RD", 1, P{0, 0}},
        {" VRK36C51RC", 1, std::nullopt},
        {"vrk36c51rc", 1, std::nullopt},
        {"", 1, std::nullopt},
        {"FF", 2, P{0, 0}},
        {"56", 2, P{1, 0}},
        {"F301", 2, P{4, 0}},
        {" F301", 2, std::nullopt},
        {"", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = c.by == 0   ? place_of_ID_for_name(table(), c.key)
                         : c.by == 1 ? place_of_name(table(), c.key)
                                     : place_of_ID(table(), c.key);
        EXPECT_EQ(got, c.place) << "'" << c.key << "' by " << c.by;
    }
}

TEST(Model_table, copy_row_fills_every_field_but_ISP_start) {
    MCU_Record m;
    m.ISP_start = 1234;
    copy_row(table(), *place_of_name(table(), "VRK47C7301"), m);
    MCU_Record expected{.family = 4,
                        .ID = "E001",
                        .AP_start = 0,
                        .AP_end = 1023,
                        .AP_end_2 = 0,
                        .data_start = 1024,
                        .data_end = 23039,
                        .ISP_Block1_start = 28672,
                        .ISP_start = 1234,
                        .ISP_Block1_end = 32255,
                        .AP_up_to_ISP = false,
                        .name = "VRK47C7301",
                        .alt_ID = "F301",
                        .ROM_file = ""};
    EXPECT_EQ(m, expected);
    copy_row(table(), {2, 2}, m);
    EXPECT_EQ(m.AP_end_2, 13311);
    EXPECT_TRUE(m.AP_up_to_ISP);
}

TEST(Model_table, AP_range_by_model) {
    struct Case {
        const char* name;
        std::int32_t ISP_start;
        const char* end_text;
    };
    const Case cases[] = {
        {"VRK36C55RD+", 62464, "4FFF"},  {"VRK36LE55RD+", 62464, "4FFF"}, {"VRK36LE61RD+", 62464, "F3FF"},
        {"VRK36C516RD+", 63488, "F7FF"}, {"VRK36C53RC", 14336, "37FF"},   {"VRK36C51RC", 14336, "0FFF"},
        {"VRK36LE516AD", 64512, "FBFF"}, {"VRK36LE58AD", 64512, "7FFF"},  {"VRK36C516RD", 65536, "FFFF"},
        {"VRK36C58RD", 57344, "7FFF"},   {"VRK47C2061", 5120, "07FF"},    {"VRK47C7310", 12288, "27FF"},
        {"VRK47C7324", 12288, "5FFF"},   {"VRK58F060", 0, "EFFF"},
    };
    for (const auto& c : cases) {
        MCU_Record m;
        copy_row(table(), *place_of_name(table(), c.name), m);
        const AP_Range r = AP_range_of(m);
        EXPECT_EQ(r.ISP_start, c.ISP_start) << c.name;
        EXPECT_EQ(r.end_text, c.end_text) << c.name;
        EXPECT_EQ(r.start_text, "0000") << c.name;
        EXPECT_EQ(hex4(r.AP_last), c.end_text) << c.name;
    }
    EXPECT_EQ(hex4(0x10000), "0000");
    EXPECT_EQ(hex4(0x1ABCD), "ABCD");
    EXPECT_EQ(AP_range_of(MCU_Record{}).end_text, "0000");  // nothing selected yet
}

TEST(Model_table, device_tree_lists_78_models_under_five_roots) {
    const auto nodes = device_tree_nodes(table());
    ASSERT_EQ(nodes.size(), 83u);
    const std::vector<Tree_Node> roots(nodes.begin(), nodes.begin() + 5);
    EXPECT_EQ(roots, (std::vector<Tree_Node>{{"", "Family36C5xRC/RD+", "36C5xRC/RD+ 系列"},
                                             {"", "Family47C2061", "47C2061 系列"},
                                             {"", "Family47C7310E", "47C7310 系列"},
                                             {"", "Family36C516RD", "36C516RD 系列"},
                                             {"", "Family36LE516AD", "36LE516AD 系列"}}));
    std::map<std::string, std::vector<std::string>> children;
    for (auto it = nodes.begin() + 5; it != nodes.end(); ++it) {
        EXPECT_EQ(it->key, it->text);
        EXPECT_FALSE(is_family_key(it->key));
        children[it->parent].push_back(it->key);
    }
    EXPECT_EQ(children["Family36C5xRC/RD+"].size(), 16u);
    EXPECT_EQ(children["Family47C2061"].size(), 24u);
    EXPECT_EQ(children["Family36C516RD"].size(), 4u);
    EXPECT_EQ(children["Family36LE516AD"],
              (std::vector<std::string>{"VRK36LE516AD", "VRK36LE516X2", "VRK36LE58AD", "VRK36LE54AD",
                                        "VRK36LE52AD"}));
    const auto& f4 = children["Family47C7310E"];
    ASSERT_EQ(f4.size(), 29u);
    EXPECT_EQ(f4.front(), "VRK47C7301");
    EXPECT_EQ(f4[27], "VRK47LE7312AD");
    EXPECT_EQ(f4.back(), "47C/LE73xx Series");
    for (const auto& n : nodes) {
        EXPECT_EQ(n.key.find("VRK58F"), std::string::npos);
        EXPECT_EQ(n.key.find("7316"), std::string::npos);
        EXPECT_EQ(n.key.find("7328"), std::string::npos);
    }
}

}  // namespace
