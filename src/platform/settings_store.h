#pragma once
// The per-user settings store: values are text, addressed by application name, section and key.
#include <memory>
#include <string>

namespace platform {

class Settings_Store {
public:
    virtual ~Settings_Store() = default;
    // The stored text, or def when the key is absent.
    virtual std::string get(const std::string& app, const std::string& section, const std::string& key,
                            const std::string& def) const = 0;
    // False when the store could not be written.
    virtual bool save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
};

// An INI file per user (QSettings, INI format). One file holds every application name; the
// application name is the first level of the key path.
class Ini_Settings_Store : public Settings_Store {
public:
    explicit Ini_Settings_Store(const std::string& path);
    ~Ini_Settings_Store() override;
    // ~/.config/<vendor>/<file>.ini as QSettings places per-user INI files.
    static std::string default_path();
    const std::string& path() const { return path_; }

    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& def) const override;
    bool save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace platform
