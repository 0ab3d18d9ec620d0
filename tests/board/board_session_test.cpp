// Board sessions against the simulated board: the whole window on the virtual clock and the test line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "sim/sim_board.h"
#include "sim/window_rig.h"

using namespace platform;
using Board_Kind = sim::Sim_Board::Kind;

namespace {

// The high part of the index tells apart pages that i * 7 alone would make equal. The added 1
// makes byte 0 non-zero, so it cannot be mistaken for a cleared byte.
std::uint8_t pattern(std::size_t i) {
    return static_cast<std::uint8_t>(i * 7 + (i >> 8) + 1);
}

// A loaded window with the simulated board on the other end of its test line. A test changes the
// board or the window, calls run, which returns when the session is over, and then reads the text,
// the frames the board recorded and its memory. The board is declared before the peer, which is
// built from it.
struct Rig : sim::Window_Rig<> {
    sim::Sim_Board board;
    sim::Sim_Board_Peer peer{loop, line, board};
    // Bytes written when Stop was pressed; -1 before.
    long written_at_stop = -1;

    // Leaves the window ready for a session that succeeds: model chosen, page open, limit 1000, a
    // program of 0x2000 bytes. A test then changes just the thing it is about.
    Rig() {
        w.load();
        ctl("Command3").user_click();
        ctl<TreeView>("TreeViewDevice").user_click_node("VRK36C58RD+");
        loop.advance(600);
        auto& tabs = ctl<TabStrip>("TabStrip1");
        tabs.user_click_tab(tabs.tab_index("TJXZ"));
        ctl<TextBox>("txt_download_max").set_Text("1000");
        load_program(0x1FFF);
        board.erase_delay_ms = 100;
    }
    // Auto-increment on as the user sets it (field address, length, next value, increment) and as the
    // program image's record holds it.
    void auto_increment(const char* address, const char* length, const char* next, int step) {
        ctl<TextBox>("texAuto_Increase", 0).set_Text(address);
        ctl<TextBox>("texAuto_Increase", 1).set_Text(length);
        ctl<TextBox>("texAuto_Increase", 2).set_Text(next);
        ctl<TextBox>("texAuto_Increase", 3).set_Text(std::to_string(step));
        ctl<CheckBox>("cheAuto_Increase").set_Value(1);
        w.images.AP_auto_increase.next_value = next;
        w.images.AP_auto_increase.step = step;
    }
    // The whole buffer gets the pattern, also above used_end. That matters for the tests that look
    // for program bytes from 0xAC00 on while used_end is 0x1FFF.
    void load_program(std::int32_t used_end) {
        auto& b = w.images.AP_buffer;
        for (std::size_t i = 0; i < b.bytes.size(); ++i) b.bytes[i] = pattern(i);
        b.used_start = 0;
        b.used_end = used_end;
        w.images.AP_file_loaded = true;
    }
    std::string text() { return ctl<TextBox>("textMsg").Text(); }
    bool says(const std::string& s) { return text().find(s) != std::string::npos; }
    void stop() {
        ctl("comStop_Download").user_click();
        // Taken right after the click. A test compares it with the final length to show that not
        // one byte went out after Stop.
        written_at_stop = static_cast<long>(line.written().size());
    }
    // Presses Stop while the board works on frame `index` of this kind (before its reply is out).
    void stop_at(Board_Kind kind, int index) {
        // The click is queued on the loop at the current time instead of being made from inside
        // the board's reply. The reply still goes out, so the session has to notice the stop and
        // not a missing answer. This replaces a tamper hook set before.
        board.tamper = [this, kind, index](Board_Kind k, int i, std::vector<std::uint8_t>&) {
            if (k == kind && i == index) loop.schedule_at(loop.now_ms(), [this] { stop(); });
            return true;
        };
    }
    void run() { ctl("comTJXZ").user_click(); }
    // Address ranges the board stored, in order, merged where they follow each other.
    std::vector<std::pair<std::int32_t, std::int32_t>> stored_ranges() {
        // A packet that does not start right after the last stored byte opens a new range. A block
        // sent again therefore shows up as an extra range, and a single pair proves that the
        // packets came in order with none repeated.
        std::vector<std::pair<std::int32_t, std::int32_t>> r;
        for (auto& p : board.packets) {
            if (!r.empty() && r.back().second + 1 == p.address)
                r.back().second = p.address + p.n - 1;
            else
                r.push_back({p.address, p.address + p.n - 1});
        }
        return r;
    }
    int commands(std::uint8_t command, std::uint8_t parameter) {
        int n = 0;
        for (auto& c : board.commands) n += c.command == command && c.parameter == parameter;
        return n;
    }
    // Every ending leaves the link in byte-sum mode, the port closed and the window idle.
    void expect_clean_end() {
        // The link, the port and the window state are shared with the other commands, so failed,
        // stopped and refused sessions are checked with this as well.
        EXPECT_FALSE(w.link.CRC_mode);
        EXPECT_FALSE(port.PortOpen());
        EXPECT_EQ(w.shell.UI_state(), 0);
    }
};

// Replaces a reply's command byte and mends its CRC.
void set_command(std::vector<std::uint8_t>& f, std::uint8_t command) {
    // Byte 3 is the command, and the CRC sits before the frame's last byte. Without the new CRC
    // the reply would be dropped as damaged, and the test would never reach the check of the
    // command byte.
    f[3] = command;
    auto c = sim::Sim_Board::crc16(std::span<const std::uint8_t>(f).first(f.size() - 3));
    f[f.size() - 3] = c[0];
    f[f.size() - 2] = c[1];
}

// The reference run for a board that needs one stage: the complete text, the exact list of
// commands and the stored bytes. The other tests check only where they differ from it.
TEST(Board_Session, WholeSessionOneStage) {
    Rig r;
    r.board.version_byte = 0x17;
    r.run();
    const std::string expected =
        "We are connecting ... \r\n正在连接...\r\nPlease turn power on.\r\n请给脱机下载板上电。\r\n"
        "Version: 1.7\r\n脱机下载固件版本号: 1.7\r\n"
        "\r\nConnect OK. / 连接成功。\r\n"
        "we are  processing data, please wait...\r\n正在处理数据，请稍候..."
        "\r\nWe are erasing all ...\r\n正在擦除全片内容...\r\nWe are download ...\r\n正在下载 ..."
        "\r\nDownload OK. / 下载成功。";
    EXPECT_EQ(r.text(), expected);
    r.expect_clean_end();
    EXPECT_EQ(r.w.board.board_version, "17");
    EXPECT_EQ(r.w.board.board_info.version, "17");
    EXPECT_EQ(r.w.board.board_info.capacity, 60 * 1024);
    EXPECT_EQ(r.line.settings().baud, 115200);
    EXPECT_EQ(r.peer.garbled_writes, 0);
    EXPECT_EQ(r.board.bad_frames, 0);

    // Sync 11 times, version in the sync, capacity, version check, erase: all for family 2.
    ASSERT_GE(r.board.commands.size(), 15u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(r.board.commands[i].command, 0x80);
    EXPECT_EQ(r.board.commands[0].parameter, 0xF3);
    EXPECT_EQ(r.board.commands[11].command, 0x0C);
    EXPECT_EQ(r.board.commands[12].command, 0x0E);
    EXPECT_EQ(r.board.commands[13].command, 0x0C);
    EXPECT_EQ(r.board.commands[14].command, 0x84);
    for (auto& c : r.board.commands) EXPECT_EQ(c.family, 2);
    // 11 syncs, a version query, the capacity, a second version query and the erase make 15, with
    // nothing sent twice.
    EXPECT_EQ(r.board.commands.size(), 15u);
    EXPECT_EQ(r.board.erases, 1);
    EXPECT_EQ(r.board.stage2_erases, 0);

    // One stage, 0x4000 to 0xF7FF, as 368 packets; the board holds the image.
    EXPECT_EQ(r.stored_ranges(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x4000, 0xF7FF}}));
    EXPECT_EQ(r.board.packets.size(), 368u);
    for (auto& p : r.board.packets) EXPECT_FALSE(p.resend);
    for (std::int32_t a = 0x4000; a <= 0xF7FF; ++a)
        ASSERT_EQ(r.board.eeprom[a], r.w.board.board_image[a]) << a;
    // The loop above compares the board with the window's own image. These checks tie that image
    // to the program and the model ID, so an image built wrongly cannot pass by agreeing with
    // itself.
    EXPECT_EQ(r.board.eeprom[0x4000], pattern(0));
    EXPECT_EQ(r.board.eeprom[0xEBFF], pattern(0xABFF));
    EXPECT_EQ(r.board.eeprom[0xEC20], 0xF1);
    EXPECT_EQ(r.board.eeprom[0xEC21], 0x08);
    // 0xB800 bytes are 47104, and 47104 / 1024 = 46.
    EXPECT_EQ(r.ctl("labKbyte").Caption(), "46.000K");
    EXPECT_FALSE(r.ctl("ProgressBar1").Visible());
}

