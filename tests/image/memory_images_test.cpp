/*
 * Drives the program and data images through the window as a user would: buttons, boxes, keys and
 * scroll bars on a small form, with scripted dialogs, an in-memory store, a fake shell and a
 * virtual clock. Opening a file leads through the dialog, the reader and the range checks to the
 * image, and from there to the hex view, caption, checksum box and saved path. The tests check
 * these together, because a refused or empty file must leave them agreeing with what the image
 * holds. Dialog answers and file names are queued before the action that uses them.
 */
#include "image/memory_images.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <memory>

#include "image/hex_view.h"
#include "sim/fake_shell.h"
#include "test_support.h"

using namespace image;
using image_test::record;
using platform::Answer;
using platform::Kind;
using sim::Fake_Shell;
using sim::Memory_Store;

namespace {

// Just the controls the catalogue and the images touch; hex boxes tall enough for 62 rows.
std::vector<platform::Control_Design> test_form() {
    using S = platform::Control_Design;
    // The names and indexes must match those the classes look up. A tab is written as caption=key,
    // and the project file test finds its tab by the key Batch_quantity.
    std::vector<S> s = {
        {.kind = Kind::Frame, .name = "Frame1", .width = 5595, .height = 810},
        {.kind = Kind::TextBox, .name = "txtDevice", .container = "Frame1"},
        {.kind = Kind::CommandButton, .name = "Command3", .container = "Frame1"},
        {.kind = Kind::TextBox, .name = "txtISP_reange", .index = 0, .container = "Frame1"},
        {.kind = Kind::TextBox, .name = "txtISP_reange", .index = 1, .container = "Frame1"},
        {.kind = Kind::Frame, .name = "Frame5", .width = 5595, .height = 1500},
        {.kind = Kind::Frame, .name = "Frame3"},
        {.kind = Kind::Frame, .name = "Frame2"},
        {.kind = Kind::TreeView, .name = "TreeViewDevice"},
        {.kind = Kind::TabStrip,
         .name = "TabStrip1",
         .items = "下载=Download|ISP DEMO=ISP DEMO|脱机下载=TJXZ"},
        {.kind = Kind::TabStrip,
         .name = "TabStrip2",
         .items = "自动增量=Auto_Increase|工程文件=Batch_quantity"},
        {.kind = Kind::CommandButton, .name = "comDownSoft_ICE"},
        {.kind = Kind::CommandButton, .name = "comLoadFile", .container = "Frame5"},
        {.kind = Kind::TextBox, .name = "txtAP_FileStart", .container = "Frame5", .caption = "0"},
        {.kind = Kind::CheckBox, .name = "cheClearAP_Buffer", .container = "Frame5"},
        {.kind = Kind::TextBox, .name = "txtFileCheckSum", .container = "Frame5", .style = platform::locked},
        {.kind = Kind::CommandButton, .name = "comLoadDataFile"},
        {.kind = Kind::TextBox, .name = "txtDataFileStart", .caption = "0"},
        {.kind = Kind::TextBox, .name = "txtDataFileCheckSum"},
        {.kind = Kind::CheckBox, .name = "cheClearDataBuffer"},
        {.kind = Kind::CheckBox, .name = "cheAuto_Increase"},
        {.kind = Kind::CheckBox, .name = "cheData_Auto_Increase"},
        {.kind = Kind::Frame, .name = "fraData_Auto_Increase"},
        {.kind = Kind::Frame, .name = "Frame7", .width = 5600, .height = 13000, .caption = "File Buffer:"},
        {.kind = Kind::TextBox,
         .name = "txtBuffer",
         .container = "Frame7",
         .width = 5000,
         .height = 12028,
         .style = platform::multi_line | platform::locked},
        {.kind = Kind::TextBox,
         .name = "txtBuffer2",
         .container = "Frame7",
         .width = 5000,
         .height = 12028,
         .style = platform::multi_line | platform::locked},
        {.kind = Kind::VScrollBar, .name = "vscFile", .index = 0, .container = "Frame7"},
        {.kind = Kind::Frame,
         .name = "frmDataFlash",
         .width = 5600,
         .height = 13000,
         .caption = "Data File:"},
        {.kind = Kind::TextBox,
         .name = "txtDataFlash1",
         .container = "frmDataFlash",
         .width = 5000,
         .height = 12028,
         .style = platform::multi_line | platform::locked},
        {.kind = Kind::TextBox,
         .name = "tetDataFlash2",
         .container = "frmDataFlash",
         .width = 5000,
         .height = 12028,
         .style = platform::multi_line | platform::locked},
        {.kind = Kind::VScrollBar, .name = "vscFile", .index = 1, .container = "frmDataFlash"},
        {.kind = Kind::TextBox, .name = "txt_Start_Address", .caption = "0"},
        {.kind = Kind::TextBox, .name = "txt_length"},
        {.kind = Kind::CommandButton, .name = "comStoreFile"},
        {.kind = Kind::ProgressBar, .name = "ProgressBar1"},
        {.kind = Kind::Label, .name = "labKbyte", .caption = "12K"},
        {.kind = Kind::Timer, .name = "Timer11", .interval = 20000},
    };
    for (int i = 0; i <= 3; ++i)
        s.push_back({.kind = Kind::TextBox, .name = "texData_Auto_Increase", .index = i});
    for (int i = 0; i <= 2; ++i)
        s.push_back({.kind = Kind::OptionButton,
                     .name = "optData_Auto_Increase",
                     .index = i,
                     .container = "fraData_Auto_Increase"});
    return s;
}

// Scripted dialogs that also note the window's mouse pointer as each message box comes up.
struct Pointer_Dialogs : platform::Scripted_Dialogs {
    // Set once the form has been built. Until then a message box is noted with pointer -1.
    const platform::Form* form = nullptr;
    std::vector<int> pointers;
    Answer message_box(const platform::Message_Box& m) override {
        // The pointer is noted before the base class answers, while the code that raised the box
        // is still waiting inside the call.
        pointers.push_back(form ? form->MousePointer() : -1);
        return Scripted_Dialogs::message_box(m);
    }
};

// This is a row after its address: three blanks, sixteen cells of three characters and the line
// end make 53 characters. With the seven of a blank and six address digits, a row has 60.
const std::string zero_row_tail = "   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n";

// Builds the whole setting anew for each test. The members are in order of dependence: the system
// is made from the loop, store, dialogs and beeper above it, and the catalogue and images sit
// behind pointers because they can only be made once SetUp has built the form. Members are
// destroyed in reverse, so the images go before the catalogue, and both before the form.
struct Images : ::testing::Test {
    platform::Virtual_Event_Loop loop;
    Memory_Store store;
    Pointer_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};
    Fake_Shell shell;
    platform::Form form{loop, "frmMain"};
    std::unique_ptr<catalogue::Device_Catalogue> cat;
    std::unique_ptr<Memory_Images> images;
    std::filesystem::path dir;
    std::vector<std::string> calls;

