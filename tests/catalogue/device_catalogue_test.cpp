/*
 * Drives a Device_Catalogue against an in-memory form and simulated dialogs, and checks how
 * looking up, choosing and applying a microcontroller model changes the controls and the
 * catalogue's public state. A fixture builds the form, creates the catalogue on it, fills the
 * ranges and the device tree, and connects the events last. Tests then either type a name into the
 * device box and apply it, or open the tree and click a node. Callbacks and the fake shell write
 * into one shared log, so a test can check which steps ran and in what order. That log is cleared
 * wherever earlier steps would blur the result.
 */
#include "catalogue/device_catalogue.h"

#include <gtest/gtest.h>

#include <map>

#include "sim/fake_shell.h"

using namespace catalogue;
using platform::Kind;
using sim::Fake_Shell;
using sim::Memory_Store;

namespace {

// Supplies the control layout that the fixture hands to form.build. Container names matter as well
// as sizes: the tree's expected drop-down position is the sum of Frame1's offset and the device
// box's offset inside it. In the tab strip's item string, each entry is caption=key, so looking up
// TJXZ yields the caption 脱机下载.
std::vector<platform::Control_Design> catalogue_form() {
    using S = platform::Control_Design;
    std::vector<S> designs = {
        {.kind = Kind::Frame, .name = "Frame1", .left = 120, .top = 60, .width = 5595, .height = 810},
        {.kind = Kind::TextBox,
         .name = "txtDevice",
         .container = "Frame1",
         .left = 120,
         .top = 405,
         .width = 3255,
         .height = 264},
        {.kind = Kind::CommandButton,
         .name = "Command3",
         .container = "Frame1",
         .left = 2980,
         .top = 432,
         .width = 375,
         .height = 230},
        {.kind = Kind::TextBox, .name = "txtISP_reange", .index = 0, .container = "Frame1", .caption = "x"},
        {.kind = Kind::TextBox, .name = "txtISP_reange", .index = 1, .container = "Frame1", .caption = "x"},
        {.kind = Kind::Frame, .name = "Frame5", .top = 900, .width = 5595, .height = 1500},
        {.kind = Kind::Frame, .name = "Frame3", .top = 2500, .width = 5595, .height = 900},
        {.kind = Kind::Frame, .name = "Frame2", .top = 3500, .width = 5595, .height = 3000},
        {.kind = Kind::TreeView, .name = "TreeViewDevice"},
        {.kind = Kind::TabStrip,
         .name = "TabStrip1",
         .items = "下载=Download|ISP DEMO=ISP DEMO|脱机下载=TJXZ|调试=Debug"},
        {.kind = Kind::CommandButton, .name = "comDownSoft_ICE", .enabled = false},
        {.kind = Kind::CommandButton, .name = "comLoadDataFile"},
        {.kind = Kind::TextBox, .name = "txtDataFileStart"},
        {.kind = Kind::TextBox, .name = "txtDataFileCheckSum"},
        {.kind = Kind::CheckBox, .name = "cheClearDataBuffer"},
        {.kind = Kind::CheckBox, .name = "cheData_Auto_Increase"},
        {.kind = Kind::Frame, .name = "fraData_Auto_Increase"},
    };
    // Control arrays share one name and differ by index. These four boxes and the three option
    // buttons below must match the loops in data_controls_enabled and data_box_click, which look
    // them up with the same bounds.
    for (int i = 0; i <= 3; ++i)
        designs.push_back({.kind = Kind::TextBox, .name = "texData_Auto_Increase", .index = i});
    for (int i = 0; i <= 2; ++i)
        designs.push_back({.kind = Kind::OptionButton,
                           .name = "optData_Auto_Increase",
                           .index = i,
                           .container = "fraData_Auto_Increase"});
    return designs;
}

// Gives each test a fresh form, catalogue, dialog record and log. Members are constructed in
// declaration order, so sys and shell come after the objects they are built from.
struct Catalogue_Window : ::testing::Test {
    platform::Virtual_Event_Loop loop;
    Memory_Store store;
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};
    // One log takes entries from both the shell and the callbacks, which makes their relative
    // order comparable in a single vector.
    std::vector<std::string> log;
    Fake_Shell shell{log};
    platform::Form form{loop, "frmMain"};
    // Held by pointer because it is created in SetUp, after the form has its controls. As the last
    // member it is destroyed first, while the form, sys and shell it was built with still exist.
    std::unique_ptr<Device_Catalogue> cat;

