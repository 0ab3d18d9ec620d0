#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/settings_store.h"
#include "platform/system.h"

using namespace platform;

TEST(Settings_Store, values_read_back_as_written_per_application_and_section) {
    QTemporaryDir dir;
    std::string path = dir.filePath("s.ini").toStdString();
    {
        Ini_Settings_Store s(path);
        EXPECT_EQ(s.get("App", "Settings", "COM_port", "0"), "0");
        EXPECT_TRUE(s.save("App", "Settings", "COM_port", "3"));
        EXPECT_TRUE(s.save("App", "Auto_Increase", "address", " ffff "));
        EXPECT_TRUE(s.save("Other", "Settings", "COM_port", "9"));
        EXPECT_TRUE(s.save("App", "Settings", "odd/key", "x"));
    }
    Ini_Settings_Store again(path);
    EXPECT_EQ(again.get("App", "Settings", "COM_port", ""), "3");
    EXPECT_EQ(again.get("App", "Auto_Increase", "address", ""), " ffff ");
    EXPECT_EQ(again.get("Other", "Settings", "COM_port", ""), "9");
    EXPECT_EQ(again.get("App", "Settings", "odd/key", ""), "x");
    EXPECT_EQ(again.get("App", "odd", "key", "none"), "none");  // a slash does not reach another section
}

TEST(Settings_Store, an_unwritable_store_reports_failure) {
    Ini_Settings_Store s("/proc/no-such-dir/s.ini");
    EXPECT_FALSE(s.save("App", "Settings", "k", "v"));
    Ini_Settings_Store batched("/proc/no-such-dir/b.ini");
    batched.begin_batch();
    batched.save("App", "Settings", "k", "v");
    EXPECT_FALSE(batched.end_batch());
}

TEST(Settings_Store, a_batch_reaches_the_file_at_its_outermost_end_in_one_write) {
    QTemporaryDir dir;
    std::string path = dir.filePath("s.ini").toStdString();
    Ini_Settings_Store s(path);
    // Read the file itself: stores of one file in one process share what is not yet written.
    auto on_disk = [&](const char* line) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(line);
    };
    s.begin_batch();
    s.save("App", "S", "a", "1");
    s.begin_batch();
    s.save("App", "S", "b", "2");
    EXPECT_TRUE(s.end_batch());
    EXPECT_FALSE(on_disk("a=1"));                    // not yet written
    EXPECT_EQ(s.get("App", "S", "b", "none"), "2");  // but read back at once
    EXPECT_TRUE(s.end_batch());
    EXPECT_TRUE(on_disk("a=1"));
    EXPECT_TRUE(on_disk("b=2"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"s.ini"});  // no temporary file left
}

TEST(Dialogs, scripted_answers_and_defaults) {
    Scripted_Dialogs d;
    Message_Box yes_no{.text = "q", .buttons = Buttons::yes_no, .default_button = 2};
    EXPECT_EQ(d.message_box(yes_no), Answer::no);
    d.answers.push_back(Answer::yes);
    EXPECT_EQ(d.message_box(yes_no), Answer::yes);
    EXPECT_EQ(d.shown.size(), 2u);
    EXPECT_FALSE(d.open_file({.title = "Open"}));
    d.files.push_back("/tmp/a.hex");
    EXPECT_EQ(d.open_file({.title = "Open"}), "/tmp/a.hex");
    EXPECT_EQ(d.file_dialogs[1].title, "Open");
}

TEST(Encoding, ansi_code_page_is_gbk) {
    EXPECT_EQ(ansi_code_page(), "GBK");
    auto bytes = utf8_to_ansi("下载A");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xCF, 0xC2, 0xD4, 0xD8, 'A'}));
    EXPECT_EQ(ansi_to_utf8(bytes), "下载A");
}

TEST(Files, atomic_write_read_and_reasons) {
    QTemporaryDir dir;
    std::string p = dir.filePath("out.bin").toStdString();
    ASSERT_TRUE(files::write_atomic(p, {1, 2, 3}).ok);
    auto r = files::read_all(p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(files::last_modified(p).has_value());
    auto missing = files::read_all(dir.filePath("none").toStdString());
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
    auto folder = files::read_all(dir.path().toStdString());
    EXPECT_FALSE(folder.ok);
    EXPECT_FALSE(files::write_atomic(dir.filePath("no/such/dir/x").toStdString(), {1}).ok);
    EXPECT_TRUE(files::remove(p));
    EXPECT_FALSE(files::exists(p));
}
