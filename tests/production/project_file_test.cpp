// Project files in the whole window: saving, opening (current and old formats), the lock, and
// what a damaged file does.
#include <gtest/gtest.h>

#include <random>

#include "production_rig.h"

using namespace production_test;

namespace {

// Its byte sum is 1024 * 255 = 261120, or 3FC00 in hex. The tests below expect that sum as decimal
// in buffer_check_sum and as hex in the File_Check_Sum text.
const std::string ff_1024(1024, '\xFF');

// The 28 option lines of a family whose page carries only the double-speed pair.
std::string family_0_option_lines(const char* yes, const char* no) {
    // A key whose control the family's page lacks is still written, with nothing after the colon
    // and the blank. The golden test compares whole files, so the order of the keys and the blank
    // before each line end both count here.
    return std::string("Double_speed_YES: ") + yes + "\r\nDouble_speed_NO: " + no +
           "\r\nInterior_Oscillate: \r\nExterior_Oscillate: \r\nHalf_Gain_YES: \r\nHalf_Gain_NO: \r\n"
           "Disregard_P10_P11: \r\nP10_P11_00_Download: \r\nAUX_RAM_Enable_NO: \r\nAUX_RAM_Enable_YES: \r\n"
           "Reset_Close_WDT_NO: \r\nReset_Close_WDT_YES: \r\nClear_EEPROM_00H: \r\nClear_EEPROM_FFH: \r\n"
           "Clear_EEPROM_Spite: \r\nClear_Unused_AP_YES: \r\nClear_Unused_AP_NO: \r\nUnchangeable_WDT_YES: "
           "\r\n"
           "Unchangeable_WDT_NO: \r\nPower_On_Run_WDT_YES: \r\nPower_On_Run_WDT_NO: \r\nIdle_Run_WDT_YES: "
           "\r\n"
           "Idle_Run_WDT_NO: \r\nLowU_Unwrite_YES: \r\nLowU_Unwrite_NO: \r\nLowU_Reset_YES: "
           "\r\nLowU_Reset_NO: \r\n"
           "WDT_Prescalar: \r\n";
}

// A family-0 project written out by hand from the file layout.
std::string golden_family_0(const std::string& program_path, const std::string& checksum_text,
                            const std::string& next, const std::string& hex, long sum) {
    // Fixed text holds whatever a fresh family-0 set-up leaves alone; the parameters hold what a
    // test varies. No data file is loaded, so Data File: ends in a bare blank and nothing follows
    // the program's hex digits, not even a line end. The sum is written in decimal after two
    // blanks.
    return "VER: 1.1\r\n"
           "MCU_Type: VRK36C58RD\r\n"
           "File_Name: File Buffer: " +
           program_path +
           "\r\n"
           "File_Check_Sum: " +
           checksum_text +
           "\r\n"
           "Dtat_File_Name: Data File: \r\n"
           "Dtat_File_CheckSum: \r\n"
           "Auto_Increase_Enable: 0\r\n"
           "Auto_Increase_Address: FFFF\r\n"
           "Auto_Increase_Bytes: 8\r\n"
           "Auto_Increase_Next: " +
           next +
           "\r\n"
           "Auto_Increase: 1\r\n"
           "Auto_Increase_HEX: False\r\n"
           "Auto_Increase_BCD: True\r\n"
           "Auto_Increase_ASCII: False\r\n"
           "Data_Increase_Enable: 0\r\n"
           "Data_Increase_Address: FFFF\r\n"
           "Data_Increase_Bytes: 8\r\n"
           "Data_Increase_Next: 0000\r\n"
           "Data_Increase: 1\r\n"
           "Data_Increase_HEX: False\r\n"
           "Data_Increase_BCD: True\r\n"
           "Data_Increase_ASCII: False\r\n" +
           family_0_option_lines("False", "True") + "buffer_check_sum:  " + std::to_string(sum) +
           "\r\nEND\r\n" + hex;
}

// Splits at CRLF and drops the separators. A text that ends in CRLF gives a last empty element,
// and an empty text gives one empty element, so two files with the same number of line ends give
// lists of equal size.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::size_t s = 0;
    // The <= lets the loop run once more when s equals the size, which yields the empty piece
    // after a final CRLF. After the last piece s becomes size + 2, and that ends the loop.
    while (s <= text.size()) {
        std::size_t e = text.find("\r\n", s);
        if (e == std::string::npos) e = text.size();
        v.push_back(text.substr(s, e - s));
        s = e + 2;
    }
    return v;
}

// Saves an image of 1024 bytes of FF and compares the whole file with the hand-written layout:
// 2048 digits F, the decimal sum 261120, and the checksum box's text with its trailing blanks kept
// as they are. Any change to a key, its order or its spacing fails here.
TEST(Project_Save, golden_family_0_file_byte_for_byte) {
    Rig r;
    r.select("VRK36C58RD");
    r.open_program("p.bin", ff_1024);
    const std::string checksum_text = r.ctl<TextBox>("txtFileCheckSum").Text();
    EXPECT_EQ(checksum_text, "003FC00H       ");
    // Emptied so that the check after the save sees just the boxes the save itself put up.
    r.dialogs.shown.clear();
    r.save_project("a.VRK");
    EXPECT_TRUE(r.dialogs.shown.empty());  // no success box
    const auto& d = r.dialogs.file_dialogs.back();
    EXPECT_EQ(d.title, "保存工程文件 *.VRK");
    EXPECT_EQ(d.filter, "*.VRK |*.VRK|All Files (*.*)|*.*");
    EXPECT_EQ(d.filter_index, 1);
    EXPECT_EQ(d.initial_dir, r.path("VRK_Project"));
    EXPECT_TRUE(d.ask_before_overwrite);
    EXPECT_EQ(r.read_file(r.path("a.VRK")),
              golden_family_0(r.path("p.bin"), checksum_text, "0000", std::string(2048, 'F'), 261120));
    EXPECT_EQ(r.ctl<TextBox>("texBatchFileName").Text(), r.path("a.VRK"));
    EXPECT_EQ(r.w.shell.UI_state(), 0);  // saving does not lock

    // the next dialog starts with the last name; an all-zero image sums to " 0"
    r.open_program("z.bin", std::string(16, '\0'));
    // Sixteen zero bytes give the sum 0. It must still be printed as a digit, since a reader needs
    // a value to compare with.
    r.save_project("z.VRK");
    EXPECT_EQ(r.dialogs.file_dialogs.back().file_name, "a.VRK");
    const std::string z = r.read_file(r.path("z.VRK"));
    EXPECT_NE(z.find("\r\nbuffer_check_sum:  0\r\nEND\r\n"), std::string::npos);
}

