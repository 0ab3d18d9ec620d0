#pragma once
// The device catalogue: the model table, its lookups, the selected model and the model tree drop-down.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/mcu_record.h"
#include "catalogue/model_table.h"
#include "platform/controls.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace catalogue {

class Device_Catalogue {
public:
    Device_Catalogue(platform::Form& form, platform::System& sys, shell::Shell_Services& shell);

    // Model table and lookups.
    void setMCU_AP_ISP_range();
    std::string find_MCU_name_by_ID(const std::string& ID, std::int16_t& table, std::int16_t& row) const;
    std::string find_MCU_by_name(const std::string& name, MCU_Record& record);
    std::string find_MCU_by_ID(const std::string& ID, MCU_Record& record);

    // Model selection and the AP range display.
    std::string apply_selected_MCU();
    bool has_data_file_area() const;
    void enable_data_file_controls(bool on);
    void show_AP_range();
    // The limits of the selected model as the readers must use them, computed now.
    AP_Range selected_AP_range() const { return AP_range_of(selected_MCU); }

    // Model tree drop-down.
    void init_device_tree();
    void show_TreeViewDevice();
    void hide_TreeViewDevice();
    void txtDevice_Click();
    void Command3_Click();
    void TreeViewDevice_Click();
    void TreeViewDevice_KeyDown(int& key_code, int shift);
    void TreeViewDevice_Validate(bool& cancel);
    void Frame1_MouseMove(int button, int shift, double x, double y);
    void Frame5_MouseMove(int button, int shift, double x, double y);
    void Frame3_MouseMove(int button, int shift, double x, double y);
    void Frame2_MouseMove(int button, int shift, double x, double y);
    // Connects the handlers above to their controls' events.
    void connect_events();

    // Calls into later subsystems, filled at wiring; an empty hook does nothing.
    std::function<void()> clear_file_buffers;   // both images, fill 0: program then data
    std::function<void()> clear_option_labels;  // serial link
    std::function<void()> layout_option_panel;  // option configuration
    std::function<void()> init_lst_debug1_SFR;  // debug terminal

    Model_Range MCU_AP_ISP_range;
    MCU_Record selected_MCU;
    // Values of the model looked up last, whoever looked it up.
    std::int16_t MCU_block_size = 0;
    std::string ROM_file_name;
    bool has_ROM_file = false;

private:
    std::string on_hit(Model_Place place, MCU_Record& record, const std::string& key);
    std::string on_miss();

    platform::System& sys;
    shell::Shell_Services& shell;
    platform::Control& txtDevice;
    platform::Control& Command3;
    platform::Control& Frame1;
    platform::Control& Frame2;
    platform::Control& Frame3;
    platform::Control& Frame5;
    platform::TreeView& TreeViewDevice;
    platform::TabStrip& TabStrip1;
    platform::Control& comDownSoft_ICE;
    platform::TextBox& txtISP_reange_0;
    platform::TextBox& txtISP_reange_1;
    platform::CheckBox& cheData_Auto_Increase;
    std::vector<platform::Control*> data_file_controls;       // the five file controls
    std::vector<platform::Control*> data_parameter_controls;  // the seven serial-number parameters
};

}  // namespace catalogue
