// The production tools with the download command against the simulated boot loader: a project's
// set-up and image, serial numbers over a repeat run, the user command in front of a download.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "download/chip_rig.h"
#include "sim/pty_window_rig.h"
#include "sim/sim_chip_lines.h"
#include "sim/sim_isp_demo.h"

using namespace download_test;
using platform::CheckBox;
using platform::OptionButton;
using platform::TextBox;

namespace {

// Program image field: HEX, two bytes ending at 0x0FFF.
void serial_panel(Chip_Rig& r, const char* count, const char* next) {
    r.ctl<TextBox>("texAuto_Increase", 0).set_Text("0FFF");
    r.ctl<TextBox>("texAuto_Increase", 1).set_Text(count);
    r.ctl<TextBox>("texAuto_Increase", 2).set_Text(next);
    r.ctl<OptionButton>("optAuto_Increase", 0).set_Value(true);
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(1);
}

std::string project_path(Chip_Rig& r, const char* name) {
    return (r.dir / name).string();
}

// The serial-number page brought to the front and the program set's box ticked as a user does.
void tick_serial_number(Chip_Rig& r) {
    auto& tabs = r.ctl<platform::TabStrip>("TabStrip1");
    for (int i = 1; i <= tabs.tab_count(); ++i)
        if (tabs.tab_caption(i) == "自动增量") tabs.user_click_tab(i);
    r.ctl("cheAuto_Increase").user_click();
    ASSERT_EQ(r.ctl<CheckBox>("cheAuto_Increase").Value(), 1);
}

std::vector<std::string> boxes_shown(Chip_Rig& r) {
    std::vector<std::string> v;
    for (const auto& m : r.dialogs.shown) v.push_back(m.text);
    return v;
}

TEST(Production_Download, a_project_downloads_its_own_image_and_set_up) {
    Chip_Rig r("project", 0);
    const Bytes image = pattern(1000, 3);
    r.open_program(r.write_hex("a.hex", 0, image));
    serial_panel(r, "2", "300");
    r.dialogs.files.push_back(project_path(r, "a.VRK"));
    r.w.production.comSaveBatchFile_Click();
    // another program opened since; it is the one a reload would read
    r.open_program(r.write_hex("b.hex", 0, pattern(300, 9)));
    r.ctl<CheckBox>("cekReloadFile").set_Value(1);
    r.dialogs.shown.clear();
    r.w.production.open_project_file(project_path(r, "a.VRK"));
    ASSERT_EQ(r.state(), 2);
    r.dialogs.shown.clear();
    r.download();
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << r.messages();
    EXPECT_TRUE(r.flash_holds(0, image));
    // the restored number went into the restored image, then advanced for the next chip
    EXPECT_TRUE(r.flash_holds(0x0FFE, Bytes{0x01, 0x2C}));
    EXPECT_EQ(r.ctl<TextBox>("texAuto_Increase", 2).Text(), "000301");
    EXPECT_EQ(r.store.get(shell::app_title, "Auto_Increase", "next_value", ""), "000301");
    EXPECT_EQ(r.state(), 2);  // locked again by the stop at the end
    EXPECT_TRUE(r.dialogs.shown.empty());
}

// The option bytes a chip receives from a download of the same image with the panel's double-speed
// choice, set directly or restored from a project.
std::array<std::uint8_t, 17> options_written(bool six_clock, bool through_project) {
    Chip_Rig r(through_project ? "opt_project" : "opt_direct", 0);
    r.open_program(r.write_hex("a.hex", 0, pattern(300, 2)));
    r.ctl<OptionButton>("Option0", six_clock ? 0 : 1).set_Value(true);
    if (through_project) {
        r.dialogs.files.push_back(project_path(r, "o.VRK"));
        r.w.production.comSaveBatchFile_Click();
        r.ctl<OptionButton>("Option0", six_clock ? 1 : 0).set_Value(true);
        r.w.production.open_project_file(project_path(r, "o.VRK"));
        EXPECT_TRUE(r.ctl<OptionButton>("Option0", six_clock ? 0 : 1).Value());
    }
    r.download();
    EXPECT_EQ(r.chip.option_writes, 1);
    return r.chip.option_bytes;
}

TEST(Production_Download, a_project_writes_its_restored_options_into_the_chip) {
    const auto yes = options_written(true, false);
    EXPECT_NE(yes, options_written(false, false));
    EXPECT_EQ(options_written(true, true), yes);
}

// Runs a repeat download and records the serial field of every chip when its session ends.
std::vector<Bytes> repeat_run(Chip_Rig& r, int chips) {
    std::vector<Bytes> fields;
    bool over = false;
    std::function<void()> poll = [&] {
        if (over) return;
        if (r.chip.sessions_ended > static_cast<int>(fields.size()))
            fields.push_back(Bytes(r.chip.flash.begin() + 0x0FFE, r.chip.flash.begin() + 0x1000));
        if (static_cast<int>(fields.size()) >= chips) {
            r.press("comStop_Download");
            return;
        }
        r.at(r.loop.now_ms() + 5, poll);
    };
    r.at(r.loop.now_ms() + 5, poll);
    r.press("comDownload", 1);
    // A poll still waiting must not outlive this function.
    over = true;
    r.loop.advance(10);
    // a run that ended by itself right after its last chip
    if (r.chip.sessions_ended > static_cast<int>(fields.size()))
        fields.push_back(Bytes(r.chip.flash.begin() + 0x0FFE, r.chip.flash.begin() + 0x1000));
    return fields;
}

TEST(Production_Download, a_repeat_run_gives_each_chip_the_next_number) {
    Chip_Rig r("repeat", 0);
    r.chip.power_cycle_after_ms = 500;
    r.open_program(r.write_hex("a.hex", 0, pattern(600, 1)));
    serial_panel(r, "2", "41");
    const auto fields = repeat_run(r, 2);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], (Bytes{0x00, 41}));
    EXPECT_EQ(fields[1], (Bytes{0x00, 42}));
    EXPECT_EQ(r.store.get(shell::app_title, "Auto_Increase", "next_value", ""), "000043");
    EXPECT_TRUE(r.w.images.AP_auto_increase.valid);
}

