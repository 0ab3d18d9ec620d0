#pragma once
// A settings store in a temporary folder, counting its writes: saves counts the values written,
// file_writes the times the file was written (a batch is one).
#include <QTemporaryDir>
#include <string>

#include "platform/settings_store.h"

namespace sim {

class Temp_Store : public platform::Settings_Store {
public:
    Temp_Store() : inner_(dir_.filePath("settings.ini").toStdString()) {}
    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& def) const override {
        return inner_.get(app, section, key, def);
    }
    bool save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override {
        ++saves;
        if (depth_ == 0) ++file_writes;
        if (fail_writes) return false;
        return inner_.save(app, section, key, value);
    }
    void begin_batch() override {
        ++depth_;
        inner_.begin_batch();
    }
    bool end_batch() override {
        bool ok = inner_.end_batch();
        if (depth_ > 0 && --depth_ == 0) ++file_writes;
        return ok && !fail_writes;
    }
    std::string path() const { return inner_.path(); }
    int saves = 0;
    int file_writes = 0;
    bool fail_writes = false;

private:
    QTemporaryDir dir_;  // made before the store that lives in it
    platform::Ini_Settings_Store inner_;
    int depth_ = 0;
};

}  // namespace sim
