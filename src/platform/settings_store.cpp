#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cerrno>
#include <ctime>
#include <map>

namespace platform {

namespace {

// QSettings treats '/' and '\' in keys as group separators; the store's names never hold them, but a
// stray one must not reach another section.
QString part(const std::string& s) {
    QString q = QString::fromStdString(s);
    q.replace(QLatin1Char('/'), QLatin1Char('_'));
    q.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return q;
}
QString path_of(const std::string& app, const std::string& section, const std::string& key) {
    return part(app) + QLatin1Char('/') + part(section) + QLatin1Char('/') + part(key);
}

using Values = QMap<QString, QVariant>;

// A settings file is a few KB; anything far larger is not one.
constexpr off_t max_file_size = 4 << 20;
// Temporary files of a write: "<file>.saving-XXXXXX" beside the file.
const QString temp_infix = QStringLiteral(".saving-");
constexpr int temp_suffix_length = 6;

// What the file was when last read or written; another process's write shows as a difference.
struct File_Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const File_Stamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

File_Stamp stamp_of(const QString& path) {
    File_Stamp s;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

// QSettings keeps what it last read of a file, by name, and gives it again while the file's size and
// time (in ms) are unchanged. Writes here do not pass through it, so a write that kept the size within
// the same millisecond would be read back as it was before: the size it last read is kept here, and a
// write of that size gets a trailing blank line.
std::map<QString, qint64>& sizes_qsettings_read() {
    static std::map<QString, qint64> sizes;
    return sizes;
}

// The values as QSettings reads them. False when the file is there but cannot be read; a missing
// file is an empty store. A line QSettings cannot parse loses only that line, as it always did.
bool read_values(const QString& path, Values& out) {
    out.clear();
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    // A FIFO would hold the window in open(); a device or a huge file is no settings file.
    if (!S_ISREG(st.st_mode) || st.st_size > max_file_size) return false;
    QSettings s(path, QSettings::IniFormat);
    const QStringList keys = s.allKeys();
    if (s.status() == QSettings::AccessError) return false;
    for (const QString& k : keys) out.insert(k, s.value(k));
    sizes_qsettings_read()[QFileInfo(path).absoluteFilePath()] = QFileInfo(path).size();
    return true;
}

// ---- the INI text, as QSettings writes it, so that QSettings (and earlier versions of this tool)
// read back every value as it was.

void escape_key(const QString& key, QByteArray& out) {
    static const char hex[] = "0123456789ABCDEF";
    for (QChar qc : key) {
        char16_t ch = qc.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                   ch == u'_' || ch == u'-' || ch == u'.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hex[ch / 16];
            out += hex[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(ch >> shift) & 0xF];
        }
    }
}

bool is_hex_digit(char16_t ch) {
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

void escape_string(const QString& s, QByteArray& out) {
    // The binary forms keep every byte below 0x80 or escape it; text goes as UTF-8.
    const bool text =
        !(s.startsWith(QLatin1String("@ByteArray(")) || s.startsWith(QLatin1String("@Variant(")));
    const qsizetype start = out.size();
    bool quotes = false;
    bool escape_hex_digit = false;  // a \x or \0 escape reads on through hex digits
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t ch = s.at(i).unicode();
        if (ch == u';' || ch == u',' || ch == u'=') quotes = true;
        if (escape_hex_digit && is_hex_digit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escape_hex_digit = false;
        switch (ch) {
            case u'\0':
                out += "\\0";
                escape_hex_digit = true;
                break;
            case u'\a':
                out += "\\a";
                break;
            case u'\b':
                out += "\\b";
                break;
            case u'\f':
                out += "\\f";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            case u'\v':
                out += "\\v";
                break;
            case u'"':
            case u'\\':
                out += '\\';
                out += static_cast<char>(ch);
                break;
            default:
                if (ch <= 0x1F || (ch >= 0x7F && !text)) {
                    out += "\\x" + QByteArray::number(ch, 16);
                    escape_hex_digit = true;
                } else if (ch < 0x80) {
                    out += static_cast<char>(ch);
                } else if (QChar::isHighSurrogate(ch) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                    out += s.mid(i, 2).toUtf8();
                    ++i;
                } else {
                    out += s.mid(i, 1).toUtf8();
                }
        }
    }
    if (quotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString variant_text(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::UnknownType:
            return QStringLiteral("@Invalid()");
        case QMetaType::QByteArray: {
            QByteArray a = v.toByteArray();
            return QLatin1String("@ByteArray(") + QLatin1String(a.constData(), a.size()) + QLatin1Char(')');
        }
        case QMetaType::QString: {
            QString s = v.toString();
            if (s.contains(QChar::Null)) return QLatin1String("@String(") + s + QLatin1Char(')');
            if (s.startsWith(QLatin1Char('@'))) s.prepend(QLatin1Char('@'));
            return s;
        }
        default: {
            // Only a hand-edited file holds other kinds; they go back as they came in.
            QByteArray a;
            {
                QDataStream ds(&a, QIODevice::WriteOnly);
                ds.setVersion(QDataStream::Qt_4_0);
                ds << v;
            }
            return QLatin1String("@Variant(") + QLatin1String(a.constData(), a.size()) + QLatin1Char(')');
        }
    }
}

void escape_value(const QVariant& v, QByteArray& out) {
    const int type = v.metaType().id();
    const bool list =
        type == QMetaType::QStringList || (type == QMetaType::QVariantList && v.toList().size() != 1);
    if (!list) {
        escape_string(variant_text(v), out);
        return;
    }
    const QVariantList items = v.toList();
    if (items.isEmpty()) out += "@Invalid()";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0) out += ", ";
        escape_string(variant_text(items.at(i)), out);
    }
}

QByteArray ini_text(const Values& values) {
    // section -> key within it -> value; a key with no '/' belongs to [General].
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString& k = it.key();
        qsizetype slash = k.indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()][k] = it.value();
        else
            sections[k.left(slash)][k.mid(slash + 1)] = it.value();
    }
    QByteArray out;
    bool first = true;
    for (auto s = sections.cbegin(); s != sections.cend(); ++s) {
        QByteArray name;
        escape_key(s.key(), name);
        if (!first) out += '\n';
        first = false;
        if (name.isEmpty())
            out += "[General]";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            out += "[%General]";
        else
            out += '[' + name + ']';
        out += '\n';
        for (auto e = s.value().cbegin(); e != s.value().cend(); ++e) {
            escape_key(e.key(), out);
            out += '=';
            escape_value(e.value(), out);
            out += '\n';
        }
    }
    return out;
}