// Runs the transfer plans through whole sessions. The board's version and its second area decide
// how far the first stage goes and whether a second follows, and the address ranges the board
// stored show the plan that was really used.
TEST(Board_Session, PlanRows) {
    using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;
    struct Row {
        std::uint8_t version;
        bool second_area;
        Ranges sent;
        bool stage2;
    };
    for (const Row& row : {
             Row{0x17, false, {{0x4000, 0xF7FF}}, false},
             Row{0x15, false, {{0x4000, 0xF3FF}}, false},
             Row{0x16, false, {{0x4000, 0xF3FF}, {0x2000, 0x3FFF}}, true},
             Row{0x14, false, {{0x4000, 0xF3FF}, {0x2000, 0x3FFF}}, true},
             Row{0x1A, false, {{0x4000, 0xF3FF}, {0x2000, 0x3FFF}}, true},
             Row{0x15, true, {{0x4000, 0xF3FF}, {0x4000, 0x8BFF}}, true},
             Row{0x17, true, {{0x4000, 0xF7FF}, {0x4000, 0x8BFF}}, true},
         }) {
        SCOPED_TRACE(testing::Message() << std::hex << int(row.version) << " " << row.second_area);
        Rig r;
        r.board.version_byte = row.version;
        r.board.second_area = row.second_area;
        r.run();
        EXPECT_TRUE(r.says("Download OK. / 下载成功。"));
        r.expect_clean_end();
        EXPECT_EQ(r.stored_ranges(), row.sent);
        std::size_t packets = 0;
        // 0x4000 to 0xF3FF gives 360 packets, 0x2000 to 0x3FFF gives 64, and 0x4000 to 0x8BFF
        // gives 152.
        for (auto& [first, last] : row.sent) packets += static_cast<std::size_t>(last - first + 1) / 128;
        EXPECT_EQ(r.board.packets.size(), packets);  // 360 for 0x4000..0xF3FF
        EXPECT_EQ(r.board.stage2_erases, row.stage2 ? 1 : 0);
        // A second stage is preceded by six syncs with their own parameter. They are counted apart
        // from the eleven at the start.
        EXPECT_EQ(r.commands(0x80, 0xF1), row.stage2 ? 6 : 0);
        auto& e = r.board.eeprom;
        if (row.second_area) {
            // Program 0xAC00..0xF7FF went into image 0x4000..0x8BFF.
            EXPECT_EQ(e[0x4000], pattern(0xAC00));
            EXPECT_EQ(e[0x8BFF], pattern(0xF7FF));
            // The second stage ends at 0x8BFF, so the next byte still holds what the first stage
            // stored: 0x8C00 - 0x4000 = 0x4C00.
            EXPECT_EQ(e[0x8C00], pattern(0x4C00));
        } else {
            EXPECT_EQ(e[0x4000], pattern(0));
            // Without a second stage nothing is sent below 0x4000, and the simulated memory keeps
            // its FF there.
            EXPECT_EQ(e[0x2000], row.stage2 ? pattern(0xAC00) : 0xFF);
            if (row.stage2) {
                EXPECT_EQ(e[0x3FFF], pattern(0xCBFF));
            }
        }
    }
}

