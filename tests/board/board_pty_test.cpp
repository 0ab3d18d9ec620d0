// A board session end to end: the real QSerialPort on a pseudo-terminal, the simulated board on its
// master side, in real time. Nothing is asserted about how long anything took.
#include <gtest/gtest.h>

#include <memory>

#include "sim/pty_window_rig.h"
#include "sim/sim_board.h"

using namespace platform;

namespace {

// Joins the window's real port to the simulated board through a pseudo-terminal. SetUp picks the
// model and puts a program straight into the buffer, run_session plays one session, and the tests
// then compare the board's memory with the image the window built.
struct Board_Pty : ::testing::Test, sim::Pty_Window_Rig {
    sim::Sim_Board board;
    std::unique_ptr<sim::Sim_Board_Pty> runner;

    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << pty.error();
        start_window();
        ctl("Command3").user_click();
        ctl<TreeView>("TreeViewDevice").user_click_node("VRK36C58RD+");
        ctl<ComboBox>("combCommPort").set_ListIndex(0);
        ctl<TextBox>("txt_download_max").set_Text("1000");
        auto& b = w->images.AP_buffer;
        for (std::size_t i = 0; i < b.bytes.size(); ++i) b.bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
        b.used_start = 0;
        b.used_end = 0x1FFF;
        w->images.AP_file_loaded = true;
        board.version_byte = 0x17;
        board.erase_delay_ms = 20;
        runner = std::make_unique<sim::Sim_Board_Pty>(pty, board);
    }
    // SetUp can stop at its first check, before the runner exists, so the pointer may still be
    // null here.
    void TearDown() override {
        if (runner) runner->stop();
    }
    std::string text() { return ctl<TextBox>("textMsg").Text(); }
    // The board must be answering before the click, because the handler returns when the session
    // has ended.
    void run_session() {
        runner->start();
        w->board.comTJXZ_Click();
        runner->stop();
    }
};

TEST_F(Board_Pty, WholeSession) {
    run_session();
    EXPECT_NE(text().find("Connect OK. / 连接成功。"), std::string::npos) << text();
    EXPECT_NE(text().find("Version: 1.7"), std::string::npos);
    EXPECT_NE(text().find("Download OK. / 下载成功。"), std::string::npos) << text();
    // 0x4000 to 0xF7FF is 0xB800 bytes, and 0xB800 / 128 = 368.
    EXPECT_EQ(board.packets.size(), 368u);
    EXPECT_EQ(board.bad_frames, 0);
    for (std::int32_t a = 0x4000; a <= 0xF7FF; ++a) ASSERT_EQ(board.eeprom[a], w->board.board_image[a]) << a;
    EXPECT_FALSE(w->link.CRC_mode);
    EXPECT_FALSE(port->PortOpen());
}

TEST_F(Board_Pty, LostAcknowledgement) {
    // Returning false drops the reply. Packets go in blocks of four, so number 6 is the third
    // packet of the second block, and three packets are sent twice.
    board.tamper = [](sim::Sim_Board::Kind k, int i, std::vector<std::uint8_t>&) {
        return !(k == sim::Sim_Board::Kind::packet && i == 6);
    };
    run_session();
    EXPECT_NE(text().find("Download OK. / 下载成功。"), std::string::npos) << text();
    ASSERT_EQ(board.packets.size(), 368u + 3u);
    // The second block again from its start, marked as sent again.
    EXPECT_EQ(board.packets[7].address, 0x4200);
    EXPECT_TRUE(board.packets[7].resend);
    EXPECT_FALSE(board.packets[8].resend);
    for (std::int32_t a = 0x4000; a <= 0xF7FF; ++a) ASSERT_EQ(board.eeprom[a], w->board.board_image[a]) << a;
}

}  // namespace
