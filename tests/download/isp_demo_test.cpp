// The ISP DEMO driver against the simulated application, on the virtual clock.
#include <gtest/gtest.h>

#include "download_rig.h"
#include "sim/sim_isp_demo.h"

using namespace download_test;
using platform::ComboBox;

namespace {

// Fixture for one simulated application on the rig's line. SetUp leaves both sides ready for a
// pass: the model picked, a 700-byte image loaded, and the tool's boxes and the application
// holding the same line settings. A press of a download button returns only when the pass has
// ended, so whatever has to happen during a pass is scheduled with r.at before the press.
struct Demo : ::testing::Test {
    Rig r{"demo"};
    sim::ISP_Demo_App app;
    Bytes image = pattern(700, 3);

    void SetUp() override {
        app.attach(r.line, r.loop);
        r.pick("VRK36C58RD+");
        r.open_program(r.write_hex("app.hex", 0, image));
        ASSERT_TRUE(r.w.images.AP_file_loaded);
        set_download("115200", "Even", "8", "1");
        // Must agree with the four texts passed to set_download above; a test that changes one
        // side has to change the other too.
        app.download_settings = {115200, 'e', 8, platform::Stop_Bits::one};
    }
    // Changes only the tool's side of the line; app.download_settings is set separately.
    void set_download(const char* baud, const char* parity, const char* bits, const char* stop) {
        r.ctl<ComboBox>("cob_DEMO_DownLoad_Baud").set_Text(baud);
        r.ctl<ComboBox>("cob_DEMO_DownLoad_Parity").set_Text(parity);
        r.ctl<ComboBox>("cob_DEMO_DownLoad_DataBits").set_Text(bits);
        r.ctl<ComboBox>("cob_DEMO_DownLoad_StopBits").set_Text(stop);
    }
    // Compares only the image's own length, so the fill and the erased area behind it need checks
    // of their own.
    bool flash_holds_image() { return std::equal(image.begin(), image.end(), app.flash.begin()); }
    // The program image's serial-number set, HEX, ticked.
    void tick_program_set(const char* address, const char* bytes, const char* next) {
        r.ctl<platform::TextBox>("texAuto_Increase", 0).set_Text(address);
        r.ctl<platform::TextBox>("texAuto_Increase", 1).set_Text(bytes);
        r.ctl<platform::TextBox>("texAuto_Increase", 2).set_Text(next);
        r.ctl<platform::OptionButton>("optAuto_Increase", 0).set_Value(true);
        // Ticked last, when the address, the byte count, the next number and the HEX choice are
        // all in place.
        r.ctl<platform::CheckBox>("cheAuto_Increase").set_Value(1);
    }
};

TEST_F(Demo, single_download_programs_the_flash_and_reports) {
    // Kept as text, so the check holds whatever count the window starts with.
    const std::string count_before = r.ctl<platform::TextBox>("txtWrite_OK_Count").Text();
    r.press("com_Demo_DownLoad");
    EXPECT_TRUE(flash_holds_image());
    // 700 bytes: the 639 minimum and the block end give two 512-byte blocks, the rest erased.
    EXPECT_EQ(app.flash[1023], 0x00);
    // 2 * 512 = 1024 is the first byte past the programmed blocks and still reads as erased, while
    // 1023 got the zero fill.
    EXPECT_EQ(app.flash[1024], 0xFF);
    EXPECT_EQ(app.erase_count, 1);
    EXPECT_EQ(app.B1_count, 2);
    EXPECT_TRUE(r.has_line("Connection is OK... / 握手成功..."));
    EXPECT_TRUE(r.has_line("We are read MCU Firmware Version ..."));
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
    EXPECT_TRUE(r.has_line("Verify  OK / 校验 OK  ( Total: 00:00 )"));
    EXPECT_FALSE(r.has_line("Operation is stop. / 操作被停止."));
    EXPECT_EQ(r.ctl<platform::TextBox>("txtWrite_OK_Count").Text(), count_before);  // no counter here
    EXPECT_EQ(r.w.link.chip_info.name, "VRK36C58RD+");
    EXPECT_EQ(r.w.link.chip_info.chip_option_bytes[0], 0x7F);
    EXPECT_EQ(r.state(), 0);
    // From here on: the pass has given back what it took, with the port closed, the receive mode
    // off and no handler still counted as holding the port.
    EXPECT_FALSE(r.port.PortOpen());
    EXPECT_FALSE(r.w.link.DEMO_receive_mode);
    EXPECT_EQ(r.w.download.port_depth(), 0);
}

TEST_F(Demo, parity_and_data_bits_reach_the_line) {
    // All four values differ from those of SetUp, so a setting left over from there cannot pass
    // the checks.
    set_download("9600", "Odd", "7", "2");
    app.download_settings = {9600, 'o', 7, platform::Stop_Bits::two};
    r.press("com_Demo_DownLoad");
    EXPECT_TRUE(flash_holds_image());
    EXPECT_EQ(r.line.settings().parity, 'o');
    EXPECT_EQ(r.line.settings().data_bits, 7);
    EXPECT_EQ(r.line.settings().baud, 9600);
}

TEST_F(Demo, a_wrong_model_fails_and_asks_for_the_file_again) {
    app.model_code = 0x4004;  // VRK36C54RD+, ID F104
    r.press("com_Demo_DownLoad");
    EXPECT_TRUE(r.has_line("MCU Type is wrong. / MCU 型号错, 请重选"));
    // The file counts as not loaded any more, so another press would end at the "Please open file"
    // box until a file is opened.
    EXPECT_FALSE(r.w.images.AP_file_loaded);
    ASSERT_FALSE(r.dialogs.shown.empty());
    EXPECT_EQ(r.dialogs.shown.back().text,
              "MCU Type is wrong, please select another MCU and open the file again.\r\n"
              "         Chinese:MCU 型号错。请重选 MCU、重新打开文件。");
    // The model is compared before the erase, so a wrong chip keeps its contents.
    EXPECT_EQ(app.erase_count, 0);
    EXPECT_EQ(r.beeper.count, 3);
    EXPECT_EQ(r.state(), 0);
}

TEST_F(Demo, an_unknown_model_code_fails) {
    app.model_code = 0x1234;
    r.press("com_Demo_DownLoad");
    EXPECT_TRUE(r.has_line("MCU Type is wrong. / MCU 型号错, 请重选"));
}

TEST_F(Demo, no_file_shows_only_the_box) {
    // Only the flag is cleared; the handler has to go by it and stop before the first byte goes
    // out.
    r.w.images.AP_file_loaded = false;
    r.press("com_Demo_DownLoad");
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].text, " Please open file./请打开文件。");
    EXPECT_TRUE(r.line.written().empty());
    EXPECT_EQ(r.state(), 0);
}

