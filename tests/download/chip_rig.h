#pragma once
// The window with the simulated boot loader (download side) on the test line, set up per family.
#include <functional>
#include <string>

#include "download_rig.h"
#include "sim/sim_chip_lines.h"
#include "sim/sim_download.h"

namespace download_test {

// A chip of each family as the catalogue and the link expect it.
struct Family_Setup {
    int family;
    const char* model;  // the name picked in the tree
    std::uint8_t letter, version, ID_1, ID_2;
    std::int32_t AP_end;  // of the model the chip reports
    int handshake_length;
};

inline const Family_Setup& family_setup(int family) {
    static const Family_Setup setups[] = {
        {0, "VRK36C516RD", 'A', 0x36, 0xFF, 0x00, 0xFFFF, 25},
        {1, "VRK36LE58AD", 'B', 0x36, 0x58, 0x00, 0x7FFF, 25},
        {2, "VRK36C58RD+", 'C', 0x36, 0xF1, 0x08, 0x7FFF, 28},
        {3, "VRK47C1061", 'D', 0x48, 0xF2, 0x01, 1023, 34},
        {4, "VRK47C7301", 'E', 0x48, 0xF3, 0x01, 1023, 34},
        {6, "VRK58F008", 'G', 0x60, 0xF4, 0x02, 8191, 34},
    };
    for (const auto& s : setups)
        if (s.family == family) return s;
    return setups[0];
}

// The chip made to report the family's model.
inline void play_family(sim::Download_Chip& chip, const Family_Setup& s) {
    auto& m = chip.model;
    m.family = s.family;
    m.letter = s.letter;
    m.version = s.version;
    m.ID_1 = s.ID_1;
    m.ID_2 = s.ID_2;
    m.handshake_length = s.handshake_length;
    chip.AP_end = s.AP_end;
}

struct Chip_Rig : Rig {
    sim::Download_Chip chip;
    sim::Test_Line_Chip wire{line, loop, chip};

    Chip_Rig(const std::string& name, int family) : Rig(name) {
        const auto& s = family_setup(family);
        pick(s.model);
        play_family(chip, s);
        ctl<platform::ComboBox>("cobBaudMin").set_Text("9600");
        ctl<platform::ComboBox>("comDalay_ReDownLoad").set_Text("2");
    }
    bool flash_holds(std::uint32_t address, const Bytes& data) {
        return std::equal(data.begin(), data.end(), chip.flash.begin() + address);
    }
    void download() { press("comDownload", 0); }
    // The payload of the last frame with this command that the chip took.
    Bytes last_payload(std::uint8_t command) const {
        for (auto it = chip.commands.rbegin(); it != chip.commands.rend(); ++it)
            if (it->command == command) return it->payload;
        return {};
    }
    // Runs fn `ms` after the first chip's session has ended: inside the repeat countdown.
    void after_first_chip(int ms, std::function<void()> fn) {
        first_chip_poll_ = [this, ms, fn = std::move(fn)] {
            if (chip.sessions_ended >= 1) {
                at(loop.now_ms() + ms, fn);
                return;
            }
            at(loop.now_ms() + 10, first_chip_poll_);
        };
        at(10, first_chip_poll_);
    }

private:
    std::function<void()> first_chip_poll_;
};

}  // namespace download_test
