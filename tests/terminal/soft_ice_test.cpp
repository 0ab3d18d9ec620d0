// The Soft-ICE monitor download through the whole window against the simulated boot loader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "sim/sim_chip_lines.h"
#include "sim/sim_download.h"
#include "terminal_rig.h"

using namespace platform;
using namespace terminal_test;

namespace {

// i * 7 alone repeats every 256 bytes; adding i >> 8 makes each page differ, so data written to
// the wrong page shows up. With seed 3, byte 0 is 3 and byte 256 is 4.
Bytes pattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return b;
}

// The wire ties the rig's line and loop to the chip, so it is declared after both and destroyed
// before them. The folder name carries the process id, so test processes running side by side do
// not share files.
struct Soft_ICE_Test : ::testing::Test {
    Rig r;
    sim::Download_Chip chip;
    sim::Test_Line_Chip wire{r.line, r.loop, chip};
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("soft_ice_" + std::to_string(::getpid()));
    // The model file has exactly the 4096 bytes the download asks for; the common file is longer
    // than the part that goes into the image.
    Bytes common = pattern(500, 3), model = pattern(4096, 11);

    void SetUp() override {
        // A run that was broken off may have left files under the same process id, and they would
        // spoil the tests for missing files.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        r.t().ROM_folder = dir.string();
        // A chip of family 0 as the catalogue and the link expect it.
        chip.model.family = 0;
        chip.model.letter = 'A';
        chip.model.version = 0x36;
        chip.model.ID_1 = 0xFF;
        chip.model.ID_2 = 0x00;
        chip.model.handshake_length = 25;
        chip.AP_end = 0xFFFF;
        r.ctl<ComboBox>("cobBaudMin").set_Text("9600");
        pick("VRK36C516RD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void pick(const char* m) {
        r.ctl("Command3").user_click();
        r.ctl<TreeView>("TreeViewDevice").user_click_node(m);
        r.loop.advance(600);
    }
    void write(const std::string& name, const Bytes& b) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before any click reads it.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Replaces the scripted answers, so none left from an earlier step is used up by the next box.
    void answer(std::initializer_list<Answer> a) { r.dialogs.answers.assign(a); }
};

TEST_F(Soft_ICE_Test, programs_both_ranges_and_leaves_no_program_file) {
    write("vrk2000.ROM", common);  // found whatever its case
    write("VRK516_2003.ROM", model);
    // Both values are planted to see what the download does to them: the loaded flag must be
    // cleared afterwards and the path kept.
    r.w.images.file_path = "/some/program.hex";
    r.w.images.AP_file_loaded = true;
    ASSERT_TRUE(r.ctl("comDownSoft_ICE").Enabled());
    // an automatic send that runs meanwhile skips its ticks while the download holds the port
    r.ctl<OptionButton>("optHexSend", 0).set_Value(true);
    r.ctl<TextBox>("texSend").set_Text("ZZ");
    r.ctl<TextBox>("texSendCycle").set_Text("100");
    r.t().comAutoSend_Click();
    // Two answers serve the two questions; the third box is the success message.
    answer({Answer::yes, Answer::yes});
    r.t().comDownSoft_ICE_Click();
    // The download runs on the virtual clock inside the click, so the 100 ms send period passes
    // many times without a byte being counted.
    EXPECT_EQ(r.t().debug_send_total, 0);

    ASSERT_EQ(r.dialogs.shown.size(), 3u);
    EXPECT_EQ(r.dialogs.shown[0].default_button, 2);
    EXPECT_EQ(r.dialogs.shown[0].buttons, Buttons::yes_no);
    EXPECT_EQ(r.dialogs.shown[0].text,
              "Write SoftICE program, the DownLoad Code will be erased!\r\n Chinese: 烧录 SoftICE 程序, "
              "将会删除下载引导码。"
              "\r\n\r\n          Continue?/ 继续吗?  (Y/N)");
    EXPECT_EQ(r.dialogs.shown[1].text,
              "Please check MCU type / 请确认 MCU 型号是否正确\r\n\r\n        Continue?/ 继续吗?  (Y/N)");
    EXPECT_EQ(r.dialogs.shown[2].text, "Download Soft_ICE is succeed.\r\nChinese:下载 Soft_ICE 成功。");
    EXPECT_EQ(r.ctl<TextBox>("textMsg").Text(), "\r\nDownload Soft_ICE is succeed /下载 Soft_ICE 成功");

    // The expected flash content comes from the same function the core tests check byte by byte,
    // here with the first variant's patches.
    Bytes image = terminal::soft_ICE_image(common, model, true, 0x12001);
    // 2000..33FF, then 0000..027F (the second range raised to whole blocks)
    EXPECT_TRUE(std::equal(image.begin() + 0x2000, image.begin() + 0x3400, chip.flash.begin() + 0x2000));
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x280, chip.flash.begin()));
    // The second byte of the jump 02 22 00 at address 0, which leads to 2200 inside the programmed
    // range.
    EXPECT_EQ(chip.flash[0x0001], 0x22);
    EXPECT_EQ(chip.erases, 1);
    EXPECT_EQ(chip.sessions_ended, 1);
    EXPECT_FALSE(r.w.images.AP_file_loaded);
    EXPECT_EQ(r.w.images.file_path, "/some/program.hex");
    EXPECT_EQ(r.w.shell.UI_state(), 0);
    // and goes on afterwards
    r.loop.advance(150);
    // 150 ms hold one period of 100 ms, and ZZ goes out as two text characters, so the count is 2.
    EXPECT_EQ(r.t().debug_send_total, 2);
    EXPECT_TRUE(r.is_open());
}