    platform::TextBox& txtDevice() { return form.get<platform::TextBox>("txtDevice"); }
    platform::TreeView& tree() { return form.get<platform::TreeView>("TreeViewDevice"); }
    platform::TabStrip& tabs() { return form.get<platform::TabStrip>("TabStrip1"); }
    platform::CheckBox& data_box() { return form.get<platform::CheckBox>("cheData_Auto_Increase"); }
    // Goes from key to index to caption, because the catalogue changes a tab's caption while its
    // key stays usable for the lookup.
    std::string tab(const char* key) { return tabs().tab_caption(tabs().tab_index(key)); }
    // Returns twelve flags in a fixed order: five file controls, then four text boxes, then three
    // option buttons. Expected vectors depend on this order, so the parameters start at position
    // 5.
    std::vector<bool> data_controls_enabled() {
        std::vector<bool> on;
        for (const char* n : {"comLoadDataFile", "txtDataFileStart", "txtDataFileCheckSum",
                              "cheClearDataBuffer", "cheData_Auto_Increase"})
            on.push_back(form.find(n)->Enabled());
        for (int i = 0; i <= 3; ++i) on.push_back(form.find("texData_Auto_Increase", i)->Enabled());
        for (int i = 0; i <= 2; ++i) on.push_back(form.find("optData_Auto_Increase", i)->Enabled());
        return on;
    }
    // What the data serial-number box's own handler does when it is unticked: frees its parameters.
    void data_box_click() {
        log.push_back("cheData_Auto_Increase_Click");
        if (data_box().Value() == 0) {
            for (int i = 0; i <= 3; ++i) form.find("texData_Auto_Increase", i)->set_Enabled(true);
            for (int i = 0; i <= 2; ++i) form.find("optData_Auto_Increase", i)->set_Enabled(true);
        }
    }

    // The form is built first because data_box() looks up one of its controls. The callbacks are
    // all in place before any test can select a model, and events are connected only once the tree
    // has been filled.
    void SetUp() override {
        form.build(catalogue_form());
        cat = std::make_unique<Device_Catalogue>(form, sys, shell);
        cat->clear_file_buffers = [this] { log.push_back("clear_file_buffers"); };
        cat->clear_option_labels = [this] { log.push_back("clear_option_labels"); };
        cat->layout_option_panel = [this] { log.push_back("layout_option_panel"); };
        cat->init_lst_debug1_SFR = [this] { log.push_back("init_lst_debug1_SFR"); };
        data_box().Click = [this] { data_box_click(); };
        cat->setMCU_AP_ISP_range();
        cat->init_device_tree();
        cat->connect_events();
    }
    // Follows the typed route: the name goes into the device box untrimmed, and the catalogue
    // reads it from there. Returns the name of the model found, or an empty string on a miss.
    std::string select_by_name(const std::string& name) {
        txtDevice().set_Text(name);
        return cat->apply_selected_MCU();
    }
    // Opens the drop-down first and then clicks the node with this key, the same path a user
    // takes. A key of a family root goes through it too.
    void pick_in_tree(const std::string& key) {
        form.get<platform::Control>("Command3").user_click();
        tree().user_click_node(key);
    }
};

// Twelve entries, one for each flag from data_controls_enabled: 5 + 4 + 3.
const std::vector<bool> all_off(12, false), all_on(12, true);

