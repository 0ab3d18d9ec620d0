#include "terminal/debug_terminal.h"

#include <algorithm>

#include "shell/vb_text.h"

namespace terminal {

using namespace platform;

namespace {

constexpr const char* closed_caption = "打开串口";
constexpr const char* open_caption = "关闭串口";
constexpr const char* port_box_title = "  串口调试助手     ";
constexpr const char* hex_box_title = "串口调试助手:十六进制发送";
constexpr const char* auto_stopped = "自动发送";
constexpr const char* auto_running = "停止自动发送";
constexpr const char* cycle_stopped = "自动循环发送";
constexpr const char* cycle_running = "停止循环发送";
// Bytes the display shows per step before it yields.
constexpr int display_chunk = 4096;

// The five port combos' keys with the first start's index.
struct Port_Key {
    const char* control;
    const char* key;
    int first_start;
};
constexpr Port_Key port_keys[] = {{"com_Debug_COM", "DebugCOM", 0},
                                  {"com_Debug_Baud", "DebugBaud", 2},
                                  {"com_Debug_DataBits", "DebugDataBits", 0},
                                  {"com_Debug_ParityCheck", "DebugParity", 2},
                                  {"com_Debug_StopBits", "DebugStopBits", 0}};
// Hex send is chosen at every start, so the first-start sample is valid hex.
constexpr const char* sample_send_text = "12 34 AB CD FF";

// One pass of the message loop that runs what is due now and moves no clock.
void yield_once(Event_Loop& loop) {
    bool done = false;
    loop.schedule_at(loop.now_ms(), [&done] { done = true; });
    loop.wait_until([&done] { return done; });
}

}  // namespace

Debug_Terminal::Debug_Terminal(Form& form, System& sys, shell::Shell_Services& shell, Serial_Port& port,
                               serial::Serial_Link& link, catalogue::Device_Catalogue& catalogue,
                               image::Memory_Images& images, download::Download_Drivers& download)
    : form_(form),
      sys_(sys),
      shell_(shell),
      MSComm1(port),
      link_(link),
      catalogue_(catalogue),
      images_(images),
      download_(download),
      texSend(form.get<TextBox>("texSend")),
      texReceive(form.get<TextBox>("texReceive")),
      texSendCycle(form.get<TextBox>("texSendCycle")),
      texSpreadSendCycle(form.get<TextBox>("texSpreadSendCycle")),
      comAutoSend(form.get<CommandButton>("comAutoSend")),
      comSpreadAutoSend(form.get<CommandButton>("comSpreadAutoSend")),
      labSendCount(form.get<Label>("labSendCount")),
      labReceiveCount(form.get<Label>("labReceiveCount")),
      com_Debug_COM(form.get<ComboBox>("com_Debug_COM")),
      com_Debug_Baud(form.get<ComboBox>("com_Debug_Baud")),
      com_Debug_DataBits(form.get<ComboBox>("com_Debug_DataBits")),
      com_Debug_ParityCheck(form.get<ComboBox>("com_Debug_ParityCheck")),
      com_Debug_StopBits(form.get<ComboBox>("com_Debug_StopBits")),
      combCommPort(form.get<ComboBox>("combCommPort")),
      che_disable_Debug_SFR_232(form.get<CheckBox>("che_disable_Debug_SFR_232")),
      TimerDebug(form.get<Timer_Control>("TimerDebug")),
      TimerDebugDisplay(form.get<Timer_Control>("TimerDebugDisplay")),
      TimerDebugAutoSend(form.get<Timer_Control>("TimerDebugAutoSend")),
      TimerSpreadAutoSend(form.get<Timer_Control>("TimerSpreadAutoSend")),
      lst_debug1(form.get<ListBox>("lst_debug1")),
      lst_debug2(form.get<ListBox>("lst_debug2")),
      lst_debug3(form.get<ListBox>("lst_debug3")),
      lst_debug4(form.get<ListBox>("lst_debug4")) {
    ROM_folder = files::executable_dir();
}

// ---- port and settings

bool Debug_Terminal::holds_port() const {
    return link_.debug_receive_mode && !link_.DEMO_receive_mode && MSComm1.PortOpen();
}

bool Debug_Terminal::another_operation_holds_port() const {
    int s = shell_.UI_state();
    return s == 1 || s == 3;
}

void Debug_Terminal::stop_automatic_sends() {
    comAutoSend.set_Caption(auto_stopped);
    TimerDebugAutoSend.set_Timer_Enabled(false);
    comSpreadAutoSend.set_Caption(cycle_stopped);
    TimerSpreadAutoSend.set_Timer_Enabled(false);
}

void Debug_Terminal::port_refused(const std::string& text) {
    Message_Box m;
    m.text = text;
    m.title = port_box_title;
    m.icon = Icon::exclamation;
    sys_.dialogs.message_box(m);
    stop_automatic_sends();
}

void Debug_Terminal::imgNotOpen_Click(int Index) {
    if (form_.get<CommandButton>("comOpenCOM", Index).Caption() != closed_caption) return;
    const int old_port = MSComm1.CommPort();
    if (MSComm1.PortOpen()) MSComm1.set_PortOpen(false);
    if (auto e = MSComm1.set_CommPort(com_Debug_COM.ListIndex() + 1)) {
        port_refused(e->text);
        MSComm1.set_CommPort(old_port);
        return;
    }
    std::string settings =
        shell::vb_trim(com_Debug_Baud.Text()) + "," + com_Debug_ParityCheck.Text().substr(0, 1) + "," +
        shell::vb_trim(com_Debug_DataBits.Text()) + "," + shell::vb_trim(com_Debug_StopBits.Text());
    // A refused settings text leaves the port closed: it is never open while shown closed.
    Port_Result e = MSComm1.set_Settings(settings);
    if (!e) {
        MSComm1.set_InputLen(0);
        MSComm1.set_RThreshold(1);
        e = MSComm1.set_PortOpen(true);
    }
    if (e) {
        if (MSComm1.PortOpen()) MSComm1.set_PortOpen(false);
        port_refused(e->text);
        return;
    }
    for (int i = 0; i <= 2; ++i) {
        form_.get<Control>("imgOpen", i).ZOrder(0);
        form_.get<CommandButton>("comOpenCOM", i).set_Caption(open_caption);
    }
    if (com_Debug_COM.Text() == combCommPort.Text()) form_.get<Control>("imgOpen_sys").ZOrder(0);
    set_debug_receive_mode();
}

void Debug_Terminal::imgOpen_Click(int) {
    MSComm1.set_PortOpen(false);
    for (int i = 0; i <= 2; ++i) {
        form_.get<Control>("imgNotOpen", i).ZOrder(0);
        form_.get<CommandButton>("comOpenCOM", i).set_Caption(closed_caption);
    }
    if (com_Debug_COM.Text() == combCommPort.Text()) form_.get<Control>("imgNotOpen_sys").ZOrder(0);
    clear_debug_receive_mode();
    // No re-send request may follow once the port serves another use, and a frame begun on the
    // terminal's line does not continue on the next one.
    TimerDebug.set_Timer_Enabled(false);
    debug_retry_count = 3;
    receiver.reset_frame();
}

void Debug_Terminal::comOpenCOM_Click(int Index) {
    if (form_.get<CommandButton>("comOpenCOM", Index).Caption() == closed_caption) {
        imgNotOpen_Click(0);
        return;
    }
    if (comSpreadAutoSend.Caption() == cycle_running) comSpreadAutoSend_Click();
    if (comAutoSend.Caption() == auto_running) comAutoSend_Click();
    imgOpen_Click(0);
}

void Debug_Terminal::set_debug_receive_mode() {
    link_.debug_receive_mode = true;
    link_.DEMO_receive_mode = false;
}

void Debug_Terminal::clear_debug_receive_mode() {
    link_.debug_receive_mode = false;
    link_.DEMO_receive_mode = false;
}

void Debug_Terminal::com_Debug_Baud_Click() {
    shell_.trigger_save_settings();
    com_Debug_Baud_Change();
}

void Debug_Terminal::com_Debug_Baud_Change() {
    if (form_.get<CommandButton>("comOpenCOM", 0).Caption() == closed_caption) return;
    imgOpen_Click(0);
    imgNotOpen_Click(0);
}

void Debug_Terminal::load_Debug_COM_settings() {
    // A stored index that names no item of the list (-1, out of range, no number) counts as a
    // missing key: an empty combo would make every open fail and be saved again as -1.
    for (const auto& k : port_keys) {
        auto& combo = form_.get<ComboBox>(k.control);
        auto v = shell::vb_cint(shell_.get_setting(k.key, std::to_string(k.first_start)));
        combo.set_ListIndex(v && *v >= 0 && *v < combo.ListCount() ? *v : k.first_start);
    }
    texSendCycle.set_Text(shell_.get_setting("texSendCycle", "1000"));
    texSend.set_Text(shell_.get_setting("texSendText", sample_send_text));
    texSpreadSendCycle.set_Text(shell_.get_setting("texSpreadSendCycle", "1000"));
    for (int i = 0; i <= 24; ++i) {
        std::string n = std::to_string(i);
        if (auto v = shell::vb_cint(shell_.get_setting("cheSpreadHex_" + n, "0")))
            form_.get<CheckBox>("cheSpreadHex", i).set_Value(*v);
        form_.get<TextBox>("texSpreadSend", i).set_Text(shell_.get_setting("texSpreadSend_" + n, ""));
    }
}

void Debug_Terminal::save_Debug_COM_settings() {
    for (const auto& k : port_keys)
        shell_.save_setting(k.key, std::to_string(form_.get<ComboBox>(k.control).ListIndex()));
    shell_.save_setting("DebugAutoOpenPort", std::to_string(form_.get<CheckBox>("che_AutoOpenPort").Value()));
    for (int i = 0; i < 2; ++i)
        shell_.save_setting("optHexSend_" + std::to_string(i),
                            form_.get<OptionButton>("optHexSend", i).Value() ? "True" : "False");
    shell_.save_setting("texSendCycle", texSendCycle.Text());
    shell_.save_setting("texSendText", texSend.Text());
    shell_.save_setting("texSpreadSendCycle", texSpreadSendCycle.Text());
    for (int i = 0; i <= 24; ++i)
        shell_.save_setting("cheSpreadHex_" + std::to_string(i),
                            std::to_string(form_.get<CheckBox>("cheSpreadHex", i).Value()));
    for (int i = 0; i <= 24; ++i)
        shell_.save_setting("texSpreadSend_" + std::to_string(i),
                            form_.get<TextBox>("texSpreadSend", i).Text());
}

// ---- sending

void Debug_Terminal::show_send_count() {
    labSendCount.set_Caption("发送计数:" + std::to_string(debug_send_total));
}

void Debug_Terminal::send_debug_string(const std::string& text, bool hex) {
    if (another_operation_holds_port()) return;
    imgNotOpen_Click(0);
    // A send whose port could not be opened goes nowhere and counts nothing.
    if (!holds_port()) return;
    if (!hex) {
        MSComm1.Output(std::string_view(text));
        debug_send_total += static_cast<std::int64_t>(text_length(text));
        show_send_count();
        return;
    }
    std::string trimmed = trim_blanks(text);
    if (trimmed.empty()) return;
    Message_Box box;
    box.title = hex_box_title;
    if (auto fault = check_hex_text(trimmed)) {
        box.text = hex_fault_prompt(*fault);
        sys_.dialogs.message_box(box);
        stop_automatic_sends();
        return;
    }
    std::vector<std::uint8_t> bytes = hex_tokens(trimmed);
    if (bytes.size() > hex_send_max) {
        box.text =
            "Too many hex bytes: at most 4097 in one send.\r\n十六进制数据太多: 每次最多发送 4097 个字节。";
        sys_.dialogs.message_box(box);
        stop_automatic_sends();
        return;
    }
    debug_send_total += static_cast<std::int64_t>(bytes.size());
    show_send_count();
    MSComm1.Output(bytes);
}

void Debug_Terminal::comDebugSend_Click() {
    send_debug_string(texSend.Text(), form_.get<OptionButton>("optHexSend", 1).Value());
}

namespace {
void start_or_stop(CommandButton& button, Timer_Control& timer, TextBox& period, const char* stopped,
                   const char* running, const char* too_small, Dialogs& dialogs) {
    if (button.Caption() != stopped) {
        button.set_Caption(stopped);
        timer.set_Timer_Enabled(false);
        return;
    }
    if (leading_number(period.Text()) < 1) {
        timer.set_Timer_Enabled(false);
        Message_Box m;
        m.text = too_small;
        m.title = shell::app_title;
        dialogs.message_box(m);
        return;
    }
    timer.set_Interval(period_interval(period.Text()));
    timer.set_Timer_Enabled(true);
    button.set_Caption(running);
}
}  // namespace

void Debug_Terminal::comAutoSend_Click() {
    start_or_stop(comAutoSend, TimerDebugAutoSend, texSendCycle, auto_stopped, auto_running,
                  "自动发送周期太小", sys_.dialogs);
}

void Debug_Terminal::comSpreadAutoSend_Click() {
    start_or_stop(comSpreadAutoSend, TimerSpreadAutoSend, texSpreadSendCycle, cycle_stopped, cycle_running,
                  "间隔时间太短", sys_.dialogs);
}

void Debug_Terminal::TimerDebugAutoSend_Timer() {
    if (another_operation_holds_port()) return;
    comDebugSend_Click();
}

void Debug_Terminal::comSpreadSendCom_Click(int Index) {
    if (Index < 0 || Index > 24) return;
    send_debug_string(form_.get<TextBox>("texSpreadSend", Index).Text(),
                      form_.get<CheckBox>("cheSpreadHex", Index).Value() == 1);
    multi_send_index = Index + 1;
    if (multi_send_index >= 25) multi_send_index = 0;
}

void Debug_Terminal::TimerSpreadAutoSend_Timer() {
    if (another_operation_holds_port()) return;
    if (multi_send_index < 0 || multi_send_index > 24) multi_send_index = 0;
    const int start = multi_send_index;
    auto has_text = [&](int i) {
        return !trim_blanks(form_.get<TextBox>("texSpreadSend", i).Text()).empty();
    };
    for (int i = start; i <= 24; ++i) {
        if (has_text(i)) {
            comSpreadSendCom_Click(i);
            return;
        }
        if (++multi_send_index >= 25) {
            multi_send_index = 0;
            break;
        }
    }
    for (int i = 0; i < start; ++i) {
        if (has_text(i)) {
            comSpreadSendCom_Click(i);
            return;
        }
    }
    comSpreadAutoSend.set_Caption(cycle_stopped);
    TimerSpreadAutoSend.set_Timer_Enabled(false);
}

void Debug_Terminal::texSendCycle_Change() {
    TimerDebugAutoSend.set_Interval(period_interval(texSendCycle.Text()));
    shell_.trigger_save_settings();
}

void Debug_Terminal::texSpreadSendCycle_Change() {
    TimerSpreadAutoSend.set_Interval(period_interval(texSpreadSendCycle.Text()));
    shell_.trigger_save_settings();
}

void Debug_Terminal::texReceive_KeyPress(int& KeyAscii) {
    if (form_.get<CommandButton>("comOpenCOM", 0).Caption() == closed_caption) return;
    if (KeyAscii <= 0) return;
    if (KeyAscii < 0x80) {
        std::uint8_t b = static_cast<std::uint8_t>(KeyAscii);
        MSComm1.Output(std::span<const std::uint8_t>(&b, 1));
    } else {
        char32_t c = static_cast<char32_t>(KeyAscii);
        std::string utf8;
        if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
        MSComm1.Output(std::string_view(utf8));
    }
    ++debug_send_total;
    show_send_count();
}

// ---- the receive display

void Debug_Terminal::append_received(const std::string& text) {
    if (text.empty()) return;
    texReceive.append_Text(text);
    texReceive.set_SelStart(texReceive.length());
}

void Debug_Terminal::TimerDebugDisplay_Timer() {
    display_receive_data();
}

void Debug_Terminal::display_receive_data() {
    // Never re-entered: a run yields between its steps, and a receive event may arm the timer then.
    if (display_running_) return;
    display_running_ = true;
    TimerDebugDisplay.set_Timer_Enabled(false);
    std::string text = texReceive.Text();
    if (text_length(text) > display_cut_above) texReceive.set_Text(cut_receive_text(std::move(text)));
    const bool hex = form_.get<OptionButton>("optReceiveHex", 1).Value();
    // Only what is pending now; bytes that come during the yields wait for the next run.
    int todo = receiver.pending();
    if (!hex && todo == 0) {
        display_running_ = false;
        return;
    }
    if (hex) reset_decoder();
    while (todo > 0) {
        std::vector<std::uint8_t> chunk = receiver.take(std::min(todo, display_chunk));
        if (chunk.empty()) break;
        todo -= static_cast<int>(chunk.size());
        append_received(hex ? hex_display(chunk) : decoder_->decode(chunk));
        if (todo > 0) yield_once(sys_.loop);
    }
    labReceiveCount.set_Caption("接收计数:" + std::to_string(receiver.debug_receive_total));
    display_running_ = false;
    if (!receiver.ring_empty()) TimerDebugDisplay.set_Timer_Enabled(true);
}

void Debug_Terminal::comClearCount_Click() {
    receiver.debug_receive_total = 0;
    debug_send_total = 0;
    labSendCount.set_Caption("发送计数: 0");
    labReceiveCount.set_Caption("接收计数:0");
}

void Debug_Terminal::comClearSend_Click() {
    texSend.set_Text("");
}

void Debug_Terminal::comDebugClear_Click(int Index) {
    if (Index == 0) {
        texReceive.set_Text("");
        reset_decoder();
        return;
    }
    init_lst_debug1_SFR();
    init_lst_debug2();
    init_lst_debug3();
    std::int32_t start = 0;
    init_lst_debug4(start);
}

void Debug_Terminal::comDebugHelp_Click(int Index) {
    if (Index == 0) {
        std::string text;
        for (const auto& line : help_lines()) text += line + "\r\n";
        texReceive.set_Text(text);
        return;
    }
    Message_Box m;
    m.text = "请点击串口调试助手，再点击串口调试助手中的“使用说明”按钮。";
    m.title = shell::app_title;
    sys_.dialogs.message_box(m);
}

// ---- debug frames

void Debug_Terminal::debug_receive(std::span<const std::uint8_t> chunk) {
    MSComm1.set_InputLen(0);
    TimerDebug.set_Timer_Enabled(false);
    debug_retry_count = 3;
    bool timer_on = false;
    std::vector<std::uint8_t> more;
    for (;;) {
        auto r = receiver.feed(chunk);
        timer_on = timer_on || r.sync_seen;
        if (r.outcome == Debug_Receiver::Outcome::accepted) {
            timer_on = false;
            switch (receiver.frame()[3]) {
                case 0:
                    show_debug_SFR();
                    break;
                case 1:
                    show_debug_data();
                    break;
                case 2:
                    show_debug_xdata();
                    break;
                case 3:
                    show_debug_EEPROM();
                    break;
                default:
                    break;
            }
            if (che_disable_Debug_SFR_232.Value() != 1) send_debug_command('P');
            break;
        }
        if (r.outcome == Debug_Receiver::Outcome::rejected) {
            debug_retry_count = 3;
            break;
        }
        if (r.outcome == Debug_Receiver::Outcome::dropped) break;
        if (MSComm1.InBufferCount() <= 0) break;
        more = MSComm1.Input();
        chunk = more;
    }
    TimerDebug.set_Timer_Enabled(timer_on);
    TimerDebugDisplay.set_Timer_Enabled(true);
}

void Debug_Terminal::send_debug_command(std::uint8_t command) {
    if (command != 'P' && command != 'R' && command != 'T') return;
    if (!holds_port()) return;
    MSComm1.Output(debug_command_frame(command));
}

void Debug_Terminal::TimerDebug_Timer() {
    if (debug_retry_count > 3) debug_retry_count = 3;
    TimerDebug.set_Timer_Enabled(false);
    // The receiver and the line are the terminal's only while it holds the port.
    if (!holds_port()) return;
    if (debug_retry_count > 0) {
        TimerDebug.set_Timer_Enabled(true);
        receiver.reset_frame();
        if (che_disable_Debug_SFR_232.Value() != 1) send_debug_command('R');
        --debug_retry_count;
    }
}

void Debug_Terminal::comDebugContinue_Click(int) {
    imgNotOpen_Click(0);
    if (!holds_port()) return;
    send_debug_command('T');
    debug_send_total += 3;
    show_send_count();
}

// ---- debug views

void Debug_Terminal::init_lst_debug1_SFR() {
    auto rows = SFR_rows(catalogue_.selected_MCU.family);
    if (rows.empty()) return;
    lst_debug1.Clear();
    for (const auto& r : rows) lst_debug1.AddItem(r);
}

void Debug_Terminal::init_lst_debug2() {
    lst_debug2.Clear();
    for (const auto& r : RAM_rows()) lst_debug2.AddItem(r);
}

void Debug_Terminal::init_lst_debug3() {
    lst_debug3.Clear();
    for (const auto& r : XRAM_rows()) lst_debug3.AddItem(r);
}

void Debug_Terminal::init_lst_debug4(std::int32_t& start) {
    lst_debug4.Clear();
    for (const auto& r : EEPROM_rows(start)) lst_debug4.AddItem(r);
}

void Debug_Terminal::show_view(ListBox& list, void (*view)(View_Rows&, std::span<const std::uint8_t>),
                               bool with_selection) {
    View_Rows rows;
    for (int i = 0; i < list.ListCount(); ++i) {
        rows.rows.push_back(list.List(i));
        rows.selected.push_back(list.Selected(i));
    }
    const View_Rows before = rows;
    view(rows, receiver.frame());
    const int top = list.TopIndex();
    list.set_Visible(false);
    if (rows.rows.size() != before.rows.size()) {
        list.Clear();
        for (const auto& r : rows.rows) list.AddItem(r);
    } else {
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
            if (rows.rows[i] != before.rows[i]) list.set_List(static_cast<int>(i), rows.rows[i]);
    }
    if (with_selection)
        for (std::size_t i = 0; i < rows.selected.size(); ++i)
            if (rows.selected[i] != before.selected[i])
                list.set_Selected(static_cast<int>(i), rows.selected[i]);
    list.set_TopIndex(top);
    list.set_Visible(true);
}

void Debug_Terminal::show_debug_SFR() {
    show_view(lst_debug1, &show_SFR, true);
}
void Debug_Terminal::show_debug_data() {
    show_view(lst_debug2, &show_RAM, false);
}
void Debug_Terminal::show_debug_xdata() {
    show_view(lst_debug3, &show_XRAM, false);
}
void Debug_Terminal::show_debug_EEPROM() {
    show_view(lst_debug4, &show_EEPROM, false);
}

// ---- user-interface state

void Debug_Terminal::UI_state_changed(int state) {
    const bool busy = state == 1 || state == 3;
    comSpreadAutoSend.set_Enabled(!busy);
    for (int i = 0; i <= 24; ++i) form_.get<Control>("comSpreadSendCom", i).set_Enabled(!busy);
    // A click on an indicator would take the port from the running operation.
    for (int i = 0; i <= 2; ++i) {
        form_.get<Control>("imgNotOpen", i).set_Enabled(!busy);
        form_.get<Control>("imgOpen", i).set_Enabled(!busy);
    }
    form_.get<Control>("comDownSoft_ICE").set_Enabled(state == 0 && catalogue_.has_ROM_file);
}

// ---- wiring

void Debug_Terminal::wire_events() {
    auto on = [&](const char* name, int index, std::function<void()> fn) {
        chain(form_.get<Control>(name, index).Click, std::move(fn));
    };
    for (int i = 0; i <= 2; ++i) {
        on("comOpenCOM", i, [this, i] { comOpenCOM_Click(i); });
        // The operations call the two directly; only a click while another one holds the port is ignored.
        on("imgNotOpen", i, [this, i] {
            if (!another_operation_holds_port()) imgNotOpen_Click(i);
        });
        on("imgOpen", i, [this, i] {
            if (!another_operation_holds_port()) imgOpen_Click(i);
        });
        on("comDebugClear", i, [this, i] { comDebugClear_Click(i); });
        on("comDebugHelp", i, [this, i] { comDebugHelp_Click(i); });
    }
    for (int i = 1; i <= 2; ++i) on("comDebugContinue", i, [this, i] { comDebugContinue_Click(i); });
    chain(com_Debug_Baud.Click, [this] { com_Debug_Baud_Click(); });
    chain(com_Debug_Baud.Change, [this] { com_Debug_Baud_Change(); });
    auto save = [this] { shell_.trigger_save_settings(); };
    for (const char* name : {"com_Debug_COM", "com_Debug_DataBits", "com_Debug_ParityCheck",
                             "com_Debug_StopBits", "che_AutoOpenPort"})
        on(name, -1, save);
    chain(texSend.Change, save);
    for (int i = 0; i <= 24; ++i) {
        on("cheSpreadHex", i, save);
        chain(form_.get<Control>("texSpreadSend", i).Change, save);
        on("comSpreadSendCom", i, [this, i] { comSpreadSendCom_Click(i); });
    }
    on("comDebugSend", -1, [this] { comDebugSend_Click(); });
    on("comAutoSend", -1, [this] { comAutoSend_Click(); });
    on("comSpreadAutoSend", -1, [this] { comSpreadAutoSend_Click(); });
    on("comClearCount", -1, [this] { comClearCount_Click(); });
    on("comClearSend", -1, [this] { comClearSend_Click(); });
    on("comDownSoft_ICE", -1, [this] { comDownSoft_ICE_Click(); });
    chain(texSendCycle.Change, [this] { texSendCycle_Change(); });
    chain(texSpreadSendCycle.Change, [this] { texSpreadSendCycle_Change(); });
    chain(texReceive.KeyPress, [this](int& k) { texReceive_KeyPress(k); });
    TimerDebug.Timer = [this] { TimerDebug_Timer(); };
    TimerDebugDisplay.Timer = [this] { TimerDebugDisplay_Timer(); };
    TimerDebugAutoSend.Timer = [this] { TimerDebugAutoSend_Timer(); };
    TimerSpreadAutoSend.Timer = [this] { TimerSpreadAutoSend_Timer(); };
}

}  // namespace terminal