TEST(Production_Download, an_overflow_ends_the_repeat_run_and_the_next_click_refuses) {
    Chip_Rig r("overflow", 0);
    r.chip.power_cycle_after_ms = 500;
    r.open_program(r.write_hex("a.hex", 0, pattern(600, 1)));
    serial_panel(r, "1", "254");
    const auto fields = repeat_run(r, 3);
    // chips 1 and 2 got 254 and 255; 256 does not fit and no chip gets 255 twice
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0][1], 254);
    EXPECT_EQ(fields[1][1], 255);
    EXPECT_EQ(r.chip.sessions_ended, 2);
    ASSERT_FALSE(r.dialogs.shown.empty());
    EXPECT_EQ(r.dialogs.shown.back().text, "自动增量字节数太小");
    EXPECT_FALSE(r.w.images.AP_auto_increase.valid);
    EXPECT_EQ(r.state(), 0);

    r.line.clear_written();
    r.dialogs.shown.clear();
    r.download();
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].text, "自动增量字节数太小");
    EXPECT_TRUE(r.line.written().empty());
    EXPECT_EQ(r.state(), 0);
}

TEST(Production_Download, a_ticked_data_set_that_fails_its_check_keeps_the_chip_from_starting) {
    // The download programs the data image too, so its set is prepared (ISP DEMO skips it).
    Chip_Rig r("data_set", 0);
    r.open_program(r.write_hex("a.hex", 0, pattern(600, 1)));
    r.ctl<TextBox>("texData_Auto_Increase", 0).set_Text("G0");
    r.ctl<CheckBox>("cheData_Auto_Increase").set_Value(1);
    r.dialogs.shown.clear();
    r.download();
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].text, "自动增量低位地址太小或字节数太长");
    EXPECT_TRUE(r.line.written().empty());
    EXPECT_EQ(r.state(), 0);
}

