// The download command against the simulated boot loader on the test line, on the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "chip_rig.h"

using namespace download_test;
using platform::ComboBox;
using platform::TextBox;

namespace {

TEST(Download, family_0_single_download_end_to_end) {
    Chip_Rig r("f0", 0);
    const Bytes image = pattern(1000);
    r.open_program(r.write_hex("a.hex", 0, image));
    r.download();
    EXPECT_TRUE(r.flash_holds(0, image));
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    EXPECT_TRUE(r.has_line("Verify  OK / 校验 OK "));
    EXPECT_TRUE(r.has_line("Have already encrypt. / 已加密"));
    EXPECT_TRUE(r.has_line("program times/下载时间: 00:00"));
    EXPECT_EQ(r.chip.erases, 1);
    EXPECT_EQ(r.chip.sessions_ended, 1);
    EXPECT_EQ(r.chip.option_writes, 1);
    // Family 0: 128-byte blocks, one frame each; 1000 bytes end in block 7.
    EXPECT_EQ(r.chip.program_frames, 8);
    EXPECT_EQ(r.ctl<TextBox>("txtWrite_OK_Count").Text(), "1");
    EXPECT_EQ(r.store.get(shell::app_title, "Settings", "Write_OK_Count", ""), "1");
    EXPECT_EQ(r.state(), 0);
    EXPECT_FALSE(r.port.PortOpen());
}

TEST(Download, erase_line_gets_its_time_and_the_success_lines_are_verbatim) {
    Chip_Rig r("lines", 3);
    r.chip.erase_ms = 2300;
    const Bytes image = pattern(600);
    r.open_program(r.write_hex("a.hex", 0, image));
    r.download();
    EXPECT_TRUE(r.flash_holds(0, image));
    EXPECT_TRUE(r.has_line("正在擦除应用程序区... ( 00:02 )"));
    EXPECT_TRUE(r.has_line("erase times/擦除时间 :  00:02"));
    EXPECT_TRUE(r.has_line("Config option OK. / 设置选项成功。"));
    EXPECT_EQ(r.chip.option_writes, 1);
}

TEST(Download, an_unanswered_erase_fails_after_three_tries) {
    Chip_Rig r("erase", 2);
    r.open_program(r.write_hex("a.hex", 0, pattern(300)));
    r.chip.erase_ms = 60000;  // the answer never comes in time
    const int beeps = r.beeper.count;
    r.download();
    EXPECT_TRUE(r.has_line_starting("Erase application is failed. / 擦除失败 (End: 08:00:"));
    EXPECT_TRUE(r.has_line("Try to use the lower baud. / 请尝试用稍低的波特率下载。"));
    EXPECT_EQ(r.beeper.count - beeps, 3);
    EXPECT_EQ(r.chip.erases, 3);
    EXPECT_EQ(r.chip.program_frames, 0);
    EXPECT_EQ(r.state(), 0);
}

TEST(Download, a_dropped_program_reply_is_retried_with_30) {
    Chip_Rig r("retry", 1);
    const Bytes image = pattern(1500, 9);
    r.open_program(r.write_hex("a.hex", 0, image));
    // Count the replies before programming: the handshake and the command-80 burst, the tests...
    r.download();
    const int before_program = r.chip.replies_sent - r.chip.program_frames - 2;  // less erase and 82
    Chip_Rig r2("retry2", 1);
    r2.open_program(r2.write_hex("a.hex", 0, image));
    r2.chip.faults.drop_reply.insert(before_program + 3);  // the second program frame's reply
    r2.download();
    EXPECT_EQ(r2.chip.retried_blocks, 1);
    EXPECT_TRUE(r2.flash_holds(0, image));
    EXPECT_TRUE(r2.has_line("Program OK / 下载 OK"));
}

TEST(Download, block_retry_limits) {
    // Program frames whose data arrive changed are answered with another sum: the block is tried
    // again from its start. A single block gets 3 tries; in a range of blocks 5 failures in a row
    // may precede a success, the 6th ends the step, and a success starts the count again.
    struct Case {
        const char* what;
        int family;
        std::uint32_t address;
        int size;
        std::set<int> changed;  // program frames, counted from 1
        bool ok;
        int frames;
    } cases[] = {
        // Family 0, loaded at 0x1000: one 128-byte block, one frame a try.
        {"single, third try", 0, 0x1000, 100, {1, 2}, true, 3},
        {"single, three failures", 0, 0x1000, 100, {1, 2, 3}, false, 3},
        // Family 1, 1500 bytes: three blocks of four frames; block 1 starts at frame 5.
        {"range, 5 failures then a success", 1, 0, 1500, {5, 6, 7, 8, 9}, true, 17},
        {"range, 6 failures", 1, 0, 1500, {5, 6, 7, 8, 9, 10}, false, 10},
        {"range, the count starts again", 1, 0, 1500, {5, 6, 7, 8, 9, 14, 15, 16, 17, 18}, true, 22},
    };
    for (const auto& c : cases) {
        Chip_Rig r(std::string("limits_") + std::to_string(c.frames), c.family);
        const Bytes image = pattern(static_cast<std::size_t>(c.size), 4);
        // The buffer's start address: the file's bytes go there.
        char start[16];
        std::snprintf(start, sizeof start, "%X", c.address);
        r.ctl<TextBox>("txtAP_FileStart").set_Text(start);
        r.open_program(r.write_hex("a.hex", 0, image));
        for (int k : c.changed) r.chip.changed_in_transit[k] = 17;
        r.download();
        EXPECT_EQ(r.chip.program_frames, c.frames) << c.what;
        EXPECT_EQ(r.has_line("Program OK / 下载 OK"), c.ok) << c.what;
        EXPECT_EQ(r.has_line_starting("Program is failure. / 下载失败 (End: "), !c.ok) << c.what;
        if (c.ok) {
            EXPECT_TRUE(r.flash_holds(c.address, image)) << c.what;
        }
        EXPECT_EQ(r.state(), 0) << c.what;
    }
}

TEST(Download, family_1_writes_no_options_but_ends_the_session) {
    Chip_Rig r("f1", 1);
    const Bytes image = pattern(100);
    r.open_program(r.write_hex("a.hex", 0, image));
    r.download();
    EXPECT_TRUE(r.flash_holds(0, image));
    EXPECT_EQ(r.chip.option_writes, 0);
    EXPECT_EQ(r.chip.sessions_ended, 1);
    // 100 bytes: two 512-byte blocks of four frames each.
    EXPECT_EQ(r.chip.program_addresses, (std::vector<std::int32_t>{0, 128, 256, 384, 512, 640, 768, 896}));
}

TEST(Download, stop_in_every_phase_returns_at_once_and_sends_nothing_after) {
    // Phases by the virtual time of the stop: in the sync (the chip silent), in the erase, in the
    // programming, in the option write.
    struct Case {
        const char* what;
        int family;
        std::function<void(Chip_Rig&)> arrange;
        std::function<bool(Chip_Rig&)> when;
    } cases[] = {
        {"sync", 0, [](Chip_Rig& r) { r.chip.faults.silent = true; },
         [](Chip_Rig& r) { return r.loop.now_ms() > 3000; }},
        {"erase", 0, [](Chip_Rig& r) { r.chip.erase_ms = 4000; },
         [](Chip_Rig& r) { return r.chip.erases > 0; }},
        {"program", 1, [](Chip_Rig& r) { r.chip.program_ms = 200; },
         [](Chip_Rig& r) { return r.chip.program_frames > 3; }},
        {"options", 3, [](Chip_Rig& r) { r.chip.option_81_times = 1000; },
         [](Chip_Rig& r) { return r.chip.option_writes > 3; }},
    };
    for (auto& c : cases) {
        Chip_Rig r(std::string("stop_") + c.what, c.family);
        r.open_program(r.write_hex("a.hex", 0, pattern(3000)));
        c.arrange(r);
        std::int64_t stopped = -1;
        std::size_t written = 0;
        std::function<void()> poll = [&] {
            if (c.when(r)) {
                stopped = r.loop.now_ms();
                written = r.line.written().size();
                r.press("comStop_Download");
                return;
            }
            r.at(r.loop.now_ms() + 5, poll);
        };
        r.at(r.loop.now_ms() + 5, poll);
        r.download();
        ASSERT_GE(stopped, 0) << c.what;
        EXPECT_LE(r.loop.now_ms() - stopped, 1000) << c.what;
        EXPECT_EQ(r.line.written().size(), written) << c.what;
        EXPECT_FALSE(r.has_line("Program OK / 下载 OK")) << c.what;
        EXPECT_EQ(r.state(), 0) << c.what;
        EXPECT_EQ(r.w.download.port_depth(), 0) << c.what;
    }
}

TEST(Download, a_click_on_the_port_indicator_stops_once) {
    Chip_Rig r("indicator", 0);
    r.open_program(r.write_hex("a.hex", 0, pattern(3000)));
    r.chip.faults.silent = true;
    // Each run of the stop routine re-locks the options of an opened project: that counts them.
    int stops = 0;
    r.w.download.project_file_opened = [] { return true; };
    r.w.download.comLockOptions_Click = [&] { ++stops; };
    int by_click = -1;
    std::size_t written = 0;
    r.at(3000, [&] {
        written = r.line.written().size();
        const int before = stops;
        r.ctl("imgOpen_sys").user_click();
        by_click = stops - before;
    });
    r.download();
    EXPECT_EQ(by_click, 1);
    EXPECT_LE(r.loop.now_ms(), 4000);
    EXPECT_EQ(r.line.written().size(), written);
    EXPECT_EQ(r.state(), 0);
    EXPECT_EQ(r.w.download.port_depth(), 0);
}

TEST(Download, repeat_programs_two_chips_in_a_row) {
    Chip_Rig r("repeat", 2);
    r.chip.power_cycle_after_ms = 500;
    const Bytes image = pattern(2000, 5);
    r.open_program(r.write_hex("a.hex", 0, image));
    // The second chip is programmed; in the countdown that follows the user stops.
    std::function<void()> poll = [&] {
        if (r.chip.sessions_ended >= 2) {
            r.press("comStop_Download");
            return;
        }
        r.at(r.loop.now_ms() + 10, poll);
    };
    r.at(r.loop.now_ms() + 10, poll);
    r.press("comDownload", 1);
    EXPECT_EQ(r.chip.chips, 2);
    EXPECT_EQ(r.chip.erases, 2);
    // Each chip held the whole file when its session ended.
    ASSERT_EQ(r.chip.flash_at_session_end.size(), 2u);
    for (const auto& flash : r.chip.flash_at_session_end)
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    EXPECT_EQ(r.ctl<TextBox>("txtWrite_OK_Count").Text(), "2");
    EXPECT_EQ(r.state(), 0);
}

TEST(Download, stop_in_the_repeat_countdown_ends_the_run_at_once) {
    Chip_Rig r("countdown_stop", 0);
    r.chip.power_cycle_after_ms = 500;
    r.ctl<ComboBox>("comDalay_ReDownLoad").set_Text("5");
    r.open_program(r.write_hex("a.hex", 0, pattern(300)));
    std::int64_t stopped = -1;
    std::size_t written = 0;
    std::string shown;
    r.after_first_chip(1500, [&] {
        r.press("comStop_Download");
        stopped = r.loop.now_ms();
        written = r.line.written().size();
        shown = r.messages();
    });
    r.press("comDownload", 1);
    ASSERT_GE(stopped, 0);
    EXPECT_LE(r.loop.now_ms() - stopped, 50);
    // Nothing is printed or sent after the stop: the countdown stays as it was.
    EXPECT_EQ(r.messages(), shown);
    EXPECT_NE(shown.find("After a few seconds re-connect will continue.  4"), std::string::npos) << shown;
    EXPECT_EQ(r.line.written().size(), written);
    EXPECT_EQ(r.chip.erases, 1);
    EXPECT_EQ(r.state(), 0);
    EXPECT_EQ(r.w.download.port_depth(), 0);
}

TEST(Download, a_close_in_the_repeat_countdown_ends_the_program_in_half_a_second) {
    Chip_Rig r("countdown_close", 0);
    r.chip.power_cycle_after_ms = 500;
    r.ctl<ComboBox>("comDalay_ReDownLoad").set_Text("9");
    r.open_program(r.write_hex("a.hex", 0, pattern(300)));
    r.w.form.show();
    std::int64_t asked = -1;
    r.after_first_chip(1000, [&] {
        asked = r.loop.now_ms();
        r.w.form.request_close();
    });
    r.press("comDownload", 1);
    ASSERT_GE(asked, 0);
    EXPECT_LE(r.loop.now_ms() - asked, 50);
    EXPECT_FALSE(r.w.form.unloaded());
    r.loop.advance(600);
    EXPECT_TRUE(r.w.form.unloaded());
    EXPECT_EQ(r.chip.erases, 1);
}

TEST(Options, skipped_only_when_this_connection_reported_them) {
    // Family 2: option byte 1 as the chip already holds it, and option byte 8 neither 0, 08 nor 10.
    for (bool reported : {true, false}) {
        Chip_Rig r(reported ? "skip" : "noskip", 2);
        r.open_program(r.write_hex("a.hex", 0, pattern(500)));
        r.w.options.build_option_bytes();
        const auto& opt = r.w.options.option_bytes[0];
        ASSERT_TRUE((opt[8] & 0xEF) != 0 && (opt[8] & 0xF7) != 0) << opt[8];
        r.chip.model.option_byte = static_cast<std::uint8_t>(opt[1]);
        // Without the byte in the handshake's answer nor an information read, nothing was reported.
        if (!reported) r.chip.model.handshake_length = 22;
        r.download();
        EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << reported << r.messages();
        EXPECT_EQ(r.chip.option_writes, reported ? 0 : 1) << reported;
    }
}

TEST(Options, family_2_read_back_different_twice_passes_silently) {
    Chip_Rig r("lenient", 2);
    r.open_program(r.write_hex("a.hex", 0, pattern(500)));
    r.chip.keep_options = true;
    r.chip.model.info_options[0] = 0x5A;
    r.w.options.build_option_bytes();
    ASSERT_NE(r.w.options.option_bytes[0][1], 0x5A);
    r.download();
    EXPECT_EQ(r.chip.option_writes, 2);
    EXPECT_FALSE(r.has_line("Config option OK. / 设置选项成功。"));
    EXPECT_FALSE(r.has_line("Config option are error! / 设置选项失败。"));
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
}

TEST(Options, families_3_4_6_compare_the_read_back) {
    Chip_Rig r("compare", 6);
    r.open_program(r.write_hex("a.hex", 0, pattern(500)));
    r.chip.keep_options = true;
    r.chip.model.info_options = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    r.download();
    EXPECT_TRUE(r.has_line("Config option are error! / 设置选项失败。"));
    EXPECT_FALSE(r.has_line("Program OK / 下载 OK"));
    EXPECT_EQ(r.state(), 0);
}

TEST(Options, families_3_4_old_firmware_send_byte_3_as_FF_and_compare_what_was_sent) {
    // "上电时自动用有关参数启动内部看门狗 YES" clears a bit of option byte 3; firmware 3.6 and older
    // gets FF there instead, keeps it and reports it back.
    struct Case {
        int family;
        std::uint8_t version;
        bool FF;
    } cases[] = {{3, 0x36, true}, {4, 0x36, true}, {3, 0x37, false}, {4, 0x37, false}};
    for (const auto& c : cases) {
        Chip_Rig r("byte3_" + std::to_string(c.family) + "_" + std::to_string(c.version), c.family);
        r.chip.model.version = c.version;
        r.open_program(r.write_hex("a.hex", 0, pattern(600)));
        r.ctl("Option10", 0).user_click();
        r.w.options.build_option_bytes();
        const int panel = r.w.options.option_bytes[0][3];
        ASSERT_NE(panel, 0xFF) << c.family;
        r.download();
        const Bytes sent = r.last_payload(0x8D);
        ASSERT_GE(sent.size(), 2u) << c.family;
        EXPECT_EQ(sent[1], c.FF ? 0xFF : panel) << c.family << " " << int(c.version);
        EXPECT_EQ(r.chip.option_bytes[3], sent[1]);
        EXPECT_TRUE(r.has_line("Config option OK. / 设置选项成功。")) << r.messages();
        EXPECT_FALSE(r.has_line("Config option are error! / 设置选项失败。"));
        EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    }
}

TEST(Options, family_2_sends_the_reload_of_the_clock_mode_chosen) {
    // 6T (double speed) runs the chip at the other clock mode: its reload goes with the options.
    for (int yes : {0, 1}) {
        Chip_Rig r(yes ? "reload_6T" : "reload_12T", 2);
        r.open_program(r.write_hex("a.hex", 0, pattern(500)));
        r.ctl("Option0", yes ? 0 : 1).user_click();
        r.download();
        const auto& info = r.w.link.chip_info;
        ASSERT_NE(info.other_reload_high * 256 + info.other_reload_low,
                  info.reload_high * 256 + info.reload_low);
        const Bytes sent = r.last_payload(0x8D);
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[1], yes ? info.other_reload_high : info.reload_high) << yes;
        EXPECT_EQ(sent[2], yes ? info.other_reload_low : info.reload_low) << yes;
        EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << r.messages();
    }
}

