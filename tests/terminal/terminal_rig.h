#pragma once
// The whole window on the virtual clock with a peer on the test line, for the terminal's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "sim/sim_debug_monitor.h"
#include "sim/window_rig.h"

namespace terminal_test {

using Bytes = std::vector<std::uint8_t>;

struct Rig : sim::Window_Rig<> {
    sim::Debug_Monitor monitor;

    Rig() { start(); }
    // A window that starts from what the kept store holds.
    explicit Rig(sim::Temp_Store& kept) : sim::Window_Rig<>(kept) { start(); }
    void start() {
        line.attach(&monitor);
        w.load();
        loop.advance(600);  // the first deferred save
    }
    terminal::Debug_Terminal& t() { return w.terminal; }
    void click(const char* name, int index = -1) { ctl(name, index).user_click(); }
    void show_terminal_page() {
        auto& strip = ctl<platform::TabStrip>("TabStrip2");
        strip.user_click_tab(strip.tab_index("Debug_COM"));
    }
    void open() { t().imgNotOpen_Click(0); }
    bool is_open() { return ctl("comOpenCOM", 0).Caption() == "关闭串口"; }
    std::string received_text() { return ctl<platform::TextBox>("texReceive").Text(); }
    // The peer sends; the bytes arrive, the receive events and the display run.
    void peer_sends(const Bytes& b, int settle_ms = 200) {
        line.send_to_port(b);
        loop.advance(settle_ms);
    }
    const std::string& last_box_text() { return dialogs.shown.back().text; }
};

// A debug frame from its AA byte on; on the line it follows A5 5A.
inline Bytes frame_on_line(const Bytes& frame) {
    Bytes b = {0xA5, 0x5A};
    b.insert(b.end(), frame.begin(), frame.end());
    return b;
}

}  // namespace terminal_test