TEST(Production_Download, a_set_whose_write_failed_at_the_tick_keeps_the_chip_from_starting) {
    // HEX with five bytes passes the address check but cannot be written: the set is not prepared.
    Chip_Rig r("bad_tick", 0);
    r.open_program(r.write_hex("a.hex", 0, pattern(600, 1)));
    r.ctl<TextBox>("texAuto_Increase", 0).set_Text("0100");
    r.ctl<TextBox>("texAuto_Increase", 1).set_Text("5");
    r.ctl<TextBox>("texAuto_Increase", 2).set_Text("7");
    r.ctl<OptionButton>("optAuto_Increase", 0).set_Value(true);
    r.dialogs.shown.clear();
    tick_serial_number(r);
    const std::string too_long = "选择 16进制时，字节数必须小于或等于 4。";
    EXPECT_EQ(boxes_shown(r), std::vector<std::string>{too_long});
    EXPECT_EQ(r.dialogs.shown[0].title, "设置程序文件自动增量");
    r.dialogs.shown.clear();
    r.download();
    // the download prepares the set again, says why and leaves the chip alone
    EXPECT_EQ(boxes_shown(r), std::vector<std::string>{too_long});
    EXPECT_TRUE(r.line.written().empty());
    EXPECT_FALSE(r.has_line("Program OK / 下载 OK"));
    EXPECT_EQ(r.ctl<TextBox>("texAuto_Increase", 2).Text(), "7");
    EXPECT_EQ(r.state(), 0);

    // mended: four bytes, and the chip gets 7
    r.ctl("cheAuto_Increase").user_click();
    r.ctl<TextBox>("texAuto_Increase", 1).set_Text("4");
    r.dialogs.shown.clear();
    tick_serial_number(r);
    r.download();
    EXPECT_TRUE(r.dialogs.shown.empty());
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << r.messages();
    EXPECT_TRUE(r.flash_holds(0xFD, Bytes{0x00, 0x00, 0x00, 0x07}));
    EXPECT_EQ(r.ctl<TextBox>("texAuto_Increase", 2).Text(), "00000000008");
}

// A two-byte serial field read as a number.
int field_number(const Bytes& f) {
    return f[0] * 256 + f[1];
}

TEST(Production_Download, a_store_that_cannot_be_written_gives_no_number_twice) {
    sim::Temp_Store kept;
    Chip_Rig r("store_fails", 0);
    r.chip.power_cycle_after_ms = 500;
    r.open_program(r.write_hex("a.hex", 0, pattern(600, 1)));
    serial_panel(r, "2", "5000");
    const std::string failure =
        "Serial number cannot be saved: no chip gets a serial number until the settings can be saved. / "
        "自动增量的下一个值无法保存: 设置能保存之前, 不再给芯片编号。";
    auto stored = [&] { return r.store.get(shell::app_title, "Auto_Increase", "next_value", ""); };

    // The store fails while the second chip is programmed: that chip keeps 5001, the failure is told
    // at once and the repeat ends there.
    int frames_of_first = -1;
    std::function<void()> fail_when_programming = [&] {
        if (r.chip.sessions_ended == 1 && frames_of_first < 0) frames_of_first = r.chip.program_frames;
        if (frames_of_first >= 0 && r.chip.program_frames > frames_of_first)
            r.store.fail_writes = true;
        else
            r.at(r.loop.now_ms() + 5, fail_when_programming);
    };
    r.at(r.loop.now_ms() + 5, fail_when_programming);
    const auto fields = repeat_run(r, 3);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(field_number(fields[0]), 5000);
    EXPECT_EQ(field_number(fields[1]), 5001);
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    EXPECT_TRUE(r.has_line(failure)) << r.messages();
    EXPECT_EQ(r.state(), 0);
    // the number after it was stored before the chip started
    EXPECT_EQ(stored(), "005002");

    // no chip gets a number while the store fails, single or repeated
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        r.line.clear_written();
        r.press("comDownload", index);
        EXPECT_TRUE(r.has_line(failure)) << r.messages();
        EXPECT_TRUE(r.line.written().empty());
        EXPECT_EQ(r.chip.sessions_ended, 2);
        EXPECT_EQ(r.state(), 0);
    }

    // a restart with the store as it is offers 5002, not the 5001 the second chip has
    {
        sim::Window_Rig<> again(r.store);
        again.w.load();
        again.loop.advance(600);
        EXPECT_EQ(again.ctl<TextBox>("texAuto_Increase", 2).Text(), "005002");
    }

    // once the store works the next chip gets 5002
    r.store.fail_writes = false;
    r.download();
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << r.messages();
    EXPECT_TRUE(r.flash_holds(0x0FFE, Bytes{0x13, 0x8A}));
    EXPECT_EQ(stored(), "005003");
}

