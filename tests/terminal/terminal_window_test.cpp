// The terminal page on the whole window, the virtual clock and the test line.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "terminal_rig.h"

using namespace platform;
using namespace terminal_test;

namespace {

struct Terminal_Test : ::testing::Test {
    Rig r;
};

TEST_F(Terminal_Test, opens_at_the_defaults_and_closes) {
    EXPECT_EQ(r.ctl<TextBox>("texSend").Text(), "12 34 AB CD FF");
    EXPECT_TRUE(r.ctl<OptionButton>("optHexSend", 1).Value());
    r.open();
    ASSERT_TRUE(r.is_open());
    EXPECT_EQ(r.line.comm_port(), 1);
    EXPECT_EQ(r.port.Settings(), "115200,N,8,1");
    EXPECT_EQ(r.line.settings().baud, 115200);
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(r.ctl("comOpenCOM", i).Caption(), "关闭串口");
    EXPECT_TRUE(r.w.link.debug_receive_mode);
    EXPECT_FALSE(r.w.link.DEMO_receive_mode);
    // the download port is COM1 too: its indicator follows
    EXPECT_GT(r.ctl("imgOpen_sys").z_stamp(), r.ctl("imgNotOpen_sys").z_stamp());
    EXPECT_GT(r.ctl("imgOpen", 2).z_stamp(), r.ctl("imgNotOpen", 2).z_stamp());

    r.t().imgOpen_Click(0);
    EXPECT_FALSE(r.port.PortOpen());
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(r.ctl("comOpenCOM", i).Caption(), "打开串口");
    EXPECT_FALSE(r.w.link.debug_receive_mode);
    EXPECT_GT(r.ctl("imgNotOpen_sys").z_stamp(), r.ctl("imgOpen_sys").z_stamp());
}

TEST_F(Terminal_Test, refused_ports_and_settings) {
    r.t().comAutoSend_Click();
    ASSERT_EQ(r.ctl("comAutoSend").Caption(), "停止自动发送");
    r.port.set_CommPort(5);
    r.ctl<ComboBox>("com_Debug_COM").set_ListIndex(-1);
    r.open();
    EXPECT_FALSE(r.is_open());
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].title, "  串口调试助手     ");
    EXPECT_EQ(r.dialogs.shown[0].icon, Icon::exclamation);
    EXPECT_EQ(r.ctl("comAutoSend").Caption(), "自动发送");
    EXPECT_EQ(r.port.CommPort(), 5);  // the old number back

    struct Case {
        const char* what;
        int data_bits_index;  // of 8, 7, 6, 5, 4
        bool refuse_open;
    } cases[] = {{"4 data bits", 4, false}, {"the device refuses", 0, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        r.dialogs.shown.clear();
        r.ctl<ComboBox>("com_Debug_COM").set_ListIndex(0);
        r.ctl<ComboBox>("com_Debug_DataBits").set_ListIndex(c.data_bits_index);
        if (c.refuse_open) r.line.refuse_open = Port_Error{comm_error::hardware_unavailable, "in use"};
        r.open();
        r.line.refuse_open.reset();
        EXPECT_FALSE(r.is_open());
        EXPECT_FALSE(r.port.PortOpen());
        EXPECT_FALSE(r.w.link.debug_receive_mode);
        ASSERT_EQ(r.dialogs.shown.size(), 1u);
        EXPECT_EQ(r.dialogs.shown[0].title, "  串口调试助手     ");
    }
}

TEST_F(Terminal_Test, only_a_baud_change_reopens_an_open_port) {
    r.open();
    int opens = r.line.open_count();
    r.ctl<ComboBox>("com_Debug_StopBits").set_ListIndex(1);
    r.ctl<ComboBox>("com_Debug_COM").set_ListIndex(3);
    EXPECT_EQ(r.line.open_count(), opens);
    r.ctl<ComboBox>("com_Debug_Baud").set_ListIndex(0);
    EXPECT_EQ(r.line.open_count(), opens + 1);
    EXPECT_EQ(r.line.comm_port(), 4);
    EXPECT_EQ(r.port.Settings(), "256000,N,8,2");
    EXPECT_TRUE(r.is_open());
}