// Successful lookups overwrite the catalogue's block size and ROM file values, so the second
// model, which has no ROM file, must also clear what the first one left.
TEST_F(Catalogue_Window, lookups_set_the_last_model_values_and_report_a_miss) {
    MCU_Record r;
    EXPECT_EQ(cat->find_MCU_by_ID("FF", r), "FF");
    EXPECT_EQ(r.name, "VRK36C516RD");
    EXPECT_EQ(cat->MCU_block_size, 128);
    EXPECT_EQ(cat->ROM_file_name, "VRK516_2003.ROM");
    EXPECT_TRUE(cat->has_ROM_file);

    EXPECT_EQ(cat->find_MCU_by_name("VRK58F008", r), "VRK58F008");
    EXPECT_EQ(cat->MCU_block_size, 512);
    EXPECT_EQ(cat->ROM_file_name, "");
    EXPECT_FALSE(cat->has_ROM_file);

    // A miss changes nothing and names the device box's text, not the key.
    txtDevice().set_Text("  what the user sees");
    const MCU_Record before = r;
    // The trailing space makes this a miss, because the lookup by name compares the key as given.
    // Trimming is done by apply_selected_MCU, which accepts the same name with spaces around it.
    EXPECT_EQ(cat->find_MCU_by_name("VRK36C516RD ", r), "");
    EXPECT_EQ(cat->find_MCU_by_ID("", r), "");
    EXPECT_EQ(r, before);
    EXPECT_EQ(cat->MCU_block_size, 512);
    EXPECT_FALSE(cat->has_ROM_file);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    // Three spaces follow the colon: one from the message and two from the untrimmed text of the
    // device box.
    EXPECT_EQ(dialogs.shown[0].text, "找不到 MCU:   what the user sees");
    EXPECT_EQ(dialogs.shown[0].buttons, platform::Buttons::ok);
    EXPECT_EQ(dialogs.shown[0].title, "");

    std::int16_t t = 0, row = 0;
    // Unlike the lookup by name, this one accepts spaces around its key.
    EXPECT_EQ(cat->find_MCU_name_by_ID(" E01C ", t, row), "VRK47C7328");
    EXPECT_EQ(t, 5);
    EXPECT_EQ(row, 31);
    EXPECT_EQ(cat->find_MCU_name_by_ID("FF", t, row), "");
    // A miss is reported through both output positions as 32767, the largest 16-bit signed value,
    // together with an empty name. FF misses here although find_MCU_by_ID finds a model for it.
    EXPECT_EQ(t, 32767);
    EXPECT_EQ(row, 32767);
    EXPECT_EQ(dialogs.shown.size(), 2u);  // the name-by-ID lookup never shows a box
    EXPECT_EQ(cat->MCU_block_size, 512);
}

// F301 is stored as the alternative ID of a row whose main ID is E001. Looking up the ID yields
// only a name, and the second lookup by that name fetches the full record.
TEST_F(Catalogue_Window, older_ID_leads_to_the_newer_row_by_name) {
    std::int16_t t, row;
    const std::string name = cat->find_MCU_name_by_ID("F301", t, row);
    EXPECT_EQ(t, 4);
    MCU_Record connected;
    EXPECT_EQ(cat->find_MCU_by_name(name, connected), "VRK47C7301");
    EXPECT_EQ(connected.ID, "E001");
    EXPECT_EQ(connected.alt_ID, "F301");
    EXPECT_EQ(connected.ISP_Block1_start, 28672);
}

// Two selections in a row show that the changes are reversible: captions replaced by _no_ come
// back, and the soft ICE button is disabled again. The logs differ only in their first entry, a
// tab click for the first model and a register list refill for the second.
TEST_F(Catalogue_Window, family_0_model_marks_its_tabs_unavailable_and_offers_soft_ice) {
    EXPECT_EQ(select_by_name("  VRK36C516RD "), "VRK36C516RD");
    EXPECT_EQ(cat->selected_MCU.name, "VRK36C516RD");
    EXPECT_EQ(tab("ISP DEMO"), "_no_");
    EXPECT_EQ(tab("TJXZ"), "_no_");
    EXPECT_TRUE(form.find("comDownSoft_ICE")->Enabled());
    EXPECT_EQ(cat->MCU_block_size, 128);
    EXPECT_EQ(data_controls_enabled(), all_off);
    EXPECT_EQ(log, (std::vector<std::string>{"TabStrip1_Click", "clear_option_labels",
                                             "trigger_save_settings", "layout_option_panel"}));

    // Another family gives the tabs back and refills the register list.
    log.clear();
    EXPECT_EQ(select_by_name("VRK36C58RD+"), "VRK36C58RD+");
    EXPECT_EQ(tab("ISP DEMO"), "ISP DEMO");
    EXPECT_EQ(tab("TJXZ"), "脱机下载");
    EXPECT_FALSE(form.find("comDownSoft_ICE")->Enabled());
    EXPECT_EQ(cat->MCU_block_size, 512);
    EXPECT_EQ(log, (std::vector<std::string>{"init_lst_debug1_SFR", "clear_option_labels",
                                             "trigger_save_settings", "layout_option_panel"}));
}

