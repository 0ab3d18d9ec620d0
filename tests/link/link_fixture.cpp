#include "link_fixture.h"

namespace link_testing {

void wire_link(platform::Form& form, catalogue::Device_Catalogue& catalogue, options::Option_Config& options,
               serial::Serial_Link& link, std::function<void()> stop,
               std::function<void()> clear_AP_file_loaded) {
    catalogue.setMCU_AP_ISP_range();
    options.fill_option_tables();
    link.wire_events();
    link.stop_download = std::move(stop);
    link.clear_AP_file_loaded = std::move(clear_AP_file_loaded);
    form.get<platform::ComboBox>("combCommPort").set_ListIndex(0);
}

void select(platform::Form& form, catalogue::Device_Catalogue& catalogue, options::Option_Config& options,
            const std::string& model, const std::string& max_baud, const std::string& min_baud) {
    form.get<platform::TextBox>("txtDevice").set_Text(model);
    catalogue.apply_selected_MCU();
    options.layout_option_panel();
    form.get<platform::ComboBox>("cobBaudMax").set_Text(max_baud);
    form.get<platform::ComboBox>("cobBaudMin").set_Text(min_baud);
}

void stop_link(serial::Serial_Link& link) {
    link.Timer9.set_Timer_Enabled(false);
    link.stop_flag = true;
    link.MCU_connected = false;
    link.empty_buffers();
    bool still_open = false;
    link.close_COM_port_retry(still_open);
}

Link_Fixture::Link_Fixture() {
    wire_link(
        form, catalogue, options, link, [this] { stop(); }, [this] { AP_file_loaded = false; });
}

void Link_Fixture::select(const std::string& model, const std::string& max_baud,
                          const std::string& min_baud) {
    link_testing::select(form, catalogue, options, model, max_baud, min_baud);
}

void Link_Fixture::stop() {
    ++stops;
    stopped_at_ms = loop.now_ms();
    written_at_stop = line.written().size();
    stop_link(link);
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
