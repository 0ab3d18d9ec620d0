// The settings file against a hostile world: a full disk, a killed save, a left lock, files that
// are no settings file, another process writing the same file.
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

using namespace platform;

namespace {

// A file that cannot be opened gives a marker text, so it does not compare equal to an empty file.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
// The file is closed when f goes out of scope, so the bytes are written out by the time this
// returns.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs f in a child process and gives its wait status. The alarm ends a child that hangs.
int in_child(const std::function<int()>& f) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        // _exit ends the child without running the test program's exit handlers or flushing output
        // buffers copied from the parent. The result of f becomes the exit status, so it has to
        // lie within 0 to 255.
        _exit(f());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// The soft limit only, so that the child can lift it again.
void limit_file_size(rlim_t bytes) {
    rlimit r{};
    // The hard limit is read first so that it is passed back unchanged. A process may raise its
    // soft limit up to the hard one without privileges.
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
}

struct Settings_File : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath("settings.ini");
    std::string spath = path.toStdString();
    // Hidden entries are listed too, so a leftover temporary or lock file shows up whatever its
    // name.
    QStringList folder() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(Settings_File, values_read_back_as_qsettings_reads_them_and_the_text_is_the_same) {
    // Values that the INI format has to quote or escape. In the control row a byte 1 is followed
    // by hex digits: written as a bare \x1 with a plain a after it, it would read back as \x1a.
    // The string literal is split for the same reason.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "3"},
        {"empty", ""},
        {"spaces", " lead and trail "},
        {"comma", "a,b"},
        {"semicolon", "a;b"},
        {"equals", "x=y"},
        {"quotes", "say \"hi\""},
        {"backslash", "C:\\x"},
        {"at", "@ByteArray(x)"},
        {"control",
         "t\tn\n\x01"
         "a1"},
        {"chinese", "高电平发送,低接收"},
        {"astral", "\xF0\x9F\x98\x80"},
        {"key with space", "v"},
        {"键", "值"},
    };
    {
        Ini_Settings_Store s(spath);
        s.begin_batch();
        for (auto& [k, v] : cases) s.save("App", "Settings", k, v);
        ASSERT_TRUE(s.end_batch());
    }
    Ini_Settings_Store again(spath);
    // QSettings serves as an independent reader of the file the store has written.
    QSettings qt(path, QSettings::IniFormat);
    for (auto& [k, v] : cases) {
        SCOPED_TRACE(k);
        EXPECT_EQ(again.get("App", "Settings", k, "<none>"), v);
        EXPECT_EQ(qt.value(QString::fromStdString("App/Settings/" + k)).toString().toStdString(), v);
    }
    // QSettings itself writes the same text for the same values (characters beyond 16 bits aside,
    // which it breaks).
    QString theirs = dir.filePath("theirs.ini");
    {
        QSettings w(theirs, QSettings::IniFormat);
        for (auto& [k, v] : cases)
            if (k != "astral")
                w.setValue(QString::fromStdString("App/Settings/" + k), QString::fromStdString(v));
        // A key without a group goes into the [General] section, while a group that is really
        // called General is written as [%General], so that the two stay apart.
        w.setValue("Top", "level");
        w.setValue("General/k", "g");
    }
    QString ours = dir.filePath("ours.ini");
    // The store's save always takes an application, a section and a key, so these two sections are
    // put in by hand. The store must carry them over unchanged when it adds its own values.
    write_bytes(ours, "[General]\nTop=level\n\n[%General]\nk=g\n");
    {
        Ini_Settings_Store o(ours.toStdString());
        o.begin_batch();
        for (auto& [k, v] : cases)
            if (k != "astral") o.save("App", "Settings", k, v);
        ASSERT_TRUE(o.end_batch());
    }
    // Compares every byte, so the order of sections and keys, the escaping and the line ends must
    // match as well.
    EXPECT_EQ(bytes_of(ours), bytes_of(theirs));
}

