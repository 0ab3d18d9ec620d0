// The option configuration together with the real shell: the option keys in the deferred save and
// at the next start, and the shell's enabling pass over the option pages.
#include <gtest/gtest.h>

#include "option_test_form.h"
#include "shell/shell.h"

namespace options {
namespace {

using platform::ComboBox;
using platform::OptionButton;

struct Shell_Fixture {
    explicit Shell_Fixture(testing::Memory_Store& store)
        : sys{loop, store, dialogs, beeper},
          form(loop, "frmMain"),
          shell(form, sys),
          options(form, sys, shell, MCU) {
        form.build(testing::option_panel_form());
        form.build(testing::shell_settings_controls());
        testing::set_design_values(form);
        options.wire_events();
        form.get<platform::Timer_Control>("Timer3").Timer = [this] { shell.Timer3_Timer(); };
        shell.option_table = &options.option_table;
        shell.hooks.selected_family = [this] { return static_cast<int>(MCU.family); };
        shell.hooks.clear_option_values = [this] { options.clear_option_values(); };
        shell.hooks.layout_option_panel = [this] { options.layout_option_panel(); };
        shell.hooks.save_option_settings = [this] { options.save_option_settings(); };
        shell.hooks.opt_485_pin_Click = [this] { options.opt_485_pin_Click(0); };
        shell.hooks.opt_External_WDT_Click = [this] { options.opt_External_WDT_Click(0); };
        options.fill_option_tables();
    }
    void select(int family, std::int32_t AP_end = 0xF3FF) {
        MCU.family = static_cast<std::int16_t>(family);
        MCU.AP_end = AP_end;
        options.layout_option_panel();
    }
    template <class T>
    T& get(const std::string& name, int index = -1) {
        return form.get<T>(name, index);
    }
    std::string stored(const std::string& key) { return shell.get_setting(key, "<none>"); }