// ---- the file

// Where a write lands: the file a symbolic link points to, so the link stays.
QString write_target(const QString& path) {
    QFileInfo fi(path);
    if (!fi.isSymLink()) return fi.absoluteFilePath();
    QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.symLinkTarget() : canonical;
}

// Keeps two instances from writing the file at the same moment. flock goes with its process, so an
// instance killed while it held it holds up nothing; a lock held longer than a moment is not waited
// for (the write stays atomic without it).
class Folder_Lock {
public:
    explicit Folder_Lock(const QString& folder) {
        fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        for (int i = 0; i < 50; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            timespec pause{0, 4'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    ~Folder_Lock() {
        if (fd_ >= 0) ::close(fd_);
    }
    Folder_Lock(const Folder_Lock&) = delete;
    Folder_Lock& operator=(const Folder_Lock&) = delete;
    bool locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

QString random_suffix() {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < temp_suffix_length; ++i)
        s += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof chars - 1))]);
    return s;
}

// Writes the bytes to a new file beside target and renames it over target. Every write, the sync and
// the close are checked, so a full disk or a file-size limit fails here and target stays as it was.
bool replace_file(const QString& target, const QByteArray& bytes) {
    const QByteArray final_name = QFile::encodeName(target);
    struct stat old;
    const bool had_old = ::stat(final_name.constData(), &old) == 0;
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = QFile::encodeName(target + temp_infix + random_suffix());
        // 0666 before the umask, as a new settings file always got.
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = !had_old || ::fchmod(fd, old.st_mode & 07777) == 0;
    const char* p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // On disk before the rename, as QSaveFile did: a power cut must not leave an empty file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.constData(), final_name.constData()) != 0) ok = false;
    if (!ok) ::unlink(temp.constData());
    return ok;
}