TEST_F(Settings_File, values_of_other_kinds_from_a_hand_edited_file_are_kept) {
    write_bytes(path,
                "[App]\nPorts\\list=a, b\nPorts\\bytes=@ByteArray(\\x1\\xff)\nPorts\\rect=@Rect(1 2 3 4)\n"
                "Ports\\none=@Invalid()\n");
    Ini_Settings_Store s(spath);
    // Saving one value writes the file anew, and that must not turn the list, the byte array or
    // the rectangle into plain text.
    ASSERT_TRUE(s.save("App", "Settings", "COM_port", "2"));
    QSettings qt(path, QSettings::IniFormat);
    EXPECT_EQ(qt.value("App/Ports/list").toStringList(), (QStringList{"a", "b"}));
    EXPECT_EQ(qt.value("App/Ports/bytes").toByteArray(), QByteArray("\x01\xff"));
    EXPECT_EQ(qt.value("App/Ports/rect").toRect(), QRect(1, 2, 3, 4));
    // An invalid value has nothing to compare, but its key must still be there.
    EXPECT_TRUE(qt.contains("App/Ports/none"));
    EXPECT_EQ(qt.value("App/Settings/COM_port").toString(), "2");
}

// A full disk: the file-size limit makes the write fail part-way, as ENOSPC does.
TEST_F(Settings_File, a_failed_write_keeps_the_old_file_and_is_reported) {
    {
        Ini_Settings_Store s(spath);
        ASSERT_TRUE(s.save("App", "Settings", "Write_OK_Count", "41"));
        ASSERT_TRUE(s.save("App", "Auto_Increase", "next", "5000"));
    }
    const QByteArray before = bytes_of(path);
    const std::string big(4096, 'x');
    int status = in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        // Leaves room for the old contents and 20 bytes more, so a write that includes the
        // 4096-byte value cannot fit.
        limit_file_size(before.size() + 20);
        Ini_Settings_Store s(spath);
        // Bit 1 stands for the single save reporting its failure and bit 2 for the batch, so 3
        // means that both did. The exits with 10 and 11 mark a later step that went wrong.
        int fails = 0;
        if (!s.save("App", "Settings", "big", big)) fails |= 1;
        s.begin_batch();
        s.save("App", "Auto_Increase", "next", "5001");
        s.save("App", "Settings", "big", big);
        if (!s.end_batch()) fails |= 2;
        // what was not written is still there to be read, and goes with the next write that fits
        if (s.get("App", "Auto_Increase", "next", "") != "5001") return 10;
        limit_file_size(RLIM_INFINITY);
        // This small save also carries the values that failed before, which is why the parent
        // later finds both 5001 and the big value in the file.
        if (!s.save("App", "Settings", "after", "1")) return 11;
        return fails;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
    // Read in the parent, which shares no memory with the child, so the values can only come from
    // the file.
    Ini_Settings_Store again(spath);
    EXPECT_EQ(again.get("App", "Auto_Increase", "next", ""), "5001");
    EXPECT_EQ(again.get("App", "Settings", "big", "").size(), big.size());
    EXPECT_EQ(folder(), QStringList{"settings.ini"});
}