// An unanswered version query in the sync is not fatal. Its four tries use up the four ignored
// queries, the session goes on with version 0, and the later check gets its answer without
// changing the plan already chosen.
TEST(Board_Session, NoVersionAnswerInTheSync) {
    Rig r;
    r.board.version_byte = 0x17;
    r.board.ignore_version_queries = 4;
    r.run();
    EXPECT_EQ(r.w.board.board_version, "0");
    EXPECT_FALSE(r.says("Version:"));
    EXPECT_FALSE(r.says("脱机下载固件版本号"));
    EXPECT_EQ(r.w.board.board_info.version, "17");  // the later check was answered
    // Version "0": the first stage to 0xF3FF and always a second stage.
    EXPECT_EQ(r.stored_ranges(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x4000, 0xF3FF}, {0x2000, 0x3FFF}}));
    EXPECT_TRUE(r.says("Download OK. / 下载成功。"));
    r.expect_clean_end();
}

TEST(Board_Session, VersionOnlyFromAVersionReply) {
    Rig r;
    r.board.version_byte = 0x17;
    // All four version replies in the sync come back as another command's.
    r.board.tamper = [](Board_Kind k, int i, std::vector<std::uint8_t>& f) {
        // The first four version replies are the sync's tries. The fifth belongs to the later
        // check and passes unchanged, which is why five are counted below.
        if (k == Board_Kind::version && i < 4) set_command(f, 0x80);
        return true;
    };
    r.run();
    EXPECT_EQ(r.w.board.board_version, "0");
    EXPECT_FALSE(r.says("Version:"));
    EXPECT_EQ(r.board.count(Board_Kind::version), 5);
    EXPECT_EQ(r.board.stage2_erases, 1);
}

TEST(Board_Session, VersionCheckUnanswered) {
    Rig r;
    // Four tries in the sync and four in the version check all go unanswered. The first four are
    // tolerated, the second four end the session before the erase.
    r.board.ignore_version_queries = 4 + 4;
    r.run();
    EXPECT_TRUE(r.says("\r\nCommunication is failure!\r\n连接失败。"));
    EXPECT_FALSE(r.says("Connect OK"));
    EXPECT_EQ(r.board.erases, 0);
    r.expect_clean_end();
}

TEST(Board_Session, EleventhSyncCycleUnanswered) {
    Rig r;
    // One cycle fewer than the sync needs is answered, so the session must fail on the last one
    // although the board had been answering.
    r.board.sync_answer_limit = 10;
    r.run();
    EXPECT_TRUE(r.says("\r\nCommunication is failure!\r\n连接失败。"));
    // Ten answered cycles, then the eleventh tried 201 times.
    EXPECT_EQ(r.commands(0x80, 0xF3), 10 + 201);
    EXPECT_EQ(r.board.count(Board_Kind::version), 0);
    r.expect_clean_end();
}

TEST(Board_Session, SilentBoardEndsAtTheWakeUpDeadline) {
    Rig r;
    r.board.silent = true;
    const auto start = r.loop.now_ms();
    r.run();
    EXPECT_GE(r.loop.now_ms() - start, board::Offline_Board::wake_deadline_ms);
    // The session runs on the virtual clock, so waiting out the whole deadline costs no real time
    // and the end can be checked closely.
    EXPECT_LT(r.loop.now_ms() - start, board::Offline_Board::wake_deadline_ms + 1000);
    EXPECT_TRUE(r.says("请给脱机下载板上电。\r\n\r\nCommunication is failure!\r\n连接失败。"));
    // Only wake-up bytes, one per 3 ms tick.
    EXPECT_TRUE(r.board.commands.empty());
    EXPECT_GE(r.board.wake_bytes, 9000);
    // 10001 bytes at one per 3 ms tick are about 30 s of wake-up.
    EXPECT_LE(r.board.wake_bytes, 10001);
    r.expect_clean_end();
}

// A wake-up answer that fails its CRC is dropped; the board's next answer connects.
TEST(Board_Session, BadCrcInTheWakeUp) {
    Rig r;
    r.board.tamper = [](Board_Kind k, int i, std::vector<std::uint8_t>& f) {
        // Spoils one CRC byte in the first three answers, so the fourth is the first one that can
        // connect. That is the count expected below.
        if (k == Board_Kind::wake && i < 3) f[f.size() - 2] ^= 0xFF;
        return true;
    };
    const auto start = r.loop.now_ms();
    r.run();
    EXPECT_TRUE(r.says("Connect OK. / 连接成功。"));
    EXPECT_TRUE(r.says("Download OK. / 下载成功。"));
    EXPECT_EQ(r.board.count(Board_Kind::wake), 4);
    EXPECT_LT(r.loop.now_ms() - start, board::Offline_Board::wake_deadline_ms);
}

