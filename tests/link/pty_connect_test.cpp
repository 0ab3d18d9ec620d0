// The connect step end to end: the tool's real QSerialPort on the slave side of a pseudo-terminal,
// the simulated boot loader on the master side in a thread of its own, real time. Every run is
// bounded by a stop far beyond its need; nothing is asserted about how long anything took.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/device_catalogue.h"
#include "link/serial_link.h"
#include "link_fixture.h"
#include "options/option_config.h"
#include "sim/pty_pair.h"
#include "sim/sim_chip_lines.h"

namespace {

struct Pty_Connect : ::testing::Test, link_testing::Link_Parts<platform::Real_Event_Loop> {
    sim::Pty_Pair pair;
    std::unique_ptr<platform::Serial_Port> port;
    std::unique_ptr<serial::Serial_Link> link;
    sim::Sim_Boot_Loader chip;
    std::unique_ptr<sim::Pty_Chip> runner;
    int stops = 0;

    void SetUp() override {
        ASSERT_TRUE(pair.ok()) << pair.error();
        store.save(shell::app_title, "Ports", "COM1", pair.slave_path());
        port = std::make_unique<platform::Serial_Port>(store, shell::app_title);
        link = std::make_unique<serial::Serial_Link>(form, sys, shell, catalogue, options, *port);
        wire_link(*link, [this] {
            ++stops;
            link_testing::stop_link(*link);
        });
        runner = std::make_unique<sim::Pty_Chip>(pair, chip);
    }
    void TearDown() override {
        if (runner) runner->stop();
    }
    void connect() {
        runner->start();
        // A safety net only: a connect that hangs ends with a stop instead of hanging the run.
        auto h = loop.schedule_at(loop.now_ms() + 30'000, [this] {
            if (!link->stop_flag) link->stop_download();
        });
        link->connect_MCU(0);
        loop.cancel(h);
        runner->stop();
    }
};

TEST_F(Pty_Connect, DownloadModeFrom2400To115200) {
    select("VRK36C516RD", "115200", "2400");
    chip.model.letter = 'A';
    chip.model.handshake_length = 25;
    connect();
    EXPECT_TRUE(link->MCU_connected);
    EXPECT_EQ(shell.lines, link_testing::family0_connect_lines);
    EXPECT_EQ(chip.rate_changes, (std::vector<long>{2400, 115200, 2400, 115200}));
    // The chip saw the host's port at 115200 at the end, through termios2.
    EXPECT_EQ(sim::pty_output_baud(pair.master_fd()), 115200);
    EXPECT_EQ(stops, 0);
}

TEST_F(Pty_Connect, CustomRateReadThroughTermios2) {
    // 14400 has no B constant: the host's port opens it through BOTHER.
    select("VRK36C516RD", "14400", "9600");
    chip.model.letter = 'A';
    chip.model.handshake_length = 25;
    chip.model.clock_hz = 11'059'200;
    connect();
    EXPECT_TRUE(link->MCU_connected);
    EXPECT_EQ(chip.rate_changes, (std::vector<long>{9600, 14400, 9600, 14400}));
    EXPECT_EQ(sim::pty_output_baud(pair.master_fd()), 14400);
}

TEST_F(Pty_Connect, MaximumEqualsMinimum) {
    select("VRK36C516RD", "2400", "2400");
    chip.model.letter = 'A';
    chip.model.handshake_length = 25;
    connect();
    EXPECT_TRUE(link->MCU_connected);
    EXPECT_EQ(chip.rate_changes, (std::vector<long>{2400}));
    EXPECT_EQ(port->Settings(), "2400,n,8,1");
    EXPECT_EQ(shell.lines.back(), "Now baud is: / 当前波特率为: 2400 bps.");
}

TEST_F(Pty_Connect, WrongModel) {
    select("VRK47C1061", "115200", "2400");
    chip.model.family = 3;
    chip.model.letter = 'D';
    chip.model.ID_1 = 0xF2;
    chip.model.ID_2 = 0x02;
    chip.model.handshake_length = 33;
    connect();
    EXPECT_FALSE(link->MCU_connected);
    EXPECT_EQ(shell.lines.back(), "MCU Type is wrong. / MCU 型号错, 请重选");
    EXPECT_FALSE(AP_file_loaded);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(port->PortOpen());
}

TEST_F(Pty_Connect, HangUpInTheMiddle) {
    select("VRK36C516RD", "115200", "2400");
    chip.model.letter = 'A';
    chip.model.handshake_length = 25;
    chip.faults.hang_up_at_reply = 2;
    connect();
    EXPECT_FALSE(link->MCU_connected);
    ASSERT_GE(shell.lines.size(), 4u);
    EXPECT_EQ(shell.lines[shell.lines.size() - 4], "Open COM port failure! / 打开串口失败!");
    EXPECT_EQ(shell.lines[shell.lines.size() - 2], "Chinese:串口已被其它程序打开或该串口不存在。");
    // The reopen after the test's wait found the pty gone: the device and the system's reason.
    const std::string& why = shell.lines.back();
    EXPECT_EQ(why.rfind("COM1 (/dev/", 0), 0u) << why;
    EXPECT_NE(why.find("): No such file or directory"), std::string::npos) << why;
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(port->PortOpen());
}

}  // namespace