TEST_F(Terminal_Test, closing_by_the_button_stops_cyclic_then_automatic_send) {
    r.ctl<TextBox>("texSpreadSend", 0).set_Text("x");
    r.open();
    r.t().comAutoSend_Click();
    r.t().comSpreadAutoSend_Click();
    r.t().imgOpen_Click(0);  // another operation takes the port: the sends keep running
    EXPECT_EQ(r.ctl("comAutoSend").Caption(), "停止自动发送");
    r.open();
    r.show_terminal_page();
    r.click("comOpenCOM", 0);
    EXPECT_FALSE(r.is_open());
    EXPECT_EQ(r.ctl("comAutoSend").Caption(), "自动发送");
    EXPECT_EQ(r.ctl("comSpreadAutoSend").Caption(), "自动循环发送");
    EXPECT_FALSE(r.ctl<Timer_Control>("TimerDebugAutoSend").Timer_Enabled());
    EXPECT_FALSE(r.ctl<Timer_Control>("TimerSpreadAutoSend").Timer_Enabled());
}

TEST_F(Terminal_Test, text_and_hex_sends_byte_exact_with_counts) {
    struct Case {
        const char* text;
        bool hex;
        Bytes bytes;
        int count;
    } cases[] = {
        {"AB\r\n", false, {0x41, 0x42, 0x0D, 0x0A}, 4},
        {"中A", false, {0xD6, 0xD0, 0x41}, 2},
        {"  12 34 AB CD FF ", true, {0x12, 0x34, 0xAB, 0xCD, 0xFF}, 5},
        {"ABC DEF", true, {0xAB, 0x0C, 0xDE, 0x0F}, 4},
        {"   ", true, {}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        r.monitor.other.clear();
        r.t().comClearCount_Click();
        r.t().send_debug_string(c.text, c.hex);
        EXPECT_EQ(r.monitor.other, c.bytes);
        EXPECT_EQ(r.t().debug_send_total, c.count);
        if (c.count) {
            EXPECT_EQ(r.ctl("labSendCount").Caption(), "发送计数:" + std::to_string(c.count));
        }
    }
    EXPECT_TRUE(r.is_open());  // the first send opened the port
    EXPECT_TRUE(r.dialogs.shown.empty());
}

TEST_F(Terminal_Test, hex_faults_and_too_many_tokens_send_nothing) {
    r.open();
    r.t().comAutoSend_Click();
    r.t().send_debug_string("12 3G 45", true);
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].title, "串口调试助手:十六进制发送");
    EXPECT_EQ(r.dialogs.shown[0].text.rfind("           第 5 个字符有误: G  (", 0), 0u);
    EXPECT_EQ(r.ctl("comAutoSend").Caption(), "自动发送");
    std::string many;
    for (int i = 0; i < 4098; ++i) many += "00 ";
    r.t().send_debug_string(many, true);
    EXPECT_EQ(r.dialogs.shown.size(), 2u);
    EXPECT_TRUE(r.monitor.other.empty());
    EXPECT_EQ(r.t().debug_send_total, 0);
    many.resize(4097 * 3);
    r.t().send_debug_string(many, true);
    EXPECT_EQ(r.monitor.other.size(), 4097u);
}

TEST_F(Terminal_Test, a_send_whose_port_cannot_open_counts_nothing) {
    r.line.refuse_open = Port_Error{comm_error::invalid_port, "no such port"};
    r.t().send_debug_string("hello", false);
    EXPECT_EQ(r.t().debug_send_total, 0);
    EXPECT_EQ(r.ctl("labSendCount").Caption(), "发送计数:0");
}