TEST(Options, no_read_back_compare_below_version_code_32) {
    struct Case {
        int family;
        std::uint8_t version;
        bool compared;
    } cases[] = {{6, 0x31, false}, {6, 0x32, true}, {3, 0x31, false}, {3, 0x32, true}};
    for (const auto& c : cases) {
        Chip_Rig r("v32_" + std::to_string(c.family) + "_" + std::to_string(c.version), c.family);
        r.chip.model.version = c.version;
        r.chip.keep_options = true;
        r.chip.model.info_options = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
        r.open_program(r.write_hex("a.hex", 0, pattern(500)));
        r.download();
        EXPECT_EQ(r.chip.option_writes, 1) << c.family;
        EXPECT_EQ(r.has_line("Config option are error! / 设置选项失败。"), c.compared) << c.family;
        EXPECT_EQ(r.has_line("Program OK / 下载 OK"), !c.compared) << c.family;
        EXPECT_FALSE(r.has_line("Config option OK. / 设置选项成功。")) << c.family;
    }
}

TEST(Download, no_erase_at_firmware_0_2_and_below) {
    struct Case {
        std::uint8_t version;
        int erases;
    } cases[] = {{0x00, 0}, {0x02, 0}, {0x03, 1}};
    for (const auto& c : cases) {
        Chip_Rig r("v02_" + std::to_string(c.version), 0);
        r.chip.model.version = c.version;
        const Bytes image = pattern(400);
        r.open_program(r.write_hex("a.hex", 0, image));
        r.download();
        EXPECT_EQ(r.chip.erases, c.erases) << int(c.version);
        EXPECT_EQ(r.has_line_starting("We are erasing application flash..."), c.erases > 0);
        EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << int(c.version);
        EXPECT_TRUE(r.flash_holds(0, image));
    }
}

