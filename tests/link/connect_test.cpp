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

}  // namespace