TEST_F(Catalogue_Window, data_file_controls_follow_the_model) {
    struct Case {
        const char* name;
        bool box_ticked;
        std::vector<bool> enabled;
        bool tab_click;
    };
    // Expected result when unticking the box runs its handler: the five file controls stay locked,
    // while positions 5 to 11, the seven parameters, end up enabled.
    std::vector<bool> params_freed_by_box(12, false);
    std::fill(params_freed_by_box.begin() + 5, params_freed_by_box.end(), true);
    const Case cases[] = {
        {"VRK47C7316", false, all_on, false},
        {"VRK47LE7324AD", true, all_on, false},
        {"VRK47C7310", false, all_off, true},
        {"VRK47C7328", false, all_off, true},  // data start above its end
        {"47C/LE73xx Series", false, all_off, true},
        {"VRK36C51RC", false, all_off, false},
        // The box's own handler frees its parameters as it is unticked.
        {"VRK36C51RC", true, params_freed_by_box, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is set before the log is cleared, so the counts below cover only what the
        // selection itself causes. One form serves all the cases, so each starts from the state
        // the previous one left.
        data_box().set_Value(c.box_ticked ? 1 : 0);
        log.clear();
        ASSERT_EQ(select_by_name(c.name), c.name);
        EXPECT_EQ(data_box().Value(), 0);
        EXPECT_EQ(data_controls_enabled(), c.enabled);
        // Holds only when all twelve controls are on. The case with freed parameters therefore
        // counts as having no data area.
        EXPECT_EQ(cat->has_data_file_area(), c.enabled == all_on);
        EXPECT_EQ(std::count(log.begin(), log.end(), "TabStrip1_Click"), c.tab_click ? 1 : 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "cheData_Auto_Increase_Click"), c.box_ticked ? 1 : 0);
    }
}

// A ticked box keeps the seven parameters locked even when the controls are enabled, but the box
// itself stays usable so that it can be unticked.
TEST_F(Catalogue_Window, enable_data_file_controls_keeps_parameters_locked_while_the_box_is_ticked) {
    data_box().set_Value(1);
    cat->enable_data_file_controls(true);
    std::vector<bool> files_only(12, false);
    std::fill(files_only.begin(), files_only.begin() + 5, true);
    EXPECT_EQ(data_controls_enabled(), files_only);
    cat->enable_data_file_controls(false);
    EXPECT_EQ(data_controls_enabled(), all_off);
    data_box().set_Value(0);
    cat->enable_data_file_controls(true);
    EXPECT_EQ(data_controls_enabled(), all_on);
}

TEST_F(Catalogue_Window, unknown_name_changes_nothing_but_the_presets) {
    ASSERT_EQ(select_by_name("VRK36C516RD+"), "VRK36C516RD+");
    cat->show_AP_range();
    // Switches the controls on by hand, so that a failed selection which locked them would be
    // noticed.
    cat->enable_data_file_controls(true);
    MCU_Record before = cat->selected_MCU;
    // Guards the check further down: the flag can only be seen to drop to false if it was true
    // beforehand.
    ASSERT_TRUE(before.AP_up_to_ISP);
    const std::vector<bool> data_before = data_controls_enabled();
    log.clear();

    EXPECT_EQ(select_by_name(" VRK99 "), "");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "找不到 MCU:  VRK99 ");
    before.AP_up_to_ISP = false;  // the presets of the selection stay after a miss
    EXPECT_EQ(cat->selected_MCU, before);
    EXPECT_EQ(cat->MCU_block_size, 128);
    EXPECT_TRUE(cat->has_ROM_file);
    EXPECT_TRUE(log.empty());  // no save armed, no panel laid out
    EXPECT_EQ(data_controls_enabled(), data_before);
    EXPECT_EQ(tab("ISP DEMO"), "ISP DEMO");
    // Still the earlier model's end address: its ISP area starts at 63488, so the last application
    // address is 63487, or F7FF.
    EXPECT_EQ(form.get<platform::TextBox>("txtISP_reange", 1).Text(), "F7FF");
    EXPECT_EQ(txtDevice().Text(), " VRK99 ");
}