// Walks through the ways a save ends without a file: no program loaded, dialog cancelled, folder
// missing, target read-only. The first is refused before any dialog opens, which is why
// file_dialogs must still be empty at that point.
TEST(Project_Save, refusals_and_failures) {
    Rig r;
    r.show_project_page();
    r.ctl("comSaveBatchFile").user_click();
    EXPECT_EQ(r.boxes_shown(), std::vector<std::string>{"    Please open file./请打开应用文件。    "});
    EXPECT_TRUE(r.dialogs.file_dialogs.empty());

    r.open_program("p.bin", "\x01\x02");
    ASSERT_TRUE(r.w.images.AP_file_loaded);
    r.dialogs.shown.clear();
    // cancelled: nothing
    r.ctl("comSaveBatchFile").user_click();
    EXPECT_TRUE(r.dialogs.shown.empty());
    // a folder that does not exist: the reason is told, nothing else changes
    r.save_project("missing/a.VRK");
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The reason that
    // follows the line end is left open, and the test does not depend on its wording.
    EXPECT_EQ(r.dialogs.shown[0].text.rfind(
                  "Save project file failed. / 保存工程文件失败: " + r.path("missing/a.VRK") + "\r\n", 0),
              0u);
    // a read-only file is refused as the dialog refuses it, and keeps its content
    r.write_file("ro.VRK", "old");
    std::filesystem::permissions(r.path("ro.VRK"), std::filesystem::perms::owner_read);
    r.dialogs.shown.clear();
    r.save_project("ro.VRK");
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_NE(r.dialogs.shown[0].text.find("read-only"), std::string::npos);
    // The message alone would not show that the file was spared; reading it back proves that
    // nothing was truncated or written before the refusal.
    EXPECT_EQ(r.read_file(r.path("ro.VRK")), "old");
}

TEST(Project_Save, project_folder_falls_back_to_the_user_data_folder) {
    // A file named VRK_Project beside the executable: no folder can be made there, for root too.
    Rig r;
    std::filesystem::create_directories(r.path("bin"));
    // Set after the rig has already loaded the window, so the project folder has to be worked out
    // from executable_folder when it is asked for, not remembered from start-up.
    r.w.production.executable_folder = r.path("bin");
    r.write_file("bin/VRK_Project", "not a folder");
    EXPECT_EQ(r.w.production.project_folder(false), r.path("user/VRK_Project"));
    // Both calls must name the same fallback path. That the folder exists is checked only after
    // the call with true.
    EXPECT_EQ(r.w.production.project_folder(true), r.path("user/VRK_Project"));
    EXPECT_TRUE(std::filesystem::is_directory(r.path("user/VRK_Project")));
    EXPECT_EQ(r.read_file(r.path("bin/VRK_Project")), "not a folder");
    // the dialogs start there, and a save goes there
    r.open_program("p.bin", "\x01");
    r.show_project_page();
    r.dialogs.files.push_back(r.path("user/VRK_Project/a.VRK"));
    r.ctl("comSaveBatchFile").user_click();
    EXPECT_EQ(r.dialogs.file_dialogs.back().initial_dir, r.path("user/VRK_Project"));
    EXPECT_TRUE(std::filesystem::is_regular_file(r.path("user/VRK_Project/a.VRK")));
}

TEST(Project_Save, dialogs_start_in_the_folder_of_the_last_project) {
    // The last project's path is split into folder and name: joined to the project folder it named
    // no folder, and the dialog fell back to the working directory.
    struct Case {
        const char* what;
        std::string last;
        std::string dir, name;
    };
    Rig r;
    std::filesystem::create_directories(r.path("lines/b"));
    // The folder of the last path is used only if it exists; otherwise the dialog starts in the
    // project folder. The name is kept in either case: gone/x.VRK gives VRK_Project as the folder
    // and still offers x.VRK.
    const Case cases[] = {
        {"full path", r.path("lines/b/x.VRK"), r.path("lines/b"), "x.VRK"},
        {"bare name", "x.VRK", r.path("VRK_Project"), "x.VRK"},
        {"folder gone", r.path("gone/x.VRK"), r.path("VRK_Project"), "x.VRK"},
        {"empty", "", r.path("VRK_Project"), ""},
    };
    // Without a loaded program the save button would stop at its message and open no dialog, and
    // back() below would have no save dialog to look at.
    r.open_program("p.bin", "\x01");
    r.show_project_page();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* button : {"comSaveBatchFile", "comOpenBatchFile"}) {
            // Written again for each button, so that the open dialog is judged on the same
            // starting text as the save dialog, whatever the first click did to the box.
            r.ctl<TextBox>("texBatchFileName").set_Text(c.last);
            r.ctl(button).user_click();  // cancelled
            const auto& d = r.dialogs.file_dialogs.back();
            EXPECT_EQ(d.initial_dir, c.dir) << button;
            EXPECT_EQ(d.file_name, c.name) << button;
        }
    }
}