TEST_F(Terminal_Test, automatic_send_period_and_refusals) {
    r.ctl<OptionButton>("optHexSend", 0).set_Value(true);
    r.ctl<TextBox>("texSend").set_Text("a");
    for (const char* bad : {"0", "", "abc", "0.4"}) {
        r.ctl<TextBox>("texSendCycle").set_Text(bad);
        r.t().comAutoSend_Click();
        EXPECT_EQ(r.last_box_text(), "自动发送周期太小") << bad;
        EXPECT_EQ(r.ctl("comAutoSend").Caption(), "自动发送");
    }
    r.ctl<TextBox>("texSendCycle").set_Text("1000");
    r.t().comAutoSend_Click();
    std::vector<std::int64_t> at;
    auto t0 = r.loop.now_ms();
    for (int i = 0; i < 35; ++i) {
        std::size_t before = r.monitor.other.size();
        r.loop.advance(100);
        if (r.monitor.other.size() > before) at.push_back(r.loop.now_ms() - t0);
    }
    EXPECT_EQ(at, (std::vector<std::int64_t>{1000, 2000, 3000}));
    // a new period takes effect at once; an empty one stops the ticks but not the caption
    r.ctl<TextBox>("texSendCycle").set_Text("250");
    std::size_t before = r.monitor.other.size();
    r.loop.advance(1000);
    EXPECT_EQ(r.monitor.other.size(), before + 4);
    r.ctl<TextBox>("texSendCycle").set_Text("");
    before = r.monitor.other.size();
    r.loop.advance(3000);
    EXPECT_EQ(r.monitor.other.size(), before);
    EXPECT_EQ(r.ctl("comAutoSend").Caption(), "停止自动发送");
    r.ctl<TextBox>("texSendCycle").set_Text("99999");
    EXPECT_EQ(r.ctl<Timer_Control>("TimerDebugAutoSend").Interval(), 65535);
}

TEST_F(Terminal_Test, cyclic_send_order_and_wrap) {
    r.ctl<TextBox>("texSpreadSendCycle").set_Text("0.3");
    r.t().comSpreadAutoSend_Click();
    EXPECT_EQ(r.last_box_text(), "间隔时间太短");
    EXPECT_EQ(r.ctl("comSpreadAutoSend").Caption(), "自动循环发送");
    r.ctl<TextBox>("texSpreadSend", 0).set_Text("A");
    r.ctl<TextBox>("texSpreadSend", 2).set_Text("C");
    r.ctl<TextBox>("texSpreadSendCycle").set_Text("500");
    r.t().comSpreadAutoSend_Click();
    r.loop.advance(2050);
    EXPECT_EQ(r.monitor.other, (Bytes{'A', 'C', 'A', 'C'}));
    // slot 25 by hand: the cycle goes on with slot 1
    r.ctl<TextBox>("texSpreadSend", 24).set_Text("Z");
    r.t().comSpreadSendCom_Click(24);
    EXPECT_EQ(r.t().multi_send_index, 0);
    r.monitor.other.clear();
    r.loop.advance(500);
    EXPECT_EQ(r.monitor.other, (Bytes{'A'}));
    // all blank: the first tick stops it
    for (int i : {0, 2, 24}) r.ctl<TextBox>("texSpreadSend", i).set_Text("  ");
    r.loop.advance(500);
    EXPECT_EQ(r.ctl("comSpreadAutoSend").Caption(), "自动循环发送");
    EXPECT_FALSE(r.ctl<Timer_Control>("TimerSpreadAutoSend").Timer_Enabled());
}

