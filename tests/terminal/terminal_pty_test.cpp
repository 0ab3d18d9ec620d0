// The terminal end to end: the whole window in real time, the real QSerialPort on a pseudo-terminal
// and the test on its master side. Every wait is bounded; nothing is asserted about durations.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sim/pty_window_rig.h"
#include "sim/sim_chip_lines.h"
#include "sim/sim_debug_monitor.h"
#include "sim/sim_download.h"
#include "sim/sim_paced_peer.h"

using namespace platform;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Terminal_Pty : ::testing::Test, sim::Pty_Window_Rig {
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << pty.error();
        start_window();
    }
    void TearDown() override {
        w.reset();
        port.reset();
    }
    terminal::Debug_Terminal& t() { return w->terminal; }
};

TEST_F(Terminal_Pty, open_send_receive_and_answer_a_monitor_frame) {
    t().imgNotOpen_Click(0);
    ASSERT_EQ(w->form.get<Control>("comOpenCOM", 0).Caption(), "关闭串口") << dialogs.shown.size();
    auto tio = pty.slave_termios();
    ASSERT_TRUE(tio);
    EXPECT_EQ(cfgetospeed(&*tio), B115200);

    t().send_debug_string("AB\r\n", false);
    EXPECT_EQ(pty.read_master(4, 2000), (Bytes{0x41, 0x42, 0x0D, 0x0A}));
    t().send_debug_string("12 34 AB CD FF", true);
    EXPECT_EQ(pty.read_master(5, 2000), (Bytes{0x12, 0x34, 0xAB, 0xCD, 0xFF}));
    EXPECT_EQ(t().debug_send_total, 9);

    Bytes line = {'h', 'i', ' '};
    sim::Debug_Registers regs;
    regs.ACC = 0x15;
    Bytes f = sim::on_line(sim::debug_frame(0, 0xE0, Bytes{0x15}, regs));
    line.insert(line.end(), f.begin(), f.end());
    ASSERT_TRUE(pty.write_master(line));
    auto& count = w->form.get<Label>("labReceiveCount");
    std::string expect = "接收计数:" + std::to_string(line.size());
    EXPECT_TRUE(wait_for([&] { return count.Caption() == expect; })) << count.Caption();
    EXPECT_EQ(pty.read_master(4, 2000), (Bytes{0xFE, 0xAA, 0x50, 0xFA}));
    EXPECT_EQ(w->form.get<ListBox>("lst_debug1").List(0), "E0H  ACC         15H   21");
    EXPECT_EQ(w->form.get<TextBox>("texReceive").Text().substr(0, 9), "68 69 20 ");
}

TEST_F(Terminal_Pty, an_echo_at_the_line_rate_comes_back_whole) {
    w->form.get<OptionButton>("optReceiveHex", 0).set_Value(true);
    t().imgNotOpen_Click(0);
    sim::Paced_Peer echo(pty.master_fd(), 115200, true);
    echo.start();
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " 中文\r\n";
    t().send_debug_string(text, false);
    auto& area = w->form.get<TextBox>("texReceive");
    EXPECT_TRUE(wait_for([&] { return area.Text() == text; })) << area.Text().size();
    echo.stop();
    EXPECT_EQ(t().receiver.debug_receive_total, static_cast<std::int32_t>(echo.sent()));
}

TEST_F(Terminal_Pty, soft_ICE_end_to_end_against_the_simulated_chip) {
    auto dir = std::filesystem::temp_directory_path() / ("soft_ice_pty_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Bytes common(384), model(4096);
    for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<std::uint8_t>(i * 5 + 1);
    for (std::size_t i = 0; i < common.size(); ++i) common[i] = static_cast<std::uint8_t>(i * 3 + 2);
    std::ofstream(dir / "VRK2000.rom", std::ios::binary)
        .write(reinterpret_cast<const char*>(common.data()), static_cast<std::streamsize>(common.size()));
    std::ofstream(dir / "VRK58_2003.ROM", std::ios::binary)
        .write(reinterpret_cast<const char*>(model.data()), static_cast<std::streamsize>(model.size()));
    t().ROM_folder = dir.string();
    w->form.get<Control>("txtDevice").set_Caption("VRK36C58RD");
    w->catalogue.apply_selected_MCU();
    w->form.get<ComboBox>("cobBaudMin").set_Text("9600");

    sim::Download_Chip chip;
    chip.model.letter = 'A';
    chip.model.version = 0x36;
    chip.model.ID_1 = 0xFF;
    chip.model.handshake_length = 25;
    chip.AP_end = 0x7FFF;
    sim::Pty_Chip runner(pty, chip);
    runner.start();

    // declined: nothing reaches the chip
    dialogs.answers = {Answer::yes, Answer::no};
    t().comDownSoft_ICE_Click();
    EXPECT_EQ(dialogs.shown.size(), 2u);

    dialogs.shown.clear();
    dialogs.answers = {Answer::yes, Answer::yes};
    // A safety net only: a run that hangs ends with a stop.
    auto h = loop.schedule_at(loop.now_ms() + 60'000, [this] { w->download.comStop_Download_Click(); });
    t().comDownSoft_ICE_Click();
    loop.cancel(h);
    runner.stop();
    std::filesystem::remove_all(dir);

    ASSERT_EQ(dialogs.shown.size(), 3u) << w->form.get<TextBox>("textMsg").Text();
    EXPECT_EQ(dialogs.shown[2].text, "Download Soft_ICE is succeed.\r\nChinese:下载 Soft_ICE 成功。");
    Bytes image = terminal::soft_ICE_image(common, model, false, 0x12001);
    EXPECT_TRUE(std::equal(image.begin() + 0x2000, image.begin() + 0x3400, chip.flash.begin() + 0x2000));
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x280, chip.flash.begin()));
    EXPECT_EQ(chip.erases, 1);
    EXPECT_FALSE(w->images.AP_file_loaded);
}

}  // namespace