// Each command's time-out and tries, seen from the board: the command goes unanswered from its
// first try on, the tries follow one another at the time-out, and then the session ends (or, for the
// version in the sync, goes on to the capacity).
TEST(Board_Session, CommandTimeOutsAndTries) {
    // One row for each command. The numbers of the dropped replies pick the phase when two phases
    // share a kind: version reply 0 belongs to the sync and reply 1 to the later check, and sync
    // replies 0 to 10 are the first sync, so 11 starts the second-stage one.
    struct Row {
        const char* what;
        std::uint8_t version;
        Board_Kind kind;
        int first_dropped, last_dropped;  // reply numbers of that kind
        std::uint8_t command, parameter;
        int timeout_ms, tries;
        int next;            // the command heard after the last try; -1: none
        const char* ending;  // the last lines
    };
    const char* const no_link = "\r\nCommunication is failure!\r\n连接失败。";
    const char* const no_erase = "\r\nErase application is failed.\r\n擦除失败";
    const char* const no_second = "\r\nErase application is failed.\r\n下载失败。";
    // Larger than the number of replies in a session, so the drop never ends by itself.
    const int all = 100000;
    for (const Row& row : {
             Row{"sync", 0x17, Board_Kind::sync, 0, all, 0x80, 0xF3, 20, 201, -1, no_link},
             Row{"version in the sync", 0x17, Board_Kind::version, 0, 3, 0x0C, 0x00, 3000, 4, 0x0E,
                 "\r\nDownload OK. / 下载成功。"},
             Row{"capacity", 0x17, Board_Kind::capacity, 0, all, 0x0E, 0x00, 300, 4, -1, no_link},
             Row{"version check", 0x17, Board_Kind::version, 1, all, 0x0C, 0x00, 300, 4, -1, no_link},
             Row{"erase", 0x17, Board_Kind::erase, 0, all, 0x84, 0x00, 4000, 6, -1, no_erase},
             Row{"second-stage erase", 0x14, Board_Kind::erase_stage2, 0, all, 0x86, 0x00, 600, 6, -1,
                 no_second},
             Row{"re-sync", 0x14, Board_Kind::sync, 11, all, 0x80, 0xF1, 50, 6, -1, no_second},
         }) {
        SCOPED_TRACE(row.what);
        Rig r;
        r.board.version_byte = row.version;
        std::vector<std::int64_t> dropped_at;
        std::size_t last_index = 0;
        r.board.tamper = [&](Board_Kind k, int i, std::vector<std::uint8_t>&) {
            if (k != row.kind || i < row.first_dropped || i > row.last_dropped) return true;
            dropped_at.push_back(r.loop.now_ms());
            // The board has recorded the command by the time its reply reaches this hook, so the
            // last entry is the command being answered.
            const auto& c = r.board.commands.back();
            EXPECT_EQ(c.command, row.command);
            EXPECT_EQ(c.parameter, row.parameter);
            last_index = r.board.commands.size() - 1;
            return false;
        };
        r.run();
        EXPECT_TRUE(r.text().ends_with(row.ending));
        ASSERT_EQ(static_cast<int>(dropped_at.size()), row.tries);
        // The clock is virtual, so the gaps are compared exactly. n tries show n - 1 gaps; the
        // wait after the last try is not measured here.
        for (std::size_t t = 1; t < dropped_at.size(); ++t) {
            EXPECT_EQ(dropped_at[t] - dropped_at[t - 1], row.timeout_ms) << t;
        }
        const auto& heard = r.board.commands;
        if (row.next < 0) {
            // No command follows the last try, so the failure really ended the session.
            EXPECT_EQ(last_index + 1, heard.size());
        } else {
            ASSERT_GT(heard.size(), last_index + 1);
            EXPECT_EQ(heard[last_index + 1].command, row.next);
        }
        r.expect_clean_end();
    }
}

// The bytes the board ignores stand for a board that is switched on late. The wake-up must go on
// through the silence, and then a single answer is enough.
TEST(Board_Session, PowerComesLate) {
    Rig r;
    r.board.ignore_wake_bytes = 1500;  // about 4.5 s of wake-up
    r.run();
    EXPECT_TRUE(r.says("Download OK. / 下载成功。"));
    EXPECT_EQ(r.board.count(Board_Kind::wake), 1);
}

TEST(Board_Session, LostAcknowledgementRetriesTheBlock) {
    Rig r;
    r.board.tamper = [](Board_Kind k, int i, std::vector<std::uint8_t>&) {
        // The packet reached the board and was stored; just its acknowledgement is lost. The
        // sender cannot tell the two apart, so it repeats the whole block and not the one packet.
        return !(k == Board_Kind::packet && i == 2);
    };
    r.run();
    EXPECT_TRUE(r.says("Download OK. / 下载成功。"));
    auto& p = r.board.packets;
    ASSERT_GE(p.size(), 8u);
    // The third packet of the first block was not acknowledged: the block again, 30 on its first packet.
    std::vector<std::int32_t> addresses;
    // Eight packets cover the three sent first, the four of the repeated block and the first of
    // the next one, so they also show that the session moved on.
    for (int i = 0; i < 8; ++i) addresses.push_back(p[i].address);
    EXPECT_EQ(addresses,
              (std::vector<std::int32_t>{0x4000, 0x4080, 0x4100, 0x4000, 0x4080, 0x4100, 0x4180, 0x4200}));
    EXPECT_TRUE(p[3].resend);
    EXPECT_FALSE(p[4].resend);
    EXPECT_FALSE(p[7].resend);
    EXPECT_EQ(p.size(), 368u + 3u);
    r.expect_clean_end();
}