    void SetUp() override {
        form.build(test_form());
        dialogs.form = &form;
        cat = std::make_unique<catalogue::Device_Catalogue>(form, sys, shell);
        cat->setMCU_AP_ISP_range();
        images = std::make_unique<Memory_Images>(form, sys, shell, *cat);
        images->connect_events();
        // The three hooks lead to other parts of the program. Here they just note that they were
        // called, so a test can check which ones ran and with what.
        images->get_auto_increase_settings = [this] { calls.push_back("get_auto_increase_settings"); };
        images->cheAuto_Increase_Click = [this] { calls.push_back("cheAuto_Increase_Click"); };
        images->open_project_file = [this](const std::string& n) {
            calls.push_back("open_project_file " + n);
        };
        // A model comes first, since its limits decide what a load accepts. Tests that need other
        // limits select another one later.
        select("VRK36C58RD+");
        form.get<platform::VScrollBar>("vscFile", 0).set_LargeChange(16);  // as start-up sets it
        images->clear_file_buffers();
        // Whatever the set-up itself triggered is forgotten, so the list holds the calls of the
        // test alone.
        calls.clear();
        // The folder carries the name of the running test, so tests do not share files.
        dir = image_test::temp_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The lookup returns the name it found, so a misspelt model fails here instead of leaving the
    // previous one selected unnoticed.
    void select(const std::string& name) { ASSERT_EQ(cat->find_MCU_by_name(name, cat->selected_MCU), name); }
    std::string file(const std::string& name, const std::string& content) {
        auto p = dir / name;
        // Binary mode keeps the bytes as given, and the unnamed stream is closed at the end of the
        // statement, so the file is complete before its path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Opens a file through the program or data button and the scripted dialog.
    void open(const std::string& path, bool data = false) {
        // The path must be queued before the click, because the file dialog opens inside the click
        // handler and takes its answer from this list. An empty path plays a cancelled dialog.
        dialogs.files.push_back(path);
        form.get<platform::Control>(data ? "comLoadDataFile" : "comLoadFile").user_click();
    }
    platform::TextBox& box(const char* name) { return form.get<platform::TextBox>(name); }
    platform::VScrollBar& bar(int i) { return form.get<platform::VScrollBar>("vscFile", i); }
    platform::CheckBox& check(const char* name) { return form.get<platform::CheckBox>(name); }
    std::vector<std::string> texts() {
        std::vector<std::string> t;
        for (const auto& m : dialogs.shown) t.push_back(m.text);
        return t;
    }
};

TEST_F(Images, clearing_resets_ranges_view_and_captions) {
    images->AP_buffer.bytes[5] = 1;
    images->AP_file_loaded = true;
    // The bar is moved away from its cleared state first, so that the check on its maximum below
    // means something.
    bar(0).set_Max(200);
    bar(0).set_Value(100);
    images->clear_file_buffer(0, images->AP_buffer);
    const auto& b = images->AP_buffer;
    EXPECT_TRUE(std::all_of(b.bytes.begin(), b.bytes.end(), [](auto v) { return v == 0; }));
    EXPECT_EQ(b.bytes.size(), 0x12001u);
    EXPECT_EQ(std::vector({b.load_start, b.load_end, b.used_start, b.used_end}),
              std::vector({0, 1023, 0, 1023}));
    // Clearing gives the bar 1024 / 16 = 64 rows. This is not the rule used after a load, which
    // would give 1023 / 16 - 3 = 60 for the same range.
    EXPECT_EQ(bar(0).Max(), 64);
    EXPECT_EQ(form.get<platform::Control>("Frame7").Caption(), "File Buffer: ");
    EXPECT_EQ(box("txtFileCheckSum").Text(), "");
    EXPECT_FALSE(images->AP_file_loaded);
    // 62 full rows of zeros from address 0 to 991, in both boxes.
    const std::string t = box("txtBuffer2").Text();
    EXPECT_EQ(t, box("txtBuffer").Text());
    // Two empty lines take 4 characters and 62 rows take 60 each. The last row starts at 61 * 16 =
    // 976, which is 0x3D0.
    EXPECT_EQ(t.size(), 4u + 62 * 60);
    EXPECT_EQ(t.substr(4, 60), " 000000" + zero_row_tail);
    EXPECT_EQ(t.substr(4 + 61 * 60, 60), " 0003D0" + zero_row_tail);
    EXPECT_EQ(form.get<platform::Control>("labKbyte").Caption(), "");

    // The flag belongs to the program image, so clearing the data image must leave it set.
    images->AP_file_loaded = true;
    images->clear_file_buffer(0, images->data_buffer);
    EXPECT_TRUE(images->AP_file_loaded);
    EXPECT_EQ(images->data_buffer.bytes.size(), 0x8001u);
    EXPECT_EQ(form.get<platform::Control>("frmDataFlash").Caption(), "Data File: ");
}

TEST_F(Images, opening_a_hex_file_fills_the_view_and_checksum) {
    // The records leave a gap from 0x03 to 0x2F, which the view has to show as zeros, and end in
    // the middle of a row.
    const std::string path =
        file("prog.hex", record(0, 0, {0x02, 0x00, 0x06}) + "\r\n" + record(0x30, 0, {0x02, 0x33, 0x7A}) +
                             "\r\n:00000001FF\r\n");
    open(path);
    ASSERT_EQ(dialogs.file_dialogs.size(), 1u);
    EXPECT_EQ(dialogs.file_dialogs[0].title, "Open file ( *.hex or *.bin )");
    EXPECT_EQ(dialogs.file_dialogs[0].filter, "(*.hex, *.bin)|*.hex;*.bin|(*.bin)|*.bin|All Files (*.*)|*.*");
    EXPECT_TRUE(dialogs.file_dialogs[0].file_must_exist);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(shell.settings["FilePath"], path);
    EXPECT_EQ(images->file_path, path);
    EXPECT_EQ(form.get<platform::Control>("Frame7").Caption(), "File Buffer: " + path);
    EXPECT_EQ(box("txtFileCheckSum").Text(), "00000B7H       ");  // 02+06+02+33+7A
    EXPECT_TRUE(images->AP_file_loaded);
    EXPECT_TRUE(images->AP_buffer.loaded);
    const auto& b = images->AP_buffer;
    EXPECT_EQ(b.used_start, 0);
    EXPECT_EQ(b.used_end, 0x32);
    EXPECT_EQ(bar(0).Max(), 0);  // 0x32 / 16 - 3
    // The view covers the used range from 0 to 0x32, so the last row stops after three cells.
    EXPECT_EQ(box("txtBuffer2").Text(),
              "\r\n\r\n 000000   02 00 06 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n"
              " 000010" +
                  zero_row_tail + " 000020" + zero_row_tail + " 000030   02 33 7A \r\n");
    // The length box is filled in hex with the size of the range: 0x32 - 0 + 1 is 0x33.
    EXPECT_EQ(box("txt_length").Text(), "33");
    // The serial numbers are switched off after a load, and the production hooks run.
    EXPECT_EQ(calls.back(), "cheAuto_Increase_Click");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "get_auto_increase_settings"), calls.end());
}