TEST(Download, the_success_counter_reads_its_text_as_the_clear_does) {
    struct Case {
        const char* stored;
        const char* after;
    } cases[] = {{"&H10", "17"}, {"41", "42"}, {"99999999999999999999", "1E+20"}, {"1E+30", "1E+30"}};
    for (const auto& c : cases) {
        Chip_Rig r("count", 0);
        r.ctl<TextBox>("txtWrite_OK_Count").set_Text(c.stored);
        r.open_program(r.write_hex("a.hex", 0, pattern(300)));
        r.download();
        EXPECT_EQ(r.ctl<TextBox>("txtWrite_OK_Count").Text(), c.after) << c.stored;
        EXPECT_EQ(r.store.get(shell::app_title, "Settings", "Write_OK_Count", ""), c.after) << c.stored;
    }
}

TEST(Download, the_decisions_follow_the_applied_model_not_the_box_text) {
    // A project that names no known model leaves its name in the box and the model as it was. The
    // family-0 option byte (0x20 for the PCA names), the erase size and model check of letter B and
    // the 55RD+ reserve (none, whatever the flags byte says) must follow the applied model.
    for (int family : {0, 1, 2}) {
        Chip_Rig r("box_" + std::to_string(family), family);
        std::string model = family_setup(family).model;
        if (family == 2) {
            model = "VRK36C55RD+";
            r.pick(model);
            r.chip.model.ID_2 = 0x05;
            r.chip.model.flags = 2;  // 2048 bytes reserved on other models
        } else {
            r.chip.model.handshake_length = 26;  // with the ID, so the chip is named
        }
        const Bytes image = pattern(700);
        r.open_program(r.write_hex("a.hex", 0, image));
        const auto project = r.dir / "p.vrk";
        std::ofstream(project, std::ios::binary) << "VER: 1.1\r\nMCU_Type: VRK36C58PCA\r\nEND\r\n";
        r.dialogs.files.push_back(project.string());
        r.press("comOpenBatchFile");
        ASSERT_EQ(r.ctl<TextBox>("txtDevice").Text(), "VRK36C58PCA");
        ASSERT_EQ(r.w.catalogue.selected_MCU.name, model);
        r.download();
        EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << family << r.messages();
        EXPECT_TRUE(r.flash_holds(0, image));
        if (family == 0) {
            const bool yes = r.ctl<platform::OptionButton>("Option0", 0).Value();
            EXPECT_EQ(r.last_payload(0x8D), Bytes{static_cast<std::uint8_t>(0x40 | (yes ? 8 : 0))});
        } else if (family == 1) {
            // VRK36LE58AD: 64 pages of 512 bytes.
            EXPECT_EQ(r.last_payload(0x84).at(0), 64);
        } else {
            ASSERT_TRUE(r.w.link.chip_info.has_flags);
            EXPECT_EQ(r.w.link.chip_info.reserved_size, 0);
        }
    }
}

