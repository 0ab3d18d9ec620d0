#include "shell/shell.h"

#include <cmath>

#include "shell/list_settings.h"
#include "shell/vb_text.h"

namespace shell {

using namespace platform;

namespace {
void call(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

Shell::Shell(Form& form, System& sys) : form_(form), sys_(sys) {}

Control& Shell::c(const char* name, int index) const {
    Control* ctl = form_.find(name, index);
    if (!ctl) get<Control>(name, index);  // reports the missing control
    return *ctl;
}

// ---------------------------------------------------------------- start-up and exit

void Shell::Form_Load() {
    // 1-2: both images, the option and model tables, the model tree.
    call(hooks.fill_option_tables);
    call(hooks.setMCU_AP_ISP_range);
    call(hooks.init_device_tree);
    // 3
    unload_pending_ = false;
    // 4: window geometry; a stored value that is no number or lies outside 16 bits gives the default.
    auto geometry = [&](const char* key, double def) {
        auto v = vb_csng(get_setting(key, ""));
        if (!v || *v < -32768 || *v > 32767) return def;
        return *v;
    };
    form_.set_Left(geometry("MainLeft", 0));
    form_.set_Top(geometry("MainTop", 0));
    form_.set_Width(geometry("MainWidth", 12000));
    form_.set_Height(geometry("MainHeight", 9045));
    // Values from another screen layout must not open the window out of reach.
    form_.keep_title_bar_on_screen();
    // 5
    {
        const std::string dflt = std::to_string(default_Frame24_Width);
        auto v = vb_cint(get_setting("Frame24_Width", dflt));
        long w = v ? *v : default_Frame24_Width;
        if (w < 300) w = 300;
        double cap = c("fraDebug").Width() - 100;
        if (cap < w) w = static_cast<long>(std::nearbyint(cap));
        Frame24_Width_ = static_cast<int>(w);
    }
    // 6-7
    TabStrip1_Click();
    load_settings();
    // 8, 10: the serial link's session flags and the chip name.
    call(hooks.reset_session_flags);
    // 9
    call(hooks.disable_download_buttons);
    c("comDownload", 0).set_Enabled(true);
    c("comSendUserCode").set_Enabled(true);
    c("labKbyte").set_Caption("");
    // 11
    get<VScrollBar>("vscFile", 0).set_LargeChange(16);
    get<VScrollBar>("vscFile", 0).set_SmallChange(1);
    // 12: the serial-number settings (their loader clears the valid flag first).
    call(hooks.load_auto_increase_settings);
    call(hooks.cheAuto_Increase_Click);
    // 13
    get<ComboBox>("cobBaudMax").set_ListIndex(0);
    get<ComboBox>("cobBaudMin").set_ListIndex(3);
    // 14
    call(hooks.load_user_code_COM_settings);
    call(hooks.load_DEMO_COM_settings);
    call(hooks.load_Debug_COM_settings);
    // 15-16
    c("Text1").set_TabIndex(999);
    get<ComboBox>("comWDT_Prescalar").set_ListIndex(7);
    // 17
    call(hooks.layout_option_panel);
    // 18
    c("ImgSplitter").set_Left(4360);
    // 19-20
    call(hooks.init_lst_debug2);
    call(hooks.init_lst_debug3);
    // 21
    for (int i = 7; i >= 0; --i) {
        bit_mask_[i] = static_cast<std::uint8_t>(1u << i);
        bit_clear_mask_[i] = static_cast<std::uint8_t>(255u - (1u << i));
    }
    bit_mask_[8] = 0;
    bit_clear_mask_[8] = 0;
    // 22
    call(hooks.clear_file_buffers);
    // 23: stored directly; the enabled pattern of state 0 is not applied here.
    UI_state_ = 0;
    call(hooks.start_file_watcher);
    // Said last: the option panel's layout empties the message area. The window runs on defaults.
    if (!sys_.store.read_ok()) {
        append_message("Settings cannot be read. / 设置无法读取");
        scroll_messages_to_end();
    }
}

void Shell::Form_QueryUnload(bool& cancel, int) {
    call(hooks.close_COM_port_retry);
    call(hooks.comStop_Download_Click);
    call(hooks.com_Demo_Stop_Click);
    if (!unload_pending_) {
        get<Timer_Control>("TimerUnload").set_Timer_Enabled(true);
        cancel = true;
    }
    unload_pending_ = true;
}

void Shell::TimerUnload_Timer() {
    get<Timer_Control>("TimerUnload").set_Timer_Enabled(false);
    // The form itself defers the unload until no wait is on the stack.
    form_.unload();
}

void Shell::Form_Unload() {
    // The focused control's edit is committed first: boxes that store on LostFocus would lose it.
    form_.focus_to(nullptr);
    // A save still armed would otherwise be lost with the window.
    if (get<Timer_Control>("Timer3").Timer_Enabled()) Timer3_Timer();
    call(hooks.close_COM_port_retry);
    call(hooks.close_COM_port);
}

// ---------------------------------------------------------------- settings

std::string Shell::get_setting(const std::string& key, const std::string& def) const {
    return sys_.store.get(app_title, "Settings", key, def);
}

void Shell::save_setting(const std::string& key, const std::string& value) {
    report_store_write(sys_.store.save(app_title, "Settings", key, value));
}

// Once for each run of failed writes, where the user looks: a deferred save every 500 ms must not
// fill the area, but a failure after the store worked again is news.
void Shell::report_store_write(bool ok) {
    if (ok || store_failing_) {
        store_failing_ = !ok;
        return;
    }
    store_failing_ = true;
    append_message("Settings cannot be saved. / 设置无法保存");
    scroll_messages_to_end();
}

void Shell::trigger_save_settings() {
    get<Timer_Control>("Timer3").set_Timer_Enabled(true);
}

void Shell::load_settings() {
    auto& tree = get<TreeView>("TreeViewDevice");
    // 1
    // A family node is no model either: it would start with none applied.
    tree.select(get_setting("DeviceProducts", "VRK36C51RC"));
    if (!tree.selected() || tree.selected()->rfind("Family", 0) == 0) tree.select("VRK36C51RC");
    call(hooks.TreeViewDevice_Click);
    // 2
    dialog_initial_dir_ = get_setting("FilePath", files::executable_dir());
    // 3
    auto& port = get<ComboBox>("combCommPort");
    port.set_ListIndex(
        static_cast<int>(std::nearbyint(std::clamp(vb_val(get_setting("COM_port", "0")), -1e9, 1e9))));
    if (port.ListIndex() < 0) port.set_ListIndex(0);
    // 4
    if (get_setting("BeepYesNo", "True") == "True") {
        get<OptionButton>("optBeepYes").set_Value(true);
        get<OptionButton>("optBeepNo").set_Value(false);
    } else {
        get<OptionButton>("optBeepYes").set_Value(false);
        get<OptionButton>("optBeepNo").set_Value(true);
    }
    // 5: a text that names no item of the list counts as a missing key (the next save would write -1).
    auto list_index = [&](const char* control, const char* key, const char* def) {
        restore_list_index(get<ComboBox>(control), *this, key, def);
    };
    list_index("comDalay_ReDownLoad", "Dalay_ReDownLoad", "4");
    // 6
    auto& wdt = get<ComboBox>("comb_WDT");
    if (wdt.Text().empty()) wdt.set_ListIndex(0);
    // 7
    get<TextBox>("txtWrite_OK_Count").set_Text(get_setting("Write_OK_Count", "0"));
    // 8-12: two-button choices stored as whether member 0 is chosen.
    auto choice = [&](const char* control, const char* key) {
        if (auto v = vb_cbool(get_setting(key, "1"))) get<OptionButton>(control, 0).set_Value(*v);
        if (!get<OptionButton>(control, 0).Value()) get<OptionButton>(control, 1).set_Value(true);
    };
    choice("opt_485_pin", "pin_for_485");
    list_index("comb_485_pin", "pin_address_for_485", "0");
    choice("opt_485_logic", "logic_of_control_485");
    choice("opt_External_WDT", "pin_External_WDT");
    list_index("comb_External_WDT", "pin_address_External_WDT", "1");
}

void Shell::save_settings() {
    // One write of the store for the whole save: rewriting the file per key froze the window.
    struct Batch {
        Shell& sh;
        explicit Batch(Shell& s) : sh(s) { sh.sys_.store.begin_batch(); }
        ~Batch() { sh.report_store_write(sh.sys_.store.end_batch()); }
    } batch(*this);
    auto& tree = get<TreeView>("TreeViewDevice");
    // 1: the model in use is stored, not a node that the tree's keys or a drag left selected without
    // applying it. With a family node or none selected, the tree's selection moves to the model in
    // use (the default model when the tree has no node for it); a model the tree lacks (a project
    // file chose it) stores the tree's model node.
    auto is_model_node = [](const std::optional<std::string>& key) {
        return key && !key->empty() && key->rfind("Family", 0) != 0;
    };
    const std::string applied = hooks.applied_model ? hooks.applied_model() : "";
    const bool applied_in_tree = is_model_node(applied) && tree.has_node(applied);
    if (!is_model_node(tree.selected()) && !(applied_in_tree && tree.select(applied)))
        tree.select("VRK36C51RC");
    const std::string model = applied_in_tree ? applied : tree.selected().value_or("");
    save_setting("DeviceProducts", model);
    // 2
    save_setting("COM_port", std::to_string(get<ComboBox>("combCommPort").ListIndex()));
    // 3-4
    call(hooks.show_AP_range);
    call(hooks.save_user_code_COM_settings);
    call(hooks.save_DEMO_COM_settings);
    call(hooks.save_Debug_COM_settings);
    // 5-7
    save_setting("BeepYesNo", get<OptionButton>("optBeepYes").Value() ? "True" : "False");
    save_setting("Dalay_ReDownLoad", std::to_string(get<ComboBox>("comDalay_ReDownLoad").ListIndex()));
    save_setting("Write_OK_Count", vb_trim(get<TextBox>("txtWrite_OK_Count").Text()));
    // 8
    auto tf = [](bool b) { return b ? "True" : "False"; };
    save_setting("pin_for_485", tf(get<OptionButton>("opt_485_pin", 0).Value()));
    save_setting("pin_address_for_485", std::to_string(get<ComboBox>("comb_485_pin").ListIndex()));
    save_setting("logic_of_control_485", tf(get<OptionButton>("opt_485_logic", 0).Value()));
    save_setting("pin_External_WDT", tf(get<OptionButton>("opt_External_WDT", 0).Value()));
    save_setting("pin_address_External_WDT", std::to_string(get<ComboBox>("comb_External_WDT").ListIndex()));
    call(hooks.save_option_settings);
}

void Shell::Timer3_Timer() {
    get<Timer_Control>("Timer3").set_Timer_Enabled(false);
    save_settings();
    call(hooks.opt_485_pin_Click);
    call(hooks.opt_External_WDT_Click);
}

// ---------------------------------------------------------------- message area, progress, beeps, counter

void Shell::clear_messages() {
    get<TextBox>("textMsg").set_Text("");
}

void Shell::append_message(const std::string& line) {
    auto& t = get<TextBox>("textMsg");
    t.set_Text(t.Text() + "\r\n" + line);
}

void Shell::scroll_messages_to_end() {
    auto& t = get<TextBox>("textMsg");
    t.set_SelStart(t.length());
}

std::string Shell::end_time_suffix() const {
    return " (End: " + sys_.loop.time_of_day() + ")";
}

void Shell::beep_times(int n) {
    auto& t = get<Timer_Control>("Timer_beep");
    for (int i = 1; i <= n; ++i) {
        sys_.beeper.beep();
        t.set_Timer_Enabled(true);
        sys_.loop.wait_until([&t] { return !t.Timer_Enabled(); });
    }
}

void Shell::Timer_beep_Timer() {
    get<Timer_Control>("Timer_beep").set_Timer_Enabled(false);
}

void Shell::show_ProgressBar(const std::string& mode) {
    auto& bar = c("ProgressBar1");
    if (mode == "DOWN LOAD") {
        auto& d1 = c("comDownload", 1);
        bar.set_Left(840);
        bar.set_Width(d1.Left() + d1.Width() - bar.Left());
        bar.set_Visible(true);
    } else if (mode == "HIDE") {
        c("labKbyte").set_Caption("");
        bar.set_Visible(false);
    }
}

void Shell::comClear_OK_Count_Click() {
    auto& t = get<TextBox>("txtWrite_OK_Count");
    if (vb_val(t.Text()) > 0) {
        Message_Box m{.text = "您要把下载成功计数清0吗(Y/N)? ",
                      .title = app_title,
                      .buttons = Buttons::yes_no,
                      .icon = Icon::question};
        if (sys_.dialogs.message_box(m) == Answer::yes) t.set_Text("0");
    }
    save_setting("Write_OK_Count", vb_trim(t.Text()));
}

// ---------------------------------------------------------------- user-interface state

namespace {
struct Fixed_Row {
    const char* name;
    int index;
    bool on[4];  // states 0, 1, 2, 3
};
// Row 7 (the data-file controls) is handled apart, between cheClearDataBuffer and Command3.
constexpr Fixed_Row fixed_before_data[] = {
    {"txtDevice", -1, {true, false, false, false}},
    {"txtAP_FileStart", -1, {true, false, false, false}},
    {"txtFileCheckSum", -1, {true, false, false, false}},
    {"cheClearAP_Buffer", -1, {true, false, false, false}},
    {"cheClearDataBuffer", -1, {true, false, false, false}},
    {"comLoadFile", -1, {true, false, false, false}},
};
constexpr Fixed_Row fixed_after_data[] = {
    {"Command3", -1, {true, false, false, false}},
    {"comDownload", 0, {true, false, true, false}},
    {"comDownload", 1, {true, false, true, false}},
    {"comTJXZ", -1, {true, false, false, false}},
    {"comDebugHelp", 1, {true, false, true, false}},
    {"comDebugHelp", 2, {true, false, true, false}},
    {"comDebugContinue", 1, {true, false, false, false}},
    {"comDebugContinue", 2, {true, false, false, false}},
    {"comOpenCOM", 0, {true, false, false, false}},
    {"comOpenCOM", 1, {true, false, false, false}},
    {"comOpenCOM", 2, {true, false, false, false}},
    {"comDebugClear", 1, {true, false, false, false}},
    {"comDebugClear", 2, {true, false, false, false}},
    {"comOpenBatchFile", -1, {true, false, true, false}},
    {"comSaveBatchFile", -1, {true, false, true, false}},
    {"comLockOptions", -1, {true, false, false, false}},
    {"comUnlockOptions", -1, {true, false, true, false}},
    {"comMastWindow", -1, {true, false, false, false}},
    {"comDebugSend", -1, {true, false, false, false}},
    {"comAutoSend", -1, {true, false, false, false}},
    {"com_Demo_DownLoad", -1, {true, false, true, false}},
    {"com_Demo_Re_DownLoad", -1, {true, false, true, false}},
    {"comSendUserCode", -1, {true, false, false, false}},
    {"comReadChipLock", -1, {true, false, true, false}},
    {"comStoreFile", -1, {true, false, false, false}},
    {"comDownSoft_ICE", -1, {true, false, false, false}},
    {"com_Demo_Stop", -1, {false, true, false, true}},
    {"comStop_Download", -1, {false, true, false, true}},
};

int column_of(int selector) {
    return selector == 0 ? 8 : selector == 1 ? 10 : 12;
}
}  // namespace

void Shell::set_UI_state(int state) {
    UI_state_ = state;
    if (state < 0 || state > 3) return;
    set_enabled_by_state();
    for (auto& r : fixed_before_data) c(r.name, r.index).set_Enabled(r.on[state]);
    if (hooks.enable_data_file_controls)
        hooks.enable_data_file_controls(state == 0 && hooks.has_data_file_area && hooks.has_data_file_area());
    for (auto& r : fixed_after_data) c(r.name, r.index).set_Enabled(r.on[state]);
    if (hooks.UI_state_changed) hooks.UI_state_changed(state);
}

void Shell::set_enabled_by_state() {
    int selector = UI_state_ <= 2 ? UI_state_ : 2;
    set_enabled_general(selector);
    int family = hooks.selected_family ? hooks.selected_family() : -1;
    switch (family) {
        case 0:
            set_enabled_options_xy0(selector);
            break;
        case 1:
            set_enabled_options_xy1(selector);
            break;
        case 2:
            set_enabled_options_xy2(selector);
            break;
        case 3:
            set_enabled_options_xy3(selector);
            break;
        case 4:
            set_enabled_options_xy4(selector);
            break;
        case 6:
            set_enabled_options_xy6(selector);
            break;
        default:
            break;
    }
}

void Shell::row_rule(const Option_Row& row, int column) {
    // A row that names no control of the window is skipped, as the pass skips any failing statement.
    int index = -1;
    if (!row[3].empty()) {
        auto v = vb_cint(row[3]);
        if (!v) return;
        index = *v;
    }
    Control* ctl = form_.find(row[1], index);
    if (!ctl) return;
    ctl->set_Enabled(vb_val(row[column]) > 0);
}

void Shell::set_enabled_general(int selector) {
    int column = column_of(selector);
    call(hooks.clear_option_values);
    if (option_table)
        for (int r = 0; r <= 20; ++r) row_rule((*option_table)[7][r], column);
    if (hooks.enable_data_file_controls)
        hooks.enable_data_file_controls(hooks.has_data_file_area && hooks.has_data_file_area());
}

void Shell::family_pass(int page, int last_row, bool watchdog_rule, int selector) {
    int column = column_of(selector);
    call(hooks.clear_option_values);
    if (!option_table) return;
    const Option_Page& p = (*option_table)[page];
    for (int r = 0; r <= last_row; ++r) row_rule(p[r], column);
    if (!watchdog_rule || selector != 0) return;
    auto control_for = [&](const char* key) -> Control* {
        for (int r = 10; r <= last_row; ++r) {
            if (p[r][0] != key) continue;
            int index = -1;
            if (!p[r][3].empty()) {
                auto v = vb_cint(p[r][3]);
                if (!v) return nullptr;
                index = *v;
            }
            return form_.find(p[r][1], index);
        }
        return nullptr;
    };
    Control* yes = control_for("Power_On_Run_WDT_YES");
    Control* others[] = {control_for("Idle_Run_WDT_YES"), control_for("Idle_Run_WDT_NO"),
                         control_for("WDT_Prescalar")};
    auto* button = dynamic_cast<OptionButton*>(yes);
    bool on = button && button->Value();
    for (Control* o : others)
        if (o) o->set_Enabled(on);
}

void Shell::set_enabled_options_xy0(int selector) {
    family_pass(0, 4, false, selector);
}
void Shell::set_enabled_options_xy1(int selector) {
    // Its page has no rows; the pass only empties the current values.
    call(hooks.clear_option_values);
    (void)selector;
}
void Shell::set_enabled_options_xy2(int selector) {
    family_pass(2, 44, false, selector);
}
void Shell::set_enabled_options_xy3(int selector) {
    set_enabled_options_xy4(selector);
}
void Shell::set_enabled_options_xy4(int selector) {
    family_pass(4, 45, true, selector);
}
void Shell::set_enabled_options_xy6(int selector) {
    family_pass(5, 52, true, selector);
}

// ---------------------------------------------------------------- wiring

void Shell::wire_events() {
    form_.QueryUnload = [this](bool& cancel, int mode) { Form_QueryUnload(cancel, mode); };
    form_.Unload = [this] { Form_Unload(); };
    form_.Resize = [this] { Form_Resize(); };
    get<Timer_Control>("TimerUnload").Timer = [this] { TimerUnload_Timer(); };
    get<Timer_Control>("Timer3").Timer = [this] { Timer3_Timer(); };
    get<Timer_Control>("Timer_beep").Timer = [this] { Timer_beep_Timer(); };
    chain(c("comClear_OK_Count").Click, [this] { comClear_OK_Count_Click(); });
    chain(c("comMastWindow").Click, [this] { comMastWindow_Click(); });
    chain(c("TabStrip1").Click, [this] { TabStrip1_Click(); });
    chain(c("TabStrip2").Click, [this] { TabStrip2_Click(); });
    auto& split = c("ImgSplitter");
    chain(split.MouseDown, [this](int b, int s, double x, double y) { ImgSplitter_MouseDown(b, s, x, y); });
    chain(split.MouseMove, [this](int b, int s, double x, double y) { ImgSplitter_MouseMove(b, s, x, y); });
    chain(split.MouseUp, [this](int b, int s, double x, double y) { ImgSplitter_MouseUp(b, s, x, y); });

    // The handlers that arm the deferred save.
    auto arm = [this] { trigger_save_settings(); };
    auto arm_on = [&](const char* name, std::initializer_list<std::function<void()> Control::*> events,
                      int index = -1) {
        Control* ctl = form_.find(name, index);
        if (!ctl) return;
        for (auto ev : events) chain(ctl->*ev, arm);
    };
    const auto all4 = {&Control::Change, &Control::Click, &Control::GotFocus, &Control::LostFocus};
    arm_on("combCommPort", all4);
    arm_on("comDalay_ReDownLoad", {&Control::LostFocus});
    // The beep, fill-byte and RS-485 controls arm it in the option panel's own handlers.
    for (const char* n :
         {"cob_DEMO_DownLoad_Baud", "cob_DEMO_DownLoad_DataBits", "cob_DEMO_DownLoad_Parity",
          "cob_DEMO_DownLoad_StopBits", "cob_DEMO_UserCode_DataBits", "cob_DEMO_UserCode_Parity",
          "cob_DEMO_UserCode_StopBits", "txt_DEMO_UserCode", "cobUserCodeBaud", "cobUserCodeDataBits",
          "cobUserCodeParity", "cobUserCodeStopBits"})
        arm_on(n, all4);
    arm_on("cob_DEMO_UserCode_Baud", {&Control::Change});
    for (const char* n : {"che_AutoOpenPort", "com_Debug_Baud", "com_Debug_COM", "com_Debug_DataBits",
                          "com_Debug_ParityCheck", "com_Debug_StopBits"})
        arm_on(n, {&Control::Click});
    for (Control* m : form_.members("cheSpreadHex")) chain(m->Click, arm);
    for (const char* n : {"texSend", "texSendCycle", "texSpreadSendCycle"}) arm_on(n, {&Control::Change});
    for (Control* m : form_.members("texSpreadSend")) chain(m->Change, arm);
}

}  // namespace shell