// Temporary files of writes that were killed before their rename. Only while no other instance
// writes: its temporary file is not left over.
void remove_left_temporaries(const QString& target) {
    QFileInfo fi(target);
    QDir folder = fi.absoluteDir();
    if (!folder.exists()) return;
    Folder_Lock lock(folder.absolutePath());
    if (!lock.locked()) return;
    const QString prefix = fi.fileName() + temp_infix;
    const auto names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name.size() == prefix.size() + temp_suffix_length && name.startsWith(prefix)) folder.remove(name);
}

}  // namespace

struct Ini_Settings_Store::Impl {
    QString path;
    Values base;                     // the file as last read or written
    QMap<QString, QString> pending;  // saved since, not yet in the file
    File_Stamp stamp;                // the file when base was taken
    bool read_ok = true;
};

Ini_Settings_Store::Ini_Settings_Store(const std::string& path)
    : impl_(std::make_unique<Impl>()), path_(path) {
    auto& d = *impl_;
    d.path = QString::fromStdString(path);
    d.stamp = stamp_of(d.path);
    d.read_ok = read_values(d.path, d.base);
    remove_left_temporaries(write_target(d.path));
}

Ini_Settings_Store::~Ini_Settings_Store() = default;

std::string Ini_Settings_Store::default_path() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (dir + QStringLiteral("/isp-tool/settings.ini")).toStdString();
}

std::string Ini_Settings_Store::get(const std::string& app, const std::string& section,
                                    const std::string& key, const std::string& def) const {
    const QString k = path_of(app, section, key);
    if (auto p = impl_->pending.constFind(k); p != impl_->pending.cend()) return p->toStdString();
    auto b = impl_->base.constFind(k);
    if (b == impl_->base.cend()) return def;
    return b->toString().toStdString();
}

bool Ini_Settings_Store::save(const std::string& app, const std::string& section, const std::string& key,
                              const std::string& value) {
    impl_->pending.insert(path_of(app, section, key), QString::fromStdString(value));
    if (batch_depth_ > 0) return true;
    return write_file();
}

bool Ini_Settings_Store::end_batch() {
    if (batch_depth_ == 0 || --batch_depth_ > 0) return true;
    return write_file();
}

bool Ini_Settings_Store::read_ok() const {
    return impl_->read_ok;
}

// A failed write keeps what was saved pending, so the next write tries it again.
bool Ini_Settings_Store::write_file() {
    auto& d = *impl_;
    // A file whose values were never read is not replaced by defaults.
    if (!d.read_ok) return false;
    const QString target = write_target(d.path);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) return false;
    Folder_Lock lock(folder);
    File_Stamp now = stamp_of(d.path);
    if (!(now == d.stamp)) {
        Values fresh;
        if (!read_values(d.path, fresh)) return false;
        d.base = std::move(fresh);
        d.stamp = now;
    }
    // A file made read-only keeps its values, although the folder would let a rename replace it.
    if (now.exists && ::access(QFile::encodeName(target).constData(), W_OK) != 0) return false;
    Values merged = d.base;
    for (auto it = d.pending.cbegin(); it != d.pending.cend(); ++it) merged.insert(it.key(), it.value());
    QByteArray text = ini_text(merged);
    auto read = sizes_qsettings_read().find(QFileInfo(d.path).absoluteFilePath());
    if (read != sizes_qsettings_read().end() && read->second == text.size()) text += '\n';
    if (!replace_file(target, text)) return false;
    d.base = std::move(merged);
    d.pending.clear();
    d.stamp = stamp_of(d.path);
    return true;
}

}  // namespace platform
