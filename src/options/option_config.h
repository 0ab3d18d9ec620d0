#pragma once
// The option configuration: the option definition table, the option panel of Step 4 and of the
// Options tab, the option bytes composed from it and their named states, the read-back of a
// chip's options, and the pin, beep, fill-byte and prescaler controls with their settings.
#include <string>

#include "catalogue/device_catalogue.h"
#include "catalogue/mcu_record.h"
#include "options/chip_readback.h"
#include "options/option_bytes.h"
#include "options/option_table.h"
#include "platform/controls.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace options {

class Option_Config {
public:
    // selected_MCU is the catalogue's selected model; every per-family rule reads its family.
    Option_Config(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                  const catalogue::MCU_Record& selected_MCU);
    Option_Config(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                  const catalogue::Device_Catalogue& catalogue)
        : Option_Config(form, sys, shell, catalogue.selected_MCU) {}

    // Connects the handlers below to their controls' events.
    void wire_events();
    // The Options-tab lines follow the width of their frame when the window is resized.
    void Form_Resize();

    // The table.
    void fill_option_tables();
    void clear_option_values();
    std::string get_option_key_value(const std::string& key) const;

    // The panel.
    void layout_option_panel();
    void show_P10_P11_help();

    // Option bytes and named states. build_option_bytes is the one entry for readers of
    // option_bytes and user_option_states.
    void read_option_controls();
    void build_option_bytes();
    std::string get_user_option_state(const std::string& name) const;
    void get_user_option_states();
    std::string get_chip_option_state(const std::string& name,
                                      const Chip_Option_Bytes& chip_option_bytes) const;
    // Puts option_bytes(0, .) back to the family's init values first.
    void get_chip_option_states(const Chip_Option_Bytes& chip_option_bytes);

    // Read-back of a chip's options: letter "C" -> xy2, "D", "E", "F" -> xy4. Lines go to the
    // message area (the caret is left to the caller), captions to LabLock(1) onwards.
    void show_chip_options_xy2(const Chip_Option_Bytes& chip_option_bytes, const std::string& name,
                               const std::string& firmware_version, const std::string& firmware_letter);
    void show_chip_options_xy4(const Chip_Option_Bytes& chip_option_bytes, const std::string& name,
                               const std::string& firmware_version, const std::string& firmware_letter);

    // Handlers.
    void comb_485_pin_Change();
    void comb_485_pin_Click();
    void comb_External_WDT_Change();
    void comb_External_WDT_Click();
    void check_485_WDT_pin_conflict();
    void opt_485_pin_Click(int index);
    void opt_485_logic_Click(int index);
    void opt_External_WDT_Click(int index);
    void opt_ISP_DEMO_WDT_Click(int index);
    void optBeepNo_Click();
    void optBeepYes_Click();
    void optBeepYes_LostFocus();
    void optFillbyte_MouseUp(int index, int button, int shift, double x, double y);
    void Option10_Click(int index);
    // Family 6's power-on watchdog line: the idle line and the prescaler follow it at once.
    void Option9_Click(int index);

    // The option keys of section "Settings" that the shell's save_settings leaves to the panel:
    // "fillbyte" (always "00") and "WDT_Prescalar" (the prescaler's list index, never read back).
    void save_option_settings();

    shell::Option_Table option_table{};
    Option_Byte_Array option_bytes{};
    Option_States user_option_states;
    Option_States chip_option_states;

private:
    int family() const { return selected_MCU.family; }
    platform::Control* find(const std::string& name, int index = -1) const { return form.find(name, index); }
    template <class T>
    T* find_as(const std::string& name, int index = -1) const {
        return dynamic_cast<T*>(form.find(name, index));
    }
    // The control a row names: column 1, the member of column 3 when it is not empty.
    platform::Control* control_of_row(const Option_Row& row) const;
    void apply_option_row(int page, platform::Control& ctl, int row);
    void layout_row(int page, int row);
    void layout_family_rows(int page);
    void place_step4_line(int i, double top);
    void place_options_tab_line(int i, double top);
    void show_chip_options(const Read_Back_Variant& variant, const Chip_Option_Bytes& chip_option_bytes,
                           const std::string& name, const std::string& firmware_version,
                           const std::string& firmware_letter);
    bool chosen(const std::string& name, int index = -1) const;

    platform::Form& form;
    platform::System& sys;
    shell::Shell_Services& shell;
    const catalogue::MCU_Record& selected_MCU;
};

}  // namespace options
