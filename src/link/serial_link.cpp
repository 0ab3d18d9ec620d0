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

void Serial_Link::reset_session_flags() {
    MCU_connected = false;
    wait_frame_header = false;
    chip_info.name.clear();
}

}  // namespace serial
