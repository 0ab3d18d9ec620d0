#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

void Qt_Beeper::beep() {
    QApplication::beep();
}

namespace files {

bool exists(const std::string& path) {
    QFileInfo fi(QString::fromStdString(path));
    return fi.exists() && fi.isFile();
}

bool folder_exists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isDir();
}

bool make_folder(const std::string& path) {
    return QDir().mkpath(QString::fromStdString(path));
}

bool remove(const std::string& path) {
    return QFile::remove(QString::fromStdString(path));
}

std::optional<std::int64_t> last_modified(const std::string& path) {
    QFileInfo fi(QString::fromStdString(path));
    if (!fi.exists()) return std::nullopt;
    return fi.lastModified().toMSecsSinceEpoch();
}

namespace {

std::string not_regular(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string too_long(std::size_t limit) {
    constexpr std::size_t mb = 1024 * 1024;
    if (limit % mb == 0) return "is larger than " + std::to_string(limit / mb) + " MB";
    return "is larger than " + std::to_string(limit) + " bytes";
}

// Up to limit bytes of a regular file; one byte more tells whether it goes on (then `more`, or
// refused when cut is false).
Read_Result read_regular(const std::string& path, std::size_t limit, bool cut) {
    Read_Result r;
    const QByteArray native = QFile::encodeName(QString::fromStdString(path));
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        r.error = std::strerror(errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = not_regular(st.st_mode);
        return r;
    }
    // Not blocking, and looked at again once open: a FIFO put in its place since cannot hold it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.error = std::strerror(errno);
        return r;
    }
    auto fail = [&](std::string why) {
        ::close(fd);
        r.error = std::move(why);
        return r;
    };
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(not_regular(st.st_mode));
    if (!cut && st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > limit)
        return fail(too_long(limit));

    const std::size_t want = limit + 1;
    const std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::vector<std::uint8_t>& bytes = r.bytes;
    bytes.resize(std::min(want, std::max<std::size_t>(expected + 1, 4096)));
    std::size_t got = 0;
    while (got < want) {
        if (got == bytes.size()) bytes.resize(std::min(want, 2 * bytes.size()));
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(std::min(got, limit));
    if (got > limit) {
        if (!cut) {
            bytes.clear();
            r.error = too_long(limit);
            return r;
        }
        r.more = true;
    }
    r.ok = true;
    return r;
}

}  // namespace

Read_Result read_all(const std::string& path, std::size_t limit) {
    return read_regular(path, limit, false);
}

Read_Result read_start(const std::string& path, std::size_t count) {
    return read_regular(path, count, true);
}

Write_Result write_atomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    Write_Result r;
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        r.error = f.errorString().toStdString();
        return r;
    }
    auto fail = [&](int error) {
        r.error = std::strerror(error);
        f.cancelWriting();
        return r;
    };
    // On the handle, checked and synced before the rename: commit() renames even when its own last
    // flush failed, Qt gives a write cut short by a full disk no reason, and a disk may only report
    // that it is full when the data is synced.
    const int fd = static_cast<int>(f.handle());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (!f.commit()) {
        r.error = f.errorString().toStdString();
        return r;
    }
    r.ok = true;
    return r;
}

std::string executable_dir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    return QDir::currentPath().toStdString();
}

std::string app_data_dir() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir)) return "";
    return dir.toStdString();
}

bool read_only(const std::string& path) {
    QFileInfo fi(QString::fromStdString(path));
    if (!fi.exists() || !fi.isFile()) return false;
    // The mode bits, not this process's access: a privileged user may write anything.
    const auto write_bits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (fi.permissions() & write_bits) == 0;
}

bool folder_writable(const std::string& path) {
    QFileInfo fi(QString::fromStdString(path));
    return fi.isDir() && fi.isWritable();
}

std::string folder_of(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

std::string file_name_of(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

}  // namespace files
}  // namespace platform