TEST_F(Terminal_Test, sends_skip_while_another_operation_holds_the_port) {
    r.ctl<TextBox>("texSpreadSend", 0).set_Text("A");
    r.ctl<OptionButton>("optHexSend", 0).set_Value(true);
    r.ctl<TextBox>("texSend").set_Text("t");
    r.t().comAutoSend_Click();
    r.t().comSpreadAutoSend_Click();
    r.loop.advance(1000);
    ASSERT_EQ(r.monitor.other.size(), 2u);
    // a download takes the port
    r.t().imgOpen_Click(0);
    r.w.shell.set_UI_state(1);
    EXPECT_FALSE(r.ctl("comDebugSend").Enabled());
    EXPECT_FALSE(r.ctl("comSpreadSendCom", 3).Enabled());
    EXPECT_FALSE(r.ctl("comSpreadAutoSend").Enabled());
    int opens = r.line.open_count();
    r.loop.advance(5000);
    EXPECT_EQ(r.line.open_count(), opens);
    EXPECT_EQ(r.monitor.other.size(), 2u);
    r.w.shell.set_UI_state(0);
    EXPECT_TRUE(r.ctl("comSpreadSendCom", 3).Enabled());
    r.loop.advance(1000);
    EXPECT_EQ(r.monitor.other.size(), 4u);
}

TEST_F(Terminal_Test, keyboard_send_only_while_open) {
    int a = 'a', enter = 13;
    r.t().texReceive_KeyPress(a);
    EXPECT_FALSE(r.is_open());
    EXPECT_TRUE(r.monitor.other.empty());
    r.open();
    r.t().texReceive_KeyPress(a);
    r.t().texReceive_KeyPress(enter);
    EXPECT_EQ(r.monitor.other, (Bytes{'a', 0x0D}));
    EXPECT_EQ(r.t().debug_send_total, 2);
    EXPECT_EQ(r.received_text(), "");
}

TEST_F(Terminal_Test, receive_display_hex_and_text) {
    r.open();
    r.peer_sends({0x41, 0x0A});
    EXPECT_EQ(r.received_text(), "41 0A ");
    EXPECT_EQ(r.ctl("labReceiveCount").Caption(), "接收计数:2");
    r.ctl<OptionButton>("optReceiveHex", 0).set_Value(true);
    r.t().comDebugClear_Click(0);
    r.ctl<TextBox>("texReceive").set_SelStart(0);
    // a GBK character split across two reads comes out whole
    r.peer_sends({0x41, 0x42, 0xD6});
    r.peer_sends({0xD0, 0x43});
    EXPECT_EQ(r.received_text(), "AB中C");
    EXPECT_EQ(r.ctl<TextBox>("texReceive").SelStart(), r.ctl<TextBox>("texReceive").length());
    EXPECT_EQ(r.t().receiver.debug_receive_total, 7);
    r.t().comClearCount_Click();
    EXPECT_EQ(r.ctl("labSendCount").Caption(), "发送计数: 0");
    EXPECT_EQ(r.ctl("labReceiveCount").Caption(), "接收计数:0");
    EXPECT_EQ(r.received_text(), "AB中C");
    // above 65000 characters only the last 30720 are kept before new data
    r.ctl<TextBox>("texReceive").set_Text(std::string(65001, 'x'));
    r.peer_sends({'!'});
    EXPECT_EQ(r.received_text(), std::string(30720, 'x') + "!");
}

TEST_F(Terminal_Test, display_takes_a_long_burst_in_steps_and_loses_nothing) {
    r.open();
    Bytes burst(10000);
    for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>('a' + i % 26);
    r.ctl<OptionButton>("optReceiveHex", 0).set_Value(true);
    r.peer_sends(burst, 2000);
    EXPECT_EQ(r.received_text(), std::string(burst.begin(), burst.end()));
    EXPECT_TRUE(r.t().receiver.ring_empty());
    EXPECT_FALSE(r.ctl<Timer_Control>("TimerDebugDisplay").Timer_Enabled());
}