TEST_F(Images, open_and_save_dialogs_start_in_the_last_program_files_folder) {
    open("");  // cancelled: nothing saved yet
    EXPECT_EQ(dialogs.file_dialogs.back().initial_dir, platform::files::executable_dir());
    EXPECT_EQ(dialogs.file_dialogs.back().file_name, "");
    const std::string path = file("prog.bin", "\x01");
    open(path);
    open("");
    // The dialog joins the two: the folder, with the last file chosen in it.
    EXPECT_EQ(std::filesystem::path(dialogs.file_dialogs.back().initial_dir), dir);
    EXPECT_EQ(dialogs.file_dialogs.back().file_name, "prog.bin");

    // With a valid length the save passes its range check and gets as far as the dialog. It starts
    // in the folder of the last program file but suggests no name.
    box("txt_length").set_Text("1");
    images->comStoreFile_Click();
    EXPECT_EQ(std::filesystem::path(dialogs.file_dialogs.back().initial_dir), dir);
    EXPECT_EQ(dialogs.file_dialogs.back().file_name, "");
}

TEST_F(Images, the_pointer_is_busy_while_a_reader_runs) {
    // The record with the wrong check byte brings up a message box in the middle of the read,
    // which is the moment the dialogs note the pointer.
    open(file("bad.hex", ":0300300002337A1F\r\n"));
    ASSERT_EQ(dialogs.pointers.size(), 1u);
    // The pointer is 11 while the reader works and must be back at 0 once the load has finished.
    EXPECT_EQ(dialogs.pointers[0], 11);
    EXPECT_EQ(form.MousePointer(), 0);
}

