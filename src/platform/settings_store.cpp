#include "platform/settings_store.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace platform {

struct Ini_Settings_Store::Impl {
    explicit Impl(const QString& p) : s(p, QSettings::IniFormat) {}
    QSettings s;
};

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
}  // namespace

Ini_Settings_Store::Ini_Settings_Store(const std::string& path)
    : impl_(std::make_unique<Impl>(QString::fromStdString(path))), path_(path) {}

Ini_Settings_Store::~Ini_Settings_Store() = default;

std::string Ini_Settings_Store::default_path() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (dir + QStringLiteral("/isp-tool/settings.ini")).toStdString();
}

std::string Ini_Settings_Store::get(const std::string& app, const std::string& section,
                                    const std::string& key, const std::string& def) const {
    QVariant v = impl_->s.value(path_of(app, section, key));
    if (!v.isValid()) return def;
    return v.toString().toStdString();
}

bool Ini_Settings_Store::save(const std::string& app, const std::string& section, const std::string& key,
                              const std::string& value) {
    impl_->s.setValue(path_of(app, section, key), QString::fromStdString(value));
    if (batch_depth_ > 0) return true;
    return write_file();
}

bool Ini_Settings_Store::end_batch() {
    if (batch_depth_ == 0 || --batch_depth_ > 0) return true;
    return write_file();
}

// QSettings writes the whole file anew, through a temporary file and a rename.
bool Ini_Settings_Store::write_file() {
    impl_->s.sync();
    return impl_->s.status() == QSettings::NoError;
}

}  // namespace platform
