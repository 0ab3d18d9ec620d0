// The whole window, all subsystems wired, on the virtual clock.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <fstream>

#include "catalogue/model_table.h"
#include "sim/window_rig.h"

using namespace platform;

namespace {

struct Rig : sim::Window_Rig<> {
    explicit Rig(sim::Temp_Store& s) : Window_Rig(s) { w.load(); }
    // As the user does: open the drop-down, click the model.
    void pick(const std::string& model) {
        ctl("Command3").user_click();
        ctl<TreeView>("TreeViewDevice").user_click_node(model);
        loop.advance(600);
    }
};

struct Main_Window_Test : ::testing::Test {
    sim::Temp_Store store;
    std::string stored(const char* key) { return store.get(shell::app_title, "Settings", key, "<none>"); }
    void put(const char* key, const char* value) { store.save(shell::app_title, "Settings", key, value); }
};

TEST_F(Main_Window_Test, first_start_with_an_empty_store) {
    Rig r(store);
    auto& f = r.w.form;
    EXPECT_EQ(f.Left(), 0);
    EXPECT_EQ(f.Top(), 0);
    EXPECT_EQ(f.Width(), 12000);
    EXPECT_EQ(f.Height(), 9045);
    EXPECT_EQ(r.w.shell.Frame24_Width(),
              std::min(shell::default_Frame24_Width, static_cast<int>(r.ctl("fraDebug").Width() - 100)));
    EXPECT_EQ(r.ctl<ComboBox>("cobBaudMax").Text(), "115200");
    EXPECT_EQ(r.ctl<ComboBox>("cobBaudMin").Text(), "1200");
    EXPECT_EQ(r.ctl<ComboBox>("comWDT_Prescalar").Text(), "256");
    EXPECT_EQ(r.ctl("txtDevice").Caption(), "VRK36C51RC");
    EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK36C51RC");
    EXPECT_EQ(r.w.shell.UI_state(), 0);
    EXPECT_FALSE(r.ctl("comStop_Download").Enabled());
    EXPECT_TRUE(r.ctl("comDownload", 0).Enabled());
    EXPECT_TRUE(r.ctl("comDownload", 1).Enabled());
    EXPECT_TRUE(r.ctl("comSendUserCode").Enabled());
    EXPECT_EQ(r.ctl("labKbyte").Caption(), "");
    EXPECT_EQ(r.w.shell.bit_mask()[7], 128);
    EXPECT_EQ(r.w.shell.bit_clear_mask()[0], 254);
    EXPECT_EQ(stored("DeviceProducts"), "<none>");
    r.loop.advance(600);
    // the first save writes back what was loaded
    EXPECT_EQ(stored("DeviceProducts"), "VRK36C51RC");
    EXPECT_EQ(stored("COM_port"), "0");
    EXPECT_EQ(stored("BeepYesNo"), "True");
    EXPECT_EQ(stored("Dalay_ReDownLoad"), "4");
    EXPECT_EQ(stored("Write_OK_Count"), "0");
    EXPECT_EQ(stored("pin_for_485"), "True");
    EXPECT_EQ(stored("pin_address_External_WDT"), "1");
    EXPECT_EQ(stored("fillbyte"), "00");
    EXPECT_EQ(stored("WDT_Prescalar"), "7");
    EXPECT_EQ(stored("DebugBaud"), "2");
    EXPECT_EQ(stored("UserCodeBaud"), "2");
    EXPECT_EQ(stored("MainWidth"), "<none>");
    EXPECT_FALSE(r.ctl<TextBox>("txtISP_reange", 1).Text().empty());
    // of all timers only the file watcher runs
    for (auto& c : r.w.form.controls()) {
        if (auto* t = dynamic_cast<Timer_Control*>(c.get())) {
            EXPECT_EQ(t->Timer_Enabled(), c->name() == "Timer12") << c->name();
        }
    }
}

TEST_F(Main_Window_Test, stored_geometry_and_splitter_width) {
    struct Case {
        const char* width;
        const char* f24;
        double expect_width;
        int expect_f24;  // before the cap by the debug page
    } cases[] = {
        {"abc", "100", 12000, 300},
        {"99999", "x", 12000, shell::default_Frame24_Width},
        {"10000", "99999", 10000, shell::default_Frame24_Width},
        {"11000", "500", 11000, 500},
    };
    for (auto& c : cases) {
        sim::Temp_Store s;
        s.save(shell::app_title, "Settings", "MainWidth", c.width);
        s.save(shell::app_title, "Settings", "Frame24_Width", c.f24);
        Rig r(s);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(r.w.form.Width(), c.expect_width);
        int cap = static_cast<int>(r.ctl("fraDebug").Width() - 100);
        EXPECT_EQ(r.w.shell.Frame24_Width(), std::min(c.expect_f24, cap));
    }
}

// A stored value that names no item (a hand-edited or damaged file) is taken as a missing key: the
// first start's choice, which the first save then writes back.
TEST_F(Main_Window_Test, stored_values_that_name_no_item_give_the_first_start_s_choice) {
    struct Case {
        const char* key;
        const char* value;
        const char* control;  // "" for the model
        const char* expect;   // the control's text then, and what the first save writes
        const char* saved;
    } cases[] = {
        {"Dalay_ReDownLoad", "70000", "comDalay_ReDownLoad", "5", "4"},
        {"Dalay_ReDownLoad", "9", "comDalay_ReDownLoad", "5", "4"},
        {"Dalay_ReDownLoad", "-1", "comDalay_ReDownLoad", "5", "4"},
        {"Dalay_ReDownLoad", "8", "comDalay_ReDownLoad", "1", "8"},  // an item: kept
        {"pin_address_for_485", "15", "comb_485_pin", "P1.0", "0"},
        {"pin_address_External_WDT", "x", "comb_External_WDT", "P1.1", "1"},
        {"ISP_DEMO_DownLoad_Baud", "abc", "cob_DEMO_DownLoad_Baud", "", "2"},
        {"UserCodeParity", "99", "cobUserCodeParity", "", "2"},
        {"DeviceProducts", "Family36C5xRC/RD+", "", "VRK36C51RC", "VRK36C51RC"},
        {"DeviceProducts", "Family47C7310E", "", "VRK36C51RC", "VRK36C51RC"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        sim::Temp_Store s;
        s.save(shell::app_title, "Settings", c.key, c.value);
        Rig r(s);
        if (*c.control) {
            auto& combo = r.ctl<ComboBox>(c.control);
            EXPECT_GE(combo.ListIndex(), 0);
            if (*c.expect) {
                EXPECT_EQ(combo.Text(), c.expect);
            }
        } else {
            EXPECT_EQ(r.w.catalogue.selected_MCU.name, c.expect);
            EXPECT_EQ(r.ctl("txtDevice").Caption(), c.expect);
        }
        r.loop.advance(600);
        EXPECT_EQ(s.get(shell::app_title, "Settings", c.key, "<none>"), c.saved);
    }
}

// Stored geometry of another screen layout: the title bar stays within reach, a window that is
// only partly off the screen stays where it was put.
TEST_F(Main_Window_Test, stored_position_keeps_the_title_bar_on_a_screen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const double right = (screen.right() + 1) * 15.0, bottom = (screen.bottom() + 1) * 15.0;
    struct Case {
        const char* left;
        const char* top;
        bool moved;
    } cases[] = {
        {"20000", "20000", true}, {"-20000", "0", true},   {"0", "-3000", true},
        {"300", "150", false},    {"-6000", "300", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + "," + c.top);
        sim::Temp_Store s;
        s.save(shell::app_title, "Settings", "MainLeft", c.left);
        s.save(shell::app_title, "Settings", "MainTop", c.top);
        Rig r(s);
        auto& f = r.w.form;
        if (!c.moved) {
            EXPECT_EQ(f.Left(), std::stod(c.left));
            EXPECT_EQ(f.Top(), std::stod(c.top));
            continue;
        }
        // the whole bar when the window fits the screen, else its left end
        EXPECT_GE(f.Top(), screen.top() * 15.0);
        EXPECT_LE(f.Top() + 510, bottom);
        EXPECT_GE(f.Left(), screen.left() * 15.0);
        EXPECT_LT(f.Left() + 1500, right);
        if (f.Width() <= right - screen.left() * 15.0) {
            EXPECT_LE(f.Left() + f.Width(), right);
        }
    }
}

TEST_F(Main_Window_Test, settings_survive_a_restart) {
    {
        Rig r(store);
        r.pick("VRK36C54RD+");
        r.ctl<ComboBox>("combCommPort").set_ListIndex(4);
        r.ctl<OptionButton>("optBeepNo").set_Value(true);
        r.ctl<OptionButton>("opt_485_pin", 1).set_Value(true);
        r.ctl<ComboBox>("comb_485_pin").set_ListIndex(3);
        r.ctl<OptionButton>("opt_External_WDT", 1).set_Value(true);
        r.ctl<ComboBox>("comb_External_WDT").set_ListIndex(5);
        r.loop.advance(600);
        EXPECT_EQ(stored("BeepYesNo"), "False");
    }
    Rig again(store);
    EXPECT_EQ(again.w.catalogue.selected_MCU.name, "VRK36C54RD+");
    EXPECT_EQ(again.ctl<ComboBox>("combCommPort").Text(), "COM5");
    EXPECT_TRUE(again.ctl<OptionButton>("optBeepNo").Value());
    EXPECT_TRUE(again.ctl<OptionButton>("opt_485_pin", 1).Value());
    EXPECT_EQ(again.ctl<ComboBox>("comb_485_pin").ListIndex(), 3);
    EXPECT_TRUE(again.ctl<OptionButton>("opt_External_WDT", 1).Value());
    EXPECT_EQ(again.ctl<ComboBox>("comb_External_WDT").ListIndex(), 5);
    // the pin combos follow their "none" choices once the deferred save has run
    again.loop.advance(600);
    EXPECT_TRUE(again.ctl("comb_485_pin").Enabled());
    EXPECT_TRUE(again.ctl("comb_External_WDT").Enabled());
}

TEST_F(Main_Window_Test, a_family_node_selected_at_save_time_stores_the_applied_model) {
    {
        Rig r(store);
        r.pick("VRK36C54RD+");
        r.ctl("Command3").user_click();
        r.ctl<TreeView>("TreeViewDevice").user_click_node("Family36C5xRC/RD+");  // opens, applies nothing
        r.ctl<ComboBox>("combCommPort").set_ListIndex(2);                        // arms a save
        r.loop.advance(600);
        EXPECT_EQ(stored("DeviceProducts"), "VRK36C54RD+");
        EXPECT_EQ(r.ctl<TreeView>("TreeViewDevice").selected(), "VRK36C54RD+");
    }
    Rig r(store);
    EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK36C54RD+");  // the next start: the model in use

    // A model the tree does not hold (a project file chose it) falls back to the default model.
    r.ctl("txtDevice").set_Caption("VRK47C7316");
    ASSERT_EQ(r.w.catalogue.apply_selected_MCU(), "VRK47C7316");
    r.ctl<TreeView>("TreeViewDevice").select("Family36C5xRC/RD+");
    r.loop.advance(600);
    EXPECT_EQ(stored("DeviceProducts"), "VRK36C51RC");
}

TEST_F(Main_Window_Test, picking_a_model_applies_it_and_shows_its_range_later) {
    Rig r(store);
    r.loop.advance(600);
    auto& range_end = r.ctl<TextBox>("txtISP_reange", 1);
    std::string before = range_end.Text();
    r.ctl("Command3").user_click();
    r.ctl<TreeView>("TreeViewDevice").user_click_node("VRK47C7301");
    EXPECT_EQ(r.w.catalogue.selected_MCU.family, 4);
    EXPECT_EQ(range_end.Text(), before);  // the display follows with the deferred save
    r.loop.advance(600);
    EXPECT_EQ(range_end.Text(), "03FF");
}

// Picks a model of each family with option rows and checks the enabled pattern of the panel.
TEST_F(Main_Window_Test, state_patterns_with_the_real_option_tables) {
    Rig r(store);
    struct Case {
        const char* model;
        const char* yes;  // the power-on watchdog YES button
        const char* no;
        const char* guarded;  // a control the watchdog rule switches
        int guarded_index;
    } cases[] = {
        {"VRK47C0561", "Option10", "Option10", "Option11", 0},  // family 3 uses family 4's page
        {"VRK47C7301", "Option10", "Option10", "Option11", 0},
        {"VRK58F008", "Option9", "Option9", "Option10", 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.model);
        // family 6 has no node in the tree: a project file selects it through the same road
        r.ctl("txtDevice").set_Caption(c.model);
        r.w.catalogue.apply_selected_MCU();
        r.ctl<OptionButton>(c.yes, 0).set_Value(true);
        r.w.shell.set_UI_state(0);
        EXPECT_TRUE(r.ctl(c.guarded, c.guarded_index).Enabled());
        EXPECT_TRUE(r.ctl("comWDT_Prescalar").Enabled());
        r.ctl<OptionButton>(c.no, 1).set_Value(true);
        r.w.shell.set_UI_state(0);
        EXPECT_FALSE(r.ctl(c.guarded, c.guarded_index).Enabled());
        EXPECT_FALSE(r.ctl("comWDT_Prescalar").Enabled());
        for (int state : {1, 2, 3}) {
            r.w.shell.set_UI_state(state);
            EXPECT_FALSE(r.ctl(c.yes, 0).Enabled()) << state;  // value rows in state 0 only
            EXPECT_FALSE(r.ctl("txtDevice").Enabled());
            EXPECT_EQ(r.ctl("comDownload", 0).Enabled(), state == 2);
        }
        r.w.shell.set_UI_state(0);
        EXPECT_TRUE(r.ctl(c.yes, 0).Enabled());
    }
}

TEST_F(Main_Window_Test, family_2_option_buttons_are_enabled_in_state_0_only) {
    Rig r(store);
    r.pick("VRK36C54RD+");
    for (int state : {0, 1, 2, 3, 0}) {
        r.w.shell.set_UI_state(state);
        for (int i : {0, 1}) EXPECT_EQ(r.ctl("Option0", i).Enabled(), state == 0) << state;
        EXPECT_TRUE(r.ctl("LabOption", 0).Enabled());  // caption rows in every state
    }
}

TEST_F(Main_Window_Test, opening_a_hex_file_fills_the_view) {
    Rig r(store);
    QTemporaryDir dir;
    std::string path = dir.filePath("blink.hex").toStdString();
    std::ofstream(path) << ":0400000002000C22CC\r\n:00000001FF\r\n";
    r.dialogs.files.push_back(path);
    r.ctl("comLoadFile").user_click();
    EXPECT_TRUE(r.w.images.AP_file_loaded);
    EXPECT_EQ(r.w.images.AP_buffer.bytes[0], 0x02);
    EXPECT_EQ(r.w.images.AP_buffer.bytes[3], 0x22);
    EXPECT_EQ(r.ctl<TextBox>("txtFileCheckSum").Text().substr(0, 8), "0000030H");
    std::string view = r.ctl<TextBox>("txtBuffer").Text();
    EXPECT_EQ(view.substr(0, 4), "\r\n\r\n");
    EXPECT_NE(view.find(" 000000   02 00 0C 22 "), std::string::npos) << view.substr(0, 120);
    EXPECT_NE(stored("FilePath"), "<none>");
}

TEST_F(Main_Window_Test, close_during_the_first_request_window_stops_and_ends) {
    Rig r(store);
    r.w.form.show();
    EXPECT_FALSE(r.w.form.request_close());
    EXPECT_FALSE(r.w.form.unloaded());
    r.loop.advance(600);
    EXPECT_TRUE(r.w.form.unloaded());
}

}  // namespace
