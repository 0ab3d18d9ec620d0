#pragma once
// The download drivers' stop routines, the download buttons at start-up and the file watcher.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    // Later subsystems, filled by the main window; an empty hook does nothing.
    // Closes the terminal's use of the port before a download-port operation.
    std::function<void()> imgOpen_Click;
    // Hands the port back to the terminal after a single download (che_AutoOpenPort).
    std::function<void()> imgNotOpen_Click;
    // Before a chip starts: the serial-number prepare of the sets whose valid flag is clear. False
    // when a ticked set's check or write failed (its message shown): the chip does not start.
    std::function<bool()> prepare_auto_increase;
    // After each success: advance, write, redraw, save, valid. program_only for ISP DEMO. False
    // when the advance or write failed: a repeat run ends after that chip.
    std::function<bool(bool program_only)> advance_auto_increase;
    // The user-defined download command, started by the file watcher.
    std::function<void()> comSendUserCode_Click;
    // The user-defined command text of the ISP DEMO page as bytes.
    std::function<std::vector<std::uint8_t>(const std::string& text)> parse_user_code;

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