TEST(Program_Replies, six_byte_answers_are_taken_for_any_data) {
    Chip_Rig r("short", 0);
    const Bytes image = pattern(700);
    r.open_program(r.write_hex("a.hex", 0, image));
    r.chip.short_program_reply = true;
    r.download();
    EXPECT_TRUE(r.flash_holds(0, image));
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    EXPECT_EQ(r.chip.retried_blocks, 0);
}

TEST(Download, the_firmware_cut_programs_what_the_firmware_takes) {
    // VRK36LE516AD, firmware 3.6 without the flags byte: 2048 bytes reserved, so the range ends at
    // data_end + 1024 - 2048 = 63487.
    Chip_Rig r("cut", 1);
    r.pick("VRK36LE516AD");
    r.chip.model.ID_1 = 0x56;
    r.chip.model.handshake_length = 26;  // with the ID, so the chip is named
    r.chip.AP_end = 64511;
    const Bytes image = pattern(64000, 2);
    r.open_program(r.write_hex("a.hex", 0, image));
    const int beeps = r.beeper.count;
    r.download();
    EXPECT_TRUE(r.has_line("Enable 62K file size for this Version firmware.")) << r.messages();
    EXPECT_TRUE(r.has_line("Chinese:此版本固件最多可编程 62K, 您的文件已超长，"));
    EXPECT_TRUE(r.has_line("        超长部分不下载。"));
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK(有一部分数据未下载)。"));
    EXPECT_TRUE(r.flash_holds(0, Bytes(image.begin(), image.begin() + 63488)));
    EXPECT_EQ(r.chip.flash[63488], 0xFF);
    EXPECT_GE(r.beeper.count - beeps, 2);
}