TEST_F(Demo, a_dropped_program_reply_is_retried_with_B4) {
    app.drop_reply = 6;  // answers 0-5: B0, B0 x3, B5, B2; 6: the first program frame
    r.press("com_Demo_DownLoad");
    EXPECT_TRUE(flash_holds_image());
    const auto& c = app.commands;
    // The B4 proves that the lost answer was noticed; the flash and the OK line prove that the
    // pass recovered from it.
    EXPECT_NE(std::find(c.begin(), c.end(), 0xB4), c.end());
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK"));
}

TEST_F(Demo, a_silent_application_gets_B0_until_stop) {
    app.silent = true;
    std::int64_t stop_at = 0;
    std::size_t written_at_stop = 0;
    r.at(r.loop.now_ms() + 6000, [&] {
        stop_at = r.loop.now_ms();
        // Taken just before the press, so that the check below catches a single byte sent after
        // Stop.
        written_at_stop = r.line.written().size();
        r.press("com_Demo_Stop");
    });
    r.press("com_Demo_DownLoad");
    // The application still records commands while silent. More than 20 in 6000 ms means a B0 at
    // least every 300 ms on average.
    EXPECT_GT(std::count(app.commands.begin(), app.commands.end(), 0xB0), 20);
    EXPECT_LE(r.loop.now_ms() - stop_at, 1000);
    EXPECT_EQ(r.line.written().size(), written_at_stop);
    EXPECT_TRUE(r.has_line("Operation is stop. / 操作被停止."));
    EXPECT_EQ(r.state(), 0);
}