TEST_F(Soft_ICE_Test, missing_short_or_declined_changes_nothing) {
    // No sync answered means the chip was never brought into a session; the flash must still be FF
    // throughout.
    auto untouched = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(chip.syncs_answered, 0);
        EXPECT_EQ(chip.flash, Bytes(0x12000, 0xFF));
        EXPECT_EQ(r.w.shell.UI_state(), 0);
    };
    // Neither file exists yet. The common file is looked for first, and the files are checked
    // before any question, so a single box appears.
    r.t().comDownSoft_ICE_Click();
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.last_box_text(), "找不到文件 VRK2000.rom.");
    write("VRK2000.rom", common);
    r.t().comDownSoft_ICE_Click();
    EXPECT_EQ(r.last_box_text(), "找不到文件 " + (dir / "VRK516_2003.ROM").string());
    // One byte short of the 4096 the model file needs.
    write("VRK516_2003.ROM", Bytes(4095, 0));
    r.t().comDownSoft_ICE_Click();
    EXPECT_NE(r.last_box_text().find("at least 4096"), std::string::npos);
    untouched("missing and short files");

    write("VRK516_2003.ROM", model);
    struct Declined {
        // The default button is the second, No, so an empty answer list declines at the first box
        // just as a scripted No does.
        std::vector<Answer> answers;  // none: Enter on the default button
        std::size_t boxes;
    } declined[] = {{{Answer::no}, 1}, {{Answer::yes, Answer::no}, 2}, {{}, 1}};
    for (auto& d : declined) {
        r.dialogs.shown.clear();
        r.dialogs.answers.assign(d.answers.begin(), d.answers.end());
        // The program buffer is compared too, since a declined download must not leave the monitor
        // image in it.
        Bytes before = r.w.images.AP_buffer.bytes;
        r.t().comDownSoft_ICE_Click();
        EXPECT_EQ(r.dialogs.shown.size(), d.boxes);
        EXPECT_EQ(r.w.images.AP_buffer.bytes, before);
        untouched("declined");
    }
    // the terminal's port was closed all the same
    EXPECT_FALSE(r.is_open());
}

TEST_F(Soft_ICE_Test, clicks_on_the_terminal_indicators_leave_the_download_its_port) {
    write("VRK2000.rom", common);
    write("VRK516_2003.ROM", model);
    auto& strip = r.ctl<TabStrip>("TabStrip2");
    strip.user_click_tab(strip.tab_index("Debug_COM"));
    // A click on the red indicator every 50 ms while the download runs.
    int clicks = 0;
    bool done = false;
    // The function schedules itself again through its own name, so it is a named std::function
    // captured by reference, and it has to outlive its last scheduled tick.
    std::function<void()> click = [&] {
        if (done) return;
        // State 1 is the download in progress; clicks outside it would open the terminal and are
        // not made.
        if (r.w.shell.UI_state() == 1) {
            r.ctl("imgNotOpen", 0).user_click();
            ++clicks;
        }
        r.loop.schedule_at(r.loop.now_ms() + 50, click);
    };
    r.loop.schedule_at(r.loop.now_ms() + 50, click);
    answer({Answer::yes, Answer::yes});
    r.t().comDownSoft_ICE_Click();
    done = true;
    r.loop.advance(100);  // the last tick runs while its captures live
    // More than 20 clicks at 50 ms apart means that the download was disturbed for at least a
    // second of virtual time.
    EXPECT_GT(clicks, 20);
    EXPECT_EQ(r.last_box_text(), "Download Soft_ICE is succeed.\r\nChinese:下载 Soft_ICE 成功。");
    Bytes image = terminal::soft_ICE_image(common, model, true, 0x12001);
    EXPECT_TRUE(std::equal(image.begin() + 0x2000, image.begin() + 0x3400, chip.flash.begin() + 0x2000));
    // The download closed the terminal's port, and none of the clicks opened it again.
    EXPECT_FALSE(r.is_open());
    // idle again, the same click opens the terminal
    r.ctl("imgNotOpen", 0).user_click();
    EXPECT_TRUE(r.is_open());
}

TEST_F(Soft_ICE_Test, an_old_boot_loader_is_programmed_without_an_erase) {
    write("VRK2000.rom", common);
    write("VRK516_2003.ROM", model);
    // The high digit is the major version and the low digit the minor one. The session still runs
    // to its end, with no erase counted.
    chip.model.version = 0x02;  // 0.2
    answer({Answer::yes, Answer::yes});
    r.t().comDownSoft_ICE_Click();
    EXPECT_EQ(chip.erases, 0);
    EXPECT_EQ(chip.sessions_ended, 1);
    EXPECT_EQ(r.last_box_text(), "Download Soft_ICE is succeed.\r\nChinese:下载 Soft_ICE 成功。");
}

TEST_F(Soft_ICE_Test, second_variant_and_refused_without_a_ROM_file) {
    pick("VRK36C58RD");
    write("VRK2000.rom", common);
    write("VRK58_2003.ROM", model);
    // The flash area ends lower on this chip, but the monitor's range up to 33FF still fits below
    // 7FFF.
    chip.AP_end = 0x7FFF;
    answer({Answer::yes, Answer::yes});
    r.t().comDownSoft_ICE_Click();
    Bytes image = terminal::soft_ICE_image(common, model, false, 0x12001);
    EXPECT_TRUE(std::equal(image.begin() + 0x2000, image.begin() + 0x3400, chip.flash.begin() + 0x2000));

    pick("VRK36C51RC");
    EXPECT_FALSE(r.ctl("comDownSoft_ICE").Enabled());
    r.dialogs.shown.clear();
    // The handler is called directly, past the disabled button, and must refuse by itself without
    // showing a box.
    r.t().comDownSoft_ICE_Click();
    EXPECT_TRUE(r.dialogs.shown.empty());
}

}  // namespace
