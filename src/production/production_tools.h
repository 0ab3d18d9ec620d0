#pragma once
// Production tools: the serial-number settings of both images, the port settings of the
// user-defined download command and of the ISP DEMO download, and the options lock.
#include <functional>
#include <string>

#include "image/memory_images.h"
#include "platform/controls.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace production {

class Production_Tools {
public:
    Production_Tools(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                     image::Memory_Images& images);
    bool project_file_opened = false;

    // Hooks into earlier subsystems' window work, filled at wiring.
    std::function<bool()> has_data_file_area;
    std::function<void(bool)> enable_data_file_controls;

    void load_auto_increase_settings();
    void save_auto_increase_settings();
    void cheAuto_Increase_Click();
    void cheData_Auto_Increase_Click();
    void load_user_code_COM_settings();
    void save_user_code_COM_settings();
    void load_DEMO_COM_settings();
    void save_DEMO_COM_settings();
    void comLockOptions_Click();
    void comUnlockOptions_Click();

    void wire_events();

private:
    void load_panel(const char* section, const char* boxes, const char* options);
    void save_panel(const char* section, const char* boxes, const char* options);
    void enable_panel(const char* check, const char* boxes, const char* options, bool on);
    std::string get(const char* section, const char* key, const char* def) const;
    platform::Form& form_;
    platform::System& sys_;
    shell::Shell_Services& shell_;
    image::Memory_Images& images_;
};

}  // namespace production
