#pragma once
// The whole window in real time with the tool's real QSerialPort on the slave side of a
// pseudo-terminal (mapped to COM1); the test or a simulated peer works the master side. Header only,
// like window_rig.h: a test folder that includes it links app. Every wait here is bounded.
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "platform/serial_port.h"
#include "sim/pty_pair.h"
#include "sim/temp_store.h"

namespace sim {

struct Pty_Window_Rig {
    Pty_Pair pty;
    Temp_Store store;
    platform::Real_Event_Loop loop;
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};
    std::unique_ptr<platform::Serial_Port> port;
    std::unique_ptr<app::Main_Window> w;

    // Made apart from the constructor, so that a rig can set the slave side up first.
    void start_window() {
        store.save(shell::app_title, "Ports", "COM1", pty.slave_path());
        port = std::make_unique<platform::Serial_Port>(store, shell::app_title);
        w = std::make_unique<app::Main_Window>(sys, *port);
        w->load();
    }
    template <class T = platform::Control>
    T& ctl(const char* name, int index = -1) {
        return w->form.get<T>(name, index);
    }
    void wait_ms(int ms) {
        bool done = false;
        auto h = loop.schedule_at(loop.now_ms() + ms, [&] { done = true; });
        loop.wait_until([&] { return done; });
        loop.cancel(h);
    }
    // Runs the loop until done() or limit_ms; says whether done() came.
    bool wait_for(const std::function<bool()>& done, int limit_ms = 5000) {
        bool late = false;
        auto h = loop.schedule_at(loop.now_ms() + limit_ms, [&] { late = true; });
        loop.wait_until([&] { return done() || late; });
        loop.cancel(h);
        return done();
    }
};

}  // namespace sim
