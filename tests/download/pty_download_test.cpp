// Downloads end to end: the whole window with the tool's real QSerialPort on the slave side of a
// pseudo-terminal, the simulated chip on the master side in a thread of its own, real time. Every run
// is bounded by a stop far beyond its need; nothing is asserted about how long anything took.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "chip_rig.h"
#include "sim/pty_window_rig.h"
#include "sim/sim_chip_lines.h"
#include "sim/sim_isp_demo.h"

using namespace download_test;
using platform::ComboBox;
using platform::TextBox;

namespace {

struct Pty_Rig : sim::Pty_Window_Rig, Download_Steps<Pty_Rig> {
    // close_rate: the slave's rate before the port opens. The port puts it back on every close, and
    // the chip samples the rate when it reads, so the last frame before a close (the end of session)
    // is heard only when this is the rate the session ended at.
    explicit Pty_Rig(const std::string& name, speed_t close_rate = B115200) : Download_Steps("pty_" + name) {
        if (int fd = ::open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY); fd >= 0) {
            termios t{};
            if (::tcgetattr(fd, &t) == 0) {
                cfsetispeed(&t, close_rate);
                cfsetospeed(&t, close_rate);
                ::tcsetattr(fd, TCSANOW, &t);
            }
            ::close(fd);
        }
        start_window();
        wait_ms(600);
        ctl<ComboBox>("combCommPort").set_ListIndex(0);
        ctl<ComboBox>("cobBaudMin").set_Text("9600");
        ctl<ComboBox>("comDalay_ReDownLoad").set_Text("1");
    }
    app::Main_Window& window() { return *w; }
    void settle(int ms) { wait_ms(ms); }
    // Presses the button; a run that has not ended after limit_ms is stopped (and fails its checks).
    void run(const char* name, int index = -1, int limit_ms = 60'000) {
        auto h = loop.schedule_at(loop.now_ms() + limit_ms, [this] {
            press("comStop_Download");
            press("com_Demo_Stop");
        });
        press(name, index);
        loop.cancel(h);
    }
    // The last bytes before a close get no answer, so the handler's return does not mean that the
    // peer's thread has read them: look (every 10 ms, yielding) until it has. The limit is a safety
    // net only; a peer that never sees them fails the test's own checks.
    void wait_for_peer(const std::function<bool()>& seen, int limit_ms = 30'000) {
        const std::int64_t limit = loop.now_ms() + limit_ms;
        bool done = false;
        std::function<void()> look = [&] {
            if (seen() || loop.now_ms() >= limit) {
                done = true;
                return;
            }
            loop.schedule_at(loop.now_ms() + 10, look);
        };
        look();
        loop.wait_until([&] { return done; });
    }
};

struct Pty_Chip_Rig : Pty_Rig {
    sim::Download_Chip chip;
    std::unique_ptr<sim::Pty_Chip> runner;

    Pty_Chip_Rig(const std::string& name, int family, speed_t close_rate = B115200)
        : Pty_Rig(name, close_rate) {
        const auto& s = family_setup(family);
        pick(s.model);
        play_family(chip, s);
        runner = std::make_unique<sim::Pty_Chip>(pty, chip);
        runner->start();
    }
    ~Pty_Chip_Rig() { runner->stop(); }
    // After a handler that ended the chip's session: its thread has taken the final 52.
    void wait_for_sessions_ended(int n) {
        wait_for_peer([&] {
            int ended = 0;
            runner->with_chip([&](sim::Sim_Boot_Loader&) { ended = chip.sessions_ended; });
            return ended >= n;
        });
    }
};

class Pty_Family : public ::testing::TestWithParam<int> {};

