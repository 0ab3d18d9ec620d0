#pragma once
// The whole window on real time with a settings store in a temporary folder and dialogs nobody
// answers: for the benchmarks and the documentation pictures, which must not touch the user's store.
#include <QTemporaryDir>

#include "app/main_window.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/system.h"
#include "shell/shell_services.h"

struct Scratch_Window {
    QTemporaryDir dir;
    platform::Real_Event_Loop loop;
    platform::Ini_Settings_Store store{dir.filePath("settings.ini").toStdString()};
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};
    platform::Serial_Port port{store, shell::app_title};
    app::Main_Window w{sys, port};

    // Runs the loop for ms, so that deferred work (the first save, the display) has happened.
    void settle(int ms) {
        platform::Timer t(loop, ms);
        bool done = false;
        t.on_Timer = [&] {
            t.set_Enabled(false);
            done = true;
        };
        t.set_Enabled(true);
        loop.wait_until([&] { return done; });
    }
};
