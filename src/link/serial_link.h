#pragma once
// The serial link's session state and the closing of the download port.
#include <functional>
#include <string>

#include "platform/controls.h"

namespace serial {

struct Chip_Info {
    std::string name;
};

class Serial_Link {
public:
    explicit Serial_Link(platform::Form& form);

    // The port MSComm1, reached through the application's wiring.
    std::function<bool()> port_is_open;
    std::function<void()> close_port;
    std::function<void()> empty_buffers;

    bool MCU_connected = false;
    bool wait_frame_header = false;
    bool stop_flag = false;
    bool DEMO_receive_mode = false;
    bool debug_receive_mode = false;
    Chip_Info chip_info;

    // Closes the port, up to three tries; the result is whether it is still open.
    void close_COM_port_retry(bool& still_open);
    void close_COM_port();
    void reset_session_flags();
    // Clears the display of options read back from a chip.
    void clear_option_labels();

private:
    bool is_open() const { return port_is_open && port_is_open(); }
    platform::Form& form_;
};

}  // namespace serial