TEST_F(Images, merge_or_clear_before_the_next_file) {
    const std::string a = file("a.bin", std::string(16, '\x11'));
    const std::string b = file("b.bin", std::string(16, '\x22'));
    // With this box off, the second file is laid over the first and the used range grows to cover
    // both: 0 to 0x200F.
    check("cheClearAP_Buffer").set_Value(0);
    open(a);
    box("txtAP_FileStart").set_Text("2000");
    open(b);
    const auto& img = images->AP_buffer;
    EXPECT_EQ(img.bytes[0], 0x11);
    EXPECT_EQ(img.bytes[0x2000], 0x22);
    EXPECT_EQ(img.used_start, 0);
    EXPECT_EQ(img.used_end, 0x200F);
    // The checksum is that of the file just read, not of the merged image: sixteen times 0x22 is
    // 0x220.
    EXPECT_EQ(img.checksum, 16 * 0x22);
    EXPECT_EQ(box("txtFileCheckSum").Text(), "0000220H       ");

    check("cheClearAP_Buffer").set_Value(1);
    open(b);
    // With the box on, the first file's bytes are gone and the range starts at the second file's
    // offset, which is still 2000.
    EXPECT_EQ(img.bytes[0], 0);
    EXPECT_EQ(img.used_start, 0x2000);
    EXPECT_EQ(img.used_end, 0x200F);
}

TEST_F(Images, load_offset_outside_the_model_is_refused) {
    const std::string a = file("a.bin", "\x01\x02");
    // A good file goes in first, so there is something a refused load could damage.
    open(a);
    const auto before = images->AP_buffer.bytes;
    select("VRK36C516RD");  // data_end 0xFFFF
    const std::string refused =
        "Buffer Start Address Outrun the valid scope. \r\n   缓冲区起始地址超出有效空间。";
    // The data area of this model ends at 0xFFFF, so 10000 is the first offset past it. The
    // nine-digit value must be refused too, not cut down to its last digits.
    for (const char* offset : {"10000", "FFFFFFFF", "123456789"}) {
        dialogs.shown.clear();
        box("txtAP_FileStart").set_Text(offset);
        open(a);
        EXPECT_EQ(texts(), std::vector<std::string>{refused}) << offset;
        EXPECT_EQ(images->AP_buffer.bytes, before);
        EXPECT_TRUE(images->AP_file_loaded);
    }
    // Offsets in the data image count from the start of the area, which holds 0x3000 bytes. The
    // last usable offset is 2FFF, so 3000 is one too far.
    select("VRK47C7316");  // data area 4000 to 6FFF
    dialogs.shown.clear();
    box("txtDataFileStart").set_Text("3000");
    open(a, true);
    EXPECT_EQ(texts(),
              std::vector<std::string>{
                  "Buffer Start Address Outrun the valid scope. \r\n        缓冲区起始地址超出有效空间。"});
}

TEST_F(Images, data_file_marks_only_the_data_image_loaded) {
    select("VRK47C7316");
    // The file is 0x100 bytes longer than the data area, so it is cut at 0x2FFF and the user is
    // told.
    const std::string d = file("eeprom.bin", std::string(0x3100, '\x01'));
    open(d, true);
    EXPECT_EQ(dialogs.file_dialogs.back().title, "Open Data file ( *.hex or *.bin )");
    EXPECT_EQ(shell.settings["DataFilePath"], d);
    EXPECT_FALSE(images->AP_file_loaded);
    EXPECT_TRUE(images->data_buffer.loaded);
    EXPECT_EQ(images->data_buffer.load_end, 0x2FFF);
    // The sum covers the whole file, with the part that was cut off: 0x3100 bytes of 1 give
    // 0x3100.
    EXPECT_EQ(box("txtDataFileCheckSum").Text(), "0003100H");
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "文件超出最大有效空间, 超出的部分已被清除。\r\n\r\n               按确定继续"});
    EXPECT_EQ(form.get<platform::Control>("frmDataFlash").Caption(), "Data File: " + d);
    EXPECT_EQ(box("txt_length").Text(), "3000");  // the data view was drawn last
}

TEST_F(Images, files_that_cannot_be_read_change_nothing) {
    const std::string good = file("good.bin", "\x05\x06");
    open(good);
    const auto before = images->AP_buffer.bytes;
    const std::string caption = form.get<platform::Control>("Frame7").Caption();
    const std::string fifo = (dir / "pipe.hex").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big_hex = file("big.hex", "");
    // The file is grown to one byte over the limit without writing its contents. The name matters
    // as well: .hex makes it a text file, and the limit applies to those, while a large binary is
    // loaded from its start.
    std::filesystem::resize_file(big_hex, platform::files::text_file_limit + 1);
    struct Bad {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.string(), "is a folder, not a file"},
        {(dir / "gone.hex").string(), "No such file or directory"},
        {fifo, "is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "is a character device, not a regular file"},
        {big_hex, "is larger than 4 MB"},
    };
    for (const auto& [bad, reason] : cases) {
        dialogs.shown.clear();
        {
            // Opening a FIFO for reading can block until a writer appears. The guard lives only
            // for this one open, and its flag tells whether the program touched the pipe, which
            // must not happen even for a moment.
            image_test::Fifo_Rescue rescue(fifo);
            open(bad);
            EXPECT_FALSE(rescue.rescued) << "the FIFO was opened";
        }
        ASSERT_EQ(dialogs.shown.size(), 1u) << bad;
        EXPECT_EQ(dialogs.shown[0].title, "Open HEX file");
        EXPECT_EQ(dialogs.shown[0].text, "Can not open the file./无法打开文件: " + bad + "\r\n" + reason);
        EXPECT_EQ(images->AP_buffer.bytes, before);
        EXPECT_TRUE(images->AP_file_loaded);
        EXPECT_EQ(form.get<platform::Control>("Frame7").Caption(), caption);
        // The sum is still that of the good file: 05 + 06 is 0B.
        EXPECT_EQ(box("txtFileCheckSum").Text(), "000000BH       ");
        EXPECT_EQ(shell.settings["FilePath"], good);  // a download's reload takes what the image holds
        EXPECT_EQ(images->file_path, good);
    }
}