// A family-4 set-up with a data file, changed options and both serial-number panels.
void set_up_family_4(Rig& r) {
    r.select("VRK47C7316");
    // Three bytes and thirteen zeros make 16, so the used range ends at 15. The trailing zeros
    // count as program, and the round trip has to bring them back as well.
    r.open_program("p.bin", std::string("\x12\x34\x56", 3) + std::string(13, '\x00'));
    // The two bytes sum to A5 + 5A = 165 + 90 = 255, the data_buffer_check_sum that later tests
    // look for and alter in the saved text.
    r.open_data("d.bin", "\xA5\x5A");
    r.ctl<OptionButton>("Option1", 0).set_Value(true);  // P1.0/P1.1 download
    r.ctl<ComboBox>("comWDT_Prescalar").set_ListIndex(3);
    // Boxes 0, 1 and 2 are the address, the byte count and the next number. The enabling check box
    // stays unticked, so a project saved from this set-up opens without the serial-number
    // reminder; a test that needs the reminder ticks it itself.
    r.ctl<TextBox>("texAuto_Increase", 0).set_Text("0100");
    r.ctl<TextBox>("texAuto_Increase", 1).set_Text("2");
    r.ctl<TextBox>("texAuto_Increase", 2).set_Text("300");
    r.ctl<OptionButton>("optAuto_Increase", 0).set_Value(true);
    r.ctl<TextBox>("texData_Auto_Increase", 2).set_Text("77");
    r.ctl<OptionButton>("optData_Auto_Increase", 2).set_Value(true);
}

// Takes its argument by value, so the caller's line stays as it was. Only blanks at the end go,
// and a text of nothing but blanks becomes empty.
std::string right_trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Saves a full family-4 set-up, replaces it with another model and program, then opens the project
// and checks that the model, options, panels and both images return and that the window locks.
// Saving again then shows what a load changes in the texts.
TEST(Project_Open, round_trip_restores_the_set_up_and_locks) {
    Rig r;
    set_up_family_4(r);
    // A copy, because the model change and the other program below overwrite the buffer before the
    // comparison.
    const std::vector<std::uint8_t> program(r.w.images.AP_buffer.bytes.begin(),
                                            r.w.images.AP_buffer.bytes.begin() + 16);
    r.save_project("a.VRK");
    const std::string first = r.read_file(r.path("a.VRK"));
    EXPECT_TRUE(
        first.ends_with("\r\nEND\r\n12345600000000000000000000000000\r\nData_File_Begin:\r\n"
                        "data_buffer_check_sum:  255\r\nA55A\r\nData_File_End\r\n"));
    EXPECT_NE(first.find("\r\nP10_P11_00_Download: True\r\n"), std::string::npos);
    EXPECT_NE(first.find("\r\nWDT_Prescalar: 3\r\n"), std::string::npos);

    // another set-up in between
    r.select("VRK36C58RD");
    r.open_program("q.bin", "\x01");
    r.dialogs.shown.clear();
    r.open_project("a.VRK");
    EXPECT_TRUE(r.dialogs.shown.empty());
    const auto& od = r.dialogs.file_dialogs.back();
    EXPECT_EQ(od.title, "打开工程文件 *.VRK");
    EXPECT_TRUE(od.file_must_exist);
    EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK47C7316");
    EXPECT_TRUE(r.ctl<OptionButton>("Option1", 0).Value());
    EXPECT_EQ(r.ctl<ComboBox>("comWDT_Prescalar").ListIndex(), 3);
    EXPECT_EQ(r.ctl<TextBox>("texAuto_Increase", 0).Text(), "0100");
    EXPECT_EQ(r.ctl<TextBox>("texAuto_Increase", 2).Text(), "300");
    EXPECT_TRUE(r.ctl<OptionButton>("optAuto_Increase", 0).Value());
    EXPECT_TRUE(r.ctl<OptionButton>("optData_Auto_Increase", 2).Value());
    EXPECT_EQ(r.ctl<TextBox>("texData_Auto_Increase", 2).Text(), "77");
    EXPECT_EQ(r.ctl("Frame7").Caption(), "File Buffer: " + r.path("p.bin"));
    const auto& AP = r.w.images.AP_buffer;
    EXPECT_TRUE(r.w.images.AP_file_loaded);
    EXPECT_EQ(AP.used_start, 0);
    // The end comes from the number of hex digits, 32 / 2 - 1 = 15, and not from the last byte
    // that differs from zero.
    EXPECT_EQ(AP.used_end, 15);
    EXPECT_EQ(std::vector<std::uint8_t>(AP.bytes.begin(), AP.bytes.begin() + 16), program);
    const auto& D = r.w.images.data_buffer;
    EXPECT_TRUE(D.loaded);
    EXPECT_EQ(D.used_end, 1);
    EXPECT_EQ(D.bytes[0], 0xA5);
    EXPECT_EQ(D.bytes[1], 0x5A);
    // State 2 is the locked window and 0 the unlocked one, as the lock test further down shows
    // with its buttons.
    EXPECT_EQ(r.w.shell.UI_state(), 2);
    EXPECT_TRUE(r.w.production.project_loaded);
    EXPECT_TRUE(r.w.production.project_image_in_use());
    EXPECT_EQ(r.ctl<TextBox>("texBatchFileName").Text(), r.path("a.VRK"));
    // the program file is still the one opened last
    EXPECT_EQ(r.w.images.file_path, r.path("q.bin"));

    // saved while locked: only the trimmed texts differ, and a third save equals the second
    r.save_project("b.VRK");
    r.save_project("c.VRK");
    EXPECT_EQ(r.w.shell.UI_state(), 2);
    const auto a = lines_of(first), b = lines_of(r.read_file(r.path("b.VRK")));
    // The comparison below goes line by line with one index, so it would run past the shorter list
    // if the counts differed; hence an assertion that stops the test.
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    // The checksum texts are saved with padding the first time and lose it when read back. So a
    // line may differ only by its trailing blanks, and only under those two keys. The third save
    // then equals the second, because there is nothing left to trim.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++differing;
        EXPECT_EQ(b[i], right_trimmed(a[i]));
        EXPECT_TRUE(a[i].starts_with("File_Check_Sum:") || a[i].starts_with("Dtat_File_CheckSum:")) << a[i];
    }
    EXPECT_GE(differing, 1);
    EXPECT_EQ(r.read_file(r.path("c.VRK")), r.read_file(r.path("b.VRK")));

    // a program file opened again takes the image back from the project
    r.ctl("comUnlockOptions").user_click();
    r.open_program("q.bin", "\x01");
    EXPECT_FALSE(r.w.production.project_image_in_use());
}

