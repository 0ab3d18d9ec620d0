// The port operations, the waits, the senders and the receive event's dispatch; the chip
// information display on the message area and the option-check labels.
#include <gtest/gtest.h>

#include "link_fixture.h"

namespace {

using link_testing::Link_Fixture;
using Bytes = std::vector<std::uint8_t>;

TEST(Waits, DelayZeroAndReplyAlreadyThere) {
    Link_Fixture f;
    f.link.delay_ms(0);
    EXPECT_EQ(f.link.Timer6.Interval(), 200);
    EXPECT_FALSE(f.link.Timer6.Timer_Enabled());
    f.link.delay_ms(30);
    EXPECT_EQ(f.loop.now_ms(), 30);
    f.link.reply_ok = true;
    EXPECT_TRUE(f.link.wait_reply(f.link.Timer7, 900));
    EXPECT_EQ(f.loop.now_ms(), 30);
    f.link.reply_ok = false;
    EXPECT_FALSE(f.link.wait_reply(f.link.Timer7, 900));
    EXPECT_EQ(f.loop.now_ms(), 930);
}

TEST(Waits, RearmingRestartsTheFullInterval) {
    Link_Fixture f;
    serial::Serial_Link::arm(f.link.Timer7, 200);
    f.loop.advance(150);
    serial::Serial_Link::arm(f.link.Timer7, 200);
    f.loop.advance(150);
    EXPECT_TRUE(f.link.Timer7.Timer_Enabled());
    f.loop.advance(60);
    EXPECT_FALSE(f.link.Timer7.Timer_Enabled());
}

TEST(Port, ClearReceiveOnAClosedPort) {
    Link_Fixture f;
    f.link.min_baud = "9600";
    f.form.get<platform::ComboBox>("cobBaudMax").set_Text("9600");
    f.link.header_B9_seen = true;
    f.link.header_46_seen = true;
    f.link.receive_count = 7;
    f.link.clear_receive();
    EXPECT_TRUE(f.port.PortOpen());
    EXPECT_TRUE(f.link.header_B9_seen);
    EXPECT_FALSE(f.link.header_46_seen);
    EXPECT_EQ(f.link.receive_count, 0);
    f.port.set_PortOpen(false);
    f.form.get<platform::ComboBox>("cobBaudMax").set_Text("115200");
    f.link.clear_receive();
    EXPECT_FALSE(f.port.PortOpen());
    EXPECT_EQ(f.line.open_count(), 2);
    // After a stop nothing opens the port.
    f.link.stop_flag = true;
    f.link.clear_receive();
    EXPECT_EQ(f.line.open_count(), 2);
}

TEST(Port, CloseRetryOnAPortThatWillNotClose) {
    Link_Fixture f;
    f.port.set_PortOpen(true);
    int tries = 0;
    f.link.close_port = [&] { ++tries; };
    bool still_open = false;
    f.link.close_COM_port_retry(still_open);
    EXPECT_TRUE(still_open);
    EXPECT_EQ(tries, 3);
    EXPECT_GT(f.form.get<platform::Control>("imgNotOpen_sys").z_stamp(),
              f.form.get<platform::Control>("imgOpen_sys").z_stamp());
}

TEST(Senders, FramesOnTheLine) {
    Link_Fixture f;
    f.select("VRK36C52RC");
    f.port.set_PortOpen(true);
    f.link.send_command_frame(0x80, 200, 0);
    EXPECT_EQ(f.line.written(),
              (Bytes{0x46, 0xB9, 0x6A, 0x00, 0x0A, 0x80, 0x02, 0x00, 0x36, 0x01, 0x2D, 0x16}));
    EXPECT_TRUE(f.link.Timer1.Timer_Enabled());
    f.loop.advance(200);
    EXPECT_TRUE(f.link.reply_timeout_1);

    f.line.clear_written();
    f.port.set_PortOpen(false);
    int result = 5;
    f.link.send_prefixed_command(0x50, result);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(f.line.written().empty());
    f.link.send_prefixed_command(0x82, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(f.line.written(),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0x46, 0xB9, 0x6A, 0x00, 0x06, 0x82, 0xF2, 0x16}));

    f.line.clear_written();
    const auto t0 = f.loop.now_ms();
    f.link.send_DEMO_command(0xB0);
    EXPECT_EQ(f.loop.now_ms() - t0, 20);
    EXPECT_EQ(f.line.written(), (Bytes{0x5A, 0xA5, 0x00, 0x08, 0xB0, 0x01, 0xB7, 0x16}));
}

TEST(Receive, DispatchByMode) {
    Link_Fixture f;
    f.port.set_PortOpen(true);
    f.link.ISP_receive_mode = true;
    std::vector<Bytes> to_terminal;
    f.link.debug_receive = [&](std::span<const std::uint8_t> b) {
        to_terminal.emplace_back(b.begin(), b.end());
    };
    const Bytes boot = {0x46, 0xB9, 0x68, 0x00, 0x06, 0x00, 0x6E, 0x16};
    f.line.send_to_port(boot);
    f.loop.advance(20);
    EXPECT_TRUE(f.link.reply_ok);
    int count = 0;
    Bytes frame;
    f.link.get_receive_frame(count, frame);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(frame.size(), 2101u);
    EXPECT_EQ(frame[0], 0x68);

    f.link.reset_receiver();
    f.link.DEMO_receive_mode = true;
    f.line.send_to_port(Bytes{0x5A, 0xA5, 0x00, 0x08, 0xB0, 0x01, 0xB7, 0x16});
    f.loop.advance(20);
    EXPECT_TRUE(f.link.DEMO_reply_ok);
    EXPECT_TRUE(to_terminal.empty());

    f.link.DEMO_receive_mode = false;
    f.link.debug_receive_mode = true;
    f.line.send_to_port(Bytes{0xA5, 0x5A, 0xAA});
    f.loop.advance(20);
    Bytes all;
    for (auto& b : to_terminal) all.insert(all.end(), b.begin(), b.end());
    EXPECT_EQ(all, (Bytes{0xA5, 0x5A, 0xAA}));
}

