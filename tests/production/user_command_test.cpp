// The user-defined download command: bytes sent at the application's settings on the download
// port, then the download.
#include <gtest/gtest.h>

#include "production_rig.h"

using namespace production_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// An application on the line that notes what it received and in which state the window was.
struct Listener : Test_Line::Peer {
    Rig& r;
    explicit Listener(Rig& rig) : r(rig) {}
    void on_bytes(Test_Line&, std::span<const std::uint8_t> bytes, const Line_Settings& s) override {
        got.insert(got.end(), bytes.begin(), bytes.end());
        settings = s;
        writes++;
        state_at_send = r.w.shell.UI_state();
    }
    Bytes got;
    Line_Settings settings;
    int writes = 0;
    int state_at_send = -1;
};

struct Command_Rig : Rig {
    Listener app{*this};
    std::vector<int> downloads;
    std::int64_t sent_at = -1, download_at = -1;
    int state_at_download = -1;
    Command_Rig() {
        line.attach(&app);
        w.production.comDownload_Click = [this](int index) {
            downloads.push_back(index);
            download_at = loop.now_ms();
            state_at_download = w.shell.UI_state();
        };
        open_program("p.bin", "\x01\x02");
        dialogs.shown.clear();
    }
    void send() { w.production.comSendUserCode_Click(); }
};

