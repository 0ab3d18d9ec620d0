/*
 * Checks how option bytes read from a chip become current values in a definition table and then
 * the text lines and labels shown to the user. The read-back tests decode a set of bytes into a
 * fresh table and, where texts matter, ask chip_option_texts for them from that same table, so
 * decoding has to come first. The last test stands apart and checks the fixed help text.
 */
#include "options/chip_readback.h"

#include <gtest/gtest.h>

#include "options/option_rows.h"

namespace options {
namespace {

// Gives every caller its own table, because decode_chip_options writes into it and a shared one
// would carry results between cases.
Option_Table built_table() {
    Option_Table table{};
    fill_option_tables(table);
    return table;
}

// Unlisted bytes have all bits at 1, so a case names only the bytes in which some bit is 0.
Chip_Option_Bytes chip_bytes(std::initializer_list<std::pair<int, int>> changed) {
    Chip_Option_Bytes b;
    b.fill(0xFF);
    for (auto [r, v] : changed) b[r] = v;
    return b;
}

TEST(Chip_Read_Back, families_3_and_4_list_eight_choices_with_the_prescaler_last) {
    Option_Table t = built_table();
    decode_chip_options(t, 4, read_back_xy4, chip_bytes({}));
    Chip_Option_Texts texts = chip_option_texts(t, read_back_xy4, "VRK12C5410AD", "6.2", "F");
    const std::vector<std::string> lines = {
        "下次冷启动后使用 内部 RC 振荡器         NO",  "下次下载时 P1.0, P1.1 与下载无关",
        "下次下载用户应用程序时将数据Flash区清0:  NO", "",
        "启动内部看门狗后禁止改看门狗分频数      NO",  "下次上电自动用有关参数启动内部看门狗    NO",
        "Idle(空闲)状态时内部看门狗停止计数      NO",  "冷启动后内部看门狗预分频数(未启用):     256",
    };
    EXPECT_EQ(texts.lines, lines);
    EXPECT_EQ(texts.labels, lines);
    EXPECT_EQ(texts.first_label, "     MCU: VRK12C5410AD    固件版本号: 6.2F");
    EXPECT_EQ(t[4][45][col_current], "1");
    EXPECT_EQ(t[4][4][col_current], "1");
    // With all bits at 1, row 4 matches the value in its bit code and gets 1, while row 2 wants
    // the opposite and gets 0.
    EXPECT_EQ(t[4][2][col_current], "0");
    EXPECT_EQ(t[4][1][col_current], "");
}

TEST(Chip_Read_Back, the_prescaler_line_follows_the_power_on_watchdog) {
    const struct {
        int byte3;
        const char* line;
    } cases[] = {
        {0xDC, "冷启动后内部看门狗预分频数:            32"},  // bit 5 clear: watchdog on, code 4
        {0xF8, "冷启动后内部看门狗预分频数(未启用):     2"},
        {0x0B, "冷启动后内部看门狗预分频数:            16"},
        {0x07, "冷启动后内部看门狗预分频数:            256"},
    };
    for (auto c : cases) {
        Option_Table t = built_table();
        decode_chip_options(t, 3, read_back_xy4, chip_bytes({{3, c.byte3}}));
        // Bits 0 to 2 hold a code that means 2 to the power code + 1, and a set bit 5 adds the
        // not-in-use note. 0x0B ends in 011, so code 3 gives 16; 0xF8 ends in 000 with bit 5 set,
        // so it gives 2 with the note.
        EXPECT_EQ(t[4][45][col_summary], c.line) << c.byte3;
        Chip_Option_Texts texts = chip_option_texts(t, read_back_xy4, "", "", "");
        ASSERT_EQ(texts.lines.size(), 8u);
        EXPECT_EQ(texts.lines.back(), c.line);
    }
}

TEST(Chip_Read_Back, family_2_lists_six_lines_but_labels_only_from_row_10) {
    Option_Table t = built_table();
    decode_chip_options(t, 2, read_back_xy2, chip_bytes({{1, 0xFE}}));
    Chip_Option_Texts texts = chip_option_texts(t, read_back_xy2, "VRK36C51RC", "3.3", "C");
    const std::vector<std::string> lines = {
        "Double speed / 双倍速:           6T/双倍速",
        "振荡放大器增益:                  full gain",
        "下次下载时 P1.0, P1.1 与下载无关",
        "内部扩展AUX-RAM:        允许访问(强烈推荐)",
        "下次下载用户应用程序时将数据Flash区擦除: NO",
        "用户软件启动内部看门狗后:     复位关看门狗",
    };
    EXPECT_EQ(texts.lines, lines);
    EXPECT_EQ(texts.labels, std::vector<std::string>(lines.begin() + 2, lines.end()));
    EXPECT_EQ(texts.first_label, "MCU: VRK36C51RC    固件版本号: 3.3C");
    EXPECT_EQ(t[2][2][col_current], "1");  // Double_speed_YES: bit 0 of byte 1 is 0
}

TEST(Chip_Read_Back, the_cleared_page_follows_the_selected_family_and_the_decoded_page_the_letter) {
    Option_Table t = built_table();
    for (int p : {2, 4, 5})
        for (auto& row : t[p]) row[col_current] = "x";
    // Family 6 selects page 5, which is cleared, but read_back_xy4 decodes into page 4, so the two
    // effects can be told apart.
    decode_chip_options(t, 6, read_back_xy4, chip_bytes({}));
    for (int r = 0; r < defined_rows(5); ++r) EXPECT_EQ(t[5][r][col_current], "") << r;
    EXPECT_EQ(t[2][0][col_current], "x");
    EXPECT_EQ(t[4][4][col_current], "1");
    EXPECT_EQ(t[4][0][col_current], "x");  // rows without a code keep what they had
}

TEST(P10_P11_Help, is_37_lines_of_1008_characters_without_a_final_line_break) {
    auto lines = P10_P11_help_lines();
    ASSERT_EQ(lines.size(), 37u);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += std::string(lines[i]) + (i + 1 < lines.size() ? "\r\n" : "");
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so skipping them counts characters.
    // The 36 CR LF pairs make up 72 of the 1008.
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    EXPECT_EQ(characters, 1008u);
    EXPECT_EQ(std::string(lines[0]), "    单片机出厂时的缺省设置是“P1.0,P1.1”与下载无关，");
    EXPECT_EQ(std::string(lines[20]).back(), ' ');
    EXPECT_EQ(std::string(lines[36]), "        ——“P1.0,P1.1”与下载无关就可以了。");
    int empty = 0;
    for (const char* l : lines) empty += std::string(l).empty();
    EXPECT_EQ(empty, 3);
}

}  // namespace
}  // namespace options
