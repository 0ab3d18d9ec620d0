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

struct Pty_Connect : ::testing::Test {
    sim::Pty_Pair pair;
    platform::Real_Event_Loop loop;
    sim::Memory_Store store;
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};
    platform::Form form{loop, "test"};
    sim::Fake_Shell shell{link_testing::built(form), store};
    catalogue::Device_Catalogue catalogue{form, sys, shell};
    options::Option_Config options{form, sys, shell, catalogue};
    std::unique_ptr<platform::Serial_Port> port;
    std::unique_ptr<serial::Serial_Link> link;
    sim::Sim_Boot_Loader chip;
    std::unique_ptr<sim::Pty_Chip> runner;
    int stops = 0;
    bool AP_file_loaded = true;

    void SetUp() override {
        ASSERT_TRUE(pair.ok()) << pair.error();
        store.save(shell::app_title, "Ports", "COM1", pair.slave_path());
        port = std::make_unique<platform::Serial_Port>(store, shell::app_title);
        link = std::make_unique<serial::Serial_Link>(form, sys, shell, catalogue, options, *port);
        catalogue.setMCU_AP_ISP_range();
        options.fill_option_tables();
        link->wire_events();
        link->stop_download = [this] {
            ++stops;
            link->Timer9.set_Timer_Enabled(false);
            link->stop_flag = true;
            link->MCU_connected = false;
            link->empty_buffers();
            bool still_open = false;
            link->close_COM_port_retry(still_open);
        };
        link->clear_AP_file_loaded = [this] { AP_file_loaded = false; };
        form.get<platform::ComboBox>("combCommPort").set_ListIndex(0);
        runner = std::make_unique<sim::Pty_Chip>(pair, chip);
    }
    void TearDown() override {
        if (runner) runner->stop();
    }
    void select(const std::string& model, const std::string& max_baud, const std::string& min_baud) {
        form.get<platform::TextBox>("txtDevice").set_Text(model);
        catalogue.apply_selected_MCU();
        options.layout_option_panel();
        form.get<platform::ComboBox>("cobBaudMax").set_Text(max_baud);
        form.get<platform::ComboBox>("cobBaudMin").set_Text(min_baud);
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
    EXPECT_EQ(shell.lines, (std::vector<std::string>{
                               "We are trying to connect to your MCU ... ",
                               "Chinese:正在尝试与 MCU/单片机 握手连接 ... ",
                               "MCU Firmware Version: 3.6A",
                               "Chinese:MCU 固件版本号: 3.6A",
                               "Double speed: No",
                               "We are trying to program ...",
                               "Chinese:正在进入正式编程阶段 ...",
                               "Internal clock:11.059743MHz./内部时钟频率:11.059743M.",
                               "External clock:11.059743MHz./外部时钟频率:11.059743M.",
                               "Now baud is: / 当前波特率为: 115200 bps.",
                           }));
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
    ASSERT_GE(shell.lines.size(), 3u);
    EXPECT_EQ(shell.lines[shell.lines.size() - 3], "Open COM port failure! / 打开串口失败!");
    EXPECT_EQ(shell.lines.back(), "Chinese:串口已被其它程序打开或该串口不存在。");
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(port->PortOpen());
}

}  // namespace