TEST(Board_Session, BadAcknowledgements) {
    // A bad CRC ends the wait at once; another command byte counts as lost too.
    for (bool bad_crc : {true, false}) {
        SCOPED_TRACE(bad_crc);
        Rig r;
        std::int64_t sent_at = 0, resent_at = 0;
        r.board.tamper = [&](Board_Kind k, int i, std::vector<std::uint8_t>& f) {
            if (k != Board_Kind::packet) return true;
            // With four packets to a block, number 4 opens the second block at 0x4200. A retry of
            // the block therefore starts with the very same packet, as number 5.
            if (i == 4) {
                sent_at = r.loop.now_ms();
                if (bad_crc)
                    f[f.size() - 2] ^= 0xFF;
                else
                    set_command(f, 0x81);
            }
            if (i == 5) resent_at = r.loop.now_ms();
            return true;
        };
        r.run();
        EXPECT_TRUE(r.says("Download OK. / 下载成功。"));
        EXPECT_EQ(r.board.packets[5].address, 0x4200);
        EXPECT_TRUE(r.board.packets[5].resend);
        // No 600 ms time-out was waited for.
        EXPECT_LT(resent_at - sent_at, 100);
    }
}

TEST(Board_Session, SilenceInTheTransferFailsTheBlock) {
    Rig r;
    r.board.tamper = [](Board_Kind k, int i, std::vector<std::uint8_t>&) {
        // The first eight packets, two full blocks, are acknowledged, and nothing after them is.
        return !(k == Board_Kind::packet && i >= 8);
    };
    const auto start = r.loop.now_ms();
    r.run();
    EXPECT_TRUE(r.says("\r\nDownload is failure!\r\n下载失败。"));
    EXPECT_FALSE(r.says("Download OK"));
    // Block 2 was tried six times; each try lost its first packet after 600 ms.
    EXPECT_EQ(r.board.packets.size(), 8u + 6u);
    EXPECT_GE(r.loop.now_ms() - start, 6 * 600);
    // A failed transfer beeps three times; a session ended by Stop beeps once, as the next test
    // expects.
    EXPECT_EQ(r.beeper.count, 3);
    r.expect_clean_end();
}

TEST(Board_Session, StopInEachPhase) {
    // The index picks the reply during which Stop is pressed. Sync 12 is already in the re-sync,
    // because 0 to 10 belong to the first sync, and packet 365 is in the second stage, because the
    // first one ends after 360 packets at this version.
    struct Phase {
        const char* name;
        Board_Kind kind;
        int index;
        std::uint8_t version;
    };
    for (const Phase& ph : {
             Phase{"sync", Board_Kind::sync, 3, 0x17},
             Phase{"version in the sync", Board_Kind::version, 0, 0x17},
             Phase{"capacity", Board_Kind::capacity, 0, 0x17},
             Phase{"version check", Board_Kind::version, 1, 0x17},
             Phase{"erase", Board_Kind::erase, 0, 0x17},
             Phase{"first stage", Board_Kind::packet, 10, 0x17},
             Phase{"second-stage erase", Board_Kind::erase_stage2, 0, 0x14},
             Phase{"re-sync", Board_Kind::sync, 12, 0x14},
             Phase{"second stage", Board_Kind::packet, 365, 0x14},
         }) {
        SCOPED_TRACE(ph.name);
        Rig r;
        r.board.version_byte = ph.version;
        // Auto-increment on, so that the program buffer is blanked and must come back.
        r.auto_increment("0103", "4", "12", 1);
        const auto before = r.w.images.AP_buffer.bytes;
        r.stop_at(ph.kind, ph.index);
        r.run();
        // Still -1 if the chosen reply never came, so a wrong index fails here instead of passing
        // as a session that was never stopped.
        ASSERT_GE(r.written_at_stop, 0);
        EXPECT_EQ(static_cast<long>(r.line.written().size()), r.written_at_stop);
        EXPECT_TRUE(r.says("\r\nOperation is stop.\r\n操作被停止."));
        EXPECT_FALSE(r.says("Download OK"));
        EXPECT_EQ(r.w.images.AP_buffer.bytes, before);
        EXPECT_EQ(r.beeper.count, 1);
        r.expect_clean_end();
    }
}

TEST(Board_Session, CloseRequestDuringTheTransfer) {
    Rig r;
    // The close is queued on the loop in the same way as a Stop. It must end the session first:
    // the window is still loaded when run returns and unloads once its timer has fired.
    r.board.tamper = [&](Board_Kind k, int i, std::vector<std::uint8_t>&) {
        if (k == Board_Kind::packet && i == 10)
            r.loop.schedule_at(r.loop.now_ms(), [&] { r.w.form.request_close(); });
        return true;
    };
    r.run();
    EXPECT_TRUE(r.says("\r\nOperation is stop.\r\n操作被停止."));
    // The failed packet armed the window's closing timer.
    EXPECT_TRUE(r.w.link.Timer4.Timer_Enabled());
    EXPECT_FALSE(r.w.form.unloaded());
    r.loop.advance(600);
    EXPECT_TRUE(r.w.form.unloaded());
}

TEST(Board_Session, StopDuringTheWakeUp) {
    Rig r;
    r.board.silent = true;
    // Queued before run, because run does not return until the session is over. A silent board
    // sends no replies, so stop_at would have nothing to hook on to.
    r.loop.schedule_at(r.loop.now_ms() + 200, [&] { r.stop(); });
    r.run();
    EXPECT_EQ(static_cast<long>(r.line.written().size()), r.written_at_stop);
    EXPECT_TRUE(r.says("请给脱机下载板上电。\r\n\r\nOperation is stop.\r\n操作被停止."));
    EXPECT_EQ(r.beeper.count, 1);
    r.expect_clean_end();
}

