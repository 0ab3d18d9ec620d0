#pragma once
// The main window's shell: start-up and exit, the settings store with its deferred save, the message
// area, progress bar, beeps and success counter, the user-interface state, the window layout with its
// shrink, and the two tab strips with the serial-debug page and its splitter.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace shell {

// Width of the debug page's right panel until the splitter stores one: wide enough that the strip at
// its foot shows the cyclic-send interval box and its "mS" (they end 2715 in from the strip).
inline constexpr int default_Frame24_Width = 2850;

// Calls into the subsystems built after the shell; the application fills them at wiring. An empty
// hook does nothing (or answers false).
struct Shell_Hooks {
    // start-up
    std::function<void()> fill_option_tables;
    std::function<void()> setMCU_AP_ISP_range;
    std::function<void()> init_device_tree;
    std::function<void()> disable_download_buttons;
    std::function<void()> load_auto_increase_settings;
    std::function<void()> cheAuto_Increase_Click;
    std::function<void()> load_user_code_COM_settings;
    std::function<void()> load_DEMO_COM_settings;
    std::function<void()> load_Debug_COM_settings;
    std::function<void()> layout_option_panel;
    std::function<void()> init_lst_debug2;
    std::function<void()> init_lst_debug3;
    std::function<void()> clear_file_buffers;   // AP_buffer, then data_buffer, fill byte 0
    std::function<void()> reset_session_flags;  // MCU_connected, wait_frame_header, chip name, ...
    std::function<void()> start_file_watcher;
    // exit
    std::function<void()> close_COM_port_retry;
    std::function<void()> comStop_Download_Click;
    std::function<void()> com_Demo_Stop_Click;
    std::function<void()> close_COM_port;
    // settings
    std::function<void()> TreeViewDevice_Click;
    std::function<std::string()> applied_model;  // the name of the model now applied
    std::function<void()> show_AP_range;
    std::function<void()> save_user_code_COM_settings;
    std::function<void()> save_DEMO_COM_settings;
    std::function<void()> save_Debug_COM_settings;
    std::function<void()> save_option_settings;  // the option keys the option panel keeps
    std::function<void()> opt_485_pin_Click;
    std::function<void()> opt_External_WDT_Click;
    // user-interface state
    std::function<int()> selected_family;
    std::function<void()> clear_option_values;
    std::function<bool()> has_data_file_area;
    std::function<void(bool)> enable_data_file_controls;
    // After set_UI_state has given its fixed list of controls their Enabled value.
    std::function<void(int)> UI_state_changed;
};

class Shell : public Shell_Services {
public:
    Shell(platform::Form& form, platform::System& sys);

    Shell_Hooks hooks;
    // The option definition table, owned by the option configuration.
    const Option_Table* option_table = nullptr;

    // Connects the shell's own controls to their handlers, and the arming of the deferred save to
    // the handlers that arm it.
    void wire_events();

    // start-up and exit
    void Form_Load();
    void Form_QueryUnload(bool& cancel, int unload_mode);
    void TimerUnload_Timer();
    void Form_Unload();

    // settings
    void load_settings();
    void save_settings();
    void Timer3_Timer();
    void trigger_save_settings() override;
    std::string get_setting(const std::string& key, const std::string& def) const override;
    void save_setting(const std::string& key, const std::string& value) override;

    // message area, progress bar, beeps, counter
    void clear_messages() override;
    void append_message(const std::string& line) override;
    void scroll_messages_to_end() override;
    std::string end_time_suffix() const override;
    void beep_times(int n) override;
    void Timer_beep_Timer();
    void show_ProgressBar(const std::string& mode) override;
    void comClear_OK_Count_Click();

    // user-interface state
    int UI_state() const override { return UI_state_; }
    void set_UI_state(int state) override;
    void set_enabled_by_state() override;
    void set_enabled_general(int selector);
    void set_enabled_options_xy0(int selector);
    void set_enabled_options_xy1(int selector);
    void set_enabled_options_xy2(int selector);
    void set_enabled_options_xy3(int selector);
    void set_enabled_options_xy4(int selector);
    void set_enabled_options_xy6(int selector);

    // layout
    void Form_Resize();
    void resize_TabStrip2();
    void resize_TabStrip2_pages();
    void comMastWindow_Click();

    // tabs, debug page, splitter
    void TabStrip1_Click() override;
    void TabStrip2_Click() override;
    void layout_debug_page();
    void ImgSplitter_MouseDown(int button, int shift, double x, double y);
    void ImgSplitter_MouseMove(int button, int shift, double x, double y);
    void ImgSplitter_MouseUp(int button, int shift, double x, double y);

    bool unload_pending() const override { return unload_pending_; }
    int Frame24_Width() const { return Frame24_Width_; }
    bool window_shrunk() const { return window_shrunk_; }
    bool splitter_moving() const { return splitter_moving_; }
    const std::array<std::uint8_t, 9>& bit_mask() const { return bit_mask_; }
    const std::array<std::uint8_t, 9>& bit_clear_mask() const { return bit_clear_mask_; }
    // The folder the file dialog starts in ("FilePath" at start-up).
    const std::string& dialog_initial_dir() const { return dialog_initial_dir_; }

private:
    platform::Control& c(const char* name, int index = -1) const;
    template <class T>
    T& get(const char* name, int index = -1) const {
        return form_.get<T>(name, index);
    }
    void row_rule(const Option_Row& row, int column);
    void family_pass(int page, int last_row, bool watchdog_rule, int selector);
    bool place_pages();  // resize_TabStrip2_pages' steps; false at the first refused assignment
    void report_store_write(bool ok);

    platform::Form& form_;
    platform::System& sys_;

    int UI_state_ = 0;
    bool unload_pending_ = false;
    int Frame24_Width_ = default_Frame24_Width;
    bool splitter_moving_ = false;
    bool window_shrunk_ = false;
    int shrink_width_ = 0;
    std::array<std::uint8_t, 9> bit_mask_{};
    std::array<std::uint8_t, 9> bit_clear_mask_{};
    std::string dialog_initial_dir_;
    bool store_failing_ = false;  // the last write of the store failed and was reported
};

}  // namespace shell