TEST_F(Images, merging_a_file_without_data_changes_nothing) {
    // The box is off, so the earlier image has to survive. A file without data must then leave the
    // caption, checksum and saved path as they are, because these still describe what the image
    // holds.
    check("cheClearAP_Buffer").set_Value(0);
    const std::string good = file("good.bin", "\x05\x06");
    open(good);
    const auto before = images->AP_buffer.bytes;
    // One file is HEX with nothing but an end record, the other a binary of no bytes, so both
    // readers meet the case.
    for (const std::string& path : {file("end.hex", ":00000001FF\r\n"), file("empty.bin", "")}) {
        dialogs.shown.clear();
        open(path);
        EXPECT_EQ(texts(), std::vector<std::string>{"The file holds no data./文件中没有数据。"}) << path;
        EXPECT_TRUE(images->AP_file_loaded);
        EXPECT_EQ(images->AP_buffer.bytes, before);
        EXPECT_EQ(images->AP_buffer.checksum, 0xB);
        EXPECT_EQ(box("txtFileCheckSum").Text(), "000000BH       ");
        EXPECT_EQ(form.get<platform::Control>("Frame7").Caption(), "File Buffer: " + good);
        EXPECT_EQ(shell.settings["FilePath"], good);
        EXPECT_EQ(images->file_path, good);
    }
}

TEST_F(Images, a_file_without_data_leaves_the_image_cleared_and_not_loaded) {
    open(file("a.bin", "\x05\x06"));
    for (const std::string& path : {file("end.hex", ":00000001FF\r\n"), file("empty.bin", "")}) {
        dialogs.shown.clear();
        open(path);
        EXPECT_EQ(texts(), std::vector<std::string>{"The file holds no data./文件中没有数据。"}) << path;
        // Here the image was cleared before the read, unlike in the merge above, so nothing is
        // left to describe and the flag, checksum and caption go back to empty.
        EXPECT_FALSE(images->AP_file_loaded);
        EXPECT_EQ(images->AP_buffer.bytes[0], 0);
        EXPECT_EQ(box("txtFileCheckSum").Text(), "");
        EXPECT_EQ(form.get<platform::Control>("Frame7").Caption(), "File Buffer: ");
    }
}

TEST_F(Images, stopping_at_the_third_bad_record_clears_the_image) {
    open(file("a.bin", "\x05\x06"));
    const std::string bad = ":0300300002337A1F\r\n";
    const std::string path = file("bad.hex", bad + bad + bad + record(0x40, 0, {1}));
    // Three replies serve the three record messages. The list is then used up, and the question
    // that follows takes its default button, the second.
    dialogs.answers = {Answer::ok, Answer::ok, Answer::ok};  // then the question's default: No
    open(path);
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[0].text, "校验和错:\r\n\r\n:0300300002337A1F");
    EXPECT_EQ(dialogs.shown[0].title, path);
    EXPECT_EQ(dialogs.shown[3].default_button, 2);
    EXPECT_FALSE(images->AP_file_loaded);
    EXPECT_FALSE(images->AP_buffer.loaded);
    // Bad records are stored as they are read, so stopping has to wipe their bytes at 0x30 as well
    // as the file opened before.
    EXPECT_EQ(images->AP_buffer.bytes[0x30], 0);
    EXPECT_EQ(images->AP_buffer.bytes[0], 0);
    EXPECT_EQ(box("txtFileCheckSum").Text(), "");
}

TEST_F(Images, limits_are_those_of_the_model_selected_when_reading) {
    // No range display has run since either choice; the reader computes the limits itself.
    const std::string path = file("hi.hex", record(0x8000, 0, {1}) + "\r\n");
    // The limit of this model lies below 0x8000, so the single byte is dropped with a message. The
    // next model takes the same file without one.
    select("VRK36C58RD");
    open(path);
    EXPECT_EQ(texts(), std::vector<std::string>{"    File over the valid scope.\r\n文件超出有效空间, "
                                                "超出的部分已丢失。\r\n\r\n       按确定继续。"});
    dialogs.shown.clear();
    select("VRK36C516RD");
    open(path);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(images->AP_buffer.load_end, 0x8000);
}

TEST_F(Images, extended_address_data_above_the_image_is_reported) {
    select("VRK36C516RD");  // ISP area up to 0x11FFF: 0x10000 is stored, 0x20000 is not
    open(file("ext.hex", record(0, 4, {0, 1}) + "\r\n" + record(0x10, 0, {7}) + "\r\n" +
                             record(0, 4, {0, 2}) + "\r\n" + record(0, 0, {9}) + "\r\n:00000001FF\r\n"));
    // The first byte belongs at 0x10010. The checks at 0x10 and 0 show that neither address was
    // cut to 16 bits, which would have put data at the start of the program.
    EXPECT_EQ(images->AP_buffer.bytes[0x10010], 7);
    EXPECT_EQ(images->AP_buffer.bytes[0x10], 0);
    EXPECT_EQ(images->AP_buffer.bytes[0], 0);
    EXPECT_EQ(texts(), std::vector<std::string>{"    File over the valid scope.\r\n文件超出有效空间, "
                                                "超出的部分已丢失。\r\n\r\n       按确定继续。"});
    // The byte at 0x10010 is in the image, yet the load range is cut back to the end of the data
    // area, 0xFFFF.
    EXPECT_EQ(images->AP_buffer.load_end, 0xFFFF);
}

