#pragma once
// The download drivers' stop routines, the download buttons at start-up and the file watcher.
#include <functional>

#include "link/serial_link.h"
#include "platform/controls.h"
#include "shell/shell_services.h"

namespace download {

class Download_Drivers {
public:
    Download_Drivers(platform::Form& form, shell::Shell_Services& shell, serial::Serial_Link& link);

    bool DEMO_stop = false;
    // Whether a project file has been opened since start-up (production tools).
    std::function<bool()> project_file_opened;
    std::function<void()> comLockOptions_Click;

    void disable_download_buttons();
    void comStop_Download_Click();
    void com_Demo_Stop_Click();
    // The 1000 ms file watcher runs from start-up.
    void start_file_watcher();
    void Timer12_Timer();

    void wire_events();

private:
    void return_from_busy();
    platform::Form& form_;
    shell::Shell_Services& shell_;
    serial::Serial_Link& link_;
};

}  // namespace download