// Builds the expected file by cutting one blank from the golden text. The inner golden call serves
// only to find the position: its sum and digits differ but come after the Dtat_File_Name line, so
// the offset is the same in both. The 27 characters replaced are the key, the caption and the
// trailing blank.
TEST(Project_Open, second_save_of_a_family_0_file_loses_the_blanks_of_its_texts) {
    Rig r;
    r.select("VRK36C58RD");
    r.open_program("p.bin", ff_1024);
    r.save_project("a.VRK");
    r.open_project("a.VRK");
    r.save_project("b.VRK");
    // "Data File: " comes back as "Data File:"
    EXPECT_EQ(r.read_file(r.path("b.VRK")),
              golden_family_0(r.path("p.bin"), "003FC00H", "0000", std::string(2048, 'F'), 261120)
                  .replace(golden_family_0(r.path("p.bin"), "003FC00H", "0000", "", 0)
                               .find("Dtat_File_Name: Data File: "),
                           27, "Dtat_File_Name: Data File:"));
}

std::string old_file(const std::string& model, const std::string& options, const std::string& hex, int sum) {
    // An old file has no VER line and spells its first keys differently, for example MCU type
    // where the current format has MCU_Type. File Check Sum is fixed at 0006H for any digits; the
    // sum that has to fit the program is buffer_check_sum, so 0102 with sum 3 still loads.
    return "MCU type: " + model +
           "\r\nfile name: File Buffer: C:\\old\\a.hex\r\nFile Check Sum(HEX): 0006H\r\n"
           "Auto_Increase_Check: 0\r\nAuto_Increase_Address: 0010\r\nAuto_Increase_Bytes: 2\r\n"
           "Auto_Increase_Next: 5\r\nAuto_Increase: 1\r\nAuto_Increase_HEX: True\r\nAuto_Increase_BCD: "
           "False\r\n"
           "Auto_Increase_ASCII: False\r\n" +
           options + "buffer_check_sum:  " + std::to_string(sum) + "\r\nEND\r\n" + hex;
}

// The whole text of the box for a file without a VER line. A file with an old or unreadable
// version number gets the same sentence with a second line added.
const char* const old_notice = "您使用的是旧版本的工程文件，打开文件后请仔细核对各选项是否正确。";

TEST(Project_Open, old_format_table_A_for_family_2) {
    Rig r;
    // A window whose project names no model ends up on VRK36C51RC, the very model in this file.
    // Starting from another one makes the name check below prove that the file's line was read.
    r.select("VRK36C58RD");
    r.write_file(
        "old.VRK",
        old_file("VRK36C51RC",
                 "Option0(0): True\r\nOption0(1): False\r\nOption1(0): False\r\nOption1(1): True\r\n",
                 "010203", 6));
    r.open_project("old.VRK");
    EXPECT_EQ(r.boxes_shown(), std::vector<std::string>{old_notice});
    EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK36C51RC");
    EXPECT_TRUE(r.ctl<OptionButton>("Option0", 0).Value());  // Double_speed_YES
    EXPECT_TRUE(r.ctl<OptionButton>("Option1", 1).Value());  // Half_Gain_NO
    EXPECT_EQ(r.ctl<TextBox>("texAuto_Increase", 0).Text(), "0010");
    EXPECT_TRUE(r.ctl<OptionButton>("optAuto_Increase", 0).Value());
    EXPECT_EQ(r.ctl("Frame7").Caption(), "File Buffer: ");  // the old file name is not shown again
    EXPECT_EQ(r.w.images.AP_buffer.used_end, 2);
    EXPECT_EQ(r.w.images.AP_buffer.bytes[2], 3);
    EXPECT_EQ(r.w.shell.UI_state(), 2);
}

// Old keys are bare control names, and their meaning depends on the family. Here Option1(0) is the
// P1.0/P1.1 download option, while for family 2 in the test above Option1 is the half-gain pair.
// The model must therefore be known before the option lines can be given a meaning.
TEST(Project_Open, old_format_table_B_for_the_other_families) {
    Rig r;
    r.write_file(
        "old.VRK",
        old_file("VRK47C7301", "Option1(0): True\r\nOption1(1): False\r\nWDT_Prescalar: 2\r\n", "0102", 3));
    r.open_project("old.VRK");
    EXPECT_EQ(r.boxes_shown(), std::vector<std::string>{old_notice});
    EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK47C7301");
    EXPECT_TRUE(r.ctl<OptionButton>("Option1", 0).Value());  // P10_P11_00_Download
    EXPECT_FALSE(r.ctl<OptionButton>("Option1", 1).Value());
    EXPECT_EQ(r.ctl<ComboBox>("comWDT_Prescalar").ListIndex(), 2);
    EXPECT_TRUE(r.w.images.AP_file_loaded);
}

// A current-format family-0 file from parts.
std::string current_file(const std::string& version_line, const std::string& end_line,
                         const std::string& tail, long sum, const std::string& extra_keys = "") {
    // The version and end lines bring their own line ends, so a case can vary those too. Double
    // speed is set to True, the opposite of a fresh page, which shows that the file's options were
    // applied. The serial-number lines are left out unless extra_keys supplies some.
    return version_line + "MCU_Type: VRK36C58RD\r\nFile_Name: File Buffer: C:\\x\\a.hex\r\n" + extra_keys +
           family_0_option_lines("True", "False") + "buffer_check_sum:  " + std::to_string(sum) + "\r\n" +
           end_line + tail;
}

