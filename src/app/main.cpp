#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include "app/main_window.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    // The window's captions are Chinese; prefer a CJK face when one is installed.
    for (const char* face : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC"}) {
        if (QFontDatabase::families().contains(QString::fromUtf8(face))) {
            QApplication::setFont(QFont(QString::fromUtf8(face), 9));
            break;
        }
    }
    platform::Real_Event_Loop loop;
    platform::Ini_Settings_Store store(platform::Ini_Settings_Store::default_path());
    platform::Qt_Dialogs dialogs;
    platform::Qt_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};

    platform::Serial_Port MSComm1(store, "VRK-ISP");
    app::Main_Window window(sys, MSComm1);
    window.form.on_closed = [] { QApplication::quit(); };
    window.load();
    window.form.show();
    return qt.exec();
}