// For several models the end is one below the ISP start, as with 14336, which gives 14335 or 37FF.
// Others end elsewhere: VRK36C55RD+ stops at 4FFF although its ISP area starts at 62464, and
// VRK58F060 has a start of 0 but ends at EFFF.
TEST_F(Catalogue_Window, range_display_shows_the_selected_model) {
    struct Case {
        const char* name;
        std::int32_t ISP_start;
        const char* end_text;
    };
    const Case cases[] = {
        {"VRK36C55RD+", 62464, "4FFF"}, {"VRK36LE61RD+", 62464, "F3FF"}, {"VRK36C516RD+", 63488, "F7FF"},
        {"VRK36C53RC", 14336, "37FF"},  {"VRK36LE516AD", 64512, "FBFF"}, {"VRK36C516RD", 65536, "FFFF"},
        {"VRK47C2061", 5120, "07FF"},   {"VRK58F060", 0, "EFFF"},
    };
    auto& start_box = form.get<platform::TextBox>("txtISP_reange", 0);
    auto& end_box = form.get<platform::TextBox>("txtISP_reange", 1);
    for (const auto& c : cases) {
        ASSERT_EQ(select_by_name(c.name), c.name);
        cat->show_AP_range();
        EXPECT_EQ(cat->selected_MCU.ISP_start, c.ISP_start) << c.name;
        EXPECT_EQ(start_box.Text(), "0000") << c.name;
        EXPECT_EQ(end_box.Text(), c.end_text) << c.name;
    }
    EXPECT_EQ(start_box.BorderStyle(), 0);
    EXPECT_EQ(end_box.BorderStyle(), 0);
}

// After a new selection, selected_MCU.ISP_start keeps the previous model's 65536 until the range
// is shown again. Code that needs the limits straight away has to call selected_AP_range, which
// already gives 62464 and 4FFF.
TEST_F(Catalogue_Window, readers_get_the_new_models_limits_before_the_display_follows) {
    ASSERT_EQ(select_by_name("VRK36C516RD"), "VRK36C516RD");
    cat->show_AP_range();
    ASSERT_EQ(select_by_name("VRK36C55RD+"), "VRK36C55RD+");
    EXPECT_EQ(cat->selected_MCU.ISP_start, 65536);  // the display waits for the deferred save
    const AP_Range now = cat->selected_AP_range();
    EXPECT_EQ(now.ISP_start, 62464);
    EXPECT_EQ(now.AP_last, 0x4FFF);
}

TEST_F(Catalogue_Window, tree_is_built_hidden_with_five_roots) {
    EXPECT_FALSE(tree().Visible());
    EXPECT_TRUE(txtDevice().Visible());
    EXPECT_EQ(tree().Width(), 3250);
    EXPECT_EQ(tree().Height(), 3300);
    EXPECT_EQ(tree().LineStyle(), 1);
    EXPECT_EQ(tree().node_count(), 83);
    EXPECT_EQ(tree().children(""),
              (std::vector<std::string>{"Family36C5xRC/RD+", "Family47C2061", "Family47C7310E",
                                        "Family36C516RD", "Family36LE516AD"}));
    EXPECT_EQ(tree().node_text("Family47C7310E"), "47C7310 系列");
    EXPECT_EQ(tree().node_parent("47C/LE73xx Series"), "Family47C7310E");
    EXPECT_EQ(tree().children("Family36LE516AD").size(), 5u);
}