TEST(Board_Session, AutoIncrementImageAndRestoredBuffer) {
    Rig r;
    // The field's last byte is 0x81 and it has two bytes, so it starts at 0x80 and lies wholly in
    // program block 1.
    r.auto_increment("0081", "2", "300", 3);
    r.ctl<OptionButton>("optAuto_Increase", 0).set_Value(true);
    const auto before = r.w.images.AP_buffer.bytes;
    r.run();
    EXPECT_TRUE(r.says("Download OK. / 下载成功。"));
    // The field is blanked in the program buffer for the transfer. After the session the user's
    // bytes must be back.
    EXPECT_EQ(r.w.images.AP_buffer.bytes, before);
    auto& e = r.board.eeprom;
    // The block: on, S = 0x80, one part of 2 bytes, increment 3, HEX; next value 300 = 0x12C.
    EXPECT_EQ(std::vector<std::uint8_t>(e.begin() + 0xEC80, e.begin() + 0xEC8B),
              (std::vector<std::uint8_t>{1, 0, 0, 0x80, 2, 0, 0, 0, 0, 3, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(e.begin() + 0xEC90, e.begin() + 0xEC94),
              (std::vector<std::uint8_t>{0, 0, 0x01, 0x2C}));
    // The header's CRC covers the block and the next value as they were written.
    auto header_crc = sim::Sim_Board::crc16(std::span<const std::uint8_t>(e).subspan(0xEC00, 254));
    EXPECT_EQ(e[0xECFE], header_crc[0]);
    EXPECT_EQ(e[0xECFF], header_crc[1]);
    EXPECT_EQ(e[0xED40], 0xFF);
    EXPECT_EQ(e[0xF400], 0xFF);
    EXPECT_EQ(e[0xF5FF], 0xFF);
    // The program went to the board with the field blanked, and the block CRC covers the blanked block.
    EXPECT_EQ(e[0x4000 + 0x80], 0xFF);
    EXPECT_EQ(e[0x4000 + 0x81], 0xFF);
    EXPECT_EQ(e[0x4000 + 0x82], pattern(0x82));
    // Works out the CRC from the bytes as they were before the session, with the field set to FF
    // by hand. Block 1 has its entry at 0xF000 + 2 x 1.
    std::vector<std::uint8_t> block(before.begin() + 0x80, before.begin() + 0x100);
    block[0] = block[1] = 0xFF;
    auto crc = sim::Sim_Board::crc16(block);
    EXPECT_EQ(e[0xF002], crc[0]);
    EXPECT_EQ(e[0xF003], crc[1]);
}

// The limit and the increment are checked before the port is opened, so a bad setting gives one
// message and an open count of 0. The last case has a valid limit, so just its increment can be
// refused.
TEST(Board_Session, RefusedSettingsSendNothing) {
    struct Case {
        const char* limit;
        const char* increment;
        const char* box;
    };
    for (const Case& c : {Case{"", "1", "脱机下载板下载数量上限应大于 0。"},
                          Case{"1000001", "1", "脱机下载板下载数量上限应小于、等于 1000000。"},
                          Case{"1000", "300", "自动增量的增量应在 0 到 255 之间 (脱机下载板)。"}}) {
        SCOPED_TRACE(c.box);
        Rig r;
        r.ctl<TextBox>("txt_download_max").set_Text(c.limit);
        r.ctl<TextBox>("texAuto_Increase", 0).set_Text("0103");
        r.ctl<TextBox>("texAuto_Increase", 1).set_Text("4");
        r.ctl<TextBox>("texAuto_Increase", 3).set_Text(c.increment);
        r.ctl<CheckBox>("cheAuto_Increase").set_Value(1);
        // Setting up the window and the boxes may have shown messages; clearing them makes the
        // count below that of the session alone.
        r.dialogs.shown.clear();
        r.run();
        ASSERT_EQ(r.dialogs.shown.size(), 1u);
        EXPECT_EQ(r.dialogs.shown[0].text, c.box);
        EXPECT_TRUE(r.line.written().empty());
        EXPECT_EQ(r.line.open_count(), 0);
        r.expect_clean_end();
    }
}

// The check adds limit x increment to the next value: 2147228755 + 1000 x 255 = 2147483755, which
// is above 2147483648. It comes after the connection and before the erase, so the board keeps its
// contents and the program buffer is restored.
TEST(Board_Session, SerialNumberOverflowStops) {
    Rig r;
    // The last chip's number still fits (2147228755 + 999 x 255), one more increment would not.
    r.auto_increment("0109", "10", "2147228755", 255);
    r.ctl<OptionButton>("optAuto_Increase", 1).set_Value(true);
    const auto before = r.w.images.AP_buffer.bytes;
    r.dialogs.shown.clear();
    r.run();
    ASSERT_FALSE(r.dialogs.shown.empty());
    EXPECT_EQ(r.dialogs.shown.back().text,
              "自动增量下一值 + (增量*脱机下载板下载数限量) 太大( >2147483648 ), \r\n"
              "请减小自动增量下一值, 或减小增量, 或减小脱机下载板下载数限量");
    EXPECT_TRUE(r.says("Connect OK. / 连接成功。\r\n\r\nOperation is stop.\r\n操作被停止."));
    EXPECT_EQ(r.board.erases, 0);
    EXPECT_EQ(r.w.images.AP_buffer.bytes, before);
    r.expect_clean_end();
}

// With a capacity of 0 KB the user is told the limit, and then the session fails without an erase,
// because there is nothing that could be sent.
TEST(Board_Session, NoRoomOnTheBoard) {
    Rig r;
    r.board.capacity_kb = 0;
    r.dialogs.shown.clear();
    r.run();
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].text,
              "此脱机下载板版本或该型号的 MCU 最多下载 0K 程序和数据, 超出部分将不下载。\r\n\r\n"
              "                      按确定继续");
    EXPECT_TRUE(r.says("\r\nDownload is failure!\r\n下载失败。"));
    EXPECT_FALSE(r.says("Download OK"));
    EXPECT_EQ(r.board.erases, 0);
    r.expect_clean_end();
}

