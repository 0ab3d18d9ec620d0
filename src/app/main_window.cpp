/*
 * Joins the subsystems of the window into one program. Each subsystem receives references to some
 * of those built before it, and calls in other directions go through callable hooks that wire()
 * fills with lambdas on this object. Construction therefore runs in three steps: build the form's
 * controls, construct the subsystems on them, then fill the hooks and attach the event handlers.
 * Only after that may load() run the start-up sequence, which relies on the hooks.
 */
#include "app/main_window.h"

#include "shell/form_description.h"

namespace app {

namespace {
// Creates the controls and sets their design values, then hands back the same form. Returning the
// reference lets the constructor do this inside the initialiser of shell, so the controls exist
// before shell or a later subsystem is constructed on the form.
platform::Form& built(platform::Form& f) {
    f.build(shell::frmMain_design());
    shell::set_frmMain_design_values(f);
    return f;
}
}  // namespace

// Members are initialised in the order the class declares them, whatever the order of this list. A
// subsystem may use only those declared above it, so moving a member in the header can hand a
// constructor a reference to an object that is not constructed yet.
Main_Window::Main_Window(platform::System& s, platform::Serial_Port& port)
    : sys(s),
      MSComm1(port),
      form(s.loop, "VRK ISP 下载编程工具"),
      shell(built(form), s),
      catalogue(form, s, shell),
      images(form, s, shell, catalogue),
      options(form, s, shell, catalogue),
      link(form, s, shell, catalogue, options, port),
      download(form, s, shell, catalogue, images, options, link),
      production(form, s, shell, catalogue, images, options, link, port),
      board(form, s, shell, catalogue, images, options, link, download, production),
      terminal(form, s, shell, port, link, catalogue, images, download) {
    wire();
}

// Members are destroyed in reverse order of declaration: the signal handler goes first, then the
// subsystems from terminal back to shell, and the form last of these.
Main_Window::~Main_Window() = default;

// The lambdas capture this and reach the members when they are called, so they read current values
// and stay valid only while this window lives at the same address.
void Main_Window::wire() {
    auto& h = shell.hooks;
    shell.option_table = &options.option_table;
    h.fill_option_tables = [this] { options.fill_option_tables(); };
    h.setMCU_AP_ISP_range = [this] { catalogue.setMCU_AP_ISP_range(); };
    h.init_device_tree = [this] { catalogue.init_device_tree(); };
    h.disable_download_buttons = [this] { download.disable_download_buttons(); };
    h.load_auto_increase_settings = [this] {
        // Cleared before the load, so a value held from earlier does not count as valid while the
        // settings are read.
        images.AP_auto_increase.valid = false;
        production.load_auto_increase_settings();
    };
    h.cheAuto_Increase_Click = [this] { production.cheAuto_Increase_Click(); };
    h.load_user_code_COM_settings = [this] { production.load_user_code_COM_settings(); };
    h.load_DEMO_COM_settings = [this] { production.load_DEMO_COM_settings(); };
    h.load_Debug_COM_settings = [this] { terminal.load_Debug_COM_settings(); };
    h.layout_option_panel = [this] { options.layout_option_panel(); };
    h.init_lst_debug2 = [this] { terminal.init_lst_debug2(); };
    h.init_lst_debug3 = [this] {
        terminal.init_lst_debug3();
        // Both indices return to 0 together; resetting one alone would leave a distance between
        // the read and write positions.
        terminal.receiver.debug_read_index = 0;
        terminal.receiver.debug_write_index = 0;
    };
    h.reset_session_flags = [this] {
        link.reset_session_flags();
        images.buffer_edit_pending = false;
    };
    h.clear_file_buffers = [this] { images.clear_file_buffers(); };
    h.start_file_watcher = [this] { download.start_file_watcher(); };
    h.close_COM_port_retry = [this] {
        // The callee reports through this reference whether the port is still open; the hook has
        // no result, so the answer is dropped here.
        bool still_open = false;
        link.close_COM_port_retry(still_open);
    };
    h.comStop_Download_Click = [this] { download.comStop_Download_Click(); };
    h.com_Demo_Stop_Click = [this] { download.com_Demo_Stop_Click(); };
    h.close_COM_port = [this] { link.close_COM_port(); };
    h.TreeViewDevice_Click = [this] { catalogue.TreeViewDevice_Click(); };
    h.applied_model = [this] { return catalogue.selected_MCU.name; };
    h.show_AP_range = [this] { catalogue.show_AP_range(); };
    h.save_user_code_COM_settings = [this] { production.save_user_code_COM_settings(); };
    h.save_DEMO_COM_settings = [this] { production.save_DEMO_COM_settings(); };
    h.save_Debug_COM_settings = [this] { terminal.save_Debug_COM_settings(); };
    h.save_option_settings = [this] { options.save_option_settings(); };
    h.opt_485_pin_Click = [this] { options.opt_485_pin_Click(0); };
    h.opt_External_WDT_Click = [this] { options.opt_External_WDT_Click(0); };
    h.selected_family = [this] { return catalogue.selected_MCU.family; };
    h.clear_option_values = [this] { options.clear_option_values(); };
    h.has_data_file_area = [this] { return catalogue.has_data_file_area(); };
    h.enable_data_file_controls = [this](bool on) { catalogue.enable_data_file_controls(on); };

    catalogue.clear_file_buffers = [this] { images.clear_file_buffers(); };
    catalogue.clear_option_labels = [this] { link.clear_option_labels(); };
    catalogue.layout_option_panel = [this] { options.layout_option_panel(); };
    catalogue.init_lst_debug1_SFR = [this] { terminal.init_lst_debug1_SFR(); };
    link.debug_receive = [this](std::span<const std::uint8_t> bytes) { terminal.debug_receive(bytes); };
    download.imgOpen_Click = [this] { terminal.imgOpen_Click(0); };
    download.imgNotOpen_Click = [this] { terminal.imgNotOpen_Click(0); };
    h.UI_state_changed = [this](int state) { terminal.UI_state_changed(state); };

    images.cheAuto_Increase_Click = [this] { production.cheAuto_Increase_Click(); };
    link.stop_download = [this] { download.comStop_Download_Click(); };
    link.clear_AP_file_loaded = [this] { images.AP_file_loaded = false; };
    link.clear_DEMO_stop = [this] { download.DEMO_stop = false; };
    // Read at each call rather than copied once, so the link sees a packet size that download
    // changes later.
    link.packet_size = [this] { return download.packet_size; };

    download.project_file_opened = [this] { return production.project_loaded; };
    download.comLockOptions_Click = [this] { production.comLockOptions_Click(); };
    images.get_auto_increase_settings = [this] { production.get_auto_increase_settings(); };
    images.open_project_file = [this](const std::string& name) { production.open_project_file(name); };
    images.program_file_chosen = [this] { production.program_file_chosen(); };
    images.program_file_loaded = [this](bool took) { production.program_file_load_done(took); };
    download.prepare_auto_increase = [this](bool program_only) {
        return production.prepare_auto_increase(program_only);
    };
    download.advance_auto_increase = [this](bool program_only) {
        return production.advance_after_success(program_only);
    };
    download.comSendUserCode_Click = [this] { production.comSendUserCode_Click(); };
    // In front of ::, name lookup considers only namespaces and types, so production here is the
    // namespace and not the member of the same name. The function is free, so the lambda captures
    // nothing.
    download.parse_user_code = [](const std::string& text) { return production::parse_user_code(text); };
    images.project_image_in_use = [this] { return production.project_image_in_use(); };
    download.project_image_in_use = [this] { return production.project_image_in_use(); };
    production.imgOpen_Click = [this] { terminal.imgOpen_Click(0); };
    production.comDownload_Click = [this](int index) { download.comDownload_Click(index); };

    board.imgOpen_Click = [this] { terminal.imgOpen_Click(0); };

    // Handlers are attached only after the hooks are filled, so a control event cannot reach a
    // subsystem whose hook is still empty.
    shell.wire_events();
    catalogue.connect_events();
    images.connect_events();
    options.wire_events();
    link.wire_events();
    download.wire_events();
    production.wire_events();
    board.wire_events();
    terminal.wire_events();
}

void Main_Window::load() {
    shell.Form_Load();
}

void Main_Window::close_on_termination_signals() {
    // The member keeps the handler object alive for as long as the window. It is declared last in
    // the class and so is destroyed before the form that its callback uses.
    termination_signals_ = std::make_unique<platform::Termination_Signals>([this] { form.request_close(); });
}

}  // namespace app