// Each row is one file with the boxes it must raise and whether its program is taken. An
// unreadable version counts as older and a newer one passes without a word. A refused program
// gives one and the same message, whether the cause is the sum, the digits, the length or an END
// line that is not recognised.
TEST(Project_Open, versions_and_end_lines) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> boxes;
        bool loaded;
    };
    const std::string older = std::string(old_notice) + "\r\n" + std::string(25, ' ') + "按确认键继续";
    // Some refused rows carry a sum that would fit: the truncated file has sum 0 and no bytes, the
    // overlong one nothing but zeros. They must fail on length alone. The limit is 0x12001 = 73729
    // bytes, so 147458 digits load and two more are refused.
    const Case cases[] = {
        {"1.1", current_file("VER: 1.1\r\n", "END\r\n", "0102", 3), {}, true},
        {"newer", current_file("VER: 2.0\r\n", "END\r\n", "0102", 3), {}, true},
        {"older", current_file("VER: 1.0\r\n", "END\r\n", "0102", 3), {older}, true},
        {"no number", current_file("VER: x\r\n", "END\r\n", "0102", 3), {older}, true},
        {"end in lower case", current_file("VER: 1.1\r\n", "end\r\n", "0102", 3), {}, true},
        {"bare LF", current_file("VER: 1.1\n", "END\n", "0102", 3), {}, true},
        {"UTF-8 byte order mark",
         "\xEF\xBB\xBF" + current_file("VER: 1.1\r\n", "END\r\n", "0102", 3),
         {},
         true},
        {"END with a blank",
         current_file("VER: 1.1\r\n", "END \r\n", "0102", 3),
         {"应用程序代码校验和错。"},
         false},
        {"wrong sum", current_file("VER: 1.1\r\n", "END\r\n", "0102", 4), {"应用程序代码校验和错。"}, false},
        {"truncated before the program",
         current_file("VER: 1.1\r\n", "END\r\n", "", 0),
         {"应用程序代码校验和错。"},
         false},
        {"non-hex", current_file("VER: 1.1\r\n", "END\r\n", "XYZW", 3), {"应用程序代码校验和错。"}, false},
        {"overlong",
         current_file("VER: 1.1\r\n", "END\r\n", std::string(2 * 0x12002, '0'), 0),
         {"应用程序代码校验和错。"},
         false},
        {"largest image",
         current_file("VER: 1.1\r\n", "END\r\n", std::string(2 * 0x12001, '0'), 0),
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each row, so that neither the lock nor a loaded image from the row
        // before can make a refused file look loaded.
        Rig r;
        r.write_file("p.VRK", c.text);
        r.open_project("p.VRK");
        EXPECT_EQ(r.boxes_shown(), c.boxes);
        EXPECT_EQ(r.w.images.AP_file_loaded, c.loaded);
        EXPECT_EQ(r.w.shell.UI_state(), c.loaded ? 2 : 0);
        EXPECT_EQ(r.w.production.project_loaded, c.loaded);
        // the model and the panel are set either way; the options of the file too
        EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK36C58RD");
        EXPECT_TRUE(r.ctl<OptionButton>("Option0", 0).Value());
        if (!c.loaded) {
            EXPECT_EQ(r.w.images.AP_buffer.used_end, 1023);  // as emptying left it
            EXPECT_EQ(r.ctl("Frame7").Caption(), "File Buffer: C:\\x\\a.hex");
        }
    }
}

TEST(Project_Open, data_checksum_mismatch_keeps_the_program_and_the_lock) {
    Rig r;
    set_up_family_4(r);
    // Ticked so that the project, once open, would bring up the serial-number reminder. The single
    // box expected below then shows that the data error takes its place.
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(1);
    r.save_project("a.VRK");
    std::string text = r.read_file(r.path("a.VRK"));
    // The 27 characters are the key, its two blanks and 255. Only the expected sum changes, to
    // 254; the data digits stay intact, so the mismatch must come from the comparison.
    text.replace(text.find("data_buffer_check_sum:  255"), 27, "data_buffer_check_sum:  254");
    r.write_file("bad.VRK", text);
    r.ctl("comUnlockOptions").user_click();
    r.dialogs.shown.clear();
    r.open_project("bad.VRK");
    EXPECT_EQ(r.boxes_shown(), std::vector<std::string>{"数据文件校验和错。"});  // no serial-number reminder
    EXPECT_TRUE(r.w.images.AP_file_loaded);
    EXPECT_FALSE(r.w.images.data_buffer.loaded);
    EXPECT_EQ(r.w.shell.UI_state(), 2);
    EXPECT_TRUE(r.w.production.project_loaded);
}

TEST(Project_Open, a_data_line_for_a_model_without_a_data_area_loads_nothing) {
    // Such a chip has nowhere to take it: the merged image would put it above the program.
    Rig r;
    set_up_family_4(r);
    r.save_project("a.VRK");
    std::string text = r.read_file(r.path("a.VRK"));
    // Both model lines are 20 characters long, and everything else in the file stays valid, so the
    // model is the only cause of the message.
    text.replace(text.find("MCU_Type: VRK47C7316"), 20, "MCU_Type: VRK47C1061");
    r.write_file("f3.VRK", text);
    r.ctl("comUnlockOptions").user_click();
    // Puts a loaded data file with bytes 11 and 22 in the buffer first. The zeros expected
    // afterwards show that opening the project emptied it, instead of just skipping the project's
    // data.
    r.open_data("d2.bin", "\x11\x22");
    r.dialogs.shown.clear();
    r.open_project("f3.VRK");
    EXPECT_EQ(r.boxes_shown(), std::vector<std::string>{
                                   "VRK47C1061 has no data area: the project's data file is not loaded.\r\n"
                                   "VRK47C1061 没有数据区, 工程文件中的数据文件未调入。"});
    EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK47C1061");
    const auto& D = r.w.images.data_buffer;
    EXPECT_FALSE(D.loaded);
    EXPECT_EQ(D.bytes[0], 0);
    EXPECT_EQ(D.bytes[1], 0);
    EXPECT_TRUE(r.w.images.AP_file_loaded);
    EXPECT_EQ(r.w.images.AP_buffer.bytes[0], 0x12);
    EXPECT_EQ(r.w.shell.UI_state(), 2);
    EXPECT_TRUE(r.w.production.project_loaded);
}