TEST(Production_Download, a_locked_ISP_DEMO_run_keeps_an_unticked_set_disabled) {
    download_test::Rig r{"demo_locked"};
    sim::ISP_Demo_App app;
    app.attach(r.line, r.loop);
    r.pick("VRK36C58RD+");
    r.open_program(r.write_hex("app.hex", 0, pattern(700, 3)));
    r.ctl<platform::ComboBox>("cob_DEMO_DownLoad_Baud").set_Text("115200");
    r.ctl<platform::ComboBox>("cob_DEMO_DownLoad_Parity").set_Text("Even");
    app.download_settings = {115200, 'e', 8, platform::Stop_Bits::one};
    r.press("comLockOptions");
    ASSERT_EQ(r.state(), 2);
    // the driver prepares the unticked set at the chip's start; look while the run is busy
    int polls = 0;
    bool enabled_while_busy = false;
    std::function<void()> look = [&] {
        if (r.state() == 3) {
            ++polls;
            for (int i = 0; i < 4; ++i) enabled_while_busy |= r.ctl("texAuto_Increase", i).Enabled();
            for (int i = 0; i < 3; ++i) enabled_while_busy |= r.ctl("optAuto_Increase", i).Enabled();
        }
        r.at(r.loop.now_ms() + 5, look);
    };
    r.at(r.loop.now_ms() + 5, look);
    r.press("com_Demo_DownLoad");
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << r.messages();
    EXPECT_GT(polls, 0);
    EXPECT_FALSE(enabled_while_busy);
    EXPECT_EQ(r.state(), 2);
}

// A handler that runs in the yields of a project's decode and takes the program image: the Soft-ICE
// download (which replaces the image's storage) and a program file's open (which writes into it).
TEST(Production_Download, a_handler_inside_the_project_decode_leaves_the_project_image_whole) {
    for (const bool soft_ICE : {true, false}) {
        SCOPED_TRACE(soft_ICE ? "Soft-ICE" : "program file");
        Chip_Rig r(soft_ICE ? "decode_ice" : "decode_file", 0);
        const Bytes image = pattern(4096, 5);
        r.open_program(r.write_hex("a.hex", 0, image));
        r.dialogs.files.push_back(project_path(r, "a.VRK"));
        r.w.production.comSaveBatchFile_Click();
        const auto file = r.write_hex("b.hex", 0, Bytes(4096, 0x11));
        r.w.terminal.ROM_folder = r.dir.string();
        std::ofstream(r.dir / "VRK2000.rom", std::ios::binary) << std::string(500, '\x22');
        std::ofstream(r.dir / "VRK516_2003.ROM", std::ios::binary) << std::string(4096, '\x33');
        bool ran = false;
        r.at(r.loop.now_ms(), [&] {
            ran = true;
            if (soft_ICE) {
                r.dialogs.answers.assign({platform::Answer::yes, platform::Answer::yes});
                r.w.terminal.comDownSoft_ICE_Click();
            } else {
                r.open_program(file);
            }
        });
        r.dialogs.shown.clear();
        r.w.production.open_project_file(project_path(r, "a.VRK"));
        ASSERT_TRUE(ran);
        if (soft_ICE) {
            EXPECT_TRUE(r.flash_holds(0x2000, Bytes(16, 0x22))) << r.messages();
        }
        const auto& AP = r.w.images.AP_buffer;
        EXPECT_TRUE(std::equal(image.begin(), image.end(), AP.bytes.begin()));
        EXPECT_EQ(AP.used_end, 4095);
        EXPECT_TRUE(r.w.images.AP_file_loaded);
        EXPECT_TRUE(r.w.production.project_image_in_use());
        EXPECT_EQ(r.state(), 2);
    }
}

// A running application that listens at its own settings for the command and, a second after it,
// restarts into the boot loader.
struct Application : platform::Test_Line::Peer {
    platform::Test_Line& line;
    platform::Event_Loop& loop;
    platform::Test_Line::Peer& boot;
    Bytes command;
    platform::Line_Settings own{38400, 'n', 8, platform::Stop_Bits::one};
    Bytes got;
    bool in_boot_loader = false;
    std::int64_t restart_at = -1;
    Application(platform::Test_Line& l, platform::Event_Loop& lp, platform::Test_Line::Peer& b, Bytes c)
        : line(l), loop(lp), boot(b), command(std::move(c)) {
        line.attach(this);
    }
    void on_bytes(platform::Test_Line& l, std::span<const std::uint8_t> bytes,
                  const platform::Line_Settings& s) override {
        if (in_boot_loader) return boot.on_bytes(l, bytes, s);
        if (!(s == own)) return;  // garbled at another rate or format
        got.insert(got.end(), bytes.begin(), bytes.end());
        if (got.size() >= command.size() &&
            std::equal(command.begin(), command.end(), got.end() - command.size()) && restart_at < 0) {
            restart_at = loop.now_ms() + 1000;
            loop.schedule_at(restart_at, [this] { in_boot_loader = true; });
        }
    }
};