TEST_F(Terminal_Test, help_text_and_debug_page_help) {
    r.t().comDebugHelp_Click(0);
    std::string help = r.received_text();
    EXPECT_EQ(help.substr(0, help.find("\r\n")), "    串口调试助手使用说明");
    int lines = 0;
    for (std::size_t p = 0; (p = help.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 42);
    r.t().comDebugHelp_Click(1);
    EXPECT_EQ(r.last_box_text(), "请点击串口调试助手，再点击串口调试助手中的“使用说明”按钮。");
}

TEST_F(Terminal_Test, settings_are_stored) {
    r.ctl<ComboBox>("com_Debug_Baud").set_ListIndex(5);
    r.ctl<TextBox>("texSpreadSend", 7).set_Text("hi");
    r.ctl<CheckBox>("cheSpreadHex", 7).set_Value(1);
    r.loop.advance(600);
    auto stored = [&](const char* key) { return r.store.get(shell::app_title, "Settings", key, "<none>"); };
    EXPECT_EQ(stored("DebugBaud"), "5");
    EXPECT_EQ(stored("texSpreadSend_7"), "hi");
    EXPECT_EQ(stored("cheSpreadHex_7"), "1");
    EXPECT_EQ(stored("optHexSend_1"), "True");
    EXPECT_EQ(stored("texSendText"), "12 34 AB CD FF");
}

TEST_F(Terminal_Test, indicators_do_nothing_while_another_operation_holds_the_port) {
    r.show_terminal_page();
    for (int state : {1, 3}) {
        SCOPED_TRACE(state);
        // the operation closed the terminal and holds the port at its own settings
        r.t().imgOpen_Click(0);
        r.w.shell.set_UI_state(state);
        r.port.set_CommPort(3);
        r.port.set_Settings("9600,N,8,1");
        r.port.set_PortOpen(true);
        const int opens = r.line.open_count();
        for (int i = 0; i <= 2; ++i) {
            EXPECT_FALSE(r.ctl("imgNotOpen", i).Enabled());
            EXPECT_FALSE(r.ctl("imgOpen", i).Enabled());
        }
        r.click("imgNotOpen", 0);
        // and a click event that reaches the handlers all the same
        for (const char* image : {"imgNotOpen", "imgOpen"})
            for (int i = 0; i <= 2; ++i) r.ctl(image, i).Click();
        EXPECT_TRUE(r.port.PortOpen());
        EXPECT_EQ(r.port.CommPort(), 3);
        EXPECT_EQ(r.port.Settings(), "9600,N,8,1");
        EXPECT_EQ(r.line.open_count(), opens);
        EXPECT_FALSE(r.is_open());
        EXPECT_FALSE(r.w.link.debug_receive_mode);
        r.port.set_PortOpen(false);
    }
    r.w.shell.set_UI_state(0);
    r.click("imgNotOpen", 0);
    EXPECT_TRUE(r.is_open());
}

TEST_F(Terminal_Test, port_combos_take_no_typed_text) {
    r.show_terminal_page();
    r.open();
    const int opens = r.line.open_count();
    for (const char* name : {"com_Debug_COM", "com_Debug_Baud", "com_Debug_DataBits", "com_Debug_ParityCheck",
                             "com_Debug_StopBits"}) {
        SCOPED_TRACE(name);
        auto& combo = r.ctl<ComboBox>(name);
        const int index = combo.ListIndex();
        combo.user_type("9");
        EXPECT_EQ(combo.ListIndex(), index);
        EXPECT_EQ(combo.Text(), combo.List(index));
    }
    EXPECT_EQ(r.line.open_count(), opens);
    EXPECT_EQ(r.port.Settings(), "115200,N,8,1");
}

TEST_F(Terminal_Test, half_a_character_does_not_outlive_a_hex_run_or_a_clear) {
    r.show_terminal_page();
    r.open();
    struct Case {
        const char* what;
        bool hex_run, clear;
        const char* shown;
    } cases[] = {
        {"hex run", true, false, "A0D 0A BC"},
        {"clear", false, true, "BC"},
        {"hex run, then clear", true, true, "BC"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        r.click("comDebugClear", 0);
        r.ctl<OptionButton>("optReceiveHex", 0).set_Value(true);
        r.peer_sends({0x41, 0xD6});  // the first byte of a double-byte character
        if (c.hex_run) {
            r.ctl<OptionButton>("optReceiveHex", 1).set_Value(true);
            r.peer_sends({0x0D, 0x0A});
        }
        if (c.clear) r.click("comDebugClear", 0);
        r.ctl<OptionButton>("optReceiveHex", 0).set_Value(true);
        r.peer_sends({0x42, 0x43});
        EXPECT_EQ(r.received_text(), c.shown);
    }
}

TEST_F(Terminal_Test, counts_go_past_two_to_the_31) {
    r.open();
    r.t().debug_send_total = INT32_MAX;
    r.t().receiver.debug_receive_total = INT32_MAX;
    r.t().send_debug_string("ab", false);
    r.peer_sends({0x01, 0x02});
    EXPECT_EQ(r.ctl("labSendCount").Caption(), "发送计数:2147483649");
    EXPECT_EQ(r.ctl("labReceiveCount").Caption(), "接收计数:2147483649");
}

// A start from a store that holds the terminal's keys.
TEST(Terminal_Start, stored_keys_are_loaded_and_what_names_no_item_is_the_first_start_choice) {
    auto index_of = [](const char* combo) {
        return [combo](Rig& r) { return std::to_string(r.ctl<ComboBox>(combo).ListIndex()); };
    };
    auto interval_of = [](const char* timer) {
        return [timer](Rig& r) { return std::to_string(r.ctl<Timer_Control>(timer).Interval()); };
    };
    auto check_of = [](int slot) {
        return [slot](Rig& r) { return std::to_string(r.ctl<CheckBox>("cheSpreadHex", slot).Value()); };
    };
    struct Case {
        const char* key;
        const char* stored;
        std::function<std::string(Rig&)> read;
        const char* loaded;
        const char* saved;  // what the first deferred save writes back
    } cases[] = {
        {"DebugBaud", "5", index_of("com_Debug_Baud"), "5", "5"},
        {"DebugBaud", "-1", index_of("com_Debug_Baud"), "2", "2"},
        {"DebugBaud", "abc", index_of("com_Debug_Baud"), "2", "2"},
        {"DebugBaud", "999", index_of("com_Debug_Baud"), "2", "2"},
        {"DebugCOM", "15", index_of("com_Debug_COM"), "15", "15"},
        {"DebugCOM", "16", index_of("com_Debug_COM"), "0", "0"},
        {"DebugCOM", "-1", index_of("com_Debug_COM"), "0", "0"},
        {"DebugDataBits", "70000", index_of("com_Debug_DataBits"), "0", "0"},
        {"DebugParity", "1", index_of("com_Debug_ParityCheck"), "1", "1"},
        {"DebugParity", "3", index_of("com_Debug_ParityCheck"), "2", "2"},
        {"DebugStopBits", "1", index_of("com_Debug_StopBits"), "1", "1"},
        {"texSendCycle", "70000", interval_of("TimerDebugAutoSend"), "65535", "70000"},
        {"texSpreadSendCycle", "250", interval_of("TimerSpreadAutoSend"), "250", "250"},
        {"texSpreadSendCycle", "x", interval_of("TimerSpreadAutoSend"), "0", "x"},
        {"cheSpreadHex_3", "1", check_of(3), "1", "1"},
        {"cheSpreadHex_3", "x", check_of(3), "0", "0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        sim::Temp_Store store;
        store.save(shell::app_title, "Settings", c.key, c.stored);
        Rig r(store);
        EXPECT_EQ(c.read(r), c.loaded);
        EXPECT_EQ(store.get(shell::app_title, "Settings", c.key, "<none>"), c.saved);
        if (std::string(c.key) == "DebugCOM") {
            r.open();
            EXPECT_TRUE(r.dialogs.shown.empty());
            EXPECT_EQ(r.line.comm_port(), std::stoi(c.loaded) + 1);
        }
    }
}

}  // namespace
