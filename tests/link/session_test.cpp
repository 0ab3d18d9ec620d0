// The handshake, the negotiation and the information read against the simulated boot loader on the
// test line: faults, stops, time-outs, read mode, wrong models. Virtual time throughout.
#include <gtest/gtest.h>

#include <algorithm>

#include "link_fixture.h"

namespace {

using link_testing::Link_Fixture;

// A family-3 chip of the model VRK47C1061 (ID F201), letter D, with its options in the answer.
void family_3_chip(Link_Fixture& f, int handshake_length = 33) {
    // The selected model and the chip's ID agree here, so a test that wants a mismatch changes the
    // ID afterwards. The two option sets share no value: 11 to 66 arrive in a long handshake
    // answer, 71 to 76 in the reply to command 50, and a stored byte therefore shows which of the
    // two it came from.
    f.select("VRK47C1061");
    auto& m = f.chip.model;
    m.family = 3;
    m.letter = 'D';
    m.ID_1 = 0xF2;
    m.ID_2 = 0x01;
    m.handshake_length = handshake_length;
    m.options = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    m.info_options = {0x71, 0x72, 0x73, 0x74, 0x75, 0x76};
}

// An answer of 25 bytes is long enough to carry the letter and too short for the flags byte, which
// counts from 28.
void family_0_chip(Link_Fixture& f) {
    f.select("VRK36C516RD");
    f.chip.model.letter = 'A';
    f.chip.model.handshake_length = 25;
}

// Counts what reached the chip, not what it answered: a command whose reply was dropped and which
// was sent again counts once for each try.
int count_commands(const Link_Fixture& f, std::uint8_t cmd) {
    return static_cast<int>(std::count_if(f.chip.commands.begin(), f.chip.commands.end(),
                                          [&](const auto& c) { return c.command == cmd; }));
}

const char* const open_failure[] = {"Open COM port failure! / 打开串口失败!",
                                    "The COM port opened by another Program or no the COM port.",
                                    "Chinese:串口已被其它程序打开或该串口不存在。"};

// The three lines, then which device and why.
bool ends_with_port_failure(const Link_Fixture& f, const std::string& device_line) {
    // The size check comes first because the comparison starts four lines before the end. The
    // fixed lines must be the three directly before the last one.
    const auto l = f.lines();
    if (l.size() < 4) return false;
    return std::equal(std::begin(open_failure), std::end(open_failure), l.end() - 4) &&
           l.back() == device_line;
}

TEST(Session, FamilyThreeLongAnswer) {
    Link_Fixture f;
    family_3_chip(f);
    f.link.connect_MCU(0);
    ASSERT_TRUE(f.link.MCU_connected);
    EXPECT_EQ(f.link.chip_info.name, "VRK47C1061");
    // The ID bytes are strings, so this joins "F2" and "01" rather than adding numbers.
    EXPECT_EQ(f.link.chip_info.ID_byte_1 + f.link.chip_info.ID_byte_2, "F201");
    EXPECT_TRUE(f.link.chip_info.has_flags);
    EXPECT_TRUE(f.link.chip_info.options_reported);
    // The chip's options land at scattered places: its first one, 11, at index 2 and its fifth,
    // 55, at index 11.
    EXPECT_EQ(f.link.chip_info.chip_option_bytes[2], 0x11);
    EXPECT_EQ(f.link.chip_info.chip_option_bytes[11], 0x55);
    // Block E, mode C0.
    EXPECT_EQ(f.link.chip_info.reload_high, 0xC0);
    EXPECT_EQ(f.link.chip_info.reload_low, 0xFA);
    // A long answer already brings the options, so the information read is left out.
    EXPECT_EQ(count_commands(f, 0x50), 0);
    EXPECT_EQ(count_commands(f, 0x80), 5);
    EXPECT_TRUE(f.has_line("Clock:11.059743MHz./时钟频率:11.059743M."));
    EXPECT_TRUE(f.has_line("Now baud is: / 当前波特率为: 115200 bps."));
    // The chip syncs at 2400, goes to 115200 for the test, falls back to 2400, and moves to 115200
    // for good with the switch.
    EXPECT_EQ(f.chip.rate_changes, (std::vector<long>{2400, 115200, 2400, 115200}));
}

TEST(Session, HeaderHuntFromTheFlagsByte) {
    Link_Fixture f;
    family_3_chip(f);
    f.chip.model.flags = 0x82;
    f.link.connect_MCU(0);
    ASSERT_TRUE(f.link.MCU_connected);
    EXPECT_TRUE(f.link.wait_frame_header);
    EXPECT_EQ(f.link.chip_info.reserved_size, 2048);
}

// The flags byte counts from an answer of 28 bytes on, and from firmware 2.6 (the version byte
// compared as 0x26, not as decimal 26).
TEST(Session, FlagsByteThresholds) {
    // The version 0x20 is decimal 32: a comparison with decimal 26 would accept it, while one with
    // 0x26 refuses it. Length and version must both reach their limits, so {27, 0x26} and {28,
    // 0x25} each fail on one side only.
    struct Row {
        int L;
        std::uint8_t version;
        bool decoded;
    };
    for (const Row& row : {Row{27, 0x25, false}, Row{27, 0x26, false}, Row{27, 0x20, false},
                           Row{28, 0x25, false}, Row{28, 0x26, true}, Row{28, 0x20, false}}) {
        SCOPED_TRACE(testing::Message() << "L " << row.L << ", version " << std::hex << int(row.version));
        Link_Fixture f;
        family_0_chip(f);
        // Replaces the 25 set by family_0_chip, so it has to come after that call.
        f.chip.model.handshake_length = row.L;
        f.chip.model.version = row.version;
        f.chip.model.flags = 0x81;
        f.link.connect_MCU(0);
        ASSERT_TRUE(f.link.MCU_connected);
        EXPECT_EQ(f.link.chip_info.has_flags, row.decoded);
        EXPECT_EQ(f.link.wait_frame_header, row.decoded);
        EXPECT_EQ(f.link.chip_info.flags_bit7, row.decoded);
        if (row.decoded) {
            EXPECT_EQ(f.link.chip_info.reserved_size, 1536);
        }
    }
}

TEST(Session, ShortAnswerReadsTheInformation) {
    Link_Fixture f;
    family_3_chip(f, 24);
    // Replies are numbered from 1 over the whole connect: the sync answer, the baud test, the
    // switch and five answers to command 80 make eight, so the information read begins at 9.
    f.chip.faults.drop_reply = {9, 10};  // the first two information replies
    f.link.connect_MCU(0);
    ASSERT_TRUE(f.link.MCU_connected);
    // Three tries of one read; the third is answered.
    EXPECT_EQ(count_commands(f, 0x50), 3);
    EXPECT_EQ(f.link.chip_info.firmware_version, "3.6");
    EXPECT_EQ(f.link.chip_info.chip_option_bytes[2], 0x71);
    EXPECT_EQ(f.link.chip_info.chip_option_bytes[11], 0x75);
    // No letter in a short answer: the type check has nothing to hold against the chip.
    EXPECT_EQ(f.link.chip_info.firmware_letter, "");
}

// After a family-3 chip with a long answer, a chip that answers short: nothing of the first chip
// survives, and an information reply that stops before the version or before the family's last
// option byte (offset 17) does not count as read, in download and in read mode.
TEST(Session, ShortAnswerNeverTakesThePreviousChip) {
    // One way of reading the second chip. With a sum and an end byte closing the frame, a reply of
    // 19 bytes has its sum at offset 17, and only at 20 bytes does that offset hold an option
    // byte.
    struct Row {
        int mode;
        int info_length;
        bool read;
    };
    for (const Row& row :
         {Row{0, 13, false}, Row{0, 19, false}, Row{0, 20, true}, Row{-1, 13, false}, Row{-1, 20, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << ", L " << row.info_length);
        Link_Fixture f;
        family_3_chip(f);
        f.link.connect_MCU(0);
        ASSERT_TRUE(f.link.MCU_connected);
        ASSERT_EQ(f.link.chip_info.firmware_letter, "D");
        ASSERT_EQ(f.link.chip_info.firmware_version, "3.6");
        // The first session is ended and the chip restarted before its model changes, so the
        // second connect begins with a new handshake on the same link, which still holds the first
        // chip's data.
        f.stop();
        f.chip.power_cycle();
        f.chip.model.handshake_length = 24;
        f.chip.model.info_length = row.info_length;
        // The version differs from the first chip's 3.6, so a leftover value would show up as
        // "3.6" where "3.5" or nothing is expected.
        f.chip.model.version = 0x35;
        f.link.stop_flag = false;
        f.link.connect_MCU(row.mode);
        EXPECT_EQ(f.link.MCU_info_ok, row.read);
        // Read mode leaves MCU_connected false even when the read succeeds, so the flag is
        // compared in download mode only.
        if (row.mode == 0) {
            EXPECT_EQ(f.link.MCU_connected, row.read);
        }
        EXPECT_EQ(f.link.chip_info.firmware_letter, "");
        EXPECT_EQ(f.link.chip_info.ID_byte_1, "");
        EXPECT_FALSE(f.link.chip_info.has_flags);
        EXPECT_EQ(f.link.chip_info.options_reported, row.read);
        EXPECT_EQ(f.link.chip_info.firmware_version, row.read ? "3.5" : "");
        EXPECT_EQ(f.link.chip_info.chip_option_bytes[2], row.read ? 0x71 : 0);
        if (!row.read) {
            EXPECT_EQ(f.lines().back(), "Handshake is failed. / 握手失败 (End: 08:00:00)");
        }
    }
}

TEST(Session, WrongModel) {
    Link_Fixture f;
    family_3_chip(f);
    // The chip now reports F202 while F201 is selected. Family and letter still match, so the ID
    // alone causes the refusal.
    f.chip.model.ID_2 = 0x02;  // VRK47C2061
    f.link.connect_MCU(0);
    EXPECT_FALSE(f.link.MCU_connected);
    EXPECT_TRUE(f.has_line("MCU Type is wrong. / MCU 型号错, 请重选"));
    EXPECT_FALSE(f.AP_file_loaded);
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text,
              "MCU Type is wrong, please select another MCU and open the file again.\r\n"
              "         Chinese:MCU 型号错。请重选 MCU、重新打开文件。");
    EXPECT_EQ(f.shell.beeps, 3);
    EXPECT_EQ(f.stops, 1);
    // Checked before the negotiation: no baud test went out.
    EXPECT_EQ(count_commands(f, 0x8F), 0);
}

TEST(Session, FirstCandidateRefusedLowerOneTaken) {
    Link_Fixture f;
    family_0_chip(f);
    // The three answers to the 115200 tests are lost.
    f.chip.faults.drop_reply = {2, 3, 4};
    f.link.connect_MCU(0);
    ASSERT_TRUE(f.link.MCU_connected);
    // The chip obeys a test command even when its answer is lost, so each try logs a move to
    // 115200 and back. After three of them come the 57600 test, the return to 2400 and the final
    // switch.
    EXPECT_EQ(f.chip.rate_changes,
              (std::vector<long>{2400, 115200, 2400, 115200, 2400, 115200, 2400, 57600, 2400, 57600}));
    EXPECT_TRUE(f.has_line("Now baud is: / 当前波特率为: 57600 bps."));
    EXPECT_EQ(f.port.Settings(), "57600,n,8,1");
}

TEST(Session, MaximumEqualsMinimum) {
    Link_Fixture f;
    family_0_chip(f);
    // Overrides the rates chosen inside family_0_chip. With both limits at 2400 the rate is still
    // tested once, but nothing has to be switched: no 8E goes out and the chip logs a single rate.
    f.select("VRK36C516RD", "2400", "2400");
    f.link.connect_MCU(0);
    ASSERT_TRUE(f.link.MCU_connected);
    EXPECT_EQ(count_commands(f, 0x8E), 0);
    EXPECT_EQ(count_commands(f, 0x8F), 1);
    EXPECT_EQ(f.chip.rate_changes, (std::vector<long>{2400}));
    EXPECT_EQ(f.port.Settings(), "2400,n,8,1");
    EXPECT_TRUE(f.has_line("Now baud is: / 当前波特率为: 2400 bps."));
}

TEST(Session, FaultsThatStillConnect) {
    // Each entry changes the faults of a new chip. The numbers are reply numbers: 1 is the
    // handshake answer, 2 the first baud test's answer.
    struct Fault {
        const char* what;
        std::function<void(sim::Chip_Faults&)> set;
    } faults[] = {
        {"handshake answer lost: the sync is answered again", [](auto& x) { x.drop_reply = {1}; }},
        {"handshake check byte corrupt", [](auto& x) { x.corrupt_check = {1}; }},
        {"noise before the answer",
         [](auto& x) {
             x.noise_before[1] = {0x00, 0x7F, 0xFF, 0x11};
         }},
        {"a stray 68 before the answer",
         [](auto& x) {
             // The length 0x0010 claims 16 bytes, so these four and the first twelve of the real
             // answer look like one frame. The link must get past it and still connect.
             x.noise_before[1] = {0x68, 0x00, 0x10, 0x55};
         }},
        {"stray bytes before a test answer",
         [](auto& x) {
             // An end byte and the first half of a header, neither of which may be taken as part
             // of the answer that follows.
             x.noise_before[2] = {0x16, 0x46, 0x00};
         }},
        {"test answer corrupt once", [](auto& x) { x.corrupt_check = {2}; }},
        {"slow answers", [](auto& x) { x.slow_ms = 400; }},
    };
    for (const auto& fault : faults) {
        Link_Fixture f;
        family_0_chip(f);
        fault.set(f.chip.faults);
        f.link.connect_MCU(0);
        EXPECT_TRUE(f.link.MCU_connected) << fault.what;
        EXPECT_TRUE(f.has_line("Now baud is: / 当前波特率为: 115200 bps.")) << fault.what;
    }
}

TEST(Session, SilentChipHintsAtFourSecondsThenStop) {
    Link_Fixture f;
    family_0_chip(f);
    f.chip.faults.silent = true;
    std::size_t lines_at_3999 = 0, lines_at_4000 = 0;
    f.loop.schedule_at(3999, [&] { lines_at_3999 = f.lines().size(); });
    // Sampled one millisecond late, so the result does not depend on the order of two events due
    // at exactly 4000.
    f.loop.schedule_at(4001, [&] { lines_at_4000 = f.lines().size(); });
    // A silent chip gives the connect no reason to end, so without this stop connect_MCU would not
    // return. It comes after 8000, where a hint timer that repeated would have shown the list
    // again.
    f.loop.schedule_at(9000, [&] { f.stop(); });
    f.link.connect_MCU(0);
    // The handler has returned; nothing went out after the stop.
    EXPECT_EQ(f.line.written().size(), f.written_at_stop);
    EXPECT_EQ(lines_at_3999, 2u);
    // Two opening lines, seven English hint lines (2 to 8) and twelve Chinese ones (9 to 20). The
    // stop line then makes 22.
    EXPECT_EQ(lines_at_4000, 2u + 7 + 12);
    const auto l = f.lines();
    EXPECT_EQ(l[2], "Connection is failure. You can try:");
    EXPECT_EQ(l[8], "   or null.");
    EXPECT_EQ(l[9], "Chinese:连接失败，请尝试以下操作：");
    EXPECT_EQ(l[20], " 仍在连接中, 请给 MCU 上电...");
    EXPECT_EQ(l.back(), "Operation is stop. / 操作被停止.");
    EXPECT_EQ(l.size(), 22u);  // hints once per arming
    EXPECT_EQ(f.shell.beeps, 2);
    EXPECT_EQ(f.beeper.count, 1);
    EXPECT_FALSE(f.link.MCU_connected);
    EXPECT_FALSE(f.port.PortOpen());
}

TEST(Session, StopBeforeFourSecondsShowsNoHints) {
    Link_Fixture f;
    family_0_chip(f);
    f.chip.faults.silent = true;
    f.loop.schedule_at(1000, [&] { f.stop(); });
    f.link.connect_MCU(0);
    EXPECT_EQ(f.lines().size(), 3u);
    // Runs well past the four-second mark to show that the stop also disarmed the hint timer.
    f.loop.advance(10'000);
    EXPECT_EQ(f.lines().size(), 3u);
    EXPECT_EQ(f.line.written().size(), f.written_at_stop);
}

TEST(Session, DemoHintList) {
    Link_Fixture f;
    // No connect is made: the mode flag and the timer are set directly, and virtual time does the
    // rest. In this mode the list has ten lines and no English part.
    f.link.DEMO_receive_mode = true;
    f.link.Timer9.set_Timer_Enabled(true);
    f.loop.advance(4000);
    const auto l = f.lines();
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[0], "连接失败，请尝试以下操作：");
    EXPECT_EQ(l[9], " 仍在连接中, 请给 MCU 上电...");
    // Five more periods pass without a second list, so the timer fires once for each time it is
    // enabled.
    f.loop.advance(20'000);
    EXPECT_EQ(f.lines().size(), 10u);
}

TEST(Session, StopDuringNegotiationSendsNothingMore) {
    Link_Fixture f;
    family_0_chip(f);
    f.chip.faults.silent = false;
    // These are the three test answers of each of the first two candidates, so the negotiation is
    // still under way when the stop arrives.
    f.chip.faults.drop_reply = {2, 3, 4, 5, 6, 7};
    // After the handshake (about 130 ms), inside the first candidate's tests.
    f.loop.schedule_at(700, [&] { f.stop(); });
    f.link.connect_MCU(0);
    EXPECT_FALSE(f.link.MCU_connected);
    EXPECT_EQ(f.line.written().size(), f.written_at_stop);
    EXPECT_EQ(f.lines().back(), "Operation is stop. / 操作被停止.");
    EXPECT_FALSE(f.port.PortOpen());
}

TEST(Session, NoCandidateAnswers) {
    Link_Fixture f;
    family_0_chip(f);
    // Reply 1 stays, so the handshake works. The twelve tests would use replies 2 to 13; the
    // higher limit makes sure that no later answer slips through.
    for (int k = 2; k < 40; ++k) f.chip.faults.drop_reply.insert(k);
    f.link.connect_MCU(0);
    EXPECT_FALSE(f.link.MCU_connected);
    // Four candidates, three tests each.
    EXPECT_EQ(count_commands(f, 0x8F), 12);
    EXPECT_EQ(f.lines().back(), "Handshake is failed. / 握手失败 (End: 08:00:00)");
    EXPECT_EQ(f.shell.beeps, 3);
}

TEST(Session, HangUpInTheMiddle) {
    Link_Fixture f;
    family_0_chip(f);
    f.chip.faults.hang_up_at_reply = 2;  // instead of the first test's answer
    f.link.connect_MCU(0);
    EXPECT_FALSE(f.link.MCU_connected);
    // The test tried to open the port again after its wait.
    EXPECT_TRUE(ends_with_port_failure(f, "COM1: the device went away"));
    EXPECT_EQ(f.stops, 1);
}

TEST(Session, HangUpDuringTheCommand80Burst) {
    Link_Fixture f;
    family_0_chip(f);
    // Replies: the sync answer, the baud test, the switch, then the burst; the line goes dead
    // instead of the burst's second answer.
    f.chip.faults.hang_up_at_reply = 5;
    f.link.connect_MCU(0);
    EXPECT_FALSE(f.link.MCU_connected);
    EXPECT_TRUE(
        ends_with_port_failure(f, "COM1: the port closed by itself (the device may have been unplugged)"));
    EXPECT_FALSE(f.has_line("Now baud is: / 当前波特率为: 115200 bps."));
    // The second command did reach the chip, and only its answer was lost. The other three of the
    // usual five are not sent once the port has closed.
    EXPECT_EQ(count_commands(f, 0x80), 2);
    EXPECT_EQ(f.shell.beeps, 3);
    EXPECT_EQ(f.stops, 1);
}

TEST(Session, HangUpDuringSync) {
    Link_Fixture f;
    family_0_chip(f);
    f.chip.faults.silent = true;
    // The silent chip keeps the link in its sync phase, so the hang-up falls there, and it is what
    // ends the connect.
    f.loop.schedule_at(500, [&] { f.line.hang_up(); });
    f.link.connect_MCU(0);
    EXPECT_TRUE(
        ends_with_port_failure(f, "COM1: the port closed by itself (the device may have been unplugged)"));
    EXPECT_EQ(f.stops, 1);
}

TEST(Session, RefusedOpenShowsThePortFailure) {
    Link_Fixture f;
    family_0_chip(f);
    f.line.refuse_open = platform::Port_Error{platform::comm_error::hardware_unavailable, "busy"};
    f.link.connect_MCU(0);
    EXPECT_TRUE(ends_with_port_failure(f, "COM1: busy"));
    EXPECT_EQ(f.shell.beeps, 3);
    // The open fails before any sync byte can be sent.
    EXPECT_TRUE(f.line.written().empty());
}

// On the real serial layer: the line after the three names the device and the system's reason.
TEST(Session, PortFailureNamesTheDevice) {
    struct Row {
        int comm_port;
        const char* entry;  // the store's "Ports" entry, "" for none
        std::string line;
    };
    for (const Row& row : {
             Row{4, "/dev/no-such-serial-device",
                 "COM4 (/dev/no-such-serial-device): No such file or directory"},
             Row{16, "",
                 "COM16 is not mapped to a device: no entry in section \"Ports\" and fewer than 16 serial "
                 "devices "
                 "present"},
         }) {
        SCOPED_TRACE(row.line);
        // Built from the parts rather than from Link_Fixture, because the real Serial_Port takes
        // the place of the test line. A new store for each row keeps the first row's mapping out
        // of the second.
        link_testing::Link_Parts<platform::Virtual_Event_Loop> parts;
        if (row.entry[0]) parts.store.save("ISP", "Ports", "COM" + std::to_string(row.comm_port), row.entry);
        // A machine with sixteen serial devices maps COM16: nothing to show there.
        if (!row.entry[0] && !platform::list_port_mapping(parts.store, "ISP")[15].device.empty()) continue;
        // The mapping list counts from 0, so index 15 is COM16.
        platform::Serial_Port port(parts.store, "ISP");
        serial::Serial_Link link{parts.form, parts.sys, parts.shell, parts.catalogue, parts.options, port};
        int stops = 0;
        parts.wire_link(link, [&] {
            ++stops;
            link_testing::stop_link(link);
        });
        parts.select("VRK36C516RD");
        // The list index is zero-based too: COM4 is entry 3.
        parts.form.get<platform::ComboBox>("combCommPort").set_ListIndex(row.comm_port - 1);
        link.connect_MCU(0);
        const auto& l = parts.shell.lines;
        ASSERT_GE(l.size(), 4u);
        EXPECT_TRUE(std::equal(std::begin(open_failure), std::end(open_failure), l.end() - 4));
        EXPECT_EQ(l.back(), row.line);
        EXPECT_EQ(stops, 1);
    }
}

// Mode -1 reads the chip without negotiating a baud rate, hence no 8F. The read ends through the
// stop callback even when it succeeds, so one stop is expected in both halves.
TEST(Session, ReadModeShortAndLongAnswers) {
    {
        Link_Fixture f;
        family_3_chip(f, 24);
        f.link.connect_MCU(-1);
        EXPECT_TRUE(f.link.MCU_info_ok);
        EXPECT_TRUE(f.has_line("We are Reading Chip Lock./ 正在读加密位,双倍速,版本号"));
        EXPECT_EQ(count_commands(f, 0x50), 1);
        EXPECT_EQ(count_commands(f, 0x8F), 0);
        EXPECT_EQ(count_commands(f, 0x80), 5);
        // 72 is the second of info_options, so the value came from the information reply. The long
        // answer below gives 22 from the handshake instead.
        EXPECT_EQ(f.link.chip_info.chip_option_bytes[3], 0x72);
        EXPECT_EQ(f.stops, 1);
        EXPECT_FALSE(f.link.MCU_connected);
    }
    {
        Link_Fixture f;
        family_3_chip(f, 33);
        f.link.connect_MCU(-1);
        EXPECT_TRUE(f.link.MCU_info_ok);
        EXPECT_EQ(count_commands(f, 0x50), 0);
        EXPECT_EQ(count_commands(f, 0x80), 5);
        EXPECT_EQ(f.link.chip_info.chip_option_bytes[3], 0x22);
        EXPECT_EQ(f.stops, 1);
        // The flags byte is not read in read mode.
        EXPECT_FALSE(f.link.chip_info.has_flags);
    }
}

TEST(Session, ReadModeWithoutAnyInformationReply) {
    Link_Fixture f;
    family_3_chip(f, 24);
    // Only the handshake answer survives. The limit of 30 lies well beyond the twelve information
    // replies that have to be lost.
    for (int k = 2; k < 30; ++k) f.chip.faults.drop_reply.insert(k);
    f.link.connect_MCU(-1);
    EXPECT_FALSE(f.link.MCU_info_ok);
    // Four reads of three tries.
    EXPECT_EQ(count_commands(f, 0x50), 12);
    EXPECT_EQ(f.lines().back(), "Handshake is failed. / 握手失败 (End: 08:00:00)");
}

TEST(Session, TLVariant) {
    Link_Fixture f;
    family_0_chip(f);
    f.form.get<platform::CheckBox>("cheTL").set_Value(1);
    f.link.connect_MCU(0);
    ASSERT_TRUE(f.link.MCU_connected);
    EXPECT_TRUE(f.link.TL_mode);
    // Command 8A goes out once in this variant, and 8E, which the usual negotiation uses, does not
    // appear.
    EXPECT_EQ(count_commands(f, 0x8A), 1);
    EXPECT_EQ(count_commands(f, 0x8E), 0);
    EXPECT_TRUE(f.has_line("Now baud is: / 当前波特率为: 115200 bps."));
    EXPECT_FALSE(f.has_line("We are trying to program ..."));
    // The TL clock: (S + 145) x 500.5 with the chip's S.
    EXPECT_NEAR(f.link.MCU_clock, 11'059'200, 500.5);
}

TEST(Session, LetterOutsidePrintableShownAsQuestionMark) {
    Link_Fixture f;
    family_0_chip(f);
    f.chip.model.letter = 0x07;
    f.link.connect_MCU(0);
    EXPECT_TRUE(f.has_line("MCU Firmware Version: 3.6?"));
    // The question mark is for display only: chip_info keeps the byte as the chip sent it.
    EXPECT_EQ(f.link.chip_info.firmware_letter, std::string(1, '\x07'));
}

}  // namespace

namespace {

TEST(Session, WatchdogPinFrameWhenTheFeatureIsOn) {
    Link_Fixture f;
    family_0_chip(f);
    f.form.get<platform::OptionButton>("opt_ISP_DEMO_WDT", 1).set_Value(true);
    // Checked because the rest of the test means nothing if the box did not take the pin.
    ASSERT_TRUE(f.form.get<platform::ComboBox>("comb_WDT").set_Text("P3.7"));
    f.link.connect_MCU(0);
    ASSERT_TRUE(f.link.MCU_connected);
    ASSERT_EQ(count_commands(f, 0x86), 1);
    const auto it = std::find_if(f.chip.commands.begin(), f.chip.commands.end(),
                                 [](const auto& c) { return c.command == 0x86; });
    // For P3.7 the byte is 0x73: the bit number 7 in the high half, the port number 3 in the low
    // half.
    EXPECT_EQ(it->payload, (std::vector<std::uint8_t>{0x73}));
}

TEST(Session, WatchdogPinFrameWithoutAnswer) {
    Link_Fixture f;
    family_0_chip(f);
    f.form.get<platform::OptionButton>("opt_ISP_DEMO_WDT", 1).set_Value(true);
    // With the feature on, the watchdog frame follows the handshake, so replies 2 to 4 belong to
    // its three tries and not to the baud tests.
    f.chip.faults.drop_reply = {2, 3, 4};
    f.link.connect_MCU(0);
    EXPECT_FALSE(f.link.MCU_connected);
    EXPECT_EQ(count_commands(f, 0x86), 3);
    // An unanswered watchdog frame ends the connect before any baud test is sent.
    EXPECT_EQ(count_commands(f, 0x8F), 0);
    // This failure line carries no end time, unlike the one shown when the baud tests or the
    // information read fail.
    EXPECT_EQ(f.lines().back(), "Handshake is failed. / 握手失败");
}

}  // namespace
