/*
 * Drives the main window without a screen or real time: it builds the form from its design data,
 * attaches the shell, then clicks, resizes, closes and advances a virtual clock while reading back
 * control state. Most tests share one rig, in which the loop, store, dialogs and beeper reach the
 * shell through one services object, so a test can script an answer or fail a write and see the
 * result in the window. Event wiring must come after the form is built and the shell exists. The
 * state tests add a small option table and recording hooks, and the last test assembles its own
 * window around a settings file on disk.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "shell/form_description.h"
#include "shell/vb_text.h"
#include "sim/temp_store.h"

using namespace platform;

namespace {

// The whole main window with the shell alone: the other subsystems' hooks stay empty unless a test
// fills them.
struct Window_Rig {
    Virtual_Event_Loop loop;
    sim::Temp_Store store;
    Scripted_Dialogs dialogs;
    Counting_Beeper beeper;
    // Takes references to the four members above, so they must stay declared before it. The shell
    // is declared last and is therefore destroyed first, while the form and services it was given
    // still exist.
    System sys{loop, store, dialogs, beeper};
    Form form{loop, "test"};
    std::unique_ptr<shell::Shell> sh;

    // The design values go in before the shell exists, so no shell handler can react to them.
    // Form_Load is not called here: a test that needs stored settings calls load_settings itself.
    void setup() {
        form.build(shell::frmMain_design());
        shell::set_frmMain_design_values(form);
        sh = std::make_unique<shell::Shell>(form, sys);
        sh->wire_events();
    }
    // An index of -1 means a control that is not in an array. The default type gives only what all
    // controls share, so a test must name the class to reach members such as ListIndex or
    // SelStart.
    template <class T = Control>
    T& ctl(const char* name, int index = -1) {
        return form.get<T>(name, index);
    }
    std::string stored(const char* key) { return store.get(shell::app_title, "Settings", key, "<none>"); }
    // Writes to the store directly, past the shell, so it neither arms a save nor touches the
    // failure reporting.
    void put(const char* key, const char* value) { store.save(shell::app_title, "Settings", key, value); }
};

// GoogleTest constructs a new fixture object for each test, so the clock, store, dialogs and
// window start fresh and no test depends on the order of the others.
struct Shell_Window : ::testing::Test, Window_Rig {
    void SetUp() override { setup(); }
};

TEST(Vb_Text, conversions_as_the_window_makes_them) {
    // Reading stops at the first character that cannot belong to a number, and text with no
    // leading number counts as 0 instead of failing.
    EXPECT_EQ(shell::vb_val("12abc"), 12);
    EXPECT_EQ(shell::vb_val("  7"), 7);
    EXPECT_EQ(shell::vb_val("abc"), 0);
    EXPECT_EQ(shell::vb_val("&H1F"), 31);
    // A leading zero does not switch to octal, which would give 26.
    EXPECT_EQ(shell::vb_val("032"), 32);
    EXPECT_EQ(shell::vb_cint("2.5"), 2);  // half to even
    EXPECT_EQ(shell::vb_cint("3.5"), 4);
    // 40000 is above 32767, the top of a 16-bit Integer, so the conversion yields no number. Text
    // with a stray letter is refused too, where vb_val would be lenient.
    EXPECT_FALSE(shell::vb_cint("40000"));
    EXPECT_FALSE(shell::vb_cint("x1"));
    EXPECT_EQ(shell::vb_cbool("True"), true);
    EXPECT_EQ(shell::vb_cbool("false"), false);
    EXPECT_EQ(shell::vb_cbool("0"), false);
    EXPECT_EQ(shell::vb_cbool("-1"), true);
    EXPECT_FALSE(shell::vb_cbool("yes"));
    EXPECT_EQ(shell::vb_trim("  a b "), "a b");
    EXPECT_EQ(shell::vb_hex(0x0ABC), "ABC");
}

TEST_F(Shell_Window, message_area_keeps_cr_lf_lines_and_failure_endings) {
    auto& msg = ctl<TextBox>("textMsg");
    // This line must be gone below, which shows that clearing empties the box and not just the
    // selection.
    sh->append_message("old");
    sh->clear_messages();
    sh->append_message("a");
    // The break goes in front of each line and not after it, so even the first line after a clear
    // starts with CR LF.
    EXPECT_EQ(msg.Text(), "\r\na");
    sh->append_message("Handshake is failed. / 握手失败" + sh->end_time_suffix());
    EXPECT_EQ(msg.Text(), "\r\na\r\nHandshake is failed. / 握手失败 (End: 08:00:00)");
    sh->scroll_messages_to_end();
    EXPECT_EQ(msg.SelStart(), msg.length());
}

TEST_F(Shell_Window, progress_bar_modes_are_exact) {
    auto& bar = ctl("ProgressBar1");
    auto& d1 = ctl("comDownload", 1);
    // Places the button so that its right edge is at 3330 + 2055 = 5385. The bar starts at 840 and
    // must end at the same edge, hence the width 5385 - 840 = 4545 checked below.
    d1.Move(3330, d1.Top(), 2055, d1.Height());
    // Modes are compared with case: the lower-case spelling matches none and leaves the bar
    // hidden.
    sh->show_ProgressBar("down load");
    EXPECT_FALSE(bar.Visible());
    sh->show_ProgressBar("DOWN LOAD");
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Left(), 840);
    EXPECT_EQ(bar.Width(), 4545);
    sh->show_ProgressBar("HIDE");
    EXPECT_FALSE(bar.Visible());
    // The bar is already hidden at this point, so the second HIDE shows that the label is cleared
    // regardless of the bar's state.
    ctl("labKbyte").set_Caption("1.5K");
    sh->show_ProgressBar("HIDE");
    EXPECT_EQ(ctl("labKbyte").Caption(), "");
}

TEST_F(Shell_Window, beeps_are_paced_150_ms_apart) {
    sh->beep_times(0);
    EXPECT_EQ(beeper.count, 0);
    EXPECT_EQ(loop.now_ms(), 0);
    // Three beeps take 3 x 150 = 450 ms of virtual time, so the pause follows the last beep as
    // well. Zero beeps cost no time at all.
    sh->beep_times(3);
    EXPECT_EQ(beeper.count, 3);
    EXPECT_EQ(loop.now_ms(), 450);
}

TEST_F(Shell_Window, clearing_the_counter_asks_only_above_zero_and_always_stores) {
    auto& count = ctl<TextBox>("txtWrite_OK_Count");
    struct Case {
        const char* text;
        // An empty optional means that no question may appear. "12" asks, and the answer decides
        // between keeping 12 and writing 0; "0" and "x" do not count as above zero, so both stay
        // as they are.
        std::optional<Answer> answer;
        const char* after;
    } cases[] = {{"12", Answer::no, "12"},
                 {"12", Answer::yes, "0"},
                 {"0", std::nullopt, "0"},
                 {"x", std::nullopt, "x"}};
    for (auto& c : cases) {
        // Dialogs accumulate in the script object, so the list is emptied to make shown[0] belong
        // to this case.
        dialogs.shown.clear();
        count.set_Text(c.text);
        // An answer is queued only where a question is expected, so none is left over for the next
        // case.
        if (c.answer) dialogs.answers.push_back(*c.answer);
        sh->comClear_OK_Count_Click();
        ASSERT_EQ(dialogs.shown.size(), c.answer ? 1u : 0u) << c.text;
        if (c.answer) {
            EXPECT_EQ(dialogs.shown[0].text, "您要把下载成功计数清0吗(Y/N)? ");
        }
        EXPECT_EQ(count.Text(), c.after);
        // The store gets the box's text on every path, including the answer No and the non-numeric
        // "x".
        EXPECT_EQ(stored("Write_OK_Count"), c.after);
    }
}

TEST_F(Shell_Window, three_quick_changes_give_one_save) {
    auto& port = ctl<ComboBox>("combCommPort");
    port.set_ListIndex(1);
    loop.advance(100);
    port.set_ListIndex(2);
    loop.advance(100);
    port.set_ListIndex(3);
    // Taken after the third change, 200 ms into the burst. The next 600 ms are enough for the
    // armed save to run and must add exactly one write.
    int before = store.file_writes;
    loop.advance(600);
    EXPECT_EQ(stored("COM_port"), "3");
    EXPECT_EQ(store.file_writes - before, 1);  // every key of the save in one write of the file
    port.set_ListIndex(4);
    loop.advance(600);
    EXPECT_EQ(store.file_writes - before, 2);  // a second burst is a second save
}

TEST_F(Shell_Window, stored_settings_restore_with_the_loaders_rules) {
    struct Case {
        const char* key;
        const char* value;
        std::function<void(Window_Rig&)> check;
    } cases[] = {
        {"COM_port", "16", [](Window_Rig& w) { EXPECT_EQ(w.ctl<ComboBox>("combCommPort").ListIndex(), 0); }},
        {"COM_port", "5abc",
         [](Window_Rig& w) { EXPECT_EQ(w.ctl<ComboBox>("combCommPort").ListIndex(), 5); }},
        {"BeepYesNo", "true",
         [](Window_Rig& w) {
             // The stored word is compared with case: "true" is not "True" and so selects No.
             EXPECT_FALSE(w.ctl<OptionButton>("optBeepYes").Value());
             EXPECT_TRUE(w.ctl<OptionButton>("optBeepNo").Value());
         }},
        {"BeepYesNo", "True", [](Window_Rig& w) { EXPECT_TRUE(w.ctl<OptionButton>("optBeepYes").Value()); }},
        {"pin_for_485", "False",
         [](Window_Rig& w) { EXPECT_TRUE(w.ctl<OptionButton>("opt_485_pin", 1).Value()); }},
        {"pin_for_485", "0",
         [](Window_Rig& w) { EXPECT_TRUE(w.ctl<OptionButton>("opt_485_pin", 1).Value()); }},
        {"Dalay_ReDownLoad", "2",
         [](Window_Rig& w) { EXPECT_EQ(w.ctl<ComboBox>("comDalay_ReDownLoad").Text(), "7"); }},
    };
    // Each case gets its own window and store, because a key left by an earlier case would also be
    // loaded. The checks therefore take the rig as a parameter and do not use the fixture's
    // window.
    for (auto& c : cases) {
        Window_Rig w;
        w.setup();
        // The value must be in the store before load_settings reads it. Out of range and malformed
        // differ: port 16 falls back to index 0, while "5abc" keeps its leading 5.
        w.put(c.key, c.value);
        w.sh->load_settings();
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        c.check(w);
    }
}

TEST_F(Shell_Window, an_empty_store_gives_the_defaults_and_the_save_normalises) {
    sh->load_settings();
    EXPECT_EQ(ctl<ComboBox>("combCommPort").Text(), "COM1");
    EXPECT_TRUE(ctl<OptionButton>("optBeepYes").Value());
    // The box shows 5 but the store holds a list index: this entry is at index 4, which is the "4"
    // expected after the save.
    EXPECT_EQ(ctl<ComboBox>("comDalay_ReDownLoad").Text(), "5");
    EXPECT_EQ(ctl<TextBox>("txtWrite_OK_Count").Text(), "0");
    EXPECT_TRUE(ctl<OptionButton>("opt_485_pin", 0).Value());
    EXPECT_EQ(ctl<ComboBox>("comb_485_pin").Text(), "P1.0");
    EXPECT_TRUE(ctl<OptionButton>("opt_485_logic", 0).Value());
    EXPECT_TRUE(ctl<OptionButton>("opt_External_WDT", 0).Value());
    EXPECT_EQ(ctl<ComboBox>("comb_External_WDT").Text(), "P1.1");
    EXPECT_EQ(ctl<ComboBox>("comb_WDT").ListIndex(), 0);
    // Calls the save timer's handler directly, so the save happens at once without advancing the
    // clock.
    sh->Timer3_Timer();
    EXPECT_EQ(stored("COM_port"), "0");
    EXPECT_EQ(stored("BeepYesNo"), "True");
    EXPECT_EQ(stored("Dalay_ReDownLoad"), "4");
    EXPECT_EQ(stored("pin_for_485"), "True");
    // The list index of "P1.1", not its text.
    EXPECT_EQ(stored("pin_address_External_WDT"), "1");
    EXPECT_EQ(stored("MainWidth"), "<none>");  // the geometry keys are never written
}

TEST_F(Shell_Window, a_failed_store_write_is_reported_once) {
    // Four attempts fail below, two through save_setting and two through the timer, yet one line
    // appears: both paths share the same reported-once state.
    store.fail_writes = true;
    sh->save_setting("Write_OK_Count", "1");
    sh->save_setting("Write_OK_Count", "2");
    sh->Timer3_Timer();
    sh->Timer3_Timer();
    EXPECT_EQ(ctl<TextBox>("textMsg").Text(), "\r\nSettings cannot be saved. / 设置无法保存");
}

// ---- user-interface state

struct State_Window : Shell_Window {
    shell::Option_Table table{};
    int family = 4;
    bool data_area = false;
    std::vector<bool> data_calls;
    void SetUp() override {
        setup();
        // Fills only the columns these tests need: key, control name, array index and three flags.
        // Column 8 holds the flag for state 0; columns 10 and 12 serve the other states. An empty
        // index names a control outside an array.
        auto row = [&](int page, int r, const char* key, const char* control, const char* index,
                       const char* f8, const char* f10, const char* f12) {
            auto& x = table[page][r];
            x[0] = key;
            x[1] = control;
            x[3] = index;
            x[8] = f8;
            x[10] = f10;
            x[12] = f12;
        };
        // Page 7 holds the general controls, which are handled for any family. Page 4 below holds
        // the rows of family 4, the fixture's default.
        row(7, 0, "MCU_Type", "txtDevice", "", "1", "0", "0");
        row(7, 2, "File_Check_Sum", "txtFileCheckSum", "", "1", "1", "1");
        row(7, 5, "Auto_Increase_Enable", "cheAuto_Increase", "", "1", "0", "0");
        // a caption row, then its value row for the same button: the value row's flags stand
        row(4, 36, "Power_On_Run_WDT_YES_caption", "Option10", "0", "1", "1", "1");
        row(4, 37, "Power_On_Run_WDT_YES", "Option10", "0", "1", "0", "0");
        row(4, 42, "Idle_Run_WDT_YES", "Option11", "0", "1", "0", "0");
        row(4, 44, "Idle_Run_WDT_NO", "Option11", "1", "1", "0", "0");
        row(4, 45, "WDT_Prescalar", "comWDT_Prescalar", "", "1", "0", "0");
        row(4, 3, "placeholder", "Option9", "0", "0", "0", "0");
        // The index "x" is not a number, so the row must be skipped. Read as 0 it would enable
        // Option9(0), which the row before it has just disabled.
        row(4, 4, "bad index", "Option9", "x", "1", "1", "1");
        // The shell gets a pointer, not a copy. The hooks below capture the fixture, so family and
        // data_area are read at each call and a test may change them between two set_UI_state
        // calls.
        sh->option_table = &table;
        sh->hooks.selected_family = [this] { return family; };
        sh->hooks.has_data_file_area = [this] { return data_area; };
        sh->hooks.enable_data_file_controls = [this](bool on) { data_calls.push_back(on); };
    }
};

// Every row of the fixed list, each member, by state: '1' enabled, '0' disabled, for states 0, 1, 2, 3.
TEST_F(State_Window, fixed_list_per_state) {
    struct Row {
        const char* name;
        int index;
        const char* states;
    } rows[] = {
        {"txtDevice", -1, "1000"},  // the fixed list stands over the table's flags
        {"txtAP_FileStart", -1, "1000"},
        {"txtFileCheckSum", -1, "1000"},  // the table enables it in every state
        {"cheClearAP_Buffer", -1, "1000"},
        {"cheClearDataBuffer", -1, "1000"},
        {"comLoadFile", -1, "1000"},
        {"Command3", -1, "1000"},
        {"comDownload", 0, "1010"},
        {"comDownload", 1, "1010"},
        {"comTJXZ", -1, "1000"},
        {"comDebugHelp", 1, "1010"},
        {"comDebugHelp", 2, "1010"},
        {"comDebugContinue", 1, "1000"},
        {"comDebugContinue", 2, "1000"},
        {"comOpenCOM", 0, "1000"},
        {"comOpenCOM", 1, "1000"},
        {"comOpenCOM", 2, "1000"},
        {"comDebugClear", 1, "1000"},
        {"comDebugClear", 2, "1000"},
        {"comOpenBatchFile", -1, "1010"},
        {"comSaveBatchFile", -1, "1010"},
        {"comLockOptions", -1, "1000"},
        {"comUnlockOptions", -1, "1010"},
        {"comMastWindow", -1, "1000"},
        {"comDebugSend", -1, "1000"},
        {"comAutoSend", -1, "1000"},
        {"com_Demo_DownLoad", -1, "1010"},
        {"com_Demo_Re_DownLoad", -1, "1010"},
        {"comSendUserCode", -1, "1000"},
        {"comReadChipLock", -1, "1010"},
        {"comStoreFile", -1, "1000"},
        {"comDownSoft_ICE", -1, "1000"},
        {"com_Demo_Stop", -1, "0101"},
        {"comStop_Download", -1, "0101"},
    };
    // Outside the list: other members of two of its arrays keep what they had.
    ctl("comDebugHelp", 0).set_Enabled(false);
    // Both outsiders are set to the opposite of what their listed neighbours get in some state:
    // comDebugHelp members go on in state 0 and comDebugClear members go off in states 1 to 3. A
    // pass over the whole array would show up here.
    ctl("comDebugClear", 0).set_Enabled(true);
    data_area = true;
    // State 0 comes again at the end to show that everything switched off by states 1 to 3 comes
    // back, with nothing left over from the state before.
    for (int state : {0, 1, 2, 3, 0}) {
        data_calls.clear();
        sh->set_UI_state(state);
        SCOPED_TRACE(state);
        EXPECT_EQ(sh->UI_state(), state);
        for (const Row& r : rows)
            EXPECT_EQ(ctl(r.name, r.index).Enabled(), r.states[state] == '1')
                << r.name << "(" << r.index << ")";
        // Row 7, the data-file controls: the model's data area in state 0, off in the others.
        ASSERT_FALSE(data_calls.empty());
        // The table layer reports first and the fixed list second, so the last recorded call is
        // the one that stands.
        EXPECT_EQ(data_calls.back(), state == 0);
        EXPECT_FALSE(ctl("comDebugHelp", 0).Enabled());
        EXPECT_TRUE(ctl("comDebugClear", 0).Enabled());
        EXPECT_EQ(ctl("cheAuto_Increase").Enabled(), state == 0);  // the table layer, which the list leaves
    }
}

TEST_F(State_Window, outside_0_to_3_only_the_value_is_stored) {
    // State 1 leaves the download button off. State 7 must then run neither layer: the button
    // stays off and the data-file hook is not called.
    sh->set_UI_state(1);
    data_calls.clear();
    sh->set_UI_state(7);
    EXPECT_EQ(sh->UI_state(), 7);
    EXPECT_FALSE(ctl("comDownload", 0).Enabled());
    EXPECT_TRUE(data_calls.empty());
}

TEST_F(State_Window, data_file_controls_follow_the_model_in_state_0_only) {
    data_area = true;
    sh->set_UI_state(0);
    ASSERT_EQ(data_calls.size(), 2u);  // layer 1, then the fixed list
    EXPECT_TRUE(data_calls[1]);
    data_calls.clear();
    // The two layers disagree here: the table layer passes on the model's data area, then the
    // fixed list switches the controls off. Swapping the layers would leave them enabled.
    sh->set_UI_state(2);
    EXPECT_TRUE(data_calls[0]);   // layer 1 in every state
    EXPECT_FALSE(data_calls[1]);  // the fixed list in states 1-3
}

TEST_F(State_Window, watchdog_rule_in_state_0_for_families_3_4_and_6) {
    for (int fam : {3, 4}) {
        family = fam;
        for (bool yes : {true, false}) {
            // Member 0 of Option10 is the yes choice and member 1 the no choice; the rule reads
            // whichever is selected.
            ctl<OptionButton>("Option10", yes ? 0 : 1).set_Value(true);
            sh->set_UI_state(0);
            // Labels a failure with family and choice in one number: 41 is family 4 with yes, 30
            // is family 3 with no.
            SCOPED_TRACE(fam * 10 + yes);
            EXPECT_EQ(ctl("Option11", 0).Enabled(), yes);
            EXPECT_EQ(ctl("Option11", 1).Enabled(), yes);
            // The table's state 0 flag for this control is "1", so with the no choice the rule has
            // to run after the table and override it.
            EXPECT_EQ(ctl("comWDT_Prescalar").Enabled(), yes);
            // The choice itself stays enabled either way, otherwise the user could not switch back
            // to yes.
            EXPECT_TRUE(ctl("Option10", 0).Enabled());
            EXPECT_FALSE(ctl("Option9", 0).Enabled());  // placeholder row
        }
    }
    ctl<OptionButton>("Option10", 0).set_Value(true);
    sh->set_UI_state(2);  // no rule outside state 0: the value rows disable them
    EXPECT_FALSE(ctl("Option11", 0).Enabled());
    // The caption row alone would enable this button in state 2. Its value row comes later with
    // "0" and wins.
    EXPECT_FALSE(ctl("Option10", 0).Enabled());
}

TEST_F(State_Window, families_without_rows_touch_only_the_general_controls) {
    family = 5;
    // Switched on beforehand because the page 4 rows would turn it off in state 1. That it stays
    // on shows that family 5 does not use them.
    ctl("Option11", 0).set_Enabled(true);
    sh->set_UI_state(1);
    EXPECT_TRUE(ctl("Option11", 0).Enabled());
    EXPECT_FALSE(ctl("cheAuto_Increase").Enabled());
}

// ---- layout

TEST_F(Shell_Window, default_window_layout_numbers) {
    form.set_Width(12000);
    form.set_Height(9045);
    sh->Form_Resize();
    // The nine tabs of the lower strip take two rows at its width: the strip grows upwards by the
    // second row, over the upper strip's area, and its pages keep their place and size.
    auto& lower = ctl<TabStrip>("TabStrip1");
    // The expected numbers below allow for exactly one extra row of tabs, so any other count ends
    // the test here.
    ASSERT_EQ(lower.tab_rows(), 2);
    // The row height moves the boundary between the strips but not the outer edges: the lower
    // strip starts at 4605 - row and is 3840 + row high, so its bottom stays at 8445. The upper
    // strip ends at 4505 - row, which keeps a gap of 100.
    const double row = lower.tab_row_height();
    struct Row {
        const char* name;
        int index;
        double left, top, width, height;  // -1: not checked
    } rows[] = {
        {"Frame5", -1, 180, 1030, 5595, -1},
        {"Frame3", -1, -1, 2210, -1, -1},
        {"Frame2", -1, -1, 3135, -1, 2050},
        {"Frame6", -1, -1, 5285, -1, 2920},
        {"textMsg", -1, 120, -1, -1, 1390},
        {"labWrite_OK_Count", -1, 120, 8245, -1, -1},
        {"TabStrip1", -1, 5890, 4605 - row, 5910, 3840 + row},
        {"TabStrip2", -1, 5890, 100, 5910, 4405 - row},
        {"Frame7", -1, 5940, 400, 5810, 4055 - row},
        {"txtBuffer", -1, 80, 200, 5680, 3755 - row},
        {"Picture1", -1, 5915, 4925, 5860, 3490},
        {"txtBufferAddress", 1, -1, 220, 4455, -1},
    };
    for (auto& r : rows) {
        auto& c = ctl(r.name, r.index);
        SCOPED_TRACE(r.name);
        if (r.left >= 0) {
            EXPECT_DOUBLE_EQ(c.Left(), r.left);
        }
        if (r.top >= 0) {
            EXPECT_DOUBLE_EQ(c.Top(), r.top);
        }
        if (r.width >= 0) {
            EXPECT_DOUBLE_EQ(c.Width(), r.width);
        }
        if (r.height >= 0) {
            EXPECT_DOUBLE_EQ(c.Height(), r.height);
        }
    }
    // one hex row per 194 twips of the back box
    EXPECT_EQ(std::nearbyint(ctl("txtBuffer").Height() / 194), std::nearbyint((3755 - row) / 194));
}

TEST_F(Shell_Window, a_narrow_window_stops_the_page_layout_at_the_first_refusal) {
    form.set_Width(12000);
    sh->Form_Resize();
    // Remembers the place given by the wide layout. If the narrow pass went on after the refusal,
    // this value would change.
    double v0_left = ctl("vscFile", 0).Left();
    form.set_Width(6900);  // Frame7 narrower than 1030: the header width goes negative
    // The strip is 6900 - 5595 - 200 = 1105 wide and the frame inside it 100 less, so 1005, just
    // under the limit.
    EXPECT_LT(ctl("Frame7").Width(), 1030);
    EXPECT_DOUBLE_EQ(ctl("vscFile", 0).Left(), v0_left);            // not placed on this pass
    EXPECT_DOUBLE_EQ(ctl("TabStrip2").Width(), 6900 - 5595 - 200);  // not wide: step 2's width
}

TEST_F(Shell_Window, minimum_size_and_header_cap) {
    form.set_Width(500);
    EXPECT_DOUBLE_EQ(form.Width(), 1000);
    form.set_Height(300);
    EXPECT_DOUBLE_EQ(form.Height(), 800);
    // The header box has the same 4455 as in a 12000 wide window, so the extra width does not go
    // to it.
    form.set_Width(30000);
    form.set_Height(9045);
    EXPECT_DOUBLE_EQ(ctl("txtBufferAddress", 1).Width(), 4455);
    EXPECT_DOUBLE_EQ(ctl("txtBufferAddress", 3).Width(), 4455);
}

TEST_F(Shell_Window, shrink_and_restore_keep_the_right_edge) {
    form.set_Left(1000);
    form.set_Width(12000);
    form.set_Height(9045);
    ctl("comMastWindow").set_Caption("收缩主窗体");
    sh->comMastWindow_Click();
    EXPECT_TRUE(sh->window_shrunk());
    EXPECT_EQ(ctl("comMastWindow").Caption(), "恢复主窗体");
    // The 5895 taken from the width is added to the left position: the right edge is 1000 + 12000
    // = 13000 before and 6895 + 6105 = 13000 after.
    EXPECT_DOUBLE_EQ(form.Width(), 12000 - 5895);
    EXPECT_DOUBLE_EQ(form.Left(), 1000 + 5895);
    EXPECT_DOUBLE_EQ(ctl("TabStrip2").Left(), 0);
    EXPECT_DOUBLE_EQ(ctl("TabStrip2").Width(), form.Width() - 120);
    EXPECT_FALSE(ctl("txtWrite_OK_Count").Visible());
    sh->comMastWindow_Click();
    EXPECT_FALSE(sh->window_shrunk());
    EXPECT_DOUBLE_EQ(form.Width(), 12000);
    EXPECT_DOUBLE_EQ(form.Left(), 1000);
    EXPECT_TRUE(ctl("comClear_OK_Count").Visible());
    // maximised: the flag, caption and visibility change, the window does not
    form.set_WindowState(Form::Window_State::maximized);
    // Read after maximising, so that the comparison below covers the click alone.
    double w = form.Width();
    sh->comMastWindow_Click();
    EXPECT_TRUE(sh->window_shrunk());
    EXPECT_DOUBLE_EQ(form.Width(), w);
}

// ---- tabs and the debug page

TEST_F(Shell_Window, a_tab_captioned_no_is_refused_and_deselected) {
    auto& t1 = ctl<TabStrip>("TabStrip1");
    // Tabs count from 1; a selected index of 0 means that no tab is selected.
    t1.user_click_tab(2);
    EXPECT_TRUE(ctl("Frame8").Visible());
    // The refusal goes by the caption, so a tab can be closed off at run time by renaming it. The
    // page shown before must stay.
    t1.set_tab_caption(3, "_no_");
    t1.user_click_tab(3);
    EXPECT_TRUE(ctl("Frame8").Visible());
    EXPECT_FALSE(ctl("Frame18").Visible());
    EXPECT_EQ(t1.selected_index(), 0);
    // a model change calls the click again while no tab is selected: the page still stays
    sh->TabStrip1_Click();
    EXPECT_TRUE(ctl("Frame8").Visible());
    t1.user_click_tab(1);
    EXPECT_TRUE(ctl("Frame12").Visible());
    EXPECT_FALSE(ctl("Frame8").Visible());
    EXPECT_DOUBLE_EQ(ctl("Frame16").Top(), 2565);
    EXPECT_DOUBLE_EQ(ctl("Frame16").Height(), 420);
    EXPECT_DOUBLE_EQ(ctl("Frame16").Width(), ctl("Frame12").Width());
}

TEST_F(Shell_Window, debug_tab_uses_the_tall_strip_until_another_page) {
    form.set_Width(12000);
    form.set_Height(9045);
    auto& t2 = ctl<TabStrip>("TabStrip2");
    t2.user_click_tab(2);
    EXPECT_TRUE(ctl("fraDebug").Visible());
    // The strip is 9045 - 650 = 8395 high and the page inside it 320 less, 8075. Another tab
    // brings back the short height, which leaves room for the lower strip.
    EXPECT_DOUBLE_EQ(ctl("TabStrip2").Height(), 9045 - 650);
    EXPECT_DOUBLE_EQ(ctl("fraDebug").Height(), 9045 - 650 - 320);
    t2.user_click_tab(3);
    EXPECT_TRUE(ctl("fra_Batch_quantity").Visible());
    EXPECT_FALSE(ctl("fraDebug").Visible());
    // the lower strip's second row of tabs lies below the upper strip
    auto& lower = ctl<TabStrip>("TabStrip1");
    EXPECT_DOUBLE_EQ(ctl("TabStrip2").Height(), 4405 - (lower.tab_rows() - 1) * lower.tab_row_height());
}

TEST_F(Shell_Window, splitter_clamps_and_stores_its_width) {
    form.set_Width(12000);
    form.set_Height(9045);
    ctl<TabStrip>("TabStrip2").user_click_tab(2);
    double W = ctl("fraDebug").Width();
    auto& split = ctl("ImgSplitter");
    struct Case {
        // The stored width is what lies right of the bar, normally W - bar: a bar at 20 stores W -
        // 20. At the right edge the stored value is raised to 100 although the bar stands at W -
        // 20, and the release then puts the splitter at W - 100.
        double x_from_left;  // pointer position in the page
        double bar, stored, after_left;
    } cases[] = {
        {5, 20, W - 20, 50},             // far left: the layout's minimum wins after release
        {W - 30, W - 20, 100, W - 100},  // within 50 of the right edge: snap, at least 100
        {W - 1000, W - 1000, 1000, W - 1000},
    };
    for (auto& c : cases) {
        sh->ImgSplitter_MouseDown(1, 0, 0, 0);
        EXPECT_TRUE(ctl("picSplitter").Visible());
        // The handler gets x relative to the splitter, so its current left edge is subtracted.
        // That edge differs in each round, because the previous release moved it.
        sh->ImgSplitter_MouseMove(1, 0, c.x_from_left - split.Left(), 0);
        EXPECT_DOUBLE_EQ(ctl("picSplitter").Left(), c.bar);
        // Checked before the button is released: the move itself writes the setting, as a whole
        // number.
        EXPECT_EQ(stored("Frame24_Width"), std::to_string(static_cast<long>(c.stored)));
        sh->ImgSplitter_MouseUp(1, 0, 0, 0);
        EXPECT_FALSE(ctl("picSplitter").Visible());
        EXPECT_DOUBLE_EQ(split.Left(), c.after_left);
    }
    // the right panel fills what the splitter leaves
    EXPECT_DOUBLE_EQ(ctl("Frame24").Left(), W - 1000 + split.Width());
    // Rests on the last case, which leaves a stored width of 1000; changing the order of the cases
    // changes the numbers here.
    EXPECT_DOUBLE_EQ(ctl("Frame24").Width(), 1000 - 50);
}

TEST_F(Shell_Window, tool_strips_right_align_only_on_a_wide_page) {
    ctl<TabStrip>("TabStrip2").user_click_tab(2);
    form.set_Width(12000);
    double W = ctl("fraDebug").Width();
    ASSERT_GT(W, 5640);
    EXPECT_DOUBLE_EQ(ctl("Picture10").Left(), W - 5640 - 30);
    EXPECT_DOUBLE_EQ(ctl("picSend").Left(), W - 5640 - 30);
    form.set_Width(7000);
    // Right alignment would give a negative position on a page narrower than 5670, so the strips
    // go to a fixed 10 instead.
    EXPECT_DOUBLE_EQ(ctl("Picture10").Left(), 10);
    EXPECT_DOUBLE_EQ(ctl("picSpreadWindow").Left(), 10);
}

// ---- exit

TEST_F(Shell_Window, two_stage_close_and_a_close_during_a_wait) {
    int stops = 0;
    sh->hooks.comStop_Download_Click = [&] { ++stops; };
    form.show();
    // The first request is refused: it marks the unload as pending and asks the download to stop.
    // A timer performs the unload later.
    EXPECT_FALSE(form.request_close());
    EXPECT_TRUE(sh->unload_pending());
    EXPECT_EQ(stops, 1);
    // a long operation waits; the timer's unload must wait for it to return
    bool operation_done = false;
    Timer op(loop, 2000);
    // Switches itself off on its first tick, so the simulated operation finishes once, after 2000
    // ms of virtual time.
    op.on_Timer = [&] {
        op.set_Enabled(false);
        operation_done = true;
    };
    op.set_Enabled(true);
    loop.wait_until([&] {
        // Evaluated repeatedly while the operation waits. Unloading the form here would pull it
        // from under code still running on the stack.
        EXPECT_FALSE(form.unloaded());
        return operation_done;
    });
    // The clock is not advanced after the wait, so the postponed unload must have run by the time
    // wait_until returns.
    EXPECT_TRUE(form.unloaded());
    EXPECT_EQ(stops, 2);  // the timer's unload asked again
}

TEST_F(Shell_Window, a_second_request_closes_at_once_and_an_armed_save_is_written) {
    EXPECT_FALSE(form.request_close());
    // The clock does not move after this, so the save timer never fires. The closing request has
    // to write the pending save itself.
    ctl<ComboBox>("combCommPort").set_ListIndex(6);  // arms the save
    EXPECT_TRUE(form.request_close());
    EXPECT_EQ(stored("COM_port"), "6");
}

TEST_F(Shell_Window, the_focused_boxs_edit_is_committed_before_the_close_writes_the_store) {
    auto& delay = ctl<ComboBox>("comDalay_ReDownLoad");  // stored on LostFocus only
    form.focus_to(&delay);
    delay.set_ListIndex(2);
    // Longer than the 600 ms that suffice for a control that arms the save, so the absent key
    // shows that a list change alone stores nothing for this box.
    loop.advance(1000);
    EXPECT_EQ(stored("Dalay_ReDownLoad"), "<none>");
    EXPECT_FALSE(form.request_close());
    // Closing must take the focus away from the box first and write the store afterwards, or the
    // new index 2 would be lost.
    EXPECT_TRUE(form.request_close());
    EXPECT_EQ(stored("Dalay_ReDownLoad"), "2");
}

// ---- the store's failure lines

TEST_F(Shell_Window, a_store_failure_is_shown_at_the_end_and_again_after_the_store_worked) {
    auto& msg = ctl<TextBox>("textMsg");
    sh->append_message(std::string(40, 'h'));  // a help text, shown from the top
    store.fail_writes = true;
    // The first failure both adds the line and moves the caret to the end, since a line below a
    // long text would otherwise stay out of sight.
    sh->Timer3_Timer();
    EXPECT_EQ(msg.SelStart(), msg.length());
    sh->Timer3_Timer();
    sh->save_setting("Write_OK_Count", "1");
    store.fail_writes = false;
    // A successful save resets the reported-once state. The failure after it therefore gives a
    // second line, while the two repeats before it gave none.
    sh->Timer3_Timer();
    store.fail_writes = true;
    sh->save_setting("Write_OK_Count", "2");
    EXPECT_EQ(msg.Text(),
              "\r\n" + std::string(40, 'h') +
                  "\r\nSettings cannot be saved. / 设置无法保存\r\nSettings cannot be saved. / 设置无法保存");
    EXPECT_EQ(msg.SelStart(), msg.length());
}

// A settings file that is a FIFO (open(2) would wait for a writer) cannot be read: the start says so
// after the option panel's text, and the first save does not replace it.
TEST(Shell_Store, a_store_that_cannot_be_read_is_reported_at_start_and_not_written) {
    QTemporaryDir dir;
    QString path = dir.filePath("settings.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    Virtual_Event_Loop loop;
    // The window is put together by hand because Window_Rig always brings its own store, and this
    // test needs the one that works on a file path.
    Ini_Settings_Store store(path.toStdString());
    Scripted_Dialogs dialogs;
    Counting_Beeper beeper;
    System sys{loop, store, dialogs, beeper};
    Form form{loop, "test"};
    form.build(shell::frmMain_design());
    shell::set_frmMain_design_values(form);
    shell::Shell sh(form, sys);
    sh.wire_events();
    auto& msg = form.get<TextBox>("textMsg");
    // Stands in for the option panel, which clears the message area during Form_Load. A read
    // failure reported before this hook ran would be wiped out.
    sh.hooks.layout_option_panel = [&] {
        sh.clear_messages();
        sh.append_message("help");
    };
    sh.Form_Load();
    EXPECT_EQ(msg.Text(), "\r\nhelp\r\nSettings cannot be read. / 设置无法读取");
    EXPECT_EQ(msg.SelStart(), msg.length());
    // A store that could not be read must not be overwritten, so the save is turned down and gets
    // its own line, separate from the read failure.
    sh.Timer3_Timer();
    EXPECT_TRUE(msg.Text().ends_with("\r\nSettings cannot be saved. / 设置无法保存"));
    // The path still exists and is still not a regular file, so the save has not put a new
    // settings file in place of the FIFO.
    EXPECT_TRUE(QFileInfo(path).isFile() == false && QFileInfo(path).exists());
}

}  // namespace