TEST(Download, a_file_beyond_the_firmwares_range_warns_and_goes_on) {
    // Letter E, firmware 4.8: the firmware takes up to 12287.
    Chip_Rig r("over", 4);
    const Bytes image = pattern(13000, 3);
    r.open_program(r.write_hex("a.hex", 0, image));
    ASSERT_GT(r.w.images.AP_buffer.used_end, 12287) << "the loader keeps the part beyond 12287";
    const int beeps = r.beeper.count;
    r.download();
    const std::string warning = "\r\n\r\n程序文件超出此 MCU 固件下载范围, 超出部分不下载。 \r\n\r\n";
    EXPECT_NE(r.messages().find(warning), std::string::npos) << r.messages();
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    // Family 4 with firmware 4.8 programs up to 12287.
    EXPECT_TRUE(r.flash_holds(0, Bytes(image.begin(), image.begin() + 12288)));
    EXPECT_EQ(r.chip.flash[12288], 0xFF);
    EXPECT_GE(r.beeper.count - beeps, 2);
}

TEST(Download, no_file_shows_only_the_box) {
    Chip_Rig r("nofile", 0);
    r.download();
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].text, "    Please open file./请打开文件。    ");
    EXPECT_TRUE(r.line.written().empty());
    EXPECT_EQ(r.state(), 0);
}