TEST_F(Settings_File, a_killed_save_leaves_the_old_file_and_its_temporary_goes_at_the_next_start) {
    {
        Ini_Settings_Store s(spath);
        ASSERT_TRUE(s.save("App", "Settings", "COM_port", "3"));
    }
    const QByteArray before = bytes_of(path);
    // SIGXFSZ at its default kills the process in the middle of the write.
    int status = in_child([&] {
        // The signal is not ignored this time, so passing the limit ends the child and no clean-up
        // code gets to run.
        limit_file_size(before.size() + 20);
        Ini_Settings_Store s(spath);
        s.save("App", "Settings", "big", std::string(4096, 'x'));
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(bytes_of(path), before);
    // The two entries are the untouched settings file and the temporary one. The new contents go
    // to a separate file first, which is why the old ones survive the kill.
    EXPECT_EQ(folder().size(), 2);  // the killed write's temporary
    Ini_Settings_Store next(spath);
    EXPECT_EQ(next.get("App", "Settings", "COM_port", ""), "3");
    EXPECT_EQ(folder(), QStringList{"settings.ini"});
}

TEST_F(Settings_File, a_lock_file_left_by_a_killed_instance_holds_nothing_up) {
    {
        Ini_Settings_Store s(spath);
        ASSERT_TRUE(s.save("App", "Settings", "COM_port", "3"));
    }
    write_bytes(path + ".lock", "");  // as a killed instance leaves it, just now
    // The child's alarm ends it long before a stale-lock wait would.
    int status = in_child([&] {
        // Run in a child so that waiting on the lock shows as a failed test and does not hang the
        // whole run.
        Ini_Settings_Store s(spath);
        return s.save("App", "Settings", "COM_port", "4") ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A new store in the parent confirms that the value reached the file, beyond the child's own
    // report.
    EXPECT_EQ(Ini_Settings_Store(spath).get("App", "Settings", "COM_port", ""), "4");
}

TEST_F(Settings_File, a_syntax_error_read_once_does_not_fail_every_later_save) {
    // The first section header has no closing bracket. The section after it must still be read,
    // and the file must not count as unreadable.
    write_bytes(path, "[broken\nx=1\n[App]\nSettings\\COM_port=5\n");
    Ini_Settings_Store s(spath);
    EXPECT_TRUE(s.read_ok());
    EXPECT_EQ(s.get("App", "Settings", "COM_port", ""), "5");
    EXPECT_TRUE(s.save("App", "Settings", "COM_port", "6"));
    // The single save and the batch report success separately, so both are tried after the faulty
    // read.
    s.begin_batch();
    s.save("App", "Settings", "BeepYesNo", "False");
    EXPECT_TRUE(s.end_batch());
    Ini_Settings_Store again(spath);
    EXPECT_EQ(again.get("App", "Settings", "COM_port", ""), "6");
    EXPECT_EQ(again.get("App", "Settings", "BeepYesNo", ""), "False");
}

// Root ignores permission bits, so these make the file unusable in ways that hold for root too.
TEST_F(Settings_File, what_is_no_settings_file_is_neither_read_nor_replaced) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        // False where something unusable stands at the path, true where nothing can be there at
        // all: an absent file counts as an empty store, not as a read error.
        bool read_ok;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const QString& p) { mkfifo(QFile::encodeName(p).constData(), 0644); }, false},
        {"a folder", [](const QString& p) { QDir().mkpath(p); }, false},
        {"a parent that is a file", [](const QString& p) { write_bytes(QFileInfo(p).absolutePath(), "x"); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir d;
        // Only the third case needs a folder level more, since its maker puts a plain file where
        // the parent folder should be. The name is compared as a std::string because comparing two
        // char pointers would compare addresses.
        QString p = d.filePath(c.name == std::string("a parent that is a file") ? "parent/settings.ini"
                                                                                : "settings.ini");
        c.make(p);
        Ini_Settings_Store s(p.toStdString());
        EXPECT_EQ(s.read_ok(), c.read_ok);
        EXPECT_EQ(s.get("App", "Settings", "COM_port", "dflt"), "dflt");
        // The save has to fail and neither block on the FIFO nor put a file in place of what is
        // there.
        EXPECT_FALSE(s.save("App", "Settings", "COM_port", "1"));
        QFileInfo fi(p);
        // The FIFO and the folder must still exist, and under the parent that is a file nothing
        // can have appeared. The line below rules out that either was replaced by a regular file
        // with contents.
        EXPECT_EQ(fi.exists(), c.read_ok == false);
        EXPECT_FALSE(fi.isFile() && fi.size() > 0);
    }
}

TEST_F(Settings_File, values_another_process_wrote_meanwhile_are_kept) {
    Ini_Settings_Store mine(spath);
    ASSERT_TRUE(mine.save("App", "Settings", "COM_port", "1"));
    {
        Ini_Settings_Store other(spath);
        ASSERT_TRUE(other.save("App", "Ports", "COM1", "/dev/ttyUSB0"));
    }
    // This store last wrote before the other added COM1. It has to merge its change into what the
    // file holds now; writing out its earlier state would drop that entry.
    ASSERT_TRUE(mine.save("App", "Settings", "COM_port", "2"));
    Ini_Settings_Store again(spath);
    EXPECT_EQ(again.get("App", "Ports", "COM1", ""), "/dev/ttyUSB0");
    EXPECT_EQ(again.get("App", "Settings", "COM_port", ""), "2");
}

}  // namespace