TEST_F(Images, project_files_go_to_the_project_reader) {
    const std::string p = file("set.Vrk", "VER: 1.1\r\n");
    open(p);
    // The list must hold this one call and no other, so the file did not pass through the normal
    // load, which ends with the serial number hooks.
    EXPECT_EQ(calls, std::vector<std::string>{"open_project_file " + p});
    EXPECT_EQ(shell.tab2_clicks, 1);
    auto& tabs = form.get<platform::TabStrip>("TabStrip2");
    EXPECT_EQ(tabs.tab_key(tabs.selected_index()), "Batch_quantity");
    EXPECT_EQ(shell.settings["FilePath"], p);
    EXPECT_FALSE(images->AP_file_loaded);
}

// The address names the last byte of the serial field. The used range has to reach up to it and
// down to the address minus the byte count: with 0x2000 and 4 bytes that is 0x1FFC, one before the
// field's first byte.
TEST_F(Images, view_range_widens_to_the_serial_field) {
    auto& b = images->AP_buffer;
    auto& r = images->AP_auto_increase;
    struct Case {
        std::int32_t start, end;
        bool valid;
        std::int32_t used_start, used_end;
        int max;
    } cases[] = {
        {0, 0x0FFF, false, 0, 0x0FFF, 252},
        {0, 0x0FFF, true, 0, 0x2000, 509},
        {0x3000, 0x3FFF, true, 0x2000 - 4, 0x3FFF, 509},
    };
    for (const auto& c : cases) {
        // Both pairs are set for each case, so no widening is left over from the case before.
        b.used_start = b.load_start = c.start;
        b.used_end = b.load_end = c.end;
        r.valid = c.valid;
        r.address = 0x2000;
        r.byte_count = 4;
        images->update_buffer_view_range(b, r);
        EXPECT_EQ(b.used_start, c.used_start);
        EXPECT_EQ(b.used_end, c.used_end);
        // The maximum is the length of the used range in rows less 3. In the last case 0x3FFF -
        // 0x1FFC is 0x2003, which is 512 whole rows, so the bar goes to 509.
        EXPECT_EQ(bar(0).Max(), c.max);
    }
    // An empty range does not fit the bar: nothing changes.
    b.used_start = b.load_start = empty_range_start;
    b.used_end = b.load_end = empty_range_end;
    r.valid = false;
    // The bar and the text are still those of the last case, and the empty range must not alter
    // either.
    const std::string shown = box("txtBuffer2").Text();
    images->update_buffer_view_range(b, r);
    EXPECT_EQ(bar(0).Max(), 509);
    EXPECT_EQ(box("txtBuffer2").Text(), shown);
}

TEST_F(Images, serial_field_is_selected_while_its_box_is_ticked) {
    auto& b = images->AP_buffer;
    auto& r = images->AP_auto_increase;
    b.used_start = b.load_start = 0;
    b.used_end = b.load_end = 0xFF;
    r.address = 0x23;
    r.byte_count = 2;
    // The two bytes hold their own addresses, so the selected text shows directly which cells were
    // marked: a field of 2 bytes ending at 0x23 starts at 0x22.
    b.bytes[0x22] = 0x22;
    b.bytes[0x23] = 0x23;
    check("cheAuto_Increase").set_Value(1);
    images->update_buffer_view_range(b, r);
    EXPECT_EQ(box("txtBuffer2").SelText(), "22 23");
    check("cheAuto_Increase").set_Value(0);
    // Calling the scroll handler redraws the view, and a redraw without the tick must leave no
    // selection.
    images->vscFile_Change(0);
    EXPECT_EQ(box("txtBuffer2").SelLength(), 0);
}

TEST_F(Images, keys_scroll_the_view) {
    auto& b = images->AP_buffer;
    b.used_start = b.load_start = 0;
    // A range up to 0x3FFF gives the bar a maximum of 1023 - 3 = 1020, so the keys below have room
    // to move.
    b.used_end = b.load_end = 0x3FFF;
    images->update_buffer_view_range(b, images->AP_auto_increase);
    auto& front = box("txtBuffer2");
    auto key = [&](int code) { front.KeyDown(code, 0); };
    // Page down moves by the bar's large step of 16 rows. The first row shown is then 16 * 16 =
    // 0x100.
    key(34);
    EXPECT_EQ(bar(0).Value(), 16);
    EXPECT_EQ(front.Text().substr(4, 7), " 000100");
    key(33);
    key(33);  // below 16: no scrolling
    EXPECT_EQ(bar(0).Value(), 0);
    bar(0).set_Value(5);
    // The up key scrolls only while the caret is on the two empty lines above the first row. It
    // moves one row, and the caret returns to its place, so the next press scrolls again.
    front.set_SelStart(1);
    key(38);
    EXPECT_EQ(bar(0).Value(), 4);
    EXPECT_EQ(front.SelStart(), 1);
    front.set_SelStart(10);  // not on the empty lines
    key(38);
    EXPECT_EQ(bar(0).Value(), 4);
    // The down key does the same at the other end, with the caret at the last line end.
    front.set_SelStart(front.length() - 2);
    key(40);
    EXPECT_EQ(bar(0).Value(), 5);
    EXPECT_EQ(front.SelStart(), front.length() - 2);
    bar(0).set_Value(0);
    front.set_SelStart(0);
    key(38);
    EXPECT_EQ(bar(0).Value(), 0);
}

