// The deferred save of the whole window (every key of section "Settings" and its neighbours) into an
// INI file in a temporary folder: the median of many saves, written in one batch as the tool does,
// and, for comparison, with the file rewritten after every key.
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/look.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace {

// The INI store with its batches ignored: the file is written once per key.
struct Per_Key_Store : platform::Settings_Store {
    explicit Per_Key_Store(const std::string& path) : inner(path) {}
    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& def) const override {
        return inner.get(app, section, key, def);
    }
    bool save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override {
        ++writes;
        return inner.save(app, section, key, value);
    }
    platform::Ini_Settings_Store inner;
    int writes = 0;
};

// writes: the store's count of written values, when it keeps one; set to the values of one save.
double median_save_ms(platform::Settings_Store& store, int runs, int* writes = nullptr) {
    platform::Real_Event_Loop loop;
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};
    platform::Serial_Port port{store, shell::app_title};
    app::Main_Window w{sys, port};
    w.load();
    w.shell.Timer3_Timer();  // the first save creates every key
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        int before = writes ? *writes : 0;
        auto t0 = std::chrono::steady_clock::now();
        w.shell.Timer3_Timer();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (writes && i == runs - 1) *writes -= before;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::apply_window_look();
    QTemporaryDir dir;
    platform::Ini_Settings_Store batched(dir.filePath("batched.ini").toStdString());
    Per_Key_Store per_key(dir.filePath("per_key.ini").toStdString());
    double one = median_save_ms(batched, 41);
    double each = median_save_ms(per_key, 11, &per_key.writes);
    int keys = per_key.writes;
    std::printf("deferred save, one file write: %.2f ms (median of 41)\n", one);
    std::printf("deferred save, a file write per key (%d keys): %.2f ms (median of 11)\n", keys, each);
    return 0;
}
