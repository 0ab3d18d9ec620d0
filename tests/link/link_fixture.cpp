#include "link_fixture.h"

namespace link_testing {

Link_Fixture::Link_Fixture() {
    catalogue.setMCU_AP_ISP_range();
    options.fill_option_tables();
    link.wire_events();
    link.stop_download = [this] { stop(); };
    link.clear_AP_file_loaded = [this] { AP_file_loaded = false; };
    form.get<platform::ComboBox>("combCommPort").set_ListIndex(0);
}

void Link_Fixture::select(const std::string& model, const std::string& max_baud,
                          const std::string& min_baud) {
    form.get<platform::TextBox>("txtDevice").set_Text(model);
    catalogue.apply_selected_MCU();
    options.layout_option_panel();
    form.get<platform::ComboBox>("cobBaudMax").set_Text(max_baud);
    form.get<platform::ComboBox>("cobBaudMin").set_Text(min_baud);
}

void Link_Fixture::stop() {
    ++stops;
    stopped_at_ms = loop.now_ms();
    written_at_stop = line.written().size();
    link.Timer9.set_Timer_Enabled(false);
    link.stop_flag = true;
    link.MCU_connected = false;
    link.empty_buffers();
    bool still_open = false;
    link.close_COM_port_retry(still_open);
}

std::vector<std::string> Link_Fixture::lines() const {
    return shell.lines;
}

bool Link_Fixture::has_line(const std::string& l) const {
    for (const auto& x : shell.lines)
        if (x == l) return true;
    return false;
}

}  // namespace link_testing