TEST_F(Demo, the_download_ports_stop_ends_a_pass_too) {
    app.silent = true;
    // Fixed before the press, as the callback only presses the other Stop button.
    const std::int64_t stop_at = r.loop.now_ms() + 3000;
    r.at(stop_at, [&] { r.press("comStop_Download"); });
    r.press("com_Demo_DownLoad");
    EXPECT_LE(r.loop.now_ms() - stop_at, 1000);
    EXPECT_TRUE(r.has_line("Operation is stop. / 操作被停止."));
    EXPECT_EQ(r.state(), 0);
}

TEST_F(Demo, repeat_programs_two_chips_and_stop_in_the_countdown_ends_it) {
    r.ctl<ComboBox>("comDalay_ReDownLoad").set_Text("3");
    int chips = 0;
    std::int64_t stop_at = 0;
    std::size_t written_at_stop = 0;
    // A new chip after each B1 pair; during the second countdown the user stops.
    auto next_chip = [&](auto& self) -> void {
        // self is captured by copy: from the second round on it refers to the closure held by the
        // running callback, which may be gone when the next one fires.
        r.at(r.loop.now_ms() + 50, [&, self] {
            // Two B1 mark the end of a chip's pass. The power cycle below has to bring the count
            // under 2 again, or the next look, 50 ms later, would count the same chip twice.
            if (app.B1_count >= 2) {
                ++chips;
                if (chips == 2) {
                    r.at(r.loop.now_ms() + 1500, [&] {
                        stop_at = r.loop.now_ms();
                        written_at_stop = r.line.written().size();
                        r.press("com_Demo_Stop");
                    });
                    // No further look is scheduled; only the stop timer is left.
                    return;
                }
                // Wiped, so that the image found at the end can only come from the second pass.
                std::fill(app.flash.begin(), app.flash.end(), 0xFF);
                app.power_cycle();
            }
            self(self);
        });
    };
    next_chip(next_chip);
    r.press("com_Demo_Re_DownLoad");
    EXPECT_EQ(chips, 2);
    EXPECT_EQ(app.erase_count, 2);
    EXPECT_TRUE(flash_holds_image());
    EXPECT_LE(r.loop.now_ms() - stop_at, 1000);
    // Stop in the countdown means that nothing is sent for a third chip.
    EXPECT_EQ(r.line.written().size(), written_at_stop);
    EXPECT_TRUE(r.has_line("Operation is stop. / 操作被停止."));
    EXPECT_EQ(r.state(), 0);
}

TEST_F(Demo, the_user_command_goes_out_at_the_application_settings_first) {
    app.user_command = {0x12, 0x34, 0xAB};
    app.app_settings = {9600, 'n', 8, platform::Stop_Bits::one};
    // Restarted once its command and settings are in place, so that the pass meets an application
    // that still waits for the user command.
    app.power_cycle();
    r.w.download.parse_user_code = [](const std::string&) { return Bytes{0x12, 0x34, 0xAB}; };
    r.ctl<platform::CheckBox>("che_Demo_DownLoad").set_Value(1);
    r.ctl<ComboBox>("cob_DEMO_UserCode_Baud").set_Text("9600");
    r.ctl<ComboBox>("cob_DEMO_UserCode_Parity").set_Text("None");
    r.press("com_Demo_DownLoad");
    // An assertion that ends the test, because the entries are indexed next. Two entries are the
    // least possible: the application's settings, then those of the download.
    ASSERT_GE(app.settings_seen.size(), 2u);
    EXPECT_EQ(app.settings_seen[0].baud, 9600);
    EXPECT_EQ(app.settings_seen[0].parity, 'n');
    EXPECT_TRUE(flash_holds_image());
}