    platform::Virtual_Event_Loop loop;
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys;
    platform::Form form;
    shell::Shell shell;
    catalogue::MCU_Record MCU;
    Option_Config options;
};

TEST(Option_Settings, the_option_keys_are_in_the_store_after_a_deferred_save_and_restored_at_the_next_start) {
    testing::Memory_Store store;
    {
        Shell_Fixture f(store);
        f.shell.load_settings();
        f.select(4);
        f.loop.advance(1000);  // the save that the loaded pin list armed
        ASSERT_EQ(f.stored("BeepYesNo"), "True");
        f.get<OptionButton>("optBeepNo").user_click();
        f.get<ComboBox>("comb_485_pin").set_ListIndex(5);  // its frame is never shown
        f.get<ComboBox>("comb_External_WDT").set_ListIndex(7);
        f.get<OptionButton>("opt_485_logic", 1).set_Value(true);
        f.get<OptionButton>("Option10", 0).user_click();  // the power-on watchdog enables the prescaler
        f.get<ComboBox>("comWDT_Prescalar").user_select(4);
        f.loop.advance(499);
        EXPECT_EQ(f.stored("BeepYesNo"), "True");
        f.loop.advance(1);
        const std::map<std::string, std::string> expected = {
            {"BeepYesNo", "False"},       {"pin_for_485", "True"},
            {"pin_address_for_485", "5"}, {"logic_of_control_485", "False"},
            {"pin_External_WDT", "True"}, {"pin_address_External_WDT", "7"},
            {"fillbyte", "00"},           {"WDT_Prescalar", "4"}};
        for (auto& [key, value] : expected) EXPECT_EQ(f.stored(key), value) << key;
        EXPECT_FALSE(f.form.find("comb_485_pin")->Enabled());  // the save re-ran opt_485_pin_Click
    }
    Shell_Fixture next(store);
    next.shell.load_settings();
    EXPECT_TRUE(next.get<OptionButton>("optBeepNo").Value());
    EXPECT_FALSE(next.get<OptionButton>("optBeepYes").Value());
    EXPECT_TRUE(next.get<OptionButton>("opt_485_pin", 0).Value());
    EXPECT_TRUE(next.get<OptionButton>("opt_485_logic", 1).Value());
    EXPECT_EQ(next.get<ComboBox>("comb_485_pin").ListIndex(), 5);
    EXPECT_EQ(next.get<ComboBox>("comb_External_WDT").ListIndex(), 7);
    EXPECT_EQ(next.get<ComboBox>("comb_WDT").Text(), "P0.0");
    EXPECT_EQ(next.get<ComboBox>("comWDT_Prescalar").ListIndex(), -1);  // "WDT_Prescalar" is not read back
    EXPECT_TRUE(next.dialogs.shown.empty());
}

TEST(Option_Settings, choosing_the_beep_arms_the_save_at_once) {
    testing::Memory_Store store;
    Shell_Fixture f(store);
    f.get<OptionButton>("optBeepNo").set_Value(true);
    f.loop.advance(600);
    ASSERT_EQ(f.stored("BeepYesNo"), "False");
    f.get<OptionButton>("optBeepYes").user_click();  // no focus change follows
    f.loop.advance(500);
    EXPECT_EQ(f.stored("BeepYesNo"), "True");
}

TEST(Option_Settings, stored_pin_choices_run_the_handlers_and_a_shared_pin_is_reported) {
    testing::Memory_Store store;
    Shell_Fixture f(store);
    f.shell.save_setting("pin_for_485", "False");
    f.shell.save_setting("pin_address_for_485", "4");
    f.shell.save_setting("pin_address_External_WDT", "4");
    f.shell.load_settings();
    EXPECT_TRUE(f.get<OptionButton>("opt_485_pin", 1).Value());
    EXPECT_TRUE(f.form.find("comb_485_pin")->Enabled());
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text, "请不要用同一个 I/O 口线控制 485 和 外部看门狗。");
}

// Enabled of the named controls as a text of "1" and "0".
std::string enabled(platform::Form& form, std::initializer_list<std::pair<const char*, int>> controls) {
    std::string s;
    for (auto [name, index] : controls) s += form.find(name, index)->Enabled() ? "1" : "0";
    return s;
}

TEST(Option_Enabling, idle_value_rows_are_enabled_and_the_unchangeable_watchdog_never) {
    testing::Memory_Store store;
    Shell_Fixture f(store);
    f.select(2);
    EXPECT_EQ(
        enabled(f.form, {{"Option0", 0}, {"Option0", 1}, {"Option10", 0}, {"LabOption", 2}, {"Option2", 0}}),
        "11110");
    f.select(4);
    EXPECT_EQ(enabled(f.form, {{"Option9", 0}, {"Option9", 1}, {"Option10", 0}, {"LabOption", 9}}), "0011");
    f.select(6);
    EXPECT_EQ(enabled(f.form, {{"Option8", 0}, {"Option8", 1}, {"Option9", 0}, {"LabOption", 8}}), "0011");
}

TEST(Option_Enabling, the_watchdog_rule_follows_the_power_on_watchdog) {
    struct Case {
        int family;
        const char* power_on;  // button array of Power_On_Run_WDT
        const char* idle;      // button array of Idle_Run_WDT
    };
    for (Case c :
         {Case{3, "Option10", "Option11"}, Case{4, "Option10", "Option11"}, Case{6, "Option9", "Option10"}}) {
        SCOPED_TRACE("family " + std::to_string(c.family));
        testing::Memory_Store store;
        Shell_Fixture f(store);
        f.select(c.family);
        const auto rule = {std::pair{c.idle, 0}, std::pair{c.idle, 1}, std::pair{"comWDT_Prescalar", -1}};
        EXPECT_EQ(enabled(f.form, rule), "000");
        f.get<OptionButton>(c.power_on, 0).user_click();
        if (c.family == 3) {
            // Family 3's Option10_Click toggles the controls itself and runs no pass.
            EXPECT_EQ(enabled(f.form, rule), "111");
            EXPECT_TRUE(f.form.find("Label20")->Enabled());
        } else if (c.family == 4) {
            EXPECT_EQ(enabled(f.form, rule), "111");
        } else {
            // Family 6's power-on line applies the rule at once, both ways.
            EXPECT_EQ(enabled(f.form, rule), "111");
            f.get<OptionButton>(c.power_on, 1).user_click();
            EXPECT_EQ(enabled(f.form, rule), "000");
            f.get<OptionButton>(c.power_on, 0).user_click();
            EXPECT_EQ(enabled(f.form, rule), "111");
        }
        f.options.layout_option_panel();
        EXPECT_EQ(enabled(f.form, rule), "000");
    }
}

}  // namespace
}  // namespace options
