#include "production/production_tools.h"

#include <cmath>

#include "shell/list_settings.h"
#include "shell/vb_text.h"

namespace production {

using namespace platform;

Production_Tools::Production_Tools(Form& form, System& sys, shell::Shell_Services& shell,
                                   image::Memory_Images& images)
    : form_(form), sys_(sys), shell_(shell), images_(images) {}

std::string Production_Tools::get(const char* section, const char* key, const char* def) const {
    return sys_.store.get(shell::app_title, section, key, def);
}

void Production_Tools::load_panel(const char* section, const char* boxes, const char* options) {
    static const char* const keys[] = {"address", "Length", "next_value", "Increase"};
    static const char* const defs[] = {"FFFF", "8", "0000", "1"};
    for (int i = 0; i < 4; ++i) form_.get<TextBox>(boxes, i).set_Text(get(section, keys[i], defs[i]));
    double n = std::nearbyint(shell::vb_val(get(section, "numeral_system", "1")));
    int choice = (n >= 0 && n <= 2) ? static_cast<int>(n) : 0;
    form_.get<OptionButton>(options, choice).set_Value(true);
}

void Production_Tools::save_panel(const char* section, const char* boxes, const char* options) {
    static const char* const keys[] = {"address", "Length", "next_value", "Increase"};
    for (int i = 0; i < 4; ++i)
        sys_.store.save(shell::app_title, section, keys[i], form_.get<TextBox>(boxes, i).Text());
    for (int i = 0; i < 3; ++i)
        if (form_.get<OptionButton>(options, i).Value()) {
            sys_.store.save(shell::app_title, section, "numeral_system", std::to_string(i));
            break;
        }
}

void Production_Tools::load_auto_increase_settings() {
    load_panel("Auto_Increase", "texAuto_Increase", "optAuto_Increase");
    load_panel("Data_Auto_Increase", "texData_Auto_Increase", "optData_Auto_Increase");
}

void Production_Tools::save_auto_increase_settings() {
    save_panel("Auto_Increase", "texAuto_Increase", "optAuto_Increase");
    save_panel("Data_Auto_Increase", "texData_Auto_Increase", "optData_Auto_Increase");
}

void Production_Tools::enable_panel(const char*, const char* boxes, const char* options, bool on) {
    for (int i = 0; i < 4; ++i) form_.get<Control>(boxes, i).set_Enabled(on);
    for (int i = 0; i < 3; ++i) form_.get<Control>(options, i).set_Enabled(on);
}

// The ticked branch (check, write the serial number into the image) belongs to the serial-number
// tool itself; until it is built a ticked box only locks its parameters.
void Production_Tools::cheAuto_Increase_Click() {
    bool ticked = form_.get<CheckBox>("cheAuto_Increase").Value() == 1;
    enable_panel("cheAuto_Increase", "texAuto_Increase", "optAuto_Increase", !ticked);
    if (!ticked) images_.AP_auto_increase.valid = false;
}

void Production_Tools::cheData_Auto_Increase_Click() {
    bool ticked = form_.get<CheckBox>("cheData_Auto_Increase").Value() == 1;
    enable_panel("cheData_Auto_Increase", "texData_Auto_Increase", "optData_Auto_Increase", !ticked);
    if (!ticked) images_.data_auto_increase.valid = false;
}

namespace {
constexpr shell::List_Setting user_code_keys[] = {{"cobUserCodeBaud", "UserCodeBaud", "2"},
                                                  {"cobUserCodeParity", "UserCodeParity", "2"},
                                                  {"cobUserCodeDataBits", "UserCodeDataBits", "0"},
                                                  {"cobUserCodeStopBits", "UserCodeStopBits", "0"}};
constexpr shell::List_Setting demo_keys[] = {
    {"cob_DEMO_DownLoad_Baud", "ISP_DEMO_DownLoad_Baud", "2"},
    {"cob_DEMO_DownLoad_Parity", "ISP_DEMO_DownLoad_Parity", "0"},
    {"cob_DEMO_DownLoad_DataBits", "ISP_DEMO_DownLoad_DataBits", "0"},
    {"cob_DEMO_DownLoad_StopBits", "ISP_DEMO_DownLoad_StopBits", "0"},
    {"cob_DEMO_UserCode_Baud", "ISP_DEMO_UserCodeBaud", "2"},
    {"cob_DEMO_UserCode_Parity", "ISP_DEMO_UserCodeParity", "0"},
    {"cob_DEMO_UserCode_DataBits", "ISP_DEMO_UserCodeDataBits", "0"},
    {"cob_DEMO_UserCode_StopBits", "ISP_DEMO_UserCodeStopBits", "0"}};
}  // namespace

void Production_Tools::load_user_code_COM_settings() {
    shell::restore_list_indexes(form_, shell_, user_code_keys);
}
void Production_Tools::save_user_code_COM_settings() {
    shell::store_list_indexes(form_, shell_, user_code_keys);
}
void Production_Tools::load_DEMO_COM_settings() {
    shell::restore_list_indexes(form_, shell_, demo_keys);
}
void Production_Tools::save_DEMO_COM_settings() {
    shell::store_list_indexes(form_, shell_, demo_keys);
}

void Production_Tools::comLockOptions_Click() {
    shell_.set_UI_state(2);
}

void Production_Tools::comUnlockOptions_Click() {
    form_.get<Control>("txtDevice").set_Enabled(true);
    form_.get<Control>("comLoadFile").set_Enabled(true);
    if (enable_data_file_controls) enable_data_file_controls(has_data_file_area && has_data_file_area());
    form_.get<Control>("cheAuto_Increase").set_Enabled(true);
    for (int i = 0; i < 4; ++i) form_.get<Control>("texAuto_Increase", i).set_Enabled(true);
    for (int i = 0; i < 3; ++i) form_.get<Control>("optAuto_Increase", i).set_Enabled(true);
    shell_.set_UI_state(0);
}

void Production_Tools::wire_events() {
    chain(form_.get<Control>("cheAuto_Increase").Click, [this] { cheAuto_Increase_Click(); });
    chain(form_.get<Control>("cheData_Auto_Increase").Click, [this] { cheData_Auto_Increase_Click(); });
    chain(form_.get<Control>("comLockOptions").Click, [this] { comLockOptions_Click(); });
    chain(form_.get<Control>("comUnlockOptions").Click, [this] { comUnlockOptions_Click(); });
}

}  // namespace production
