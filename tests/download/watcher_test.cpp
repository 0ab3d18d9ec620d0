// The file watcher, the busy guard and the bounded drain waits, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chip_rig.h"
#include "sim/sim_isp_demo.h"

using namespace download_test;
using platform::CheckBox;

namespace {

namespace fs = std::filesystem;

struct Watcher : ::testing::Test {
    Chip_Rig r{"watcher", 1};
    fs::path path;
    fs::file_time_type base;
    int user_commands = 0;

    void SetUp() override {
        r.chip.power_cycle_after_ms = 100;
        path = r.write_hex("w.hex", 0, pattern(600, 1));
        base = fs::last_write_time(path);
        r.open_program(path);
        r.w.download.comSendUserCode_Click = [this] { ++user_commands; };
        r.ctl<CheckBox>("cekReloadFileWhileFileChange").set_Value(1);
        r.loop.advance(1000);  // the first tick records the file
    }
    // The file gets new content and an explicit time, seconds after the recorded one.
    void rewrite(const Bytes& data, int seconds) {
        std::ofstream(path, std::ios::binary) << hex_file_text(0, data);
        fs::last_write_time(path, base + std::chrono::seconds(seconds));
    }
    bool flash_holds(const Bytes& b) { return r.flash_holds(0, b); }
};

TEST_F(Watcher, reloads_once_the_change_has_held_for_a_tick) {
    const Bytes second = pattern(700, 2);
    rewrite(second, 10);
    r.loop.advance(1000);  // the change is seen
    EXPECT_EQ(r.chip.erases, 0);
    r.loop.advance(1000);  // and has held: reloaded and downloaded
    EXPECT_EQ(r.chip.erases, 1);
    EXPECT_TRUE(flash_holds(second));
    // Nothing more without a further change.
    r.loop.advance(3000);
    EXPECT_EQ(r.chip.erases, 1);
}

TEST_F(Watcher, a_file_still_being_written_is_not_taken) {
    rewrite(pattern(300, 3), 10);
    r.loop.advance(1000);
    const Bytes whole = pattern(900, 4);
    rewrite(whole, 11);  // the writer goes on
    r.loop.advance(1000);
    EXPECT_EQ(r.chip.erases, 0);
    r.loop.advance(1000);
    EXPECT_EQ(r.chip.erases, 1);
    EXPECT_TRUE(flash_holds(whole));
}

TEST_F(Watcher, a_missing_file_skips_the_tick_unchanged) {
    fs::rename(path, r.dir / "away.hex");
    r.loop.advance(3000);
    fs::rename(r.dir / "away.hex", path);
    fs::last_write_time(path, base);
    r.loop.advance(3000);
    EXPECT_EQ(r.chip.erases, 0);
}

TEST_F(Watcher, an_emptied_file_is_skipped_and_the_full_file_is_taken) {
    // Rewritten in place: first truncated to 0 bytes, the whole file a few seconds later.
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    fs::last_write_time(path, base + std::chrono::seconds(10));
    r.loop.advance(3000);
    EXPECT_EQ(r.chip.erases, 0);
    EXPECT_TRUE(r.w.images.AP_file_loaded);
    const Bytes whole = pattern(900, 5);
    rewrite(whole, 13);
    r.loop.advance(2000);
    EXPECT_EQ(r.chip.erases, 1);
    EXPECT_TRUE(flash_holds(whole));
}

TEST_F(Watcher, both_boxes_send_the_user_command) {
    r.ctl<CheckBox>("cekReloadFileWhileFileChange1").set_Value(1);
    rewrite(pattern(700, 2), 10);
    r.loop.advance(2000);
    EXPECT_EQ(user_commands, 1);
    EXPECT_EQ(r.chip.erases, 0);
}

TEST_F(Watcher, no_box_ticked_records_nothing) {
    r.ctl<CheckBox>("cekReloadFileWhileFileChange").set_Value(0);
    rewrite(pattern(700, 2), 10);
    r.loop.advance(3000);
    EXPECT_EQ(r.chip.erases, 0);
}

TEST_F(Watcher, a_change_while_busy_waits_until_idle) {
    const Bytes second = pattern(800, 6);
    r.chip.erase_ms = 4000;
    // During the download the file changes; the watcher's ticks inside its waits must leave it.
    r.at(r.loop.now_ms() + 500, [&] { rewrite(second, 10); });
    int erases_during = -1;
    r.download();
    erases_during = r.chip.erases;
    EXPECT_EQ(erases_during, 1);
    EXPECT_FALSE(flash_holds(second));  // the first download took the old file
    r.loop.advance(2500);               // idle now: seen, held, reloaded
    EXPECT_EQ(r.chip.erases, 2);
    EXPECT_TRUE(flash_holds(second));
}

TEST(Busy, a_click_while_a_stopped_handler_unwinds_is_ignored) {
    // A stop in the repeat countdown brings the state back at once, but the countdown runs on: a
    // Download click then must not start a second download inside the first.
    Chip_Rig r("busy", 0);
    r.open_program(r.write_hex("a.hex", 0, pattern(300)));
    r.ctl<platform::ComboBox>("comDalay_ReDownLoad").set_Text("5");
    bool clicked = false;
    r.after_first_chip(1000, [&] {
        r.press("comStop_Download");
        EXPECT_EQ(r.state(), 0);
        r.press("comDownload", 0);
        r.press("comReadChipLock");
        clicked = true;
    });
    r.press("comDownload", 1);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(r.chip.erases, 1);
    EXPECT_EQ(r.w.download.port_depth(), 0);
    // Idle again: the button works.
    r.chip.power_cycle();
    r.chip.faults.silent = false;
    r.press("comDownload", 0);
    EXPECT_EQ(r.chip.erases, 2);
}

TEST(Drain, a_port_whose_output_never_drains_ends_every_wait) {
    Rig r("drain");
    sim::ISP_Demo_App app;
    app.attach(r.line, r.loop);
    r.pick("VRK36C58RD+");
    const Bytes image = pattern(600, 8);
    r.open_program(r.write_hex("a.hex", 0, image));
    r.ctl<platform::ComboBox>("cob_DEMO_DownLoad_Baud").set_Text("115200");
    app.download_settings = {115200, 'e', 8, platform::Stop_Bits::one};
    app.user_command = {0x55};
    app.app_settings = {38400, 'e', 8, platform::Stop_Bits::one};
    app.power_cycle();
    r.w.download.parse_user_code = [](const std::string&) { return Bytes{0x55}; };
    r.ctl<CheckBox>("che_Demo_DownLoad").set_Value(1);
    r.line.never_drains = true;
    r.at(120'000, [&] { r.press("com_Demo_Stop"); });  // a safety net only
    r.press("com_Demo_DownLoad");
    EXPECT_TRUE(std::equal(image.begin(), image.end(), app.flash.begin()));
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    EXPECT_LT(r.loop.now_ms(), 120'000);
}

}  // namespace