TEST(User_Command, default_text_at_the_default_settings_then_the_download) {
    Command_Rig r;
    r.ctl<ComboBox>("combCommPort").set_ListIndex(2);
    const std::int64_t start = r.loop.now_ms();
    r.send();
    EXPECT_EQ(r.app.got, (Bytes{0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x90,
                                0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(r.app.writes, 1);  // one write
    EXPECT_EQ(r.app.settings, (Line_Settings{38400, 'n', 8, Stop_Bits::one}));
    EXPECT_EQ(r.port.Settings(), "38400,N,8,1");
    EXPECT_EQ(r.line.comm_port(), 3);
    EXPECT_EQ(r.app.state_at_send, 1);  // busy while sending
    EXPECT_EQ(r.downloads, std::vector<int>{0});
    EXPECT_GE(r.download_at - start, 20);
    EXPECT_EQ(r.state_at_download, 0);  // the download takes the busy state itself
    EXPECT_TRUE(r.port.PortOpen());
    EXPECT_TRUE(r.dialogs.shown.empty());
}

TEST(User_Command, default_port_settings_of_the_user_command_and_the_ISP_DEMO_groups) {
    Rig r;
    EXPECT_EQ(r.ctl<ComboBox>("cobUserCodeBaud").Text(), "38400");
    EXPECT_EQ(r.ctl<ComboBox>("cobUserCodeParity").Text(), "None");
    EXPECT_EQ(r.ctl<ComboBox>("cobUserCodeDataBits").Text(), "8");
    EXPECT_EQ(r.ctl<ComboBox>("cobUserCodeStopBits").Text(), "1");
    for (const char* group : {"DownLoad", "UserCode"}) {
        const std::string g = std::string("cob_DEMO_") + group + "_";
        EXPECT_EQ(r.ctl<ComboBox>((g + "Baud").c_str()).Text(), "38400");
        EXPECT_EQ(r.ctl<ComboBox>((g + "Parity").c_str()).Text(), "Even");
        EXPECT_EQ(r.ctl<ComboBox>((g + "DataBits").c_str()).Text(), "8");
        EXPECT_EQ(r.ctl<ComboBox>((g + "StopBits").c_str()).Text(), "1");
    }
}

TEST(User_Command, settings_from_the_combos_and_the_locked_state) {
    Command_Rig r;
    r.ctl<ComboBox>("cobUserCodeBaud").set_ListIndex(8);      // 9600
    r.ctl<ComboBox>("cobUserCodeParity").set_ListIndex(0);    // Even
    r.ctl<ComboBox>("cobUserCodeDataBits").set_ListIndex(1);  // 7
    r.ctl<ComboBox>("cobUserCodeStopBits").set_ListIndex(2);  // 2
    r.ctl<TextBox>("txtUserCode").set_Text("12,34");
    r.w.shell.set_UI_state(2);
    r.send();
    EXPECT_EQ(r.port.Settings(), "9600,E,7,2");
    EXPECT_EQ(r.app.settings, (Line_Settings{9600, 'e', 7, Stop_Bits::two}));
    EXPECT_EQ(r.app.got, (Bytes{0x12, 0x04}));
    EXPECT_EQ(r.app.state_at_send, 3);
    EXPECT_EQ(r.state_at_download, 2);
}

TEST(User_Command, empty_text_sends_nothing_and_still_downloads) {
    Command_Rig r;
    r.ctl<TextBox>("txtUserCode").set_Text("");
    r.send();
    EXPECT_EQ(r.app.writes, 0);
    EXPECT_EQ(r.downloads, std::vector<int>{0});
}

TEST(User_Command, refusals_end_before_the_download) {
    {
        Command_Rig r;
        r.w.images.AP_file_loaded = false;
        r.dialogs.shown.clear();
        r.send();
        EXPECT_EQ(r.boxes_shown(), std::vector<std::string>{"Please open file./请打开文件。"});
        EXPECT_EQ(r.app.writes, 0);
        EXPECT_TRUE(r.downloads.empty());
    }
    {
        // no port chosen: the port control refuses the number
        Command_Rig r;
        r.ctl<ComboBox>("combCommPort").set_ListIndex(-1);
        r.send();
        ASSERT_EQ(r.dialogs.shown.size(), 1u);
        EXPECT_EQ(r.dialogs.shown[0].title, "  调试用串口     ");
        EXPECT_EQ(r.dialogs.shown[0].icon, Icon::exclamation);
        EXPECT_FALSE(r.port.PortOpen());
        EXPECT_TRUE(r.downloads.empty());
        EXPECT_EQ(r.w.shell.UI_state(), 0);
    }
    {
        // the port cannot be opened: three beeps, the three lines and the device's reason
        Command_Rig r;
        r.line.refuse_open = Port_Error{comm_error::hardware_unavailable, "in use"};
        r.ctl<TextBox>("textMsg").set_Text("old");
        r.send();
        EXPECT_EQ(r.beeper.count, 3);
        EXPECT_EQ(r.ctl<TextBox>("textMsg").Text(),
                  "\r\nOpen COM port failure! / 打开串口失败!"
                  "\r\nThe COM port opened by another Program or no the COM port."
                  "\r\nChinese:串口已被其它程序打开或该串口不存在。"
                  "\r\nCOM1: in use");
        EXPECT_TRUE(r.downloads.empty());
        EXPECT_EQ(r.w.shell.UI_state(), 0);
    }
}

// A port whose output never drains (a stalled adapter).
struct Stuck_Backend : Serial_Backend {
    bool open_ = false;
    Port_Result open(int, const Line_Settings&) override {
        open_ = true;
        return std::nullopt;
    }
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    Port_Result write(std::span<const std::uint8_t>) override { return std::nullopt; }
    std::vector<std::uint8_t> read(std::size_t) override { return {}; }
    std::size_t bytes_waiting() const override { return 0; }
    std::size_t bytes_to_send() const override { return 5; }
    void discard_input() override {}
    void discard_output() override {}
};

TEST(User_Command, a_port_that_never_drains_ends_the_command_in_bounded_time) {
    sim::Window_Rig<Stuck_Backend> r;
    auto& w = r.w;
    auto& loop = r.loop;
    w.load();
    bool downloaded = false;
    w.production.comDownload_Click = [&](int) { downloaded = true; };
    w.images.AP_file_loaded = true;
    const std::int64_t start = loop.now_ms();
    w.production.comSendUserCode_Click();
    EXPECT_FALSE(downloaded);
    EXPECT_LT(loop.now_ms() - start, 2000);  // one bound: 16 bytes at 38400 and a second
    EXPECT_EQ(r.beeper.count, 3);
    EXPECT_NE(w.form.get<TextBox>("textMsg").Text().find("Open COM port failure! / 打开串口失败!"),
              std::string::npos);
    EXPECT_EQ(w.shell.UI_state(), 0);
}

}  // namespace