// A value is taken only if it is a number from 0 to 7, an index in the list. Anything else, a
// missing line included, leaves the box at index 7, the 256 that the model's layout sets, and the
// project still loads and locks.
TEST(Project_Open, a_prescaler_that_names_no_item_keeps_the_layout_s_256) {
    Rig r;
    set_up_family_4(r);
    r.save_project("a.VRK");
    const std::string saved = r.read_file(r.path("a.VRK"));
    const std::string line = "\r\nWDT_Prescalar: 3\r\n";
    ASSERT_NE(saved.find(line), std::string::npos);
    struct Case {
        const char* what;
        const char* value;  // nullptr: no such line
        int index;
    };
    // The two long numbers test different limits: 3000000000 is too large for a 32-bit int but
    // fits 64 bits, while the twenty digits fit neither. Negative and out-of-list values must not
    // reach the box as an index.
    const Case cases[] = {
        {"missing", nullptr, 7},
        {"empty", "", 7},
        {"no number", "x4", 7},
        {"-1", "-1", 7},
        {"past the list", "8", 7},
        {"past int", "3000000000", 7},
        {"twenty digits", "99999999999999999999", 7},
        {"an item", "5", 5},
        {"the first item", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = saved;
        // The searched text includes the line end before the key as well as its own. Dropping the
        // line therefore has to put one CRLF back, or the two neighbouring lines would run
        // together.
        text.replace(text.find(line), line.size(),
                     c.value ? "\r\nWDT_Prescalar: " + std::string(c.value) + "\r\n" : std::string("\r\n"));
        r.write_file("p.VRK", text);
        r.ctl("comUnlockOptions").user_click();
        // Index 2 is expected by no row, so a result left over from before the open cannot pass
        // for a right one.
        r.ctl<ComboBox>("comWDT_Prescalar").set_ListIndex(2);
        r.open_project("p.VRK");
        EXPECT_EQ(r.ctl<ComboBox>("comWDT_Prescalar").ListIndex(), c.index);
        EXPECT_EQ(r.w.shell.UI_state(), 2);
    }
    // an old file that names the power-on watchdog but no prescaler
    r.ctl("comUnlockOptions").user_click();
    r.write_file("old.VRK", old_file("VRK47C7301", "Option9(0): True\r\nOption9(1): False\r\n", "0102", 3));
    r.ctl<ComboBox>("comWDT_Prescalar").set_ListIndex(2);
    r.open_project("old.VRK");
    EXPECT_TRUE(r.ctl<OptionButton>("Option10", 0).Value());  // Power_On_Run_WDT_YES
    EXPECT_EQ(r.ctl<ComboBox>("comWDT_Prescalar").ListIndex(), 7);
}

TEST(Project_Open, check_box_values_past_int_s_range_are_skipped) {
    // Converted to int they were undefined behaviour; no check box takes them.
    Rig r;
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1 and tick the box, so an
    // unticked box shows that the range is checked before the conversion. The second number lies
    // below even a 64-bit range.
    r.write_file(
        "p.VRK",
        current_file("VER: 1.1\r\n", "END\r\n", "0102", 3,
                     "Auto_Increase_Enable: 4294967297\r\nData_Increase_Enable: -99999999999999999999\r\n"));
    r.open_project("p.VRK");
    EXPECT_TRUE(r.boxes_shown().empty());
    EXPECT_EQ(r.ctl<CheckBox>("cheAuto_Increase").Value(), 0);
    EXPECT_EQ(r.ctl<CheckBox>("cheData_Auto_Increase").Value(), 0);
    EXPECT_TRUE(r.w.images.AP_file_loaded);
}

// Separates four failures by their message: no model line, a model the catalogue lacks, an empty
// file, and a file that cannot be opened. A file with no model still puts its path in the project
// box, while an unknown model leaves the window unlocked.
TEST(Project_Open, missing_model_and_unknown_model) {
    {
        Rig r;
        r.write_file("n.VRK", "VER: 1.1\r\nFile_Name: x\r\nEND\r\n00");
        r.open_project("n.VRK");
        ASSERT_EQ(r.dialogs.shown.size(), 1u);
        EXPECT_TRUE(r.dialogs.shown[0].text.starts_with("找不到 MCU 型号: "));
        EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK36C51RC");
        EXPECT_EQ(r.ctl<TextBox>("texBatchFileName").Text(), r.path("n.VRK"));
    }
    {
        Rig r;
        r.write_file("u.VRK", "VER: 1.1\r\nMCU_Type: NOSUCH\r\nEND\r\n00");
        r.open_project("u.VRK");
        EXPECT_EQ(r.boxes_shown(), std::vector<std::string>{"找不到 MCU: NOSUCH"});
        EXPECT_EQ(r.w.shell.UI_state(), 0);
    }
    {
        // an empty file is the old format with no model
        Rig r;
        r.write_file("e.VRK", "");
        r.open_project("e.VRK");
        const auto boxes = r.boxes_shown();
        // The order counts: first the lookup with an empty name fails, then comes the notice for
        // the old format, and last the message that no model was found. The assertion guards the
        // indexing below.
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_TRUE(boxes[0].starts_with("找不到 MCU: "));
        EXPECT_EQ(boxes[1], old_notice);
        EXPECT_TRUE(boxes[2].starts_with("找不到 MCU 型号: "));
    }
    {
        Rig r;
        r.open_project("gone.VRK");
        ASSERT_EQ(r.dialogs.shown.size(), 1u);
        EXPECT_TRUE(r.dialogs.shown[0].text.starts_with("Can not open the file./无法打开文件: "));
    }
}

// Opening a project with the serial number enabled restores the panel and writes the number into
// the image but leaves the set invalid. It becomes valid again through prepare_auto_increase, and
// the user is reminded by a box in between.
TEST(Project_Open, serial_number_sets_come_back_invalid_with_their_own_number_in_the_image) {
    Rig r;
    r.select("VRK36C58RD");
    r.open_program("p.bin", std::string(16, '\x11'));
    auto box = [&](int i) -> TextBox& { return r.ctl<TextBox>("texAuto_Increase", i); };
    box(0).set_Text("0100");
    box(1).set_Text("2");
    box(2).set_Text("5");
    r.ctl<OptionButton>("optAuto_Increase", 0).set_Value(true);
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(1);
    EXPECT_TRUE(r.w.images.AP_auto_increase.valid);
    r.save_project("s.VRK");
    // the panel moves on, unticked
    r.ctl<CheckBox>("cheAuto_Increase").set_Value(0);
    // The panel now says 7 while the saved file says 5. If the image were filled before the box
    // was restored, byte 0x100 would hold 7.
    box(2).set_Text("7");
    r.dialogs.shown.clear();
    r.open_project("s.VRK");
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_TRUE(r.dialogs.shown[0].text.find("您打开的工程文件启用了自动增量功能") != std::string::npos);
    EXPECT_EQ(r.ctl<CheckBox>("cheAuto_Increase").Value(), 1);
    EXPECT_EQ(box(2).Text(), "5");
    EXPECT_FALSE(r.w.images.AP_auto_increase.valid);
    // the number in the image is the file's, not the panel's previous one
    EXPECT_EQ(r.w.images.AP_buffer.bytes[0x100], 5);
    EXPECT_TRUE(r.w.production.prepare_auto_increase());
    EXPECT_TRUE(r.w.images.AP_auto_increase.valid);
    EXPECT_EQ(r.w.images.AP_buffer.bytes[0xFF], 0);
    EXPECT_EQ(r.w.images.AP_buffer.bytes[0x100], 5);
}

// The nested open must return without effect while the outer one is still waiting in the loop. The
// images tell the files apart: 8192 digits end at byte 4095, the four digits of the other file at
// byte 1. The last open shows that the guard is released afterwards.
TEST(Project_Open, a_second_open_while_one_decodes_is_ignored) {
    Rig r;
    r.write_file("big.VRK", current_file("VER: 1.1\r\n", "END\r\n", std::string(8192, '0'), 0));
    r.write_file("other.VRK", current_file("VER: 1.1\r\n", "END\r\n", "0102", 3));
    bool tried = false;
    int depth = 0;
    // Due at once, but it runs only when something turns the event loop, and the next thing to do
    // so is the wait inside the open below.
    r.loop.schedule_at(r.loop.now_ms(), [&] {
        depth = r.loop.wait_depth();
        r.w.production.open_project_file(r.path("other.VRK"));
        tried = true;
    });
    r.w.production.open_project_file(r.path("big.VRK"));
    // Without this check the test would pass for the wrong reason if the reader never waited and
    // the nested open never ran.
    EXPECT_TRUE(tried);
    EXPECT_GE(depth, 1);  // inside the reader's counted wait
    EXPECT_EQ(r.ctl<TextBox>("texBatchFileName").Text(), r.path("big.VRK"));
    EXPECT_EQ(r.w.images.AP_buffer.used_end, 4095);
    // once it is over, another open is taken
    r.w.production.open_project_file(r.path("other.VRK"));
    EXPECT_EQ(r.w.images.AP_buffer.used_end, 1);
}

TEST(Project_Open, reloads_leave_the_project_image_until_a_program_file_is_opened) {
    Rig r;
    r.select("VRK36C58RD");
    r.open_program("p.bin", "\x01\x02");
    // 0A + 0B + 0C = 10 + 11 + 12 = 33, which is 0x21, so the sum fits the three bytes.
    r.write_file("p.VRK", current_file("VER: 1.1\r\n", "END\r\n", "0A0B0C", 0x21));
    r.open_project("p.VRK");
    ASSERT_TRUE(r.w.production.project_image_in_use());
    auto& images = r.w.images;
    auto image_is = [&](std::vector<std::uint8_t> want) {
        return std::vector<std::uint8_t>(images.AP_buffer.bytes.begin(),
                                         images.AP_buffer.bytes.begin() + 3) == want;
    };
    r.dialogs.shown.clear();
    // the reload before a download keeps it and lets the download go on
    EXPECT_TRUE(images.reload_program_file());
    // the watcher's restore and load take nothing
    EXPECT_FALSE(images.restore_last_file_path());
    EXPECT_FALSE(images.load_file_to_buffer(r.path("p.bin"), images.AP_buffer));
    EXPECT_TRUE(image_is({0x0A, 0x0B, 0x0C}));
    EXPECT_TRUE(images.AP_file_loaded);
    EXPECT_TRUE(r.dialogs.shown.empty());
    r.ctl("comUnlockOptions").user_click();
    // a program file chosen that does not load (unreadable, or refused for its offset) leaves the
    // image the project's, and the reload keeps it
    r.dialogs.files.push_back(r.path("gone.bin"));
    r.ctl("comLoadFile").user_click();
    EXPECT_TRUE(r.w.production.project_image_in_use());
    r.ctl<TextBox>("txtAP_FileStart").set_Text("FFFFF");
    r.open_program("p.bin", "\x01\x02");
    EXPECT_TRUE(r.w.production.project_image_in_use());
    // One box for the file that is not there and one for the start offset FFFFF. The program
    // button gives up the project's image only after a load that succeeds.
    EXPECT_EQ(r.dialogs.shown.size(), 2u);
    EXPECT_TRUE(images.reload_program_file());
    EXPECT_TRUE(image_is({0x0A, 0x0B, 0x0C}));
    r.ctl<TextBox>("txtAP_FileStart").set_Text("0");
    r.open_program("p.bin", "\x01\x02");
    EXPECT_FALSE(r.w.production.project_image_in_use());
    EXPECT_TRUE(images.reload_program_file());
    // The file has just two bytes, so the zero in third place shows that 0C from the project was
    // cleared and not left behind the new program.
    EXPECT_TRUE(image_is({0x01, 0x02, 0x00}));
}

TEST(Project_Open, chinese_paths_in_the_code_page_and_a_project_chosen_as_a_program_file) {
    Rig r;
    // Has to exist first, because writing a file through a stream does not create its folder.
    std::filesystem::create_directories(r.path("产品"));
    r.select("VRK36C58RD");
    r.open_program("产品/p.bin", "\x01\x02");
    r.save_project("产品/a.VRK");
    const std::string raw = r.read_file(r.path("产品/a.VRK"));
    // GBK: 产 = B2 FA, 品 = C6 B7
    EXPECT_NE(raw.find("File_Name: File Buffer: " + r.folder() + "/\xB2\xFA\xC6\xB7/p.bin\r\n"),
              std::string::npos);
    r.ctl("comUnlockOptions").user_click();
    // Replaces the image and the caption, so that the old program path and byte 02 checked below
    // can only have come from the project.
    r.open_program("q.bin", "\x05");
    // chosen in the program file's dialog, a project is opened as a project
    r.dialogs.files.push_back(r.path("产品/a.VRK"));
    r.ctl("comLoadFile").user_click();
    auto& tabs = r.ctl<TabStrip>("TabStrip2");
    EXPECT_EQ(tabs.tab_key(tabs.selected_index()), "Batch_quantity");
    EXPECT_EQ(r.ctl("Frame7").Caption(), "File Buffer: " + r.path("产品/p.bin"));
    EXPECT_EQ(r.w.images.AP_buffer.bytes[1], 0x02);
    EXPECT_EQ(r.w.shell.UI_state(), 2);
}

// The lock disables the model box and the serial-number panel but keeps saving and opening
// projects available. Unlocking by hand does not forget the project: the stop routine locks the
// window again once one has been opened, and leaves it unlocked before that.
TEST(Project_Lock, lock_unlock_and_the_stop_routine) {
    Rig r;
    r.show_project_page();
    r.ctl("comLockOptions").user_click();
    EXPECT_EQ(r.w.shell.UI_state(), 2);
    EXPECT_FALSE(r.ctl("txtDevice").Enabled());
    EXPECT_FALSE(r.ctl("texAuto_Increase", 2).Enabled());
    EXPECT_TRUE(r.ctl("comSaveBatchFile").Enabled());
    EXPECT_TRUE(r.ctl("comOpenBatchFile").Enabled());
    r.ctl("comUnlockOptions").user_click();
    EXPECT_EQ(r.w.shell.UI_state(), 0);
    EXPECT_TRUE(r.ctl("txtDevice").Enabled());
    EXPECT_TRUE(r.ctl("texAuto_Increase", 2).Enabled());
    // without a project a stop leaves the window unlocked; after one it locks again
    r.w.download.comStop_Download_Click();
    EXPECT_EQ(r.w.shell.UI_state(), 0);
    r.write_file("p.VRK", current_file("VER: 1.1\r\n", "END\r\n", "0102", 3));
    r.open_project("p.VRK");
    r.ctl("comUnlockOptions").user_click();
    EXPECT_EQ(r.w.shell.UI_state(), 0);
    r.w.download.comStop_Download_Click();
    EXPECT_EQ(r.w.shell.UI_state(), 2);
}

TEST(Project_Open, help_box) {
    Rig r;
    r.show_project_page();
    r.ctl("Command1").user_click();
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].title, "VRK 工程文件使用说明");
    // Looks only for the number of item 7, so the help may be reworded as long as the list still
    // reaches that item.
    EXPECT_NE(r.dialogs.shown[0].text.find(" 7、"), std::string::npos);
}

