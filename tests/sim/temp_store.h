#pragma once
// A settings store in a temporary folder, counting its writes.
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
        if (fail_writes) return false;
        return inner_.save(app, section, key, value);
    }
    std::string path() const { return inner_.path(); }
    int saves = 0;
    bool fail_writes = false;

private:
    QTemporaryDir dir_;  // made before the store that lives in it
    platform::Ini_Settings_Store inner_;
};

}  // namespace sim
