// The serial-number panels in the window: prepare, the after-success sequence, the settings.
#include <gtest/gtest.h>

#include "production_rig.h"

using namespace production_test;

namespace {

struct Serial_Rig : Rig {
    TextBox& box(int i) { return ctl<TextBox>("texAuto_Increase", i); }
    TextBox& data_box(int i) { return ctl<TextBox>("texData_Auto_Increase", i); }
    image::Auto_Increase_Record& AP() { return w.images.AP_auto_increase; }
    std::uint8_t at(int a) { return w.images.AP_buffer.bytes[static_cast<std::size_t>(a)]; }
    std::string stored(const char* section, const char* key) {
        return store.get(shell::app_title, section, key, "<none>");
    }
    // Family 0 (AP_end 0x7FFF) with a program loaded and the program panel set.
    void panel(const char* address, const char* count, const char* next, int system) {
        select("VRK36C58RD");
        open_program("p.bin", std::string(16, '\x11'));
        box(0).set_Text(address);
        box(1).set_Text(count);
        box(2).set_Text(next);
        ctl<OptionButton>("optAuto_Increase", system).set_Value(true);
        dialogs.shown.clear();
    }
};

TEST(Serial_Number, ticking_checks_writes_saves_and_shows_the_field) {
    Serial_Rig r;
    r.panel("0fff", "2", "300", 0);
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(1);
    EXPECT_TRUE(r.dialogs.shown.empty());
    EXPECT_TRUE(r.AP().valid);
    EXPECT_EQ(r.box(0).Text(), "0FFF");  // read in upper case
    EXPECT_EQ(r.at(0x0FFE), 0x01);
    EXPECT_EQ(r.at(0x0FFF), 0x2C);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.box(i).Enabled());
    EXPECT_TRUE(r.ctl("cheAuto_Increase").Enabled());
    // the used range covers the field, which the view scrolled to
    EXPECT_GE(r.w.images.AP_buffer.used_end, 0x0FFF);
    EXPECT_EQ(r.ctl<VScrollBar>("vscFile", 0).Value(), 0x0FFF / 16 - 3);
    EXPECT_EQ(r.stored("Auto_Increase", "address"), "0FFF");
    EXPECT_EQ(r.stored("Auto_Increase", "numeral_system"), "0");
    EXPECT_EQ(r.stored("Data_Auto_Increase", "next_value"), "0000");

    // after a good chip: advanced, written, saved, valid again
    EXPECT_TRUE(r.w.production.advance_after_success(false));
    EXPECT_EQ(r.box(2).Text(), "000301");
    EXPECT_EQ(r.at(0x0FFF), 0x2D);
    EXPECT_TRUE(r.AP().valid);
    EXPECT_EQ(r.stored("Auto_Increase", "next_value"), "000301");

    // clearing the box unlocks the panel and leaves the bytes
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(0);
    EXPECT_FALSE(r.AP().valid);
    EXPECT_TRUE(r.box(2).Enabled());
    EXPECT_EQ(r.at(0x0FFF), 0x2D);
}

TEST(Serial_Number, address_checks_by_family_and_image) {
    struct Case {
        const char* model;
        bool data_set;
        const char* address;
        const char* count;
        const char* message;
    };
    const Case cases[] = {
        {"VRK36C58RD", false, "7FFF", "2", ""},
        {"VRK36C58RD", false, "8000", "2", "自动增量低位地址太大"},
        {"VRK36C58RD", false, "1FFFF0", "2", "自动增量低位地址太大"},  // read as FFFF0
        {"VRK36C58RD", false, "G0", "2", "自动增量低位地址太小或字节数太长"},
        {"VRK36C58RD", false, "2", "4", "自动增量低位地址太小或字节数太长"},
        {"VRK36C58RD", false, "3", "4", ""},
        {"VRK36C58RD", false, "100", "70000", "自动增量低位地址太小或字节数太长"},
        // other families: the data area's end
        {"VRK47C7316", false, "6FFF", "2", ""},
        {"VRK47C7316", false, "7000", "2", "自动增量低位地址太大"},
        // the data set: the last offset of the data area
        {"VRK47C7316", true, "2FFF", "2", ""},
        {"VRK47C7316", true, "3000", "2", "自动增量低位地址太大"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.address);
        Serial_Rig r;
        r.select(c.model);
        r.open_program("p.bin", "\x01");
        const char* boxes = c.data_set ? "texData_Auto_Increase" : "texAuto_Increase";
        r.ctl<TextBox>(boxes, 0).set_Text(c.address);
        r.ctl<TextBox>(boxes, 1).set_Text(c.count);
        r.dialogs.shown.clear();
        r.ctl<CheckBox>(c.data_set ? "cheData_Auto_Increase" : "cheAuto_Increase").set_Value(1);
        auto& rec = c.data_set ? r.w.images.data_auto_increase : r.AP();
        if (*c.message) {
            ASSERT_EQ(r.dialogs.shown.size(), 1u);
            EXPECT_EQ(r.dialogs.shown[0].text, c.message);
            EXPECT_EQ(r.dialogs.shown[0].title, shell::app_title);
            EXPECT_FALSE(rec.valid);
            EXPECT_FALSE(r.w.production.prepare_auto_increase());
        } else {
            EXPECT_TRUE(r.dialogs.shown.empty());
            EXPECT_TRUE(rec.valid);
        }
    }
}