// Damaged copies of a good file: whatever the damage, the reader ends in a loaded and locked state
// or with a message, and never reads or writes outside its buffers.
TEST(Project_Open, fuzzed_files_never_crash_the_reader) {
    Rig r;
    set_up_family_4(r);
    r.save_project("good.VRK");
    const std::string good = r.read_file(r.path("good.VRK"));
    // A fixed seed makes each run of the same build damage the files in the same way, so the round
    // number in a failure message is enough to repeat it.
    std::mt19937 rng(20261229);
    const char alphabet[] = "0123456789ABCDEFabcdefXZ:\r\n \xB9\xFA";
    for (int round = 0; round < 150; ++round) {
        std::string t = good;
        const int edits = 1 + static_cast<int>(rng() % 6);
        // Erasing or truncating can leave nothing, and the remainder by a size of zero below would
        // be undefined, so the edits stop as soon as the text is empty.
        for (int e = 0; e < edits && !t.empty(); ++e) {
            const std::size_t at = rng() % t.size();
            switch (rng() % 5) {
                case 0:
                    // sizeof counts the literal's closing zero byte, and the - 1 keeps it out of
                    // the choice.
                    t[at] = alphabet[rng() % (sizeof alphabet - 1)];
                    break;
                case 1:
                    // The count may reach past the end; erase then stops at the end of the string.
                    t.erase(at, 1 + rng() % 40);
                    break;
                case 2:
                    t.insert(at, std::string(1 + rng() % 3, alphabet[rng() % (sizeof alphabet - 1)]));
                    break;
                case 3:
                    t.resize(at);
                    break;
                default:
                    // substr makes a copy before the insertion, so a piece of the text can be put
                    // into the text itself. This yields repeated keys, END lines and digits that
                    // look valid on their own.
                    t.insert(at, t.substr(rng() % t.size(), 1 + rng() % 200));
                    break;
            }
        }
        r.write_file("f.VRK", t);
        r.dialogs.shown.clear();
        r.w.production.open_project_file(r.path("f.VRK"));
        const bool loaded = r.w.images.AP_file_loaded && r.w.shell.UI_state() == 2;
        EXPECT_TRUE(loaded || !r.dialogs.shown.empty()) << "round " << round;
        // One window serves all rounds, so the lock must be taken off here. Otherwise state 2 from
        // an earlier round would let a later one count as loaded when its file had failed without
        // a message.
        r.w.production.comUnlockOptions_Click();
    }
}

}  // namespace