TEST_F(Images, editing_asks_once_then_writes_the_bytes) {
    // Editing is refused until a file has been loaded, so a file of 32 zero bytes comes first.
    open(file("a.bin", std::string(0x20, '\0')));
    auto& front = box("txtBuffer2");
    front.set_SelStart(5);  // on the address digits: the first cell's first digit is selected
    front.MouseDown(1, 0, 0, 0);
    // Two empty lines take 4 characters and the row head 10, so the first cell's first digit is at
    // 14.
    EXPECT_EQ(front.SelStart(), 14);
    EXPECT_EQ(front.SelLength(), 1);
    dialogs.answers = {Answer::yes};
    int k = 'a';
    front.KeyPress(k);
    EXPECT_EQ(dialogs.shown.back().text, "Update the buffer? / 修改缓冲区内容吗?");
    EXPECT_EQ(dialogs.shown.back().default_button, 2);
    // The first digit replaces the upper half of the byte and leaves the lower half alone: 00
    // becomes A0, and the 5 typed next makes it A5.
    EXPECT_EQ(images->AP_buffer.bytes[0], 0xA0);
    EXPECT_EQ(front.SelStart(), 15);  // the second digit
    k = '5';
    front.KeyPress(k);
    EXPECT_EQ(images->AP_buffer.bytes[0], 0xA5);
    EXPECT_EQ(front.Text().substr(14, 2), "A5");
    // Position 16 is the blank between two cells, so the caret skips it and lands on the first
    // digit of cell 1.
    EXPECT_EQ(front.SelStart(), 17);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // 20 seconds after the last edit the question comes again; No then changes nothing.
    loop.advance(20000);
    // The virtual clock has reached the edit timer's interval of 20000 ms, which ends the
    // permission given by the first Yes.
    EXPECT_FALSE(images->buffer_edit_pending);
    k = 'F';
    // No reply is queued, so the question takes its default, No. The caret stood on cell 1, which
    // is why byte 1 is the one checked.
    front.KeyPress(k);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(images->AP_buffer.bytes[1], 0);
    // Keys that are no hex digit do nothing and ask nothing.
    k = 'g';
    front.KeyPress(k);
    // The count is the same as before the key, so the letter was turned away before the question
    // was reached.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(images->data_buffer.bytes[0] == 0);
}

TEST_F(Images, editing_needs_a_file_and_the_data_view_edits_the_data_image) {
    auto& data_front = box("tetDataFlash2");
    // The caret is put on a valid digit, so what stops this edit is that no data file is open.
    data_front.set_SelStart(14);
    data_front.MouseDown(1, 0, 0, 0);
    dialogs.answers = {Answer::yes};
    int k = '7';
    data_front.KeyPress(k);
    EXPECT_EQ(dialogs.shown.back().text, "    Please open file./请打开文件。    ");
    EXPECT_EQ(images->data_buffer.bytes[0], 0);

    select("VRK47C7316");
    open(file("d.bin", std::string(0x40, '\0')), true);
    // Redraws the data view from the data image before the caret is placed in its text.
    images->vscFile_Change(1);
    data_front.set_SelStart(4 + 60 + 10 + 3);  // row 0x10, cell 1
    data_front.MouseDown(1, 0, 0, 0);
    dialogs.answers = {Answer::yes};
    k = '7';
    data_front.KeyPress(k);
    // Row 0x10 and cell 1 give address 0x11, and a 7 typed on the first digit makes 0x70. The same
    // address in the program image must stay 0.
    EXPECT_EQ(images->data_buffer.bytes[0x11], 0x70);
    EXPECT_EQ(images->AP_buffer.bytes[0x11], 0);
}

TEST_F(Images, range_save_writes_exactly_the_range) {
    // Bytes next to each other differ in this pattern, so a range saved one byte off would not
    // compare equal. It is filled one byte past 64 KB, further than any range below reaches.
    for (std::size_t i = 0; i < 0x10001; ++i) images->AP_buffer.bytes[i] = static_cast<std::uint8_t>(i * 13);
    struct Case {
        const char* start;
        const char* length;
        std::size_t from, size;
    } cases[] = {{"0", "400", 0, 0x400},
                 {"FFFF", "1", 0xFFFF, 1},
                 {"0", "10000", 0, 0x10000},
                 {"12345", "10", 0x2345, 16}};
    // The start box is read from its last four characters, so 12345 means 0x2345. The length box
    // takes five, which lets 10000 stand for the full 64 KB.
    for (const auto& c : cases) {
        const std::string out = (dir / "out.bin").string();
        box("txt_Start_Address").set_Text(c.start);
        box("txt_length").set_Text(c.length);
        dialogs.files.push_back(out);
        form.get<platform::Control>("comStoreFile").user_click();
        EXPECT_EQ(dialogs.file_dialogs.back().title, "Save .bin file");
        EXPECT_TRUE(dialogs.file_dialogs.back().ask_before_overwrite);
        const auto back = platform::files::read_all(out);
        ASSERT_TRUE(back.ok) << c.start;
        EXPECT_EQ(back.bytes, std::vector<std::uint8_t>(images->AP_buffer.bytes.begin() + c.from,
                                                        images->AP_buffer.bytes.begin() + c.from + c.size))
            << c.start;
    }
    EXPECT_TRUE(dialogs.shown.empty());

    struct Bad {
        const char* start;
        const char* length;
        const char* message;
    } bad[] = {
        {"1G", "10", "Start Address is small in 0.\r\n      起始地址小于 0。"},
        {"0", "0", "File length too small.\r\n文件长度不能小于 0。"},
        {"0", "10001", "File length too big.\r\n文件长度太大。"},
        {"8000", "8001", "File length too big.\r\n文件长度太大。"},
    };
    // A range that is refused must be turned away before the save dialog opens, so the number of
    // file dialogs may not change.
    const auto dialogs_before = dialogs.file_dialogs.size();
    for (const auto& c : bad) {
        dialogs.shown.clear();
        box("txt_Start_Address").set_Text(c.start);
        // For the last row 0x8000 + 0x8001 is 0x10001, one byte past 64 KB, although the start is
        // valid by itself.
        box("txt_length").set_Text(c.length);
        images->comStoreFile_Click();
        EXPECT_EQ(texts(), std::vector<std::string>{c.message}) << c.start << " " << c.length;
    }
    EXPECT_EQ(dialogs.file_dialogs.size(), dialogs_before);

    // A file that cannot be written is reported.
    dialogs.shown.clear();
    box("txt_Start_Address").set_Text("0");
    box("txt_length").set_Text("10");
    // The range is valid and the folder does not exist, so it is the writing that fails and brings
    // up the one message.
    dialogs.files.push_back((dir / "no" / "such" / "x.bin").string());
    images->comStoreFile_Click();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // The button needs both boxes filled.
    box("txt_length").set_Text("");
    EXPECT_FALSE(form.get<platform::Control>("comStoreFile").Enabled());
    box("txt_length").set_Text("1");
    EXPECT_TRUE(form.get<platform::Control>("comStoreFile").Enabled());
}

