#include "platform/system.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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

Read_Result read_all(const std::string& path) {
    Read_Result r;
    QString qp = QString::fromStdString(path);
    QFileInfo fi(qp);
    if (fi.isDir()) {
        r.error = "is a folder";
        return r;
    }
    QFile f(qp);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString().toStdString();
        return r;
    }
    QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.error = f.errorString().toStdString();
        return r;
    }
    r.bytes.assign(all.begin(), all.end());
    r.ok = true;
    return r;
}

Write_Result write_atomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    Write_Result r;
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) {
        r.error = f.errorString().toStdString();
        return r;
    }
    if (!bytes.empty() && f.write(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        r.error = f.errorString().toStdString();
        f.cancelWriting();
        return r;
    }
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