// A program that reaches past what the plan sends is warned before the erase: one stage sends up to
// 0xABFF, a second stage without a second area up to 0xCBFF, a second area up to 0xF7FF.
TEST(Board_Session, ProgramAboveTheLowerAreaIsWarned) {
    // The rows stand on both sides of each limit: a program ending exactly at 0xABFF or 0xCBFF
    // gives no warning, one ending at 0xCC00 does. The warning does not stop the download, so
    // success is expected in every row.
    struct Row {
        std::uint8_t version;
        bool second_area;
        std::int32_t used_end;
        const char* limit;  // nullptr: no warning
    };
    for (const Row& row : {Row{0x17, false, 0xD000, "0xABFF"}, Row{0x17, false, 0xABFF, nullptr},
                           Row{0x14, false, 0xD000, "0xCBFF"}, Row{0x1A, false, 0xCC00, "0xCBFF"},
                           Row{0x14, false, 0xCBFF, nullptr}, Row{0x17, true, 0xD000, nullptr}}) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << int(row.version) << " " << row.second_area << " " << row.used_end);
        Rig r;
        r.board.version_byte = row.version;
        r.board.second_area = row.second_area;
        r.load_program(row.used_end);
        r.run();
        EXPECT_TRUE(r.says("Download OK. / 下载成功。"));
        EXPECT_EQ(r.says("Warning: this board takes no program above"), row.limit != nullptr);
        if (row.limit) {
            const std::string l = row.limit;
            EXPECT_TRUE(r.says("\r\nWarning: this board takes no program above " + l +
                               "; that part is not sent. / 警告: 此脱机下载板不接收 " + l +
                               " 以上的程序, 该部分不下载。\r\n"));
            // Looks for the first place of each text: the user must see the warning before the
            // board is erased.
            EXPECT_LT(r.text().find(l), r.text().find("We are erasing all ..."));
        }
    }
}

// The old text is cleared even though nothing is sent, so a message from an earlier session cannot
// be taken for this one's result.
TEST(Board_Session, NoProgramFile) {
    Rig r;
    r.w.images.AP_file_loaded = false;
    r.ctl<TextBox>("textMsg").set_Text("old text");
    r.dialogs.shown.clear();
    r.run();
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].text, "    Please open file./请打开文件。    ");
    EXPECT_EQ(r.text(), "");
    EXPECT_EQ(r.line.open_count(), 0);
    EXPECT_FALSE(r.w.link.CRC_mode);
}

// The refusal is the only text: the connecting lines must not appear when the port never opened.
TEST(Board_Session, PortRefused) {
    Rig r;
    r.line.refuse_open = Port_Error{comm_error::hardware_unavailable, "busy"};
    r.run();
    EXPECT_EQ(r.text(),
              "\r\nOpen COM port is failure!\r\nThe COM port opened by another Program or no the COM port."
              "\r\n\r\n打开串口失败!\r\n串口已被其它程序打开或不存在。\r\nCOM1: busy");
    EXPECT_TRUE(r.line.written().empty());
    r.expect_clean_end();
}

TEST(Board_Session, HelpPages) {
    Rig r;
    r.dialogs.shown.clear();
    // Cancel does not break off the help; the three pages still follow one another.
    r.dialogs.answers = {Answer::cancel, Answer::cancel, Answer::cancel};
    r.ctl("com_TJXZ_help").user_click();
    ASSERT_EQ(r.dialogs.shown.size(), 3u);
    EXPECT_EQ(r.dialogs.shown[0].title, "脱机下载板下载帮助, 第一页，共三页");
    EXPECT_EQ(r.dialogs.shown[1].title, "脱机下载板下载帮助, 第二页，共三页");
    EXPECT_EQ(r.dialogs.shown[2].title, "脱机下载板下载帮助-发光二极管显示, 第三页，共三页");
    for (auto& m : r.dialogs.shown) {
        EXPECT_TRUE(m.monospace);
        EXPECT_EQ(m.buttons, Buttons::ok);
    }
    EXPECT_TRUE(r.dialogs.shown[0].text.ends_with("\r\n\r\n" + std::string(41, ' ') + "按确定继续"));
    EXPECT_TRUE(
        r.dialogs.shown[2].text.ends_with("单片机型号不符                     @                 长亮不闪烁"));
}

// ---- the EEPROM read-back

struct Read_Back : ::testing::Test {
    // The board answers as version 1.7. The command first writes the program buffer to the board
    // and then reads the whole memory back into that same buffer.
    Rig r;
    void SetUp() override { r.board.version_byte = 0x17; }
    // The button is never visible: its handler is the command.
    void click() { r.w.board.Read24C512_Click(); }
};

TEST_F(Read_Back, WritesThenReadsAllPages) {
    click();
    EXPECT_TRUE(r.says("读 24C512 OK"));
    EXPECT_EQ(r.text().rfind("正在读 24C512 ...", 0), 0u);
    // The write: the raw buffer with the model ID and the option bytes, in one stage.
    EXPECT_EQ(r.stored_ranges(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x0000, 0xFFFF}}));
    EXPECT_EQ(r.board.eeprom[0xFFD0], 0xF1);
    EXPECT_EQ(r.board.eeprom[0xFFD1], 0x08);
    for (int i = 0; i < 8; ++i) {
        // The sixteen option bytes are stored in two groups of eight, with the first eight at the
        // higher address.
        EXPECT_EQ(r.board.eeprom[0xFFF0 + i], r.w.options.option_bytes[0][i]) << i;
        EXPECT_EQ(r.board.eeprom[0xFFE0 + i], r.w.options.option_bytes[0][8 + i]) << i;
    }
    // The read: 512 pages, the last from 0xFF80; the buffer is what the board holds.
    ASSERT_EQ(r.board.reads.size(), 512u);
    EXPECT_EQ(r.board.reads.back(), 0xFF80);
    auto& AP = r.w.images.AP_buffer;
    EXPECT_TRUE(std::equal(r.board.eeprom.begin(), r.board.eeprom.end(), AP.bytes.begin()));
    // The board's memory ends at 0xFFFF. The buffer is longer, and what lies past that end must be
    // 0 and not left over from the program.
    EXPECT_EQ(AP.bytes[0x10000], 0x00);
    EXPECT_EQ(AP.used_end, 0xFFFF);
    // After the read the buffer holds the board's contents and no longer the opened file, so the
    // loaded mark must be gone.
    EXPECT_FALSE(r.w.images.AP_file_loaded);
    EXPECT_TRUE(r.w.link.wait_frame_header);
    r.expect_clean_end();
}

