#include "link/serial_link.h"

namespace serial {

Serial_Link::Serial_Link(platform::Form& form) : form_(form) {}

void Serial_Link::close_COM_port_retry(bool& still_open) {
    for (int i = 0; i < 3 && is_open(); ++i)
        if (close_port) close_port();
    if (auto* img = form_.find("imgNotOpen_sys")) img->ZOrder(0);
    still_open = is_open();
}

void Serial_Link::close_COM_port() {
    for (int i = 0; i < 2 && is_open(); ++i)
        if (close_port) close_port();
}

void Serial_Link::clear_option_labels() {
    auto* l0 = dynamic_cast<platform::Label*>(form_.find("LabLock", 0));
    auto* l15 = dynamic_cast<platform::Label*>(form_.find("LabLock", 15));
    if (l0) {
        l0->set_Caption("Only test MCU Option and Firmware Version.");
        l0->set_Visible(true);
    }
    if (l15) {
        l15->set_Caption("仅检测单片机内部选项、固件版本号，不会擦除、修改任何单元。");
        l15->set_Visible(true);
    }
    for (int i = 1; i <= 12; ++i)
        if (auto* l = form_.find("LabLock", i)) {
            l->set_Visible(false);
            l->set_Enabled(false);
        }
}

void Serial_Link::reset_session_flags() {
    MCU_connected = false;
    wait_frame_header = false;
    chip_info.name.clear();
}

}  // namespace serial