TEST(Read_Options, shows_the_chip_and_ends_the_session) {
    Chip_Rig r("read", 3);
    r.chip.model.options = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    r.press("comReadChipLock");
    EXPECT_TRUE(r.has_line("Read Chip Lock OK. / 读选项成功.")) << r.messages();
    EXPECT_EQ(r.chip.sessions_ended, 1);
    EXPECT_EQ(r.w.link.chip_info.chip_option_bytes[3], 0x11);
    EXPECT_EQ(r.state(), 0);
}

TEST(Read_Options, a_session_open_at_the_click_ends_through_the_stop_routine) {
    Chip_Rig r("read_open", 3);
    // No path leaves a session open between commands; the branch must still give the window back.
    r.w.link.MCU_connected = true;
    r.w.link.MCU_info_ok = true;
    r.press("comReadChipLock");
    EXPECT_EQ(r.state(), 0);
    EXPECT_FALSE(r.w.link.MCU_connected);
    EXPECT_FALSE(r.port.PortOpen());
    EXPECT_EQ(r.w.download.port_depth(), 0);
}

TEST(Read_Options, no_chip_fails) {
    Chip_Rig r("read_none", 3);
    r.chip.faults.silent = true;
    r.at(5000, [&] { r.press("comStop_Download"); });
    r.press("comReadChipLock");
    EXPECT_TRUE(r.has_line("Failed to read Options. / 读选项失败."));
    EXPECT_EQ(r.state(), 0);
}

}  // namespace
