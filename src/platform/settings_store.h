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
    // False when the store could not be written. Inside a batch the write is only taken in, and
    // end_batch tells whether it reached the store.
    virtual bool save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;

    // Writes between begin_batch and end_batch reach the store together, at the outermost end_batch,
    // which is false when they could not be written. A store that writes at once ignores batches.
    virtual void begin_batch() {}
    virtual bool end_batch() { return true; }

    // False when the store held values that could not be read: every get gives its default.
    virtual bool read_ok() const { return true; }
};

// An INI file per user, in the format QSettings reads and writes. One file holds every application
// name; the application name is the first level of the key path. The file is read once; a write
// goes to a temporary file beside it, checked, then renamed over it, so a failed write leaves the
// old file whole and says so. Values written by another process since are kept.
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
    void begin_batch() override { ++batch_depth_; }
    bool end_batch() override;
    bool read_ok() const override;

private:
    bool write_file();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    int batch_depth_ = 0;
};

}  // namespace platform
