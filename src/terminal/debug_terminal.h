#pragma once
// The serial debug terminal's settings and the row labels of its target-debug lists.
#include "platform/controls.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace terminal {

class Debug_Terminal {
public:
    Debug_Terminal(platform::Form& form, platform::System& sys, shell::Shell_Services& shell);

    int debug_read_index = 0;
    int debug_write_index = 0;

    void load_Debug_COM_settings();
    void save_Debug_COM_settings();
    void init_lst_debug2();
    void init_lst_debug3();

private:
    platform::Form& form_;
    platform::System& sys_;
    shell::Shell_Services& shell_;
};

}  // namespace terminal
