#pragma once
// What the main window's shell offers the other subsystems: the message area, beeps, the progress
// bar, the deferred save, the user-interface state and the tab strips. The shell implements it;
// tests of other subsystems may use a small fake.
#include <array>
#include <string>

namespace shell {

// The option definition table: text cells of 19 columns x 54 rows x 8 pages. Pages 0-5 describe the
// option rows of the families; page 7 is the project-key table. Filled by the option configuration.
using Option_Row = std::array<std::string, 19>;
using Option_Page = std::array<Option_Row, 54>;
using Option_Table = std::array<Option_Page, 8>;

// The settings store's application name for this program.
inline constexpr const char* app_title = "VRK-ISP";

class Shell_Services {
public:
    virtual ~Shell_Services() = default;

    // Message area textMsg.
    virtual void clear_messages() = 0;
    virtual void append_message(const std::string& line) = 0;
    virtual void scroll_messages_to_end() = 0;
    // The ending of a failure line for the current time: " (End: hh:mm:ss)".
    virtual std::string end_time_suffix() const = 0;

    virtual void beep_times(int n) = 0;
    virtual void show_ProgressBar(const std::string& mode) = 0;

    virtual void trigger_save_settings() = 0;

    virtual int UI_state() const = 0;
    virtual void set_UI_state(int state) = 0;
    virtual void set_enabled_by_state() = 0;

    virtual void TabStrip1_Click() = 0;
    virtual void TabStrip2_Click() = 0;

    // The store's section "Settings" under the application's title.
    virtual std::string get_setting(const std::string& key, const std::string& def) const = 0;
    virtual void save_setting(const std::string& key, const std::string& value) = 0;

    virtual bool unload_pending() const = 0;
};

}  // namespace shell