// The button and the device box itself both open the list. Its position adds the frame's offset to
// the box's: 120 + 120 = 240 from the left and 60 + 405 = 465 from the top.
TEST_F(Catalogue_Window, drop_down_opens_over_the_device_box) {
    for (const char* opener : {"Command3", "txtDevice"}) {
        SCOPED_TRACE(opener);
        form.get<platform::Control>(opener).user_click();
        EXPECT_TRUE(tree().Visible());
        EXPECT_FALSE(txtDevice().Visible());
        EXPECT_EQ(tree().Left(), 240);
        EXPECT_EQ(tree().Top(), 465);
        EXPECT_TRUE(tree().has_focus());
        cat->hide_TreeViewDevice();
    }
}

// Loaded files are dropped before the new model is applied, hence the checks on the first and last
// log entries. Choosing the same model again is no shortcut: the whole sequence runs once more.
TEST_F(Catalogue_Window, clicking_a_model_drops_the_files_and_applies_it) {
    pick_in_tree("VRK36C52RC");
    EXPECT_FALSE(tree().Visible());
    EXPECT_TRUE(txtDevice().Visible());
    EXPECT_EQ(txtDevice().Text(), "VRK36C52RC");
    EXPECT_EQ(cat->selected_MCU.name, "VRK36C52RC");
    EXPECT_TRUE(txtDevice().has_focus());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "clear_file_buffers");  // before the model is applied
    EXPECT_EQ(log.back(), "layout_option_panel");

    // The model already selected is cleared and applied again.
    log.clear();
    pick_in_tree("VRK36C52RC");
    EXPECT_EQ(std::count(log.begin(), log.end(), "clear_file_buffers"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "trigger_save_settings"), 1);
}

// Family roots only group the models, so clicking one leaves the device text alone and logs
// nothing.
TEST_F(Catalogue_Window, a_root_click_keeps_the_tree_open) {
    pick_in_tree("VRK36C52RC");
    log.clear();
    pick_in_tree("Family36C5xRC/RD+");
    EXPECT_TRUE(tree().Visible());
    EXPECT_EQ(txtDevice().Text(), "VRK36C52RC");
    EXPECT_TRUE(log.empty());
    // Nothing selected: nothing to apply.
    tree().clear_selection();
    // Called directly, since a simulated node click would select a node and the empty selection
    // could not be tested.
    cat->TreeViewDevice_Click();
    EXPECT_TRUE(log.empty());
}

TEST_F(Catalogue_Window, drop_down_closes_without_a_choice) {
    pick_in_tree("VRK47C2061");
    const MCU_Record chosen = cat->selected_MCU;
    // Clears the log after opening, so any later entry must come from the way the list was closed.
    auto open = [&] {
        form.get<platform::Control>("Command3").user_click();
        ASSERT_TRUE(tree().Visible());
        log.clear();
    };
    // Closing without a choice must leave the text, the whole selected record and the log
    // untouched; the label tells which way of closing failed.
    auto closed_unchanged = [&](const char* how) {
        EXPECT_FALSE(tree().Visible()) << how;
        EXPECT_TRUE(txtDevice().Visible()) << how;
        EXPECT_EQ(txtDevice().Text(), "VRK47C2061") << how;
        EXPECT_EQ(cat->selected_MCU, chosen) << how;
        EXPECT_TRUE(log.empty()) << how;
    };

    open();
    int key = 13;
    tree().KeyDown(key, 0);  // other keys do nothing
    EXPECT_TRUE(tree().Visible());
    key = 27;
    tree().KeyDown(key, 0);
    closed_unchanged("Escape");

    open();
    // Opening the list gives the tree the focus, so moving it to the button is what makes the tree
    // lose it and close.
    ASSERT_TRUE(form.get<platform::Control>("Command3").SetFocus());
    closed_unchanged("focus left");

    // Moving the mouse over any of the four frames closes the list, so it has to be reopened on
    // each pass.
    for (const char* frame : {"Frame1", "Frame5", "Frame3", "Frame2"}) {
        open();
        form.get<platform::Control>(frame).MouseMove(0, 0, 100, 100);
        closed_unchanged(frame);
    }
}

}  // namespace