TEST(Production_Download, the_user_command_restarts_the_application_and_the_download_completes) {
    Chip_Rig r("user", 0);
    const Bytes image = pattern(800, 4);
    r.open_program(r.write_hex("a.hex", 0, image));
    Application app(
        r.line, r.loop, r.wire,
        {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF});
    r.press("comSendUserCode");
    EXPECT_EQ(app.got, app.command);
    EXPECT_TRUE(app.in_boot_loader);
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << r.messages();
    EXPECT_TRUE(r.flash_holds(0, image));
    EXPECT_EQ(r.state(), 0);
}

TEST(Production_Download, the_user_command_over_a_pseudo_terminal) {
    sim::Pty_Window_Rig r;
    auto& pty = r.pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    r.start_window();
    auto& w = *r.w;
    w.form.get<platform::ComboBox>("combCommPort").set_ListIndex(0);
    w.form.get<platform::ComboBox>("cobUserCodeBaud").set_ListIndex(4);  // 19200
    w.images.AP_file_loaded = true;
    int downloads = 0;
    w.production.comDownload_Click = [&](int) { ++downloads; };
    w.form.get<TextBox>("txtUserCode").set_Text("A5 5A 01");
    w.production.comSendUserCode_Click();
    EXPECT_EQ(pty.read_master(3, 2000), (Bytes{0xA5, 0x5A, 0x01}));
    EXPECT_EQ(sim::pty_output_baud(pty.master_fd()), 19200);
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(r.dialogs.shown.empty());

    // 1.5 stop bits: the serial device refuses them when the port opens
    w.form.get<platform::ComboBox>("cobUserCodeStopBits").set_ListIndex(1);
    w.form.get<TextBox>("textMsg").set_Text("");
    w.production.comSendUserCode_Click();
    EXPECT_NE(w.form.get<TextBox>("textMsg").Text().find("Open COM port failure! / 打开串口失败!"),
              std::string::npos);
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(r.beeper.count, 3);
    EXPECT_FALSE(r.port->PortOpen());
}

// The same in real time over a pseudo-terminal: the application on the master side takes the command
// at its rate, then a second later the simulated boot loader answers there. Every wait is bounded.
TEST(Production_Download, the_user_command_and_the_download_over_a_pseudo_terminal) {
    sim::Pty_Window_Rig r;
    auto& pty = r.pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    QTemporaryDir dir;
    r.start_window();
    auto& w = *r.w;
    auto& loop = r.loop;
    const auto& setup = family_setup(0);
    w.form.get<platform::Control>("txtDevice").set_Caption(setup.model);
    w.catalogue.apply_selected_MCU();
    w.form.get<platform::ComboBox>("combCommPort").set_ListIndex(0);
    w.form.get<platform::ComboBox>("cobBaudMin").set_Text("9600");
    const Bytes image = pattern(700, 6);
    const std::string hex = dir.path().toStdString() + "/a.hex";
    std::ofstream(hex, std::ios::binary) << hex_file_text(0, image);
    ASSERT_TRUE(w.images.load_file_to_buffer(hex, w.images.AP_buffer));

    sim::Download_Chip chip;
    play_family(chip, setup);
    sim::Pty_Chip runner(pty, chip);
    Bytes got;
    long baud_seen = 0;
    std::thread application([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.size() < 16 && std::chrono::steady_clock::now() < until) {
            const Bytes b = pty.read_master(16 - got.size(), 200);
            if (!b.empty()) baud_seen = sim::pty_output_baud(pty.master_fd());
            got.insert(got.end(), b.begin(), b.end());
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        pty.drain_master();
        runner.start();
    });
    // A safety net only: a run that hangs ends with a stop.
    auto h = loop.schedule_at(loop.now_ms() + 30'000, [&] { w.download.comStop_Download_Click(); });
    w.production.comSendUserCode_Click();
    loop.cancel(h);
    application.join();
    runner.stop();
    EXPECT_EQ(got, (Bytes{0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x90, 0xAB,
                          0xCD, 0xEF}));
    EXPECT_EQ(baud_seen, 38400);
    const std::string msgs = w.form.get<TextBox>("textMsg").Text();
    EXPECT_NE(msgs.find("Program OK / 下载 OK"), std::string::npos) << msgs;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.flash.begin()));
}

}  // namespace
