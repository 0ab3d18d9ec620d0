#include "download/download_drivers.h"

namespace download {

using namespace platform;

Download_Drivers::Download_Drivers(Form& form, shell::Shell_Services& shell, serial::Serial_Link& link)
    : form_(form), shell_(shell), link_(link) {}

void Download_Drivers::disable_download_buttons() {
    form_.get<Control>("comDownload", 0).set_Enabled(false);
    form_.get<Control>("comSendUserCode").set_Enabled(false);
    form_.get<Control>("comStop_Download").set_Enabled(false);
}

void Download_Drivers::return_from_busy() {
    if (shell_.UI_state() == 1)
        shell_.set_UI_state(0);
    else if (shell_.UI_state() == 3)
        shell_.set_UI_state(2);
}

void Download_Drivers::comStop_Download_Click() {
    if (auto* t = dynamic_cast<Timer_Control*>(form_.find("Timer9"))) t->set_Timer_Enabled(false);
    link_.stop_flag = true;
    link_.MCU_connected = false;
    if (link_.empty_buffers) link_.empty_buffers();
    bool still_open = false;
    link_.close_COM_port_retry(still_open);
    if (project_file_opened && project_file_opened() && comLockOptions_Click) comLockOptions_Click();
    return_from_busy();
}

void Download_Drivers::com_Demo_Stop_Click() {
    link_.stop_flag = true;
    DEMO_stop = true;
    link_.DEMO_receive_mode = false;
    link_.debug_receive_mode = false;
    return_from_busy();
}

void Download_Drivers::start_file_watcher() {
    if (auto* t = dynamic_cast<Timer_Control*>(form_.find("Timer12"))) t->set_Timer_Enabled(true);
}

// Reloading a changed file and downloading it again come with the download command itself.
void Download_Drivers::Timer12_Timer() {}

void Download_Drivers::wire_events() {
    chain(form_.get<Control>("comStop_Download").Click, [this] { comStop_Download_Click(); });
    chain(form_.get<Control>("com_Demo_Stop").Click, [this] { com_Demo_Stop_Click(); });
    if (auto* t = dynamic_cast<Timer_Control*>(form_.find("Timer12"))) t->Timer = [this] { Timer12_Timer(); };
}

}  // namespace download