TEST_F(Read_Back, BadRepliesAreTriedAgain) {
    // Page 3: a bad CRC, then another command byte; the third try is taken.
    r.board.tamper = [](Board_Kind k, int i, std::vector<std::uint8_t>& f) {
        if (k == Board_Kind::read && i == 3) f[f.size() - 3] ^= 0x01;
        if (k == Board_Kind::read && i == 4) set_command(f, 0x54);
        if (k == Board_Kind::read && i == 5) {
            // Changes bytes 4 and 5 under a valid CRC and the right command. The buffer must still
            // equal the board's memory at the end, so these two bytes of a reply are not page
            // data.
            f[4] = f[5] = 0xEE;
            set_command(f, 0x53);
        }
        return true;
    };
    click();
    EXPECT_TRUE(r.says("读 24C512 OK"));
    // 512 pages and two repeated tries. The sixth read, index 5, still asks for page 3.
    EXPECT_EQ(r.board.reads.size(), 514u);
    EXPECT_EQ(r.board.reads[5], 3 * 128);
    EXPECT_TRUE(std::equal(r.board.eeprom.begin(), r.board.eeprom.end(), r.w.images.AP_buffer.bytes.begin()));
}

TEST_F(Read_Back, PageWithoutAnswerFails) {
    r.board.tamper = [](Board_Kind k, int i, std::vector<std::uint8_t>&) {
        return !(k == Board_Kind::read && i >= 7);
    };
    click();
    EXPECT_TRUE(r.says("\r\n读 24C512 失败"));
    // Pages 0 to 6 were answered, then page 7 was tried three times before the command gave up.
    EXPECT_EQ(r.board.reads.size(), 7u + 3u);
    // Pages read so far are in, the rest is 0.
    EXPECT_EQ(r.w.images.AP_buffer.bytes[0], r.board.eeprom[0]);
    EXPECT_EQ(r.w.images.AP_buffer.bytes[7 * 128], 0x00);
    r.expect_clean_end();
}

// A stop while reading leaves its own short ending; the next test shows the longer one that comes
// from the write.
TEST_F(Read_Back, Stop) {
    r.stop_at(Board_Kind::read, 5);
    click();
    EXPECT_EQ(static_cast<long>(r.line.written().size()), r.written_at_stop);
    EXPECT_TRUE(r.text().ends_with("\r\n操作被停止."));
    r.expect_clean_end();
}

TEST_F(Read_Back, StopDuringTheWriteEndsTheCommand) {
    r.stop_at(Board_Kind::packet, 20);
    click();
    EXPECT_EQ(static_cast<long>(r.line.written().size()), r.written_at_stop);
    EXPECT_TRUE(r.board.reads.empty());
    EXPECT_TRUE(r.text().ends_with("\r\nOperation is stop.\r\n操作被停止."));
    // The read never began, so the buffer still holds the user's program and keeps its loaded
    // mark.
    EXPECT_TRUE(r.w.images.AP_file_loaded);
    r.expect_clean_end();
}

// The read does not depend on the write. Without a program nothing is written, and with an
// unanswered erase the write fails; both times the text opens with the reason and the read still
// succeeds.
TEST_F(Read_Back, FailedWriteIsSaidFirst) {
    r.w.images.AP_file_loaded = false;
    click();
    EXPECT_EQ(r.text().rfind("No program file", 0), 0u);
    EXPECT_TRUE(r.says("读 24C512 OK"));
    EXPECT_TRUE(r.board.packets.empty());

    // A second window, so that its text begins with this failure and not with the first half of
    // the test.
    Rig failed;
    failed.board.tamper = [](Board_Kind k, int, std::vector<std::uint8_t>&) {
        return k != Board_Kind::erase;
    };
    failed.w.board.Read24C512_Click();
    EXPECT_EQ(failed.text().rfind("Writing the board failed", 0), 0u);
    EXPECT_TRUE(failed.says("读 24C512 OK"));
    failed.expect_clean_end();
}

TEST_F(Read_Back, RefusedPortSaysWhichDeviceAndWhy) {
    r.line.refuse_open = Port_Error{comm_error::hardware_unavailable, "busy"};
    click();
    // Only the end of the text is compared, since the write that comes first may have put lines of
    // its own before it.
    EXPECT_TRUE(
        r.text().ends_with("\r\nOpen COM port failure! / 打开串口失败!"
                           "\r\nThe COM port opened by another Program or no the COM port."
                           "\r\nChinese:串口已被其它程序打开或该串口不存在。\r\nCOM1: busy"));
    EXPECT_TRUE(r.board.reads.empty());
    r.expect_clean_end();
}

TEST_F(Read_Back, HoldsTheBusyState) {
    // Filled in the middle of the read, because the window is idle again once click returns. If
    // page 100 were never reached, the list would stay empty and the comparison would fail.
    std::vector<int> states;
    r.board.tamper = [&](Board_Kind k, int i, std::vector<std::uint8_t>&) {
        if (k == Board_Kind::read && i == 100) {
            states.push_back(r.w.shell.UI_state());
            states.push_back(r.ctl("comStop_Download").Enabled());
            states.push_back(r.ctl("comTJXZ").Enabled());
        }
        return true;
    };
    click();
    EXPECT_EQ(states, (std::vector<int>{1, 1, 0}));
    r.expect_clean_end();
}

}  // namespace