TEST_P(Pty_Family, download_programs_writes_options_and_counts) {
    const int family = GetParam();
    Pty_Chip_Rig r("family" + std::to_string(family), family);
    ASSERT_TRUE(r.pty.ok()) << r.pty.error();
    const Bytes image = pattern(family == 3 || family == 4 ? 900 : 3000, static_cast<std::uint8_t>(family));
    r.open_program(r.write_hex("a.hex", 0, image));
    ASSERT_TRUE(r.w->images.AP_file_loaded);
    r.run("comDownload", 0);
    r.wait_for_sessions_ended(1);
    r.runner->stop();

    EXPECT_TRUE(std::equal(image.begin(), image.end(), r.chip.flash.begin())) << r.messages();
    EXPECT_TRUE(r.has_line("We are trying to connect to your MCU ... "));
    EXPECT_TRUE(r.has_line_starting("Programming.../ 正在下载... ( Begin: "));
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    EXPECT_TRUE(r.has_line("Verify  OK / 校验 OK "));
    EXPECT_TRUE(r.has_line("Have already encrypt. / 已加密"));
    EXPECT_EQ(r.ctl<TextBox>("txtWrite_OK_Count").Text(), "1");
    EXPECT_EQ(r.store.get(shell::app_title, "Settings", "Write_OK_Count", ""), "1");
    EXPECT_EQ(r.chip.sessions_ended, 1);
    const auto& opt = r.w->options.option_bytes[0];
    switch (family) {
        case 0:
            EXPECT_EQ(r.chip.option_bytes[0],
                      0x40 | (r.ctl<platform::OptionButton>("Option0", 0).Value() ? 8 : 0));
            EXPECT_TRUE(r.has_line_starting(" (End: ") ||
                        r.has_line_starting("Lock Chip, set 6 Clock OK/双倍速成功 (End: "));
            break;
        case 1:
            EXPECT_EQ(r.chip.option_writes, 0);
            break;
        case 2:
            EXPECT_EQ(r.chip.option_bytes[1], opt[1]);
            EXPECT_TRUE(r.has_line("Config option OK. / 设置选项成功。"));
            break;
        default:
            for (int k : download::compared_options(family))
                EXPECT_EQ(r.chip.option_bytes[static_cast<std::size_t>(k)], opt[static_cast<std::size_t>(k)])
                    << k;
            EXPECT_TRUE(r.has_line("Config option OK. / 设置选项成功。"));
            break;
    }
    EXPECT_EQ(r.w->shell.UI_state(), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, Pty_Family, ::testing::Values(0, 1, 2, 3, 4, 6));

TEST(Pty_Download, repeat_programs_two_chips_in_a_row) {
    Pty_Chip_Rig r("repeat", 2);
    r.chip.power_cycle_after_ms = 300;
    const Bytes image = pattern(1200, 4);
    r.open_program(r.write_hex("a.hex", 0, image));
    std::function<void()> poll = [&] {
        int ended = 0;
        r.runner->with_chip([&](sim::Sim_Boot_Loader&) { ended = r.chip.sessions_ended; });
        if (ended >= 2) {
            r.press("comStop_Download");
            return;
        }
        r.loop.schedule_at(r.loop.now_ms() + 20, poll);
    };
    r.loop.schedule_at(r.loop.now_ms() + 20, poll);
    r.run("comDownload", 1);
    r.runner->stop();
    EXPECT_EQ(r.chip.erases, 2);
    EXPECT_EQ(r.ctl<TextBox>("txtWrite_OK_Count").Text(), "2");
    // Each chip held the whole file when its session ended.
    ASSERT_EQ(r.chip.flash_at_session_end.size(), 2u);
    for (const auto& flash : r.chip.flash_at_session_end)
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    EXPECT_EQ(r.w->shell.UI_state(), 0);
}

TEST(Pty_Download, the_watcher_reloads_a_changed_file_when_idle) {
    Pty_Chip_Rig r("watcher", 1);
    const auto path = r.write_hex("w.hex", 0, pattern(600, 1));
    r.open_program(path);
    r.ctl<platform::CheckBox>("cekReloadFileWhileFileChange").set_Value(1);
    const std::int64_t limit = r.loop.now_ms() + 60'000;
    // A tick records the file first.
    r.loop.wait_until([&] { return r.w->download.watching(path.string()) || r.loop.now_ms() > limit; });
    const Bytes second = pattern(700, 2);
    std::ofstream(path, std::ios::binary) << hex_file_text(0, second);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    auto h = r.loop.schedule_at(limit, [&] { r.press("comStop_Download"); });
    bool done = false;
    std::function<void()> poll = [&] {
        int ended = 0;
        r.runner->with_chip([&](sim::Sim_Boot_Loader&) { ended = r.chip.sessions_ended; });
        if (ended >= 1 && r.w->shell.UI_state() == 0) {
            done = true;
            return;
        }
        r.loop.schedule_at(r.loop.now_ms() + 50, poll);
    };
    r.loop.schedule_at(r.loop.now_ms() + 50, poll);
    r.loop.wait_until([&] { return done || r.loop.now_ms() > limit; });
    r.loop.cancel(h);
    r.runner->stop();
    EXPECT_TRUE(std::equal(second.begin(), second.end(), r.chip.flash.begin()));
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
}

TEST(Pty_Download, read_options_shows_the_chips_options) {
    Pty_Chip_Rig r("read", 6, B9600);  // read mode stays at the handshake's rate
    r.chip.model.options = {0x03, 0x12, 0x34, 0x56, 0x78, 0x9A};
    r.run("comReadChipLock");
    r.wait_for_sessions_ended(1);
    r.runner->stop();
    EXPECT_TRUE(r.has_line("Read Chip Lock OK. / 读选项成功.")) << r.messages();
    const auto& chip = r.w->link.chip_info.chip_option_bytes;
    EXPECT_EQ(chip[0], 0x03);
    EXPECT_EQ(chip[11], 0x9A);
    EXPECT_EQ(r.chip.sessions_ended, 1);
}

struct Pty_Demo_Rig : Pty_Rig {
    sim::ISP_Demo_App app;
    std::unique_ptr<sim::Pty_Demo_App> runner;
    Bytes image = pattern(1500, 7);

    explicit Pty_Demo_Rig(const std::string& name) : Pty_Rig("demo_" + name, B57600) {
        pick("VRK36C58RD+");
        app.download_settings.baud = 57600;
        ctl<ComboBox>("cob_DEMO_DownLoad_Baud").set_Text("57600");
        open_program(write_hex("a.hex", 0, image));
        runner = std::make_unique<sim::Pty_Demo_App>(pty, app);
        runner->start();
    }
    ~Pty_Demo_Rig() { runner->stop(); }
    bool flash_holds_image() { return std::equal(image.begin(), image.end(), app.flash.begin()); }
};

TEST(Pty_Demo, single_download) {
    Pty_Demo_Rig r("single");
    r.run("com_Demo_DownLoad");
    // The two B1 go out without a reply.
    r.wait_for_peer([&] {
        int b1 = 0;
        r.runner->with_app([&](sim::ISP_Demo_App& a) { b1 = a.B1_count; });
        return b1 >= 2;
    });
    r.runner->stop();
    EXPECT_TRUE(r.flash_holds_image()) << r.messages();
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    EXPECT_TRUE(r.has_line_starting("Verify  OK / 校验 OK  ( Total: 00:0"));
    EXPECT_EQ(r.app.B1_count, 2);
}

TEST(Pty_Demo, a_wrong_model_fails) {
    Pty_Demo_Rig r("wrong");
    r.app.model_code = 0x4004;
    r.run("com_Demo_DownLoad");
    r.runner->stop();
    EXPECT_TRUE(r.has_line("MCU Type is wrong. / MCU 型号错, 请重选"));
    EXPECT_FALSE(r.w->images.AP_file_loaded);
    EXPECT_EQ(r.app.erase_count, 0);
}

TEST(Pty_Demo, repeat_then_stop_in_the_countdown) {
    Pty_Demo_Rig r("repeat");
    r.ctl<ComboBox>("comDalay_ReDownLoad").set_Text("3");
    int chips = 0;
    std::function<void()> poll = [&] {
        int b1 = 0;
        r.runner->with_app([&](sim::ISP_Demo_App& a) { b1 = a.B1_count; });
        if (b1 >= 2) {
            ++chips;
            if (chips == 2) {
                // In the second chip's countdown.
                r.loop.schedule_at(r.loop.now_ms() + 1200, [&] { r.press("com_Demo_Stop"); });
                return;
            }
            r.runner->with_app([&](sim::ISP_Demo_App& a) {
                std::fill(a.flash.begin(), a.flash.end(), 0xFF);
                a.power_cycle();
            });
        }
        r.loop.schedule_at(r.loop.now_ms() + 20, poll);
    };
    r.loop.schedule_at(r.loop.now_ms() + 20, poll);
    r.run("com_Demo_Re_DownLoad");
    r.runner->stop();
    EXPECT_EQ(chips, 2);
    EXPECT_EQ(r.app.erase_count, 2);
    EXPECT_TRUE(r.flash_holds_image());
    EXPECT_TRUE(r.has_line("Operation is stop. / 操作被停止."));
    EXPECT_EQ(r.w->shell.UI_state(), 0);
}

}  // namespace
