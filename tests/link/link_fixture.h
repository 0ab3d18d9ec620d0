#pragma once
// The serial link on the whole window's controls, the test line with the virtual clock and a
// simulated boot loader on it.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/device_catalogue.h"
#include "link/serial_link.h"
#include "options/option_config.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "platform/test_line.h"
#include "shell/form_description.h"
#include "sim/fake_shell.h"
#include "sim/sim_boot_loader.h"
#include "sim/sim_chip_lines.h"

namespace link_testing {

inline platform::Form& built(platform::Form& f) {
    f.build(shell::frmMain_design());
    shell::set_frmMain_design_values(f);
    return f;
}

// What the download drivers' stop does to the link.
void stop_link(serial::Serial_Link& link);

// What the link stands on: the platform services, the window's controls, the shell, the catalogue and
// the option configuration. Loop: the virtual clock, or the real loop for the pseudo-terminal.
template <class Loop>
struct Link_Parts {
    Loop loop;
    sim::Memory_Store store;
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};
    platform::Form form{loop, "test"};
    sim::Fake_Shell shell{built(form), store};
    catalogue::Device_Catalogue catalogue{form, sys, shell};
    options::Option_Config options{form, sys, shell, catalogue};
    bool AP_file_loaded = true;

    // The link's start as the window wires it: tables, events, the two hooks and the first port.
    void wire_link(serial::Serial_Link& link, std::function<void()> stop) {
        catalogue.setMCU_AP_ISP_range();
        options.fill_option_tables();
        link.wire_events();
        link.stop_download = std::move(stop);
        link.clear_AP_file_loaded = [this] { AP_file_loaded = false; };
        form.get<platform::ComboBox>("combCommPort").set_ListIndex(0);
    }
    // Chooses the model (as the tree does) and the rates.
    void select(const std::string& model, const std::string& max_baud = "115200",
                const std::string& min_baud = "2400") {
        form.get<platform::TextBox>("txtDevice").set_Text(model);
        catalogue.apply_selected_MCU();
        options.layout_option_panel();
        form.get<platform::ComboBox>("cobBaudMax").set_Text(max_baud);
        form.get<platform::ComboBox>("cobBaudMin").set_Text(min_baud);
    }
};

// What a family-0 chip's connect from 2400 to 115200 says, line by line.
inline const std::vector<std::string> family0_connect_lines = {
    "We are trying to connect to your MCU ... ",
    "Chinese:正在尝试与 MCU/单片机 握手连接 ... ",
    "MCU Firmware Version: 3.6A",
    "Chinese:MCU 固件版本号: 3.6A",
    "Double speed: No",
    "We are trying to program ...",
    "Chinese:正在进入正式编程阶段 ...",
    "Internal clock:11.059743MHz./内部时钟频率:11.059743M.",
    "External clock:11.059743MHz./外部时钟频率:11.059743M.",
    "Now baud is: / 当前波特率为: 115200 bps.",
};

struct Link_Fixture : Link_Parts<platform::Virtual_Event_Loop> {
    Link_Fixture();
    // What the download drivers' stop does to the link, recorded.
    void stop();
    // Message lines appended since the start (textMsg is one text; split at CR LF).
    std::vector<std::string> lines() const;
    bool has_line(const std::string& l) const;

    platform::Test_Line line{loop};
    platform::Serial_Port port{line};
    serial::Serial_Link link{form, sys, shell, catalogue, options, port};
    sim::Sim_Boot_Loader chip;
    sim::Test_Line_Chip wire{line, loop, chip};

    int stops = 0;
    std::int64_t stopped_at_ms = -1;
    std::size_t written_at_stop = 0;
};

}  // namespace link_testing
