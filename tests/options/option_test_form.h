#pragma once
// A small main window with the controls the option panel works on, laid out as the real window
// designs them, and a fake of the shell's services for the option tests.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/mcu_record.h"
#include "options/option_config.h"
#include "platform/controls.h"
#include "platform/event_loop.h"
#include "platform/system.h"
#include "shell/shell_services.h"
#include "sim/fake_shell.h"

namespace options::testing {

// The option panel's part of the main window's description (Frame2, Frame12 and what they hold,
// the options-check labels, the fill-byte buttons, the message area).
std::vector<platform::Control_Design> option_panel_form();
// The few controls of the shell that its settings load and save, and its deferred save, use.
std::vector<platform::Control_Design> shell_settings_controls();
// The values the window's design gives its option buttons (chosen at creation).
void set_design_values(platform::Form& form);

using sim::Fake_Shell;
using sim::Memory_Store;

// The option configuration on the test window, its events wired, its table built.
struct Option_Fixture {
    explicit Option_Fixture(Memory_Store* shared_store = nullptr);
    // Selects a model of the family with the code area ending at AP_end, and lays the panel out.
    void select(int family, std::int32_t AP_end = 0xF3FF);

    platform::Virtual_Event_Loop loop;
    Memory_Store own_store;
    Memory_Store& store;
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys;
    platform::Form form;
    Fake_Shell shell;
    catalogue::MCU_Record selected_MCU;
    Option_Config options;

    template <class T>
    T& get(const std::string& name, int index = -1) {
        return form.get<T>(name, index);
    }
    std::string message_text() { return get<platform::TextBox>("textMsg").Text(); }
};

}  // namespace options::testing
