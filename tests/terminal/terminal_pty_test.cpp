// The terminal end to end: the whole window in real time, the real QSerialPort on a pseudo-terminal
// and the test on its master side. Every wait is bounded; nothing is asserted about durations.
#include <gtest/gtest.h>
#include <termios.h>

#include "app/main_window.h"
#include "sim/pty_pair.h"
#include "sim/sim_debug_monitor.h"
#include "sim/temp_store.h"

using namespace platform;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Terminal_Pty : ::testing::Test {
    sim::Pty_Pair pty;
    sim::Temp_Store store;
    Real_Event_Loop loop;
    Scripted_Dialogs dialogs;
    Counting_Beeper beeper;
    System sys{loop, store, dialogs, beeper};
    std::unique_ptr<Serial_Port> port;
    std::unique_ptr<app::Main_Window> w;

    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << pty.error();
        store.save(shell::app_title, "Ports", "COM1", pty.slave_path());
        port = std::make_unique<Serial_Port>(store, shell::app_title);
        w = std::make_unique<app::Main_Window>(sys, *port);
        w->load();
    }
    void TearDown() override {
        w.reset();
        port.reset();
    }
    // Runs the loop until done() or 5 s.
    bool wait_for(const std::function<bool()>& done) {
        bool late = false;
        auto h = loop.schedule_at(loop.now_ms() + 5000, [&] { late = true; });
        loop.wait_until([&] { return done() || late; });
        loop.cancel(h);
        return done();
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

}  // namespace
