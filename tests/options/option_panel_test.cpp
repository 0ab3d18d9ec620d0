/*
 * Drives the option panel on a test form and checks what a user would see and what bytes result.
 * Selecting a family lays the panel out from the definition table; clicks then change buttons, and
 * build_option_bytes reads the controls back into the table, the bytes and the named states. Later
 * tests cover the handlers that enable related controls, the settings that arm a save, and the
 * labels that show options read from a chip. The fixture's shell and dialogs only record calls, so
 * the tests count enabling passes, armed saves and message boxes.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "option_test_form.h"
#include "options/option_rows.h"

namespace options {
namespace {

using platform::ComboBox;
using platform::Control;
using platform::OptionButton;
using testing::Option_Fixture;

// Tops of the option lines the user sees, by line number.
std::map<int, double> shown_lines(const platform::Form& form) {
    // A line that is missing or not shown gets no entry, so comparing the whole map finds an extra
    // line as well as a misplaced one.
    std::map<int, double> lines;
    for (int i = 0; i <= 13; ++i)
        if (Control* p = form.find("Picture2", i); p && p->shown()) lines[i] = p->Top();
    return lines;
}

std::string help_text() {
    // Joins the lines with CR LF and puts none after the last, which is the form the message area
    // must hold.
    std::string text;
    auto lines = P10_P11_help_lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += std::string(lines[i]) + (i + 1 < lines.size() ? "\r\n" : "");
    return text;
}

struct Layout_Case {
    const char* what;
    int family;
    std::int32_t AP_end;
    std::map<int, double> lines;
    double Frame16_top;
    int Frame16_border;
    bool help;
    bool prescaler;
};

TEST(Option_Panel, every_family_places_its_lines) {
    const Layout_Case cases[] = {
        {"family 0", 0, 0xEFFF, {{0, 650}}, 1000, 0, false, false},
        {"family 1", 1, 0xEFFF, {{0, 850}}, 1500, 0, false, false},
        {"family 2",
         2,
         0xEFFF,
         {{0, 290}, {1, 580}, {2, 870}, {3, 1160}, {4, 1450}, {5, 1740}, {8, 600}, {9, 920}, {10, 1240}},
         2970,
         1,
         true,
         false},
        {"family 3 from 0x3800",
         3,
         0x3800,
         {{0, 350}, {1, 670}, {2, 990}, {3, 1310}, {4, 1630}, {8, 450}, {9, 900}, {10, 1350}, {11, 1800}},
         2970,
         1,
         true,
         true},
        {"family 4 below 0x3800",
         4,
         0x37FF,
         {{0, 500}, {1, 960}, {2, 1420}, {8, 450}, {9, 900}, {10, 1350}, {11, 1800}},
         2970,
         1,
         true,
         true},
        {"family 6 from 0x4000",
         6,
         0x4000,
         {{0, 300},
          {1, 585},
          {2, 1155},
          {3, 1440},
          {4, 1725},
          {8, 350},
          {9, 800},
          {10, 1250},
          {11, 2150},
          {12, 2600}},
         2970,
         1,
         true,
         true},
        {"family 6 below 0x4000",
         6,
         0x3FFF,
         {{0, 300}, {1, 585}, {2, 1155}, {3, 1440}, {8, 350}, {9, 800}, {10, 1250}, {11, 2150}, {12, 2600}},
         2970,
         1,
         true,
         true},
    };
    for (const Layout_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case keeps one family's layout from hiding an error in the next.
        Option_Fixture f;
        // Old text shows that the layout replaces the message, or empties it for families 0 and 1,
        // and does not merely leave it alone.
        f.get<platform::TextBox>("textMsg").set_Text("old text");
        f.select(c.family, c.AP_end);
        EXPECT_EQ(shown_lines(f.form), c.lines);
        auto& f16 = f.get<platform::Frame>("Frame16");
        // With a border the frame is 60 wider and starts at 0; without one it is inset by 25. Both
        // come with the border style, so the style decides which pair to expect.
        EXPECT_EQ(f16.Top(), c.Frame16_top);
        EXPECT_EQ(f16.BorderStyle(), c.Frame16_border);
        EXPECT_EQ(f16.Left(), c.Frame16_border ? 0 : 25);
        EXPECT_EQ(f16.Width(), c.Frame16_border ? 5835 : 5775);
        EXPECT_EQ(f.message_text(), c.help ? help_text() : "");
        EXPECT_EQ(f.get<platform::TextBox>("textMsg").SelStart(), 0);
        EXPECT_EQ(f.get<ComboBox>("comWDT_Prescalar").shown(), c.prescaler);
        EXPECT_EQ(f.get<platform::Label>("Label20").shown(), c.prescaler);
        EXPECT_EQ(f.get<platform::Frame>("Frame2").Caption(),
                  c.help ? "Step4/步骤4: 设置本框和右下方“选项”中的各项"
                         : "Step4/步骤4: Double Speed  设置双倍速, 缺省为普通速度");
        for (const char* hidden : {"Frame15", "Frame20", "Frame23"})
            EXPECT_FALSE(f.form.find(hidden)->Visible());
        // On families 4 and 6 the layout's choice of Option10(1) runs Option10_Click, which runs a pass too,
        // and on family 6 its choice of Option9(1), the power-on watchdog, one more.
        EXPECT_EQ(f.shell.enabling_passes, c.family == 6 ? 3 : c.family == 4 ? 2 : 1);
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
            if (!c.lines.count(i)) {
                EXPECT_FALSE(f.form.find("Picture2", i)->Visible()) << i;
            }
    }
}

// One form goes through families 6, 0 and 1 in turn, so each step also checks that the notes of
// the family before it are hidden again.
TEST(Option_Panel, family_notes_and_labels) {
    Option_Fixture f;
    f.select(6, 0x4000);
    auto& l7 = f.get<platform::Label>("Label7");
    EXPECT_TRUE(l7.shown());
    EXPECT_EQ(l7.Top(), 870);
    EXPECT_EQ(l7.Caption(), "     如需低功耗,16MHz 以下振荡器增益可选 1/2 gain");
    EXPECT_FALSE(f.form.find("Option12", 2)->Visible());

    f.select(0);
    EXPECT_FALSE(l7.Visible());
    auto& note = f.get<platform::Label>("LabOptionC", 0);
    EXPECT_TRUE(note.shown());
    EXPECT_EQ(note.Caption(), "注:一旦烧录双倍速,由编程器擦除整个芯片才可恢复为单倍速");
    EXPECT_EQ(note.Top(), 1200);
    EXPECT_EQ(note.Width(), 5400);
    EXPECT_FALSE(f.form.find("LabOptionC", 1)->Visible());
    EXPECT_EQ(f.get<platform::Label>("LabOption", 0).Caption(), "Double speed / 双倍速:");
    EXPECT_EQ(f.get<platform::Label>("LabOption", 0).Width(), 2000);  // the row's width follows the fixed one

    f.select(1);
    EXPECT_FALSE(note.Visible());
    EXPECT_EQ(f.get<platform::Label>("LabOption", 0).Caption(), "双倍速、加密位只能由编程器擦除、读、写。");
    // The prefix test is case-sensitive: it takes the option line buttons such as Option10 and
    // passes over opt_485_pin, optBeepYes and the like, which do not belong to the family layout.
    for (auto& c : f.form.controls())
        if (c->kind() == platform::Kind::OptionButton && c->name().rfind("Option", 0) == 0) {
            EXPECT_FALSE(c->shown()) << c->name() << "(" << c->index() << ")";
        }
}

// Every row of the family's page on its control: captions, geometry, visibility and defaults.
void expect_rows_applied(Option_Fixture& f, int page) {
    // Only the rows defined for the page name a control; going further would look up empty names.
    for (int r = 0; r < defined_rows(page); ++r) {
        const Option_Row& row = f.options.option_table[page][r];
        SCOPED_TRACE("row " + std::to_string(r) + " " + row[col_key]);
        // An empty index column means a single control, not a member of a control array. Calling
        // stoi on the empty text would throw, so the two lookups are kept apart.
        Control* c = row[col_index].empty() ? f.form.find(row[col_control])
                                            : f.form.find(row[col_control], std::stoi(row[col_index]));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Visible(), row[col_visible] == "1");
        if (row[col_property] == "Caption") {
            // An empty initial value means the row does not set the caption, so there is nothing
            // to compare. An empty width is treated the same way further down.
            if (!row[col_initial].empty()) {
                EXPECT_EQ(c->Caption(), row[col_initial]);
            }
            EXPECT_EQ(c->Top(), 0);
            EXPECT_EQ(c->Left(), std::stod(row[col_left]));
            if (!row[col_width].empty()) {
                EXPECT_EQ(c->Width(), std::stod(row[col_width]));
            }
        } else if (row[col_property] == "Value" && !row[col_initial].empty()) {
            EXPECT_EQ(dynamic_cast<OptionButton*>(c)->Value(), row[col_initial] == "1");
        } else if (row[col_property] == "Text") {
            // A combo box gives its text through Caption here, and the prescaler must start at
            // 256.
            EXPECT_EQ(c->Caption(), "256");
        }
    }
}

TEST(Option_Panel, rows_are_applied_with_their_defaults) {
    // Families 3 and 4 share page 4, and family 6 uses page 5, so family and page numbers must not
    // be mixed up. The default end address of select has to be at least 0x3400, because below that
    // families 3 and 4 start on another oscillator button than the table says.
    const std::pair<int, int> family_pages[] = {{0, 0}, {2, 2}, {3, 4}, {4, 4}, {6, 5}};
    for (auto [family, page] : family_pages) {
        SCOPED_TRACE("family " + std::to_string(family));
        Option_Fixture f;
        f.select(family);
        expect_rows_applied(f, page);
    }
}

// The border is exact: an end address of 0x33FF chooses Option0(0), the internal oscillator, and
// 0x3400 keeps the default Option0(1). Both buttons are checked so that a layout that sets one
// without clearing the other is noticed.
TEST(Option_Panel, small_family_3_and_4_models_start_on_the_internal_oscillator) {
    const std::pair<std::int32_t, bool> cases[] = {{0x33FF, true}, {0x3400, false}, {0xF3FF, false}};
    for (int family : {3, 4})
        for (auto [AP_end, interior] : cases) {
            Option_Fixture f;
            f.select(family, AP_end);
            EXPECT_EQ(f.get<OptionButton>("Option0", 0).Value(), interior) << family << " " << AP_end;
            EXPECT_EQ(f.get<OptionButton>("Option0", 1).Value(), !interior) << family << " " << AP_end;
        }
}

// What a user sees of every control, to compare two layouts.
std::vector<std::string> snapshot(const platform::Form& form) {
    // Entries follow the order of the form's controls, so two snapshots of one form can be
    // compared entry by entry. Heights are not recorded, so a change in height alone goes
    // unnoticed.
    std::vector<std::string> s;
    for (auto& c : form.controls()) {
        std::string v = c->name() + "(" + std::to_string(c->index()) + ") " + c->Caption() + " " +
                        std::to_string(c->Left()) + "," + std::to_string(c->Top()) + "," +
                        std::to_string(c->Width()) + " v" + std::to_string(c->Visible()) + " e" +
                        std::to_string(c->Enabled()) + " b" + std::to_string(c->BorderStyle());
        if (auto* ob = dynamic_cast<OptionButton*>(c.get())) v += " =" + std::to_string(ob->Value());
        s.push_back(v);
    }
    return s;
}

TEST(Option_Panel, a_new_layout_resets_the_users_choices_and_twice_gives_the_same_panel) {
    for (int family : {0, 2, 3, 4, 6}) {
        SCOPED_TRACE("family " + std::to_string(family));
        Option_Fixture f;
        f.select(family);
        auto once = snapshot(f.form);
        f.get<OptionButton>("Option0", 0).user_click();
        // Family 0 has just one option line, and only families from 3 on show the prescaler, so
        // the clicks are limited to controls the family uses.
        if (family != 0) f.get<OptionButton>("Option1", 0).user_click();
        if (family >= 3) f.get<ComboBox>("comWDT_Prescalar").user_select(2);
        // Makes sure the clicks really changed something; otherwise the comparisons after the new
        // layout would pass without proving a reset.
        ASSERT_NE(snapshot(f.form), once);
        f.options.layout_option_panel();
        EXPECT_EQ(snapshot(f.form), once);
        // The second pass starts from a finished layout, so positions that were added to instead
        // of set would drift and show up here.
        f.options.layout_option_panel();
        EXPECT_EQ(snapshot(f.form), once);
    }
}

// A change of family does not reset all buttons. Option4 is cleared and hidden, but Option11 and
// Option12(1) keep their values even though family 0 does not show them. A later family may
// therefore find old choices there until its own rows set them.
TEST(Option_Panel, the_reset_clears_only_the_step4_buttons) {
    Option_Fixture f;
    f.select(6);
    f.get<OptionButton>("Option4", 0).user_click();
    f.get<OptionButton>("Option12", 1).user_click();
    f.select(0);
    EXPECT_FALSE(f.get<OptionButton>("Option4", 0).Value());
    EXPECT_FALSE(f.get<OptionButton>("Option4", 0).Visible());
    EXPECT_TRUE(f.get<OptionButton>("Option12", 1).Value());  // the Options-tab lines keep theirs
    EXPECT_TRUE(f.get<OptionButton>("Option11", 0).Value());
    // Option12(2) is the exception among the Options-tab buttons: the next layout does clear it.
    f.get<OptionButton>("Option12", 2).set_Value(true);
    f.select(0);
    EXPECT_FALSE(f.get<OptionButton>("Option12", 2).Value());
}

// Family 2 is selected first so that there are lines and a help text to remove. Each selection
// still runs one enabling pass, which makes two in all.
TEST(Option_Panel, family_5_gets_only_the_reset) {
    Option_Fixture f;
    f.select(2);
    f.select(5);
    EXPECT_TRUE(shown_lines(f.form).empty());
    EXPECT_EQ(f.get<platform::Frame>("Frame16").Top(), 2970);
    EXPECT_EQ(f.message_text(), "");
    EXPECT_EQ(f.shell.enabling_passes, 2);
}

// ---- option bytes built from the panel

std::array<int, 17> bytes_with(const std::map<int, int>& changed) {
    std::array<int, 17> b;
    b.fill(0xFF);
    // Fills a row with 0xFF and changes only the listed bytes, so the comparison covers all 17.
    for (auto [r, v] : changed) b[r] = v;
    return b;
}

// Goes from the table defaults through real controls to bytes, so an error in either the layout or
// the reading shows up. Family 4 is given 0x33FF, which starts it on the internal oscillator and
// clears bit 1 of byte 2 (0xFD); family 3 at 0xF3FF leaves that byte at 0xFF.
TEST(Option_Panel, build_after_a_layout_gives_the_default_bytes) {
    const struct {
        int family;
        std::int32_t AP_end;
        std::map<int, int> bytes;
    } cases[] = {
        {0, 0xEFFF, {{1, 0xF7}}},
        {1, 0xEFFF, {}},
        {2, 0xEFFF, {{1, 0xFD}}},
        {3, 0xF3FF, {{8, 0xF7}}},
        {4, 0x33FF, {{2, 0xFD}, {8, 0xF7}}},
        {6, 0xFFFF, {{0, 0x3F}}},
    };
    for (const auto& c : cases) {
        Option_Fixture f;
        f.select(c.family, c.AP_end);
        f.options.build_option_bytes();
        EXPECT_EQ(f.options.option_bytes[0], bytes_with(c.bytes)) << "family " << c.family;
    }
}

TEST(Option_Panel, build_reads_the_chosen_buttons_and_the_prescaler_text) {
    Option_Fixture f;
    f.select(4);
    f.get<OptionButton>("Option10", 0).user_click();  // Power_On_Run_WDT_YES
    // List positions count from 0 through 2, 4, 8, 16 and 32, so position 4 is the text 32.
    f.get<ComboBox>("comWDT_Prescalar").user_select(4);
    f.get<ComboBox>("comWDT_Prescalar").set_Enabled(false);  // composed from its text all the same
    f.options.build_option_bytes();
    // Clearing bit 5 for the power-on watchdog turns 0xFF into 0xDF, and code 4 in the low three
    // bits turns that into 0xDC.
    EXPECT_EQ(f.options.option_bytes[0][3], 0xDC);
    EXPECT_EQ(f.options.user_option_states[19], "1");
    EXPECT_EQ(f.options.user_option_states[20], "0");
    EXPECT_EQ(f.options.user_option_states[27], "");

    const Option_Page& page = f.options.option_table[4];
    // Building also fills the current column of the page. Rows with a bit code hold True or False,
    // the prescaler row holds its code and not its text, so 4 and not 32, and the other rows are
    // left empty.
    for (int r = 0; r < 54; ++r) {
        const std::string& v = page[r][col_current];
        if (page[r][col_key] == "WDT_Prescalar")
            EXPECT_EQ(v, "4");
        else if (!page[r][col_bit_code].empty())
            EXPECT_TRUE(v == "True" || v == "False") << r;
        else
            EXPECT_EQ(v, "") << r;
    }
    // This lookup returns what the build left in the current column, so it gives True where the
    // state list gives 1.
    EXPECT_EQ(f.options.get_option_key_value("Power_On_Run_WDT_YES"), "True");
    EXPECT_EQ(f.options.get_option_key_value("WDT_Prescalar"), "4");
}

TEST(Option_Panel, family_6_prescaler_goes_into_byte_4) {
    Option_Fixture f;
    f.select(6);
    f.get<ComboBox>("comWDT_Prescalar").user_select(0);
    f.get<OptionButton>("Option3", 1).user_click();  // Clear_EEPROM_FFH
    f.options.build_option_bytes();
    // Position 0 is the text 2 with code 0, so only the low three bits are cleared. Bit 5 stays at
    // 1 because the power-on watchdog was not chosen.
    EXPECT_EQ(f.options.option_bytes[0][4], 0xF8);
    EXPECT_EQ(f.options.option_bytes[0][8], 0xFD);
    // The three EEPROM states come from separate bits: choosing the FF erase sets the second and
    // leaves the third at 1, so 011 is expected, not a single 1.
    EXPECT_EQ(f.options.user_option_states[12] + f.options.user_option_states[13] +
                  f.options.user_option_states[14],
              "011");
}

TEST(Option_Panel, chip_states_reset_the_composed_bytes_and_family_5_builds_nothing) {
    Option_Fixture f;
    f.select(2);
    f.get<OptionButton>("Option0", 0).user_click();
    f.options.build_option_bytes();
    EXPECT_EQ(f.options.option_bytes[0][1], 0xFC);
    EXPECT_EQ(f.options.user_option_states[0], "1");
    Chip_Option_Bytes chip;
    chip.fill(0xFF);
    // Reading chip states also puts the composed bytes back to their init values. Byte 1 drops the
    // double speed choice and goes from 0xFC to 0xFD, so code that needs the user's bytes has to
    // build them again after this call.
    f.options.get_chip_option_states(chip);
    EXPECT_EQ(f.options.option_bytes[0][1], 0xFD);  // back at the init value
    EXPECT_EQ(f.options.chip_option_states[0], "0");
    EXPECT_EQ(f.options.chip_option_states[1], "1");

    f.select(5);
    auto bytes = f.options.option_bytes;
    auto states = f.options.user_option_states;
    // For family 5 the build returns with the earlier bytes and user states still in place, so
    // they belong to the family selected before. The chip states, in contrast, are emptied.
    f.options.build_option_bytes();
    EXPECT_EQ(f.options.option_bytes, bytes);
    EXPECT_EQ(f.options.user_option_states, states);
    f.options.get_chip_option_states(chip);
    for (const std::string& s : f.options.chip_option_states) EXPECT_EQ(s, "");
}

// ---- Option10 and the pin controls

TEST(Option_Panel, Option10_toggles_the_watchdog_controls_itself_except_on_families_4_and_6) {
    // The five controls that follow the watchdog choice, each with its index; an empty index
    // stands for a single control and is passed to find as -1. The order here is the order of the
    // digits in the compared text.
    const char* five[][2] = {
        {"Label20", ""}, {"comWDT_Prescalar", ""}, {"LabOption", "11"}, {"Option11", "0"}, {"Option11", "1"}};
    auto enabled = [&](Option_Fixture& f) {
        std::string s;
        for (auto& c : five) s += f.form.find(c[0], *c[1] ? std::stoi(c[1]) : -1)->Enabled() ? "1" : "0";
        return s;
    };
    for (int family : {2, 3}) {
        Option_Fixture f;
        f.select(family);
        f.shell.state = 2;
        f.get<OptionButton>("Option10", 1).set_Value(true);
        // The direct call runs the handler even if the button was already chosen by the layout, as
        // it is on family 3, and setting it again raises no Click.
        f.options.Option10_Click(1);
        EXPECT_EQ(enabled(f), "00000") << family;
        f.get<OptionButton>("Option10", 0).set_Value(true);
        EXPECT_EQ(enabled(f), "11111") << family;  // Click raised by the choice itself
    }
    for (int family : {4, 6}) {
        Option_Fixture f;
        f.select(family);
        f.form.find("Label20")->set_Enabled(false);
        int passes = f.shell.enabling_passes;
        // On these families the handler leaves the five controls alone and asks the shell for an
        // enabling pass. The test shell only counts the pass, so Label20 stays disabled, although
        // the same call on family 2 or 3 would act on it directly.
        f.options.Option10_Click(0);
        EXPECT_EQ(f.shell.enabling_passes, passes + 1) << family;
        EXPECT_FALSE(f.form.find("Label20")->Enabled()) << family;
    }
}

// Setting a button from code raises Click just as a user's click does, so a layout can run
// Option10_Click before it has finished. On family 3 this is what disables Label20. On family 4 it
// costs an extra enabling pass, which is why the count rises by two and not by one.
TEST(Option_Panel, a_layout_that_chooses_an_Option10_button_runs_its_handler) {
    Option_Fixture f;
    f.select(3);  // Power_On_Run_WDT_NO is the default: Option10(1)
    EXPECT_FALSE(f.form.find("Label20")->Enabled());
    f.select(4);
    f.get<OptionButton>("Option10", 0).user_click();
    int passes = f.shell.enabling_passes;
    f.select(4);  // back to NO: the handler runs, then the layout's own pass
    EXPECT_EQ(f.shell.enabling_passes, passes + 2);
}

TEST(Pin_Controls, the_pin_groups_follow_their_buttons) {
    Option_Fixture f;
    auto enabled = [&f](std::initializer_list<std::pair<const char*, int>> cs) {
        std::string s;
        for (auto [n, i] : cs) s += f.form.find(n, i)->Enabled() ? "1" : "0";
        return s;
    };
    // With no 485 pin chosen, the pin list, the logic label and both logic buttons go grey, but
    // the label of the pin group itself stays enabled, hence the final 1 in the expected text.
    f.options.opt_485_pin_Click(0);
    EXPECT_EQ(enabled({{"comb_485_pin", -1},
                       {"Lab__485_logic", -1},
                       {"opt_485_logic", 0},
                       {"opt_485_logic", 1},
                       {"Lab_485_pin", -1}}),
              "00001");
    f.get<OptionButton>("opt_485_pin", 1).set_Value(true);
    EXPECT_EQ(
        enabled({{"comb_485_pin", -1}, {"Lab__485_logic", -1}, {"opt_485_logic", 0}, {"opt_485_logic", 1}}),
        "1111");

    // The handler goes by the chosen button and not by the index it is given: called with 1 while
    // button 1 is not yet chosen, it disables the list. Choosing the button raises Click, and the
    // list is enabled.
    f.options.opt_External_WDT_Click(1);
    EXPECT_FALSE(f.form.find("comb_External_WDT")->Enabled());
    f.get<OptionButton>("opt_External_WDT", 1).set_Value(true);
    EXPECT_TRUE(f.form.find("comb_External_WDT")->Enabled());

    f.options.opt_ISP_DEMO_WDT_Click(0);
    EXPECT_FALSE(f.form.find("comb_WDT")->Enabled());
    f.get<OptionButton>("opt_ISP_DEMO_WDT", 1).set_Value(true);
    EXPECT_TRUE(f.form.find("comb_WDT")->Enabled());
}

// The two lists treat a clash differently. A change in the external watchdog list that hits the
// 485 pin is reported and arms no save, while a change in the 485 list is reported and arms one
// all the same. In both cases the clashing pins stay selected, so a clash can still be there after
// the message is closed.
TEST(Pin_Controls, the_same_pin_for_485_and_the_external_watchdog_is_reported_and_kept) {
    Option_Fixture f;
    std::vector<int> armed_at_box;
    auto& a = f.get<ComboBox>("comb_485_pin");
    auto& b = f.get<ComboBox>("comb_External_WDT");
    // The other list does not hold this pin yet, so the change is accepted without a message and
    // arms the first save.
    a.set_ListIndex(3);
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(f.shell.saves_armed, 1);
    b.set_ListIndex(3);  // from the external-watchdog list: reported, nothing armed
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text, "请不要用同一个 I/O 口线控制 485 和 外部看门狗。");
    EXPECT_EQ(f.dialogs.shown[0].title, shell::app_title);
    EXPECT_EQ(f.dialogs.shown[0].buttons, platform::Buttons::ok);
    EXPECT_EQ(f.shell.saves_armed, 1);
    EXPECT_EQ(a.Text(), "P1.3");
    EXPECT_EQ(b.Text(), "P1.3");
    EXPECT_TRUE(f.get<OptionButton>("opt_485_pin", 0).Value());  // reported although "无485" is chosen

    // Nothing has changed in the list, but the handler compares both pins again: the box appears a
    // second time, and this time the save count goes up.
    f.options.comb_485_pin_Change();
    EXPECT_EQ(f.dialogs.shown.size(), 2u);
    EXPECT_EQ(f.shell.saves_armed, 2);
}

TEST(Pin_Controls, beep_and_fill_byte_arm_the_save) {
    Option_Fixture f;
    f.get<OptionButton>("optBeepNo").user_click();
    EXPECT_EQ(f.shell.saves_armed, 1);
    f.get<OptionButton>("optBeepYes").user_click();
    EXPECT_EQ(f.shell.saves_armed, 2);
    // Leaving the button arms a save even without a new choice, so the count follows events and
    // not changes of the setting.
    f.options.optBeepYes_LostFocus();
    EXPECT_EQ(f.shell.saves_armed, 3);
    // The handler chooses the member itself; no click comes before it in this test. An index
    // outside the group must leave the current choice alone and still arm the save.
    f.options.optFillbyte_MouseUp(3, 1, 0, 10, 10);
    EXPECT_TRUE(f.get<OptionButton>("optFillbyte", 3).Value());
    EXPECT_EQ(f.shell.saves_armed, 4);
    f.options.optFillbyte_MouseUp(7, 1, 0, 10, 10);  // no such member: only the save is armed
    EXPECT_TRUE(f.get<OptionButton>("optFillbyte", 3).Value());
    EXPECT_EQ(f.shell.saves_armed, 5);
}

// ---- chip read-back on the labels

TEST(Chip_Read_Back_Display, families_3_and_4_fill_eight_labels_under_the_first) {
    Option_Fixture f;
    f.select(4);
    f.shell.clear_messages();
    Chip_Option_Bytes chip;
    chip.fill(0xFF);
    chip[3] = 0xDC;
    auto panel = snapshot(f.form);
    f.options.show_chip_options_xy4(chip, "VRK12C5410AD", "6.2", "D");

    const std::string text = f.message_text();
    // Eight lines follow the first, each after a line break, and nothing comes after the last one.
    // The text behind the final break is therefore the prescaler line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
    EXPECT_EQ(text.substr(text.rfind("\r\n") + 2), "冷启动后内部看门狗预分频数:            32");
    auto& first = f.get<platform::Label>("LabLock", 1);
    EXPECT_EQ(first.Caption(), "     MCU: VRK12C5410AD    固件版本号: 6.2D");
    EXPECT_EQ(first.Top(), 640);
    EXPECT_EQ(first.Left(), 800);
    EXPECT_EQ(first.Width(), 4900);
    EXPECT_TRUE(first.Visible() && first.Enabled());
    for (int k = 2; k <= 9; ++k) {
        auto& l = f.get<platform::Label>("LabLock", k);
        EXPECT_EQ(l.Top(), 640 + 240 * (k - 1)) << k;
        EXPECT_EQ(l.Left(), 800) << k;
        EXPECT_TRUE(l.Visible()) << k;
    }
    EXPECT_EQ(f.get<platform::Label>("LabLock", 2).Caption(), "下次冷启动后使用 内部 RC 振荡器         NO");
    EXPECT_EQ(f.get<platform::Label>("LabLock", 5).Caption(), "");  // the unused-AP fill has no summary
    // Bit 5 of 0xDC is clear, so this line says YES and the prescaler line loses its not-in-use
    // note.
    EXPECT_EQ(f.get<platform::Label>("LabLock", 7).Caption(), "下次上电自动用有关参数启动内部看门狗    YES");
    for (int k = 10; k <= 13; ++k) EXPECT_FALSE(f.form.find("LabLock", k)->Visible()) << k;
    EXPECT_EQ(f.get<platform::Label>("LabLock", 0).Caption(), "Only test MCU Option and Firmware Version.");
    EXPECT_EQ(f.get<platform::Label>("LabLock", 16).Top(), 3150);

    // Only the labels and the message area changed; the panel is as it was.
    auto after = snapshot(f.form);
    auto is_panel = [](const std::string& s) {
        return s.rfind("LabLock", 0) != 0 && s.rfind("textMsg", 0) != 0;
    };
    // Both snapshots list the same controls in the same order, so equal positions mean the same
    // control.
    for (std::size_t i = 0; i < panel.size(); ++i)
        if (is_panel(panel[i])) {
            EXPECT_EQ(after[i], panel[i]);
        }
}

TEST(Chip_Read_Back_Display, more_lines_than_labels_stop_at_the_last_label) {
    Option_Fixture f;
    f.select(4);
    // Giving these rows a code for bit 1 of byte 2 makes more of them count as options. With all
    // bytes at 0xFF the bit matches the value 1, so there are more lines than labels 2 to 13 can
    // take. The surplus must not run on into label 15, which has a fixed text.
    for (int r = 0; r <= 20; ++r)
        if (f.options.option_table[4][r][col_bit_code].empty())
            f.options.option_table[4][r][col_bit_code] = "0211";
    Chip_Option_Bytes chip;
    chip.fill(0xFF);
    f.options.show_chip_options_xy4(chip, "X", "1.0", "D");
    EXPECT_TRUE(f.form.find("LabLock", 13)->Visible());
    EXPECT_EQ(f.get<platform::Label>("LabLock", 15).Caption(),
              "仅检测单片机内部选项、固件版本号，不会擦除、修改任何单元。");
}

TEST(Chip_Read_Back_Display, family_2_moves_nine_labels_and_shows_four) {
    Option_Fixture f;
    f.select(2);
    f.shell.clear_messages();
    Chip_Option_Bytes chip;
    chip.fill(0xFF);
    f.options.show_chip_options_xy2(chip, "", "3.3", "C");
    const std::string text = f.message_text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_EQ(f.get<platform::Label>("LabLock", 1).Caption(), "MCU:     固件版本号: 3.3C");
    for (int k = 2; k <= 9; ++k) {
        EXPECT_EQ(f.form.find("LabLock", k)->Top(), 640 + 240 * (k - 1)) << k;
        // Six lines go to the message area but only the last four get labels, 2 to 5. Labels 6 to
        // 9 are moved to their places and stay hidden.
        EXPECT_EQ(f.form.find("LabLock", k)->Visible(), k <= 5) << k;
    }
    EXPECT_EQ(f.get<platform::Label>("LabLock", 2).Caption(), "下次下载时 P1.0, P1.1 与下载无关");
}

// Family 6 moves the prescaler label and list up to 1700, halfway between its lines at 1250 and
// 2150. Family 4 is selected after it on the same form, because its layout must put them back at
// 2280, below its last line at 1800; a layout that moved them only for family 6 would leave them
// at 1700.
TEST(Option_Panel, the_prescaler_row_stays_clear_of_the_option_lines) {
    Option_Fixture f;
    auto& label = f.get<platform::Label>("Label20");
    auto& combo = f.get<platform::ComboBox>("comWDT_Prescalar");
    f.select(6);
    // family 6: in the gap between lines 10 (1250) and 11 (2150)
    EXPECT_EQ(f.form.find("Picture2", 11)->Top(), 2150);
    EXPECT_EQ(label.Top(), 1700);
    EXPECT_EQ(combo.Top(), 1700);
    f.select(4);
    EXPECT_EQ(label.Top(), 2280);  // the designed place, also after a family 6 layout
    EXPECT_EQ(combo.Top(), 2280);
}

}  // namespace
}  // namespace options