TEST_F(Images, reload_stops_when_the_saved_file_is_gone) {
    const std::string a = file("a.bin", "\x01");
    open(a);
    std::filesystem::remove(a);
    // A marker value shows whether a failed attempt overwrites the path; it has to survive both
    // calls below.
    images->file_path = "previous";
    EXPECT_FALSE(images->restore_last_file_path());
    EXPECT_EQ(texts().back(), "Can not find the file./找不到文件");
    EXPECT_EQ(images->file_path, "previous");
    dialogs.shown.clear();
    // This way of failing opens no message box. It writes one line to the shell's log, with the
    // path in it, and returns false.
    EXPECT_FALSE(images->reload_program_file());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(shell.lines,
              std::vector<std::string>{"Can not find the file./找不到文件: " + a + " (End: 08:00:00)"});
    EXPECT_EQ(images->file_path, "previous");

    // The file comes back under the same name with other contents, so the reload finds it through
    // the saved path and must read it from disk again.
    const std::string b = file("a.bin", "\x02");
    EXPECT_TRUE(images->reload_program_file());
    EXPECT_EQ(images->AP_buffer.bytes[0], 2);
    EXPECT_EQ(images->file_path, b);
}

TEST_F(Images, binary_larger_than_the_image_is_clipped) {
    select("VRK36C516RD");
    open(file("big.bin", std::string(0x13000, '\x01')));
    // The image has 0x12001 bytes, so index 0x12000 is its last and the rest of the file has
    // nowhere to go.
    EXPECT_EQ(images->AP_buffer.bytes[0x12000], 1);
    EXPECT_LE(images->AP_buffer.load_end, 0xFFFF);
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_TRUE(images->AP_file_loaded);

    // Far beyond what any text may be: only its start is read, and it loads as any binary does.
    dialogs.shown.clear();
    const std::string huge = file("huge", std::string(0x100, '\x02'));
    // The file grows with zero bytes to twice the text limit. Neither its name nor its first item
    // makes it HEX, so it is read as a binary and the limit does not refuse it.
    std::filesystem::resize_file(huge, 2 * platform::files::text_file_limit);
    open(huge);
    EXPECT_EQ(images->AP_buffer.bytes[0xFF], 2);
    EXPECT_EQ(images->AP_buffer.bytes[0x100], 0);
    EXPECT_EQ(texts().size(), 1u);  // the range check's, no refusal
    EXPECT_EQ(images->file_path, huge);
}

TEST_F(Images, a_byte_order_mark_before_the_first_record_is_skipped) {
    const std::string text = "\xEF\xBB\xBF" + record(0, 0, {0x02, 0x01, 0x00}) + "\r\n" +
                             record(0x100, 0, {0x80, 0xFE}) + "\r\n:00000001FF\r\n";
    // The first name is taken as HEX because of .hex in it. The second is judged by its leading
    // items, so the mark must be skipped there as well as in the reader.
    for (const char* name : {"bom.hex", "bom.ihx"}) {
        // Both files hold the same records, so the image is emptied first; otherwise the second
        // could pass on the bytes of the first.
        images->clear_file_buffer(0, images->AP_buffer);
        open(file(name, text));
        const auto& b = images->AP_buffer.bytes;
        EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 3), (std::vector<std::uint8_t>{2, 1, 0}))
            << name;
        EXPECT_EQ(b[0x101], 0xFE) << name;
        // The mark adds nothing to the sum: 02+01+00+80+FE is 0x181.
        EXPECT_EQ(box("txtFileCheckSum").Text(), "0000181H       ") << name;
    }
    // A binary file keeps every byte it holds.
    open(file("bom.bin", "\xEF\xBB\xBF\x02"));
    EXPECT_EQ(images->AP_buffer.bytes[0], 0xEF);
    EXPECT_EQ(images->AP_buffer.bytes[3], 0x02);
}

}  // namespace
