#pragma once
// Test stand-ins for the shell's services and the settings store, for the tests of the subsystems
// that come after the shell.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/settings_store.h"
#include "shell/shell_services.h"

namespace sim {

// A settings store in memory, keyed "app/section/key".
struct Memory_Store : platform::Settings_Store {
    std::map<std::string, std::string> values;
    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& def) const override {
        auto it = values.find(app + "/" + section + "/" + key);
        return it == values.end() ? def : it->second;
    }
    bool save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override {
        values[app + "/" + section + "/" + key] = value;
        return true;
    }
};

// Records what a subsystem asks of the shell. Calls that matter for order go into log; messages go to
// the form's textMsg when a form is given, else into lines; settings into store when one is given,
// else into settings.
class Fake_Shell : public shell::Shell_Services {
public:
    Fake_Shell() : log(own_log_) {}
    explicit Fake_Shell(std::vector<std::string>& shared_log) : log(shared_log) {}
    Fake_Shell(platform::Form& f, platform::Settings_Store& s) : log(own_log_), form(&f), store(&s) {}

    void clear_messages() override {
        lines.clear();
        if (form) form->get<platform::TextBox>("textMsg").set_Text("");
    }
    void append_message(const std::string& line) override {
        lines.push_back(line);
        if (!form) return;
        auto& t = form->get<platform::TextBox>("textMsg");
        t.set_Text(t.Text() + "\r\n" + line);
    }
    void scroll_messages_to_end() override {}
    std::string end_time_suffix() const override { return " (End: 08:00:00)"; }
    void beep_times(int n) override { beeps += n; }
    void show_ProgressBar(const std::string&) override {}
    void trigger_save_settings() override {
        ++saves_armed;
        log.push_back("trigger_save_settings");
    }
    int UI_state() const override { return state; }
    void set_UI_state(int s) override { state = s; }
    void set_enabled_by_state() override {
        ++enabling_passes;
        if (on_set_enabled_by_state) on_set_enabled_by_state();
    }
    void TabStrip1_Click() override { log.push_back("TabStrip1_Click"); }
    void TabStrip2_Click() override {
        ++tab2_clicks;
        log.push_back("TabStrip2_Click");
    }
    std::string get_setting(const std::string& key, const std::string& def) const override {
        if (store) return store->get(shell::app_title, "Settings", key, def);
        auto it = settings.find(key);
        return it == settings.end() ? def : it->second;
    }
    void save_setting(const std::string& key, const std::string& value) override {
        if (store)
            store->save(shell::app_title, "Settings", key, value);
        else
            settings[key] = value;
    }
    bool unload_pending() const override { return false; }

    std::vector<std::string>& log;
    platform::Form* form = nullptr;
    platform::Settings_Store* store = nullptr;
    std::vector<std::string> lines;
    std::map<std::string, std::string> settings;
    int state = 0;
    int beeps = 0;
    int saves_armed = 0;
    int enabling_passes = 0;
    int tab2_clicks = 0;
    std::function<void()> on_set_enabled_by_state;

private:
    std::vector<std::string> own_log_;
};

}  // namespace sim