struct Label_View {
    std::string caption;
    double top;
    bool visible;
};
Label_View lab(Link_Fixture& f, int i) {
    auto& l = f.form.get<platform::Label>("LabLock", i);
    return {l.Caption(), l.Top(), l.Visible()};
}

TEST(Display, LabelsForLetterA) {
    Link_Fixture f;
    f.select("VRK36C516RD");
    f.link.chip_info.firmware_letter = "A";
    f.link.chip_info.firmware_version = "3.6";
    f.link.chip_info.name = "VRK36C516RD";
    f.link.show_MCU_info(0x08);
    f.link.show_option_labels(0x08);
    EXPECT_TRUE(f.link.chip_info.double_speed);
    EXPECT_TRUE(f.has_line("Double speed: Yes"));
    EXPECT_TRUE(f.has_line("MCU Type is: VRK36C516RD"));
    EXPECT_EQ(lab(f, 1).caption, "MCU Type is:                      VRK36C516RD");
    EXPECT_EQ(lab(f, 1).top, 800);
    EXPECT_EQ(lab(f, 2).caption, "MCU Firmware Version / MCU 固件版本号: 3.6A");
    EXPECT_EQ(lab(f, 2).top, 1030);
    EXPECT_EQ(lab(f, 3).caption, "Double speed (6 clock) / 双倍速:       Yes");
    EXPECT_EQ(lab(f, 3).top, 1500);
    EXPECT_EQ(f.form.get<platform::Label>("LabLock", 0).Left(), 800);
    f.link.show_option_labels(0xF7);
    EXPECT_EQ(lab(f, 3).caption, "Double speed (6 clock) / 双倍速:       No");
}

TEST(Display, LabelsForLetterBWithoutNameAndForG) {
    Link_Fixture f;
    f.select("VRK36LE516AD");
    f.link.chip_info.firmware_letter = "B";
    f.link.chip_info.firmware_version = "2.1";
    f.link.show_MCU_info(0);
    f.link.show_option_labels(0);
    EXPECT_TRUE(f.has_line("Double speed: Unknown"));
    EXPECT_FALSE(lab(f, 1).visible);
    // Placed below wherever LabLock(1) was last: its design place.
    EXPECT_EQ(lab(f, 2).top, 540 + 230);
    EXPECT_EQ(lab(f, 3).caption, "Double speed (6 clock) / 双倍速:     Unknown");

    f.link.chip_info.firmware_letter = "G";
    f.link.show_option_labels(0);
    for (int i = 1; i <= 12; ++i) EXPECT_FALSE(lab(f, i).visible) << i;
    EXPECT_TRUE(lab(f, 0).visible);
    EXPECT_TRUE(lab(f, 15).visible);
}

TEST(Display, ClockLines) {
    struct Row {
        const char* letter;
        float clock;
        bool double_speed;
        const char* state0;
        std::vector<std::string> lines;
    } rows[] = {
        {"B", 11'059'200, false, "", {"Internal clock:11.0592MHz./内部时钟频率:11.0592M."}},
        {"D", 12'000'000, false, "", {"Clock:12MHz./时钟频率:12M."}},
        {"C",
         22'118'400,
         false,
         "1",
         {"Internal clock:22.1184MHz./内部时钟频率:22.1184M.",
          "External clock:11.0592MHz./外部时钟频率:11.0592M."}},
        {"C",
         12'000'000,
         false,
         "0",
         {"Internal clock:12MHz./内部时钟频率:12M.", "External clock:12MHz./外部时钟频率:12M."}},
        {"A",
         12'000'000,
         true,
         "",
         {"Internal clock:12MHz./内部时钟频率:12M.", "External clock:6MHz./外部时钟频率:6M."}},
        {"",
         12'000'000,
         false,
         "",
         {"Internal clock:12MHz./内部时钟频率:12M.", "External clock:12MHz./外部时钟频率:12M."}},
    };
    for (const auto& r : rows) {
        Link_Fixture f;
        f.link.chip_info.firmware_letter = r.letter;
        f.link.chip_info.double_speed = r.double_speed;
        f.link.MCU_clock = r.clock;
        f.options.chip_option_states[0] = r.state0;
        f.link.show_MCU_clock();
        EXPECT_EQ(f.lines(), r.lines) << r.letter;
    }
}

TEST(Display, VersionParamClearsTheHeaderHunt) {
    Link_Fixture f;
    f.link.wait_frame_header = true;
    f.link.chip_info.flags_bit7 = true;
    f.link.header_46_seen = f.link.header_B9_seen = true;
    f.link.chip_info.firmware_version = "3.6";
    f.link.get_version_param();
    EXPECT_FALSE(f.link.wait_frame_header);
    EXPECT_FALSE(f.link.chip_info.flags_bit7);
    EXPECT_FALSE(f.link.header_46_seen || f.link.header_B9_seen);
    // Outside the table nothing but the header flags changes.
    f.link.wait_frame_header = true;
    f.link.chip_info.firmware_version = "4.0";
    f.link.get_version_param();
    EXPECT_TRUE(f.link.wait_frame_header);
}

}  // namespace
