#include "link_fixture.h"

namespace link_testing {

void stop_link(serial::Serial_Link& link) {
    link.Timer9.set_Timer_Enabled(false);
    link.stop_flag = true;
    link.MCU_connected = false;
    link.empty_buffers();
    bool still_open = false;
    link.close_COM_port_retry(still_open);
}

Link_Fixture::Link_Fixture() {
    wire_link(link, [this] { stop(); });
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
