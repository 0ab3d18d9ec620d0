// The connect step against the simulated boot loader on the test line, with the virtual clock.
#include <gtest/gtest.h>

#include "link_fixture.h"

namespace {

using link_testing::Link_Fixture;

TEST(Connect, FamilyZeroFrom2400To115200) {
    Link_Fixture f;
    f.select("VRK36C516RD");
    f.chip.model.letter = 'A';
    f.chip.model.handshake_length = 25;
    f.link.connect_MCU(0);
    EXPECT_TRUE(f.link.MCU_connected);
    EXPECT_EQ(f.lines(), link_testing::family0_connect_lines);
    // Synchronised at 2400, tested 115200 and back, then switched for good.
    EXPECT_EQ(f.chip.rate_changes, (std::vector<long>{2400, 115200, 2400, 115200}));
    EXPECT_EQ(f.port.Settings(), "115200,n,8,1");
    EXPECT_EQ(f.link.chip_info.reload_high, 0xFF);
    EXPECT_EQ(f.link.chip_info.reload_low, 0xFD);
    EXPECT_EQ(f.stops, 0);
}

// What the baud test (8F) and the switch (8E) carry after the command byte, end to end, for a chip of
// 11.0592 MHz synchronised at 2400: reload bytes, FF - high, the span, the pace, and the test's wait code.
TEST(Connect, BaudFramePayloads) {
    using Bytes = std::vector<std::uint8_t>;
    struct Row {
        const char* model;
        int family;
        std::uint8_t letter;
        int handshake_length;
        Bytes test;
        Bytes set;
    };
    for (const Row& row : {
             Row{"VRK36C516RD",
                 0,
                 'A',
                 25,
                 {0xFF, 0xFD, 0x00, 0x06, 0x2D, 0x80},
                 {0xFF, 0xFD, 0x00, 0x06, 0x2D}},
             Row{"VRK47C1061",
                 3,
                 'D',
                 33,
                 {0xC0, 0xFA, 0x3F, 0x0C, 0x2D, 0x83},
                 {0xC0, 0xFA, 0x3F, 0x0C, 0x2D}},
         }) {
        SCOPED_TRACE(row.model);
        Link_Fixture f;
        f.select(row.model);
        auto& m = f.chip.model;
        m.family = row.family;
        m.letter = row.letter;
        m.handshake_length = row.handshake_length;
        if (row.family == 3) {
            m.ID_1 = 0xF2;
            m.ID_2 = 0x01;
        }
        f.link.connect_MCU(0);
        ASSERT_TRUE(f.link.MCU_connected);
        std::vector<Bytes> tests, sets;
        for (const auto& c : f.chip.commands) {
            if (c.command == 0x8F) tests.push_back(c.payload);
            if (c.command == 0x8E) sets.push_back(c.payload);
        }
        EXPECT_EQ(tests, std::vector<Bytes>{row.test});
        EXPECT_EQ(sets, std::vector<Bytes>{row.set});
    }
}

}  // namespace
