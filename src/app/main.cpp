/*
 * Starts the program and runs the Qt event loop until the window's closed callback quits it. The
 * application object comes first because widgets cannot exist without it, and the services and
 * serial port are declared before the window, which keeps references to them.
 */
#include <QApplication>

#include "app/main_window.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/look.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/system.h"
#include "shell/shell_services.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::apply_window_look();
    platform::Real_Event_Loop loop;
    platform::Ini_Settings_Store store(platform::Ini_Settings_Store::default_path());
    platform::Qt_Dialogs dialogs;
    platform::Qt_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};

    platform::Serial_Port MSComm1(store, shell::app_title);
    app::Main_Window window(sys, MSComm1);
    window.form.on_closed = [] { QApplication::quit(); };
    window.close_on_termination_signals();
    window.load();
    window.form.show();
    return qt.exec();
}
