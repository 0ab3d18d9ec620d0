#pragma once
// Production tools: project files and the options lock, the serial numbers written into the images
// and advanced after each good chip, the user-defined command that sends a running application into
// its boot loader, and the port settings of that command and of the ISP DEMO download.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/device_catalogue.h"
#include "image/memory_images.h"
#include "link/serial_link.h"
#include "options/option_config.h"
#include "platform/controls.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "production/production_core.h"
#include "shell/shell_services.h"

namespace production {

class Production_Tools {
public:
    Production_Tools(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                     catalogue::Device_Catalogue& catalogue, image::Memory_Images& images,
                     options::Option_Config& options, serial::Serial_Link& link,
                     platform::Serial_Port& MSComm1);

    // A project file was opened successfully in this run; nothing clears it.
    bool project_loaded = false;
    // The program image is the one a project file brought, until a program file is opened again:
    // the reload before a download and the file watcher must leave it alone.
    bool project_image_in_use() const { return project_image_; }
    // A program file chosen in its dialog may load over the project's image; only a load that took
    // gives the image up, a refused or failed one leaves the project's image protected.
    void program_file_chosen() {
        held_before_load_ = held_before_load_ || project_image_;
        project_image_ = false;
    }
    void program_file_load_done(bool took) {
        if (!took && held_before_load_) project_image_ = true;
        held_before_load_ = false;
    }

    // Folders: the project folder lies beside the executable; where that cannot be written, in the
    // user's data folder. Tests point both at a temporary folder.
    std::string executable_folder;
    std::string user_data_folder;
    std::string project_folder(bool create);

    // Later subsystems, filled at wiring; an empty hook does nothing.
    std::function<void()> imgOpen_Click;               // the terminal gives up the port
    std::function<void(int index)> comDownload_Click;  // the download command

    // ---- Serial numbers
    void get_auto_increase_settings();
    // True when the check failed.
    bool check_auto_increase_address(image::Auto_Increase_Record& record);
    // False when the number could not be written (its message shown).
    bool write_auto_increase_value(image::Auto_Increase_Record& record);
    void advance_auto_increase(image::Auto_Increase_Record& record);
    void show_auto_increase_address(image::Auto_Increase_Record& record);
    void cheAuto_Increase_Click();
    void cheData_Auto_Increase_Click();
    void texAuto_Increase_Change(int Index);
    void texData_Auto_Increase_Change(int Index);
    void optAuto_Increase_Click(int Index);
    void optData_Auto_Increase_Click(int Index);
    // Before a chip: each set whose valid flag is clear is prepared (its check box handler);
    // program_only for ISP DEMO, which programs no data image. Then the number that follows the
    // chip's is stored, so that a program that ends while the chip is programmed never offers the
    // chip's number again. False when a ticked set's check or write failed, or when that store
    // failed: the chip must not start.
    bool prepare_auto_increase(bool program_only = false);
    // After a good chip: advance, write, redraw, save, valid. program_only: the ISP DEMO driver's
    // rule (program set, ticked). False when a write or the store failed: the run must end after
    // this chip.
    bool advance_after_success(bool program_only);

    // ---- Settings
    void load_auto_increase_settings();
    // False when the store could not be written.
    bool save_auto_increase_settings();
    void load_user_code_COM_settings();
    void save_user_code_COM_settings();
    void load_DEMO_COM_settings();
    void save_DEMO_COM_settings();

    // ---- Project files and the lock
    void comSaveBatchFile_Click();
    void comOpenBatchFile_Click();
    void open_project_file(const std::string& name);
    // The old format's key list (26 entries), the model selected; empty when the model is unknown.
    void read_old_project_file(const std::vector<std::string>& lines, std::vector<Key_Entry>& keys);
    std::string get_project_key_value(const std::string& key) const;
    void Command1_Click();
    void comLockOptions_Click();
    void comUnlockOptions_Click();

    // ---- User command
    void comSendUserCode_Click();

    void wire_events();

private:
    struct Panel {
        platform::CheckBox& check;
        std::vector<platform::TextBox*> boxes;
        std::vector<platform::OptionButton*> opts;
        image::Auto_Increase_Record& record;
        image::File_Buffer& image;
        int view;
        const char* title;
        const char* section;
        bool boxes_fit = true;
    };
    Panel& panel_of(const image::Auto_Increase_Record& record);
    bool prepare(Panel& p);
    void enable_panel(Panel& p, bool on);
    bool advance_due(const Panel& p, bool program_only) const;
    std::string advanced_text(const Panel& p) const;
    void load_panel(Panel& p);
    bool save_panel(Panel& p, const std::string* next_value = nullptr);
    bool store_panels(const std::string* program_next, const std::string* data_next);
    void serial_store_failure();
    std::string get(const char* section, const char* key, const char* def) const;
    void message(const std::string& text, const std::string& title = shell::app_title,
                 platform::Icon icon = platform::Icon::none);
    void apply_project_key(const Key_Entry& e);
    bool set_property(platform::Control& c, const std::string& property, const std::string& value);
    void yield_once();
    bool drain_output(std::int64_t bound_ms);
    void return_from_busy();
    void open_failure();

    platform::Form& form_;
    platform::System& sys_;
    shell::Shell_Services& shell_;
    catalogue::Device_Catalogue& catalogue_;
    image::Memory_Images& images_;
    options::Option_Config& options_;
    serial::Serial_Link& link_;
    platform::Serial_Port& MSComm1_;
    Panel program_;
    Panel data_;
    bool project_image_ = false;
    bool held_before_load_ = false;
    bool opening_ = false;
};

}  // namespace production
