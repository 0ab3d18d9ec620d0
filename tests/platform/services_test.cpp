/*
 * Checks the settings store, the scripted dialogs, the ANSI code page and the file helpers, using
 * real files in temporary folders. The store tests write through one object and then look either
 * through a second one or at the file itself, to tell what is held in memory from what is on disk.
 * The file tests cover what may be read, how much of it, and what is left after a write that
 * fails. That failure is brought about in a child process, because a file size limit applies to
 * the process as a whole.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/settings_store.h"
#include "platform/system.h"
#include "sim/fifo_rescue.h"

using namespace platform;

TEST(Settings_Store, values_read_back_as_written_per_application_and_section) {
    QTemporaryDir dir;
    std::string path = dir.filePath("s.ini").toStdString();
    {
        Ini_Settings_Store s(path);
        EXPECT_EQ(s.get("App", "Settings", "COM_port", "0"), "0");
        EXPECT_TRUE(s.save("App", "Settings", "COM_port", "3"));
        // The blanks at both ends are part of the value and must survive the file format.
        EXPECT_TRUE(s.save("App", "Auto_Increase", "address", " ffff "));
        EXPECT_TRUE(s.save("Other", "Settings", "COM_port", "9"));
        EXPECT_TRUE(s.save("App", "Settings", "odd/key", "x"));
    }
    // The first store is gone by now, so these values have to come from the file.
    Ini_Settings_Store again(path);
    EXPECT_EQ(again.get("App", "Settings", "COM_port", ""), "3");
    EXPECT_EQ(again.get("App", "Auto_Increase", "address", ""), " ffff ");
    EXPECT_EQ(again.get("Other", "Settings", "COM_port", ""), "9");
    EXPECT_EQ(again.get("App", "Settings", "odd/key", ""), "x");
    EXPECT_EQ(again.get("App", "odd", "key", "none"), "none");  // a slash does not reach another section
}

TEST(Settings_Store, an_unwritable_store_reports_failure) {
    // Nothing can be created under /proc, not even by root, so this path fails whoever runs the
    // test.
    Ini_Settings_Store s("/proc/no-such-dir/s.ini");
    EXPECT_FALSE(s.save("App", "Settings", "k", "v"));
    Ini_Settings_Store batched("/proc/no-such-dir/b.ini");
    batched.begin_batch();
    // Within a batch the write is put off, so it is the result of end_batch that tells of the
    // failure.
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
    // Batches nest: only the end that matches the first begin writes. The inner end succeeds
    // although nothing is on disk yet.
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
    // With no scripted answer the box returns its default button, counted from 1, so 2 means No.
    Message_Box yes_no{.text = "q", .buttons = Buttons::yes_no, .default_button = 2};
    EXPECT_EQ(d.message_box(yes_no), Answer::no);
    d.answers.push_back(Answer::yes);
    EXPECT_EQ(d.message_box(yes_no), Answer::yes);
    // Both boxes are recorded, the scripted one as well as the one answered by default.
    EXPECT_EQ(d.shown.size(), 2u);
    // With no scripted file the dialog behaves as if cancelled and returns nothing. It is still
    // recorded, which is why the next one is at index 1.
    EXPECT_FALSE(d.open_file({.title = "Open"}));
    d.files.push_back("/tmp/a.hex");
    EXPECT_EQ(d.open_file({.title = "Open"}), "/tmp/a.hex");
    EXPECT_EQ(d.file_dialogs[1].title, "Open");
}

TEST(Encoding, ansi_code_page_is_gbk) {
    EXPECT_EQ(ansi_code_page(), "GBK");
    auto bytes = utf8_to_ansi("下载A");
    // GBK needs two bytes for each Chinese character and one for the ASCII letter. The way back
    // must give the same UTF-8 text.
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
    // The reason is the system's bare text without the path.
    EXPECT_EQ(missing.error, "No such file or directory");
    // Missing parent folders are not created; the write fails instead.
    EXPECT_FALSE(files::write_atomic(dir.filePath("no/such/dir/x").toStdString(), {1}).ok);
    EXPECT_TRUE(files::remove(p));
    EXPECT_FALSE(files::exists(p));
}

using sim::Fifo_Rescue;

// Opening a FIFO for reading blocks until a writer turns up, and /dev/zero has no end, so the kind
// of file must be settled before any open.
TEST(Files, only_regular_files_are_read_and_never_opened_otherwise) {
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("pipe").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket_path = dir.filePath("sock").toStdString();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_path.c_str());
    // Binding is what creates the socket's entry in the folder; no connection is needed.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {fifo, "is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "is a character device, not a regular file"},
        {socket_path, "is a socket, not a regular file"},
        {dir.path().toStdString(), "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        // The whole read and the bounded read must both refuse, and for the same reason.
        for (bool whole : {true, false}) {
            // Made anew for each read, so that rescued speaks of that read alone.
            Fifo_Rescue rescue(fifo);
            const Read_Result r = whole ? files::read_all(c.path) : files::read_start(c.path, 100);
            EXPECT_FALSE(rescue.rescued) << c.path << ": opened";
            EXPECT_FALSE(r.ok) << c.path;
            EXPECT_EQ(r.error, c.reason) << c.path;
            EXPECT_TRUE(r.bytes.empty());
        }
    }
    ::close(sock);
}

TEST(Files, reads_are_bounded) {
    QTemporaryDir dir;
    const std::string eleven = dir.filePath("eleven").toStdString();
    ASSERT_TRUE(files::write_atomic(eleven, std::vector<std::uint8_t>(11, 7)).ok);

    struct Case {
        bool whole;
        std::size_t limit;
        bool ok;
        std::size_t bytes;
        bool more;
    };
    // The file has 11 bytes. A whole read with limit 11 succeeds, while limit 10 refuses it and
    // returns no bytes. A bounded read never fails for size: limit 4 gives 4 bytes with more set,
    // limit 11 gives all with more clear, and limit 0 gives none but still reports that there is
    // more.
    const Case cases[] = {
        {true, 11, true, 11, false},  {true, 10, false, 0, false},  {false, 4, true, 4, true},
        {false, 11, true, 11, false}, {false, 12, true, 11, false}, {false, 0, true, 0, true},
    };
    for (const Case& c : cases) {
        const Read_Result r = c.whole ? files::read_all(eleven, c.limit) : files::read_start(eleven, c.limit);
        EXPECT_EQ(r.ok, c.ok) << c.whole << " " << c.limit;
        EXPECT_EQ(r.bytes.size(), c.bytes) << c.whole << " " << c.limit;
        EXPECT_EQ(r.more, c.more) << c.whole << " " << c.limit;
        if (!c.ok) {
            EXPECT_EQ(r.error, "is larger than 10 bytes");
        }
    }

    // A text beyond the default limit is refused without being read; a start of it can be read.
    const std::string big = dir.filePath("big").toStdString();
    QFile f(QString::fromStdString(big));
    // Setting the length one byte past the limit is enough; no content has to be written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(files::text_file_limit + 1));
    f.close();
    const Read_Result r = files::read_all(big);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "is larger than 4 MB");
    const Read_Result start = files::read_start(big, 0x12001);
    EXPECT_TRUE(start.ok && start.more);
    EXPECT_EQ(start.bytes.size(), 0x12001u);
}

// write_atomic in a child process whose files may not grow beyond limit bytes, with SIGXFSZ
// ignored: a write past the limit fails as on a full disk. "1" or "0" and the reason come back.
std::string write_under_size_limit(const std::string& path, std::size_t size, rlim_t limit) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // By default this signal would kill the child. Ignored, the write fails with an error that
        // write_atomic can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        const Write_Result w = files::write_atomic(path, std::vector<std::uint8_t>(size, 0x5A));
        const std::string out = (w.ok ? "1" : "0") + w.error;
        // The limit applies to files and not to pipes, so the answer gets through.
        [[maybe_unused]] ssize_t n = ::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[256];
    // Reads until end of file, which comes only because the parent has closed its own copy of the
    // write end above.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got;
}

TEST(Files, a_write_that_cannot_finish_keeps_the_old_file_and_gives_the_reason) {
    QTemporaryDir dir;
    const std::string p = dir.filePath("range.bin").toStdString();
    const std::vector<std::uint8_t> old(300, 0x11);
    struct Case {
        std::size_t size;
        rlim_t limit;
        // First the ok flag as 1 or 0, then the reason, which is empty on success.
        const char* want;
    };
    const Case cases[] = {
        {4096, 1024, "0File too large"},      // held in the write buffer: the last flush fails
        {1 << 20, 65536, "0File too large"},  // fails while it is written
        {512, 1024, "1"},                     // fits: written and reported as such
    };
    for (const Case& c : cases) {
        // Each case starts from the old contents again, as one that succeeds replaces them.
        ASSERT_TRUE(files::write_atomic(p, old).ok);
        EXPECT_EQ(write_under_size_limit(p, c.size, c.limit), c.want) << c.size;
        const Read_Result r = files::read_all(p);
        ASSERT_TRUE(r.ok);
        // Either all of the new contents or all of the old, never a mixture or a shortened file.
        EXPECT_EQ(r.bytes, c.want[0] == '1' ? std::vector<std::uint8_t>(c.size, 0x5A) : old) << c.size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"range.bin"});  // no temporary left
    }
}