TEST_F(Demo, a_failed_serial_number_prepare_ends_without_the_stop_line) {
    using platform::TextBox;
    // A good set, then an edit that its check refuses (5 HEX bytes): the prepare at the chip's start
    // fails with its own message; nobody pressed Stop.
    tick_program_set("0100", "2", "7");
    ASSERT_TRUE(r.w.images.AP_auto_increase.valid);
    r.ctl<TextBox>("texAuto_Increase", 1).set_Text("5");
    ASSERT_FALSE(r.w.images.AP_auto_increase.valid);
    // Cleared so that the box checked below can only come from the press.
    r.dialogs.shown.clear();
    const int beeps = r.beeper.count;
    r.press("com_Demo_DownLoad");
    ASSERT_FALSE(r.dialogs.shown.empty());
    EXPECT_EQ(r.dialogs.shown.back().text, "选择 16进制时，字节数必须小于或等于 4。");
    EXPECT_FALSE(r.has_line("Operation is stop. / 操作被停止."));
    // No beep is added, unlike the three of a wrong model.
    EXPECT_EQ(r.beeper.count, beeps);
    // The prepare comes before any traffic, so its failure leaves the line untouched.
    EXPECT_TRUE(r.line.written().empty());
    EXPECT_EQ(r.state(), 0);
    EXPECT_EQ(r.w.download.port_depth(), 0);
}

TEST_F(Demo, only_the_program_images_serial_number_is_prepared_and_advanced) {
    using platform::CheckBox;
    using platform::TextBox;
    // The program set: two HEX bytes ending at 0x0FFF.
    tick_program_set("0FFF", "2", "299");
    ASSERT_TRUE(r.w.images.AP_auto_increase.valid);
    // A ticked data set that fails its check: ISP DEMO programs no data image, so it must not matter.
    r.ctl<TextBox>("texData_Auto_Increase", 0).set_Text("G0");
    r.ctl<CheckBox>("cheData_Auto_Increase").set_Value(1);
    ASSERT_FALSE(r.w.images.data_auto_increase.valid);
    // An edit: the program set is prepared again on the chip's start.
    r.ctl<TextBox>("texAuto_Increase", 2).set_Text("300");
    // Makes sure that the edit has undone the first prepare; otherwise the old number 299 could be
    // programmed unnoticed.
    ASSERT_FALSE(r.w.images.AP_auto_increase.valid);
    r.dialogs.shown.clear();
    r.press("com_Demo_DownLoad");
    EXPECT_TRUE(r.has_line("Program OK / 下载 OK")) << r.messages();
    EXPECT_TRUE(r.dialogs.shown.empty());
    // The number box is decimal: 300 = 0x012C, stored high byte first. The address names the last
    // byte, so 0x01 goes to 0x0FFE and 0x2C to 0x0FFF. That is far behind the 700-byte image, so
    // the programmed range has to grow to eight 512-byte blocks (8 * 512 = 4096).
    EXPECT_EQ(app.flash[0x0FFE], 0x01);
    EXPECT_EQ(app.flash[0x0FFF], 0x2C);
    // Advanced by one after the successful chip and shown with six digits.
    EXPECT_EQ(r.ctl<TextBox>("texAuto_Increase", 2).Text(), "000301");
    EXPECT_TRUE(r.w.images.AP_auto_increase.valid);
    // Still invalid and its number not advanced: the pass left the data set alone.
    EXPECT_FALSE(r.w.images.data_auto_increase.valid);
    EXPECT_EQ(r.ctl<TextBox>("texData_Auto_Increase", 2).Text(), "0000");
}

}  // namespace