TEST(Serial_Number, overflow_after_a_success_ends_the_run_and_no_number_is_used_twice) {
    Serial_Rig r;
    r.panel("0100", "1", "254", 0);
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(1);
    ASSERT_TRUE(r.AP().valid);
    EXPECT_EQ(r.at(0x100), 254);
    EXPECT_TRUE(r.w.production.advance_after_success(false));  // chip 1 got 254; 255 is next
    EXPECT_EQ(r.at(0x100), 255);
    r.dialogs.shown.clear();
    EXPECT_FALSE(r.w.production.advance_after_success(false));  // chip 2 got 255; 256 does not fit
    EXPECT_EQ(r.boxes_shown(), std::vector<std::string>{"自动增量字节数太小"});
    EXPECT_EQ(r.box(2).Text(), "256");
    EXPECT_EQ(r.at(0x100), 255);
    EXPECT_FALSE(r.AP().valid);
    // the next click prepares again and refuses to start
    EXPECT_FALSE(r.w.production.prepare_auto_increase());
}

TEST(Serial_Number, a_next_value_of_0_is_not_advanced_by_the_download_but_by_ISP_DEMO) {
    Serial_Rig r;
    r.panel("0100", "2", "0", 1);
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(1);
    EXPECT_TRUE(r.w.production.advance_after_success(false));
    EXPECT_EQ(r.box(2).Text(), "0");
    EXPECT_TRUE(r.w.production.advance_after_success(true));
    EXPECT_EQ(r.box(2).Text(), "0001");
    EXPECT_EQ(r.at(0x100), 0x01);
}

TEST(Serial_Number, edits_and_numeral_options_clear_valid) {
    Serial_Rig r;
    r.select("VRK47C7316");
    r.open_program("p.bin", "\x01");
    r.box(0).set_Text("0100");
    r.data_box(0).set_Text("0100");
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(1);
    r.ctl<CheckBox>("cheData_Auto_Increase").set_Value(1);
    auto& data = r.w.images.data_auto_increase;
    ASSERT_TRUE(r.AP().valid);
    ASSERT_TRUE(data.valid);
    r.ctl<OptionButton>("optData_Auto_Increase", 2).set_Value(true);
    EXPECT_FALSE(data.valid);
    r.ctl<OptionButton>("optAuto_Increase", 2).set_Value(true);
    EXPECT_FALSE(r.AP().valid);
    r.w.production.prepare_auto_increase();
    ASSERT_TRUE(r.AP().valid);
    r.box(3).set_Text("2");
    EXPECT_FALSE(r.AP().valid);
    // a lower-case address is written back in upper case when the panels are read
    r.w.production.prepare_auto_increase();
    ASSERT_TRUE(r.AP().valid);
    r.box(0).set_Text("0ff0");
    r.w.production.prepare_auto_increase();
    EXPECT_TRUE(r.AP().valid);
    EXPECT_EQ(r.box(0).Text(), "0FF0");
}

TEST(Serial_Number, settings_load_with_defaults_and_bad_numeral_systems) {
    for (const char* system : {"5", "-1", "x", "2"}) {
        SCOPED_TRACE(system);
        Serial_Rig r;
        r.store.save(shell::app_title, "Auto_Increase", "numeral_system", system);
        r.store.save(shell::app_title, "Data_Auto_Increase", "Length", " 3 ");
        r.w.production.load_auto_increase_settings();
        const int expect = std::string(system) == "2" ? 2 : 0;
        EXPECT_TRUE(r.ctl<OptionButton>("optAuto_Increase", expect).Value());
        EXPECT_EQ(r.data_box(1).Text(), " 3 ");
        EXPECT_EQ(r.box(0).Text(), "FFFF");
        EXPECT_EQ(r.box(2).Text(), "0000");
        EXPECT_TRUE(r.ctl<OptionButton>("optData_Auto_Increase", 1).Value());
        EXPECT_FALSE(r.AP().valid);
    }
}

}  // namespace
