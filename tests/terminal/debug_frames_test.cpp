// The target's debug frames through the whole window: replies, re-send requests and the views.
#include <gtest/gtest.h>

#include <numeric>

#include "terminal_rig.h"

using namespace platform;
using namespace terminal_test;

namespace {

struct Debug_Frames_Test : ::testing::Test {
    Rig r;
    void SetUp() override { r.open(); }
    // When each command went out, in ms after `from`, advancing in 100 ms steps.
    std::vector<std::pair<char, std::int64_t>> commands_over(std::int64_t ms) {
        // A command is stamped with the end of the 100 ms step it fell in, so a time can be up to
        // 100 ms late. Only commands written after the call are collected, because `seen` starts
        // at the present count.
        std::vector<std::pair<char, std::int64_t>> out;
        auto t0 = r.loop.now_ms();
        std::size_t seen = r.monitor.commands.size();
        for (std::int64_t t = 0; t < ms; t += 100) {
            r.loop.advance(100);
            while (seen < r.monitor.commands.size())
                out.emplace_back(static_cast<char>(r.monitor.commands[seen++]), r.loop.now_ms() - t0);
        }
        return out;
    }
    // One data byte at E0, the address of ACC, with the same value in the header registers, so
    // data and header agree on 15H.
    Bytes sfr_frame() {
        sim::Debug_Registers regs;
        regs.ACC = 0x15;
        return sim::debug_frame(0, 0xE0, Bytes{0x15}, regs);
    }
};

TEST_F(Debug_Frames_Test, a_good_frame_in_terminal_text_is_shown_and_accepted) {
    Bytes line = {'o', 'k', '\r', '\n'};
    // Plain text comes first in the same chunk, so the receiver has to find the sync pair in the
    // middle of it.
    Bytes f = sim::on_line(sfr_frame());
    line.insert(line.end(), f.begin(), f.end());
    r.peer_sends(line);
    EXPECT_EQ(r.monitor.commands, (Bytes{'P'}));
    // The total counts the text and the sync pair as well as the frame.
    EXPECT_EQ(r.t().receiver.debug_receive_total, static_cast<int>(line.size()));
    EXPECT_EQ(r.ctl<ListBox>("lst_debug1").List(0), "E0H  ACC         15H   21");
    EXPECT_TRUE(r.ctl<ListBox>("lst_debug1").Selected(0));
    EXPECT_EQ(r.received_text().substr(0, 12), "6F 6B 0D 0A ");
    // 'P' is not counted
    EXPECT_EQ(r.t().debug_send_total, 0);
    // nothing more follows: the frame was accepted
    EXPECT_TRUE(commands_over(5000).empty());
}

TEST_F(Debug_Frames_Test, bad_sum_brings_R_at_1_2_and_3_seconds) {
    Bytes f = sfr_frame();
    // Inverting the last byte spoils the sum and leaves the length right, so the frame is
    // collected whole and then refused.
    f.back() ^= 0xFF;
    r.line.send_to_port(sim::on_line(f));
    auto cmds = commands_over(6000);
    ASSERT_EQ(cmds.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cmds[i].first, 'R');
    EXPECT_EQ(cmds[1].second - cmds[0].second, 1000);
    EXPECT_EQ(cmds[2].second - cmds[1].second, 1000);
    // The first R is due one second after the bad frame; the extra 100 ms allows for the step in
    // which commands_over notices it.
    EXPECT_LE(cmds[0].second, 1100);
    EXPECT_FALSE(r.ctl<Timer_Control>("TimerDebug").Timer_Enabled());
    EXPECT_EQ(r.ctl<ListBox>("lst_debug1").List(0), "E0H  ACC");
    // the receiver was reset: a good frame now goes through
    r.peer_sends(sim::on_line(sfr_frame()));
    EXPECT_EQ(r.monitor.commands.back(), 'P');
}

TEST_F(Debug_Frames_Test, a_broken_sync_pair_brings_three_R) {
    // The pair A5 5A is enough to start the re-send requests, even though the AA that should
    // follow is missing.
    r.line.send_to_port(Bytes{0xA5, 0x5A, 0x00});
    auto cmds = commands_over(6000);
    EXPECT_EQ(cmds.size(), 3u);
    // plain traffic brings nothing
    r.line.send_to_port(Bytes{'a', 0x5A, 0xAA, 'b'});
    EXPECT_TRUE(commands_over(5000).empty());
}

TEST_F(Debug_Frames_Test, the_check_box_silences_P_and_R) {
    r.ctl<CheckBox>("che_disable_Debug_SFR_232").set_Value(1);
    r.peer_sends(sim::on_line(sfr_frame()));
    EXPECT_EQ(r.ctl<ListBox>("lst_debug1").List(0), "E0H  ACC         15H   21");
    // The frame breaks off after its AA and a first length byte, which would bring R if the box
    // were clear.
    r.line.send_to_port(Bytes{0xA5, 0x5A, 0xAA, 0x00});
    EXPECT_TRUE(commands_over(5000).empty());
    EXPECT_EQ(r.t().receiver.receive_count, 0);  // the time-out still reset the receiver
}

TEST_F(Debug_Frames_Test, closing_the_port_stops_the_resend_timeout) {
    r.line.send_to_port(Bytes{0xA5, 0x5A, 0xAA, 0x00});
    // 300 ms is well before the first R is due, so the close meets a running timer and a
    // half-collected frame.
    r.loop.advance(300);
    r.t().imgOpen_Click(0);
    EXPECT_FALSE(r.ctl<Timer_Control>("TimerDebug").Timer_Enabled());
    EXPECT_EQ(r.t().receiver.receive_count, 0);
    EXPECT_TRUE(commands_over(5000).empty());
}

TEST_F(Debug_Frames_Test, continue_opens_the_port_and_counts_3) {
    // The port is open from SetUp, so this click closes it and the continue button has to open it
    // again.
    r.t().imgOpen_Click(0);
    r.t().comDebugContinue_Click(1);
    EXPECT_TRUE(r.is_open());
    EXPECT_EQ(r.monitor.commands, (Bytes{'T'}));
    // The last byte is the sum of the two before it: AA + 54 = FE.
    EXPECT_EQ(r.monitor.writes.back(), (Bytes{0xFE, 0xAA, 0x54, 0xFE}));
    EXPECT_EQ(r.t().debug_send_total, 3);
    EXPECT_EQ(r.ctl("labSendCount").Caption(), "发送计数:3");
}

TEST_F(Debug_Frames_Test, views_follow_the_frames_and_the_model) {
    auto& sfr = r.ctl<ListBox>("lst_debug1");
    EXPECT_EQ(sfr.ListCount(), 41);  // the start-up model is of family 2
    EXPECT_EQ(r.ctl<ListBox>("lst_debug2").ListCount(), 32);
    EXPECT_EQ(r.ctl<ListBox>("lst_debug3").ListCount(), 128);
    EXPECT_EQ(r.ctl<ListBox>("lst_debug4").ListCount(), 0);

    auto pick = [&](const char* model) {
        r.ctl("Command3").user_click();
        r.ctl<TreeView>("TreeViewDevice").user_click_node(model);
    };
    // The 67 rows are those of family 4, which SFR_rows(4) also gives in the core tests.
    pick("VRK47C7302AD");
    EXPECT_EQ(sfr.ListCount(), 67);
    pick("VRK36C516RD");  // family 0 keeps the list
    EXPECT_EQ(sfr.ListCount(), 67);

    // scrolled to the end, the view stays where it was
    sfr.set_TopIndex(50);
    int top = sfr.TopIndex();
    Bytes data(0x80);
    std::iota(data.begin(), data.end(), 0);
    // The data fills 80 to FF with 00 to 7F, so F5 gets 75H, which is 117. E0 would get 60H, but
    // the header's ACC wins there.
    r.peer_sends(sim::on_line(sim::debug_frame(0, 0x80, data)));
    EXPECT_EQ(sfr.TopIndex(), top);
    EXPECT_EQ(sfr.List(66), "F5H  PCA_PWM3    75H  117");

    Bytes eeprom(512, 0x5A);
    // The view starts at the 512-byte boundary below the address: 0234 gives 0200, and 512 bytes
    // at 8 a row make 64 rows.
    r.peer_sends(sim::on_line(sim::debug_frame(3, 0x0234, eeprom)));
    auto& e = r.ctl<ListBox>("lst_debug4");
    ASSERT_EQ(e.ListCount(), 64);
    EXPECT_EQ(e.List(0), "0200 5A 5A 5A 5A 5A 5A 5A 5A");
    Bytes ram(256, 0x01);
    sim::Debug_Registers regs;
    regs.R0 = 0x33;
    regs.R1 = 0x44;
    // The first two cells show R0 and R1 from the header, 33 and 44, in place of the 01 bytes in
    // the data.
    r.peer_sends(sim::on_line(sim::debug_frame(1, 0, ram, regs)));
    EXPECT_EQ(r.ctl<ListBox>("lst_debug2").List(0), "00H  33 44 01 01 01 01 01 01");
    // type 7: accepted, nothing shown
    std::size_t p = r.monitor.commands.size();
    r.peer_sends(sim::on_line(sim::debug_frame(7, 0, Bytes{1})));
    // The one added command is the reply to the frame; a refused frame would have brought none
    // until the time-out.
    EXPECT_EQ(r.monitor.commands.size(), p + 1);

    // a clear button on a debug page rebuilds all four lists (the register list for a family 2-4 model)
    r.t().comDebugClear_Click(2);
    // The model is still of family 0, so the register list is not rebuilt and ACC keeps the 00H of
    // the last register frame.
    EXPECT_EQ(sfr.List(0), "E0H  ACC         00H    0");
    // With a family 4 model the same button does clear the register rows.
    pick("VRK47C7302AD");
    r.t().comDebugClear_Click(2);
    EXPECT_EQ(sfr.List(0), "E0H  ACC");
    EXPECT_EQ(r.ctl<ListBox>("lst_debug2").List(0), "00H ");
    EXPECT_EQ(e.List(0), "0000 ");
    EXPECT_EQ(e.ListCount(), 64);
}

}  // namespace
