#include "link/serial_link.h"

#include <algorithm>
#include <cmath>

namespace serial {

using namespace platform;

namespace {
Timer_Control& timer_of(Form& f, const char* name) {
    return f.get<Timer_Control>(name);
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

const char* const hints_E[] = {
    "Connection is failure. You can try:",
    " 1.Give your MCU Power On Reset.",
    " 2.Stop operation, then re-select COM Port.",
    " 3.Because PLCC-DIP/PQFP-DIP Socket trace too long.",
    " 4.Update the VRK ISP.exe version.",
    " 5.If still error, your MCU Firmware is error",
    "   or null.",
};
const char* const hints_C[] = {
    "Chinese:连接失败，请尝试以下操作：",
    " 1.给 MCU/单片机上电复位(冷启动，先没有电，再上电)。",
    " 2.停止下载，重新选择 RS-232 串口, 接好电缆。",
    " 3.因 PLCC、PQFP 转换座引线过长而引起时钟振荡不对，请",
    "   调整参数。",
    " 4.可能要升级电脑端的 VRK ISP.exe 软件。",
    " 5.若仍然不成功，可能 MCU/单片机内无 ISP 系统引导码，",
    "   或需退回升级，或 MCU 已损坏。",
    " 6.若使用 USB 转 RS-232 串口下载，有时会下载困难。可以",
    "   尝试提高最低波特率，或使最高波特率与最低波特率相等",
    "   (其他情况下不用这样操作)。",
    " 仍在连接中, 请给 MCU 上电...",
};
const char* const hints_D[] = {
    "连接失败，请尝试以下操作：",
    " 1.重新选择 RS-232 串口, 接好电缆，打开电源。",
    " 2.检查波特率、奇偶位、数据位、停止位是否正确。",
    " 3.因 PLCC、PQFP 转换座引线过长而引起时钟振荡不对，请调整参数。",
    " 4.可能要升级电脑端的 VRK ISP.exe 软件。",
    " 5.若仍然不成功，可能 MCU/单片机内无 ISP 系统引导码，",
    "   或需退回升级，或 MCU 已损坏。",
    " 6.若使用 USB 转 RS-232 串口下载，有时会下载困难。此时可以请尝试",
    "   提高最低波特率，设置最高波特率与最低波特率相等。",
    " 仍在连接中, 请给 MCU 上电...",
};
}  // namespace

std::string port_failure_line(const Serial_Port& port, const Port_Result& refusal) {
    const std::string com = "COM" + std::to_string(port.CommPort());
    const Port_Result& r = refusal ? refusal : port.last_open_refusal();
    if (!r) return com + ": the port closed by itself (the device may have been unplugged)";
    // The serial layer's text is its error's name, then the device and the system's reason.
    std::string detail = r->text;
    if (auto colon = detail.find(": "); colon != std::string::npos) detail.erase(0, colon + 2);
    if (detail.rfind(com + " ", 0) != 0 && detail.rfind(com + ":", 0) != 0) detail = com + ": " + detail;
    return detail;
}

Serial_Link::Serial_Link(Form& form, System& sys, shell::Shell_Services& shell,
                         catalogue::Device_Catalogue& catalogue, options::Option_Config& options,
                         Serial_Port& port)
    : MSComm1(port),
      Timer1(timer_of(form, "Timer1")),
      Timer2(timer_of(form, "Timer2")),
      Timer4(timer_of(form, "Timer4")),
      Timer6(timer_of(form, "Timer6")),
      Timer7(timer_of(form, "Timer7")),
      Timer8(timer_of(form, "Timer8")),
      Timer9(timer_of(form, "Timer9")),
      Timer10(timer_of(form, "Timer10")),
      form_(form),
      sys_(sys),
      shell_(shell),
      catalogue_(catalogue),
      options_(options) {
    port_is_open = [this] { return MSComm1.PortOpen(); };
    close_port = [this] { MSComm1.set_PortOpen(false); };
    empty_buffers = [this] {
        MSComm1.set_InBufferCount(0);
        MSComm1.set_OutBufferCount(0);
    };
}

void Serial_Link::wire_events() {
    Timer1.Timer = [this] { Timer1_Timer(); };
    Timer2.Timer = [this] { Timer2_Timer(); };
    Timer4.Timer = [this] { Timer4_Timer(); };
    Timer6.Timer = [this] { Timer6_Timer(); };
    Timer7.Timer = [this] { Timer7_Timer(); };
    Timer8.Timer = [this] { Timer8_Timer(); };
    Timer9.Timer = [this] { Timer9_Timer(); };
    Timer10.Timer = [this] { Timer10_Timer(); };
    MSComm1.OnComm = [this] { MSComm1_OnComm(); };
}

// ---- the port

std::string Serial_Link::text_of(const char* name) const {
    if (auto* c = form_.find(name)) return c->Caption();
    return "";
}

bool Serial_Link::rate_switching() const {
    return text_of("cobBaudMax").substr(0, 4) != min_baud;
}

Port_Result Serial_Link::open_COM_port() {
    bool still_open = false;
    close_COM_port_retry(still_open);
    if (is_open()) MSComm1.set_PortOpen(false);
    auto* combo = dynamic_cast<ComboBox*>(form_.find("combCommPort"));
    if (auto e = MSComm1.set_CommPort((combo ? combo->ListIndex() : 0) + 1)) return e;
    if (auto e = MSComm1.set_PortOpen(true)) return e;
    for (int i = 0; i < 2 && !is_open(); ++i)
        if (auto e = MSComm1.set_PortOpen(true)) return e;
    if (auto* img = form_.find("imgOpen_sys")) img->ZOrder(0);
    return std::nullopt;
}

void Serial_Link::try_open_COM_port(int& result) {
    if (is_open()) MSComm1.set_PortOpen(false);
    auto* combo = dynamic_cast<ComboBox*>(form_.find("combCommPort"));
    MSComm1.set_CommPort((combo ? combo->ListIndex() : 0) + 1);
    if (auto e = MSComm1.set_PortOpen(true)) {
        result = e->number;
        return;
    }
    result = is_open() ? 0 : -1;
}

void Serial_Link::close_COM_port_retry(bool& still_open) {
    for (int i = 0; i < 3 && is_open(); ++i)
        if (close_port) close_port();
    if (auto* img = form_.find("imgNotOpen_sys")) img->ZOrder(0);
    still_open = is_open();
}

void Serial_Link::close_COM_port() {
    for (int i = 0; i < 2 && is_open(); ++i)
        if (close_port) close_port();
}

void Serial_Link::reset_MSComm_binary() {
    MSComm1.set_InBufferCount(0);
    MSComm1.set_InputLen(0);
    MSComm1.set_NullDiscard(false);
    MSComm1.set_OutBufferCount(0);
    MSComm1.set_RThreshold(1);
    MSComm1.set_SThreshold(0);
    MSComm1.set_EOFEnable(false);
    MSComm1.set_InputMode(Input_Mode::binary);
}

void Serial_Link::clear_receive() {
    MSComm1.set_InputLen(0);
    MSComm1.set_InBufferCount(0);
    MSComm1.set_OutBufferCount(0);
    if (is_open()) {
        MSComm1.Input();
    } else if (!stop_flag) {
        // After a stop nothing opens the port again.
        MSComm1.set_PortOpen(true);
        MSComm1.Input();
        if (rate_switching()) MSComm1.set_PortOpen(false);
    }
    receive_count = 0;
    frame_length = 0;
    reply_ok = false;
    header_46_seen = false;
}

void Serial_Link::output(std::span<const std::uint8_t> bytes) {
    if (is_open()) MSComm1.Output(bytes);
}

// ---- timers and waits

void Serial_Link::Timer1_Timer() {
    Timer1.set_Timer_Enabled(false);
    reply_timeout_1 = true;
}
void Serial_Link::Timer2_Timer() {
    Timer2.set_Timer_Enabled(false);
    reply_timeout_2 = true;
}
void Serial_Link::Timer4_Timer() {
    Timer4.set_Timer_Enabled(false);
    form_.unload();
}
void Serial_Link::Timer6_Timer() {
    Timer6.set_Timer_Enabled(false);
}
void Serial_Link::Timer7_Timer() {
    Timer7.set_Timer_Enabled(false);
}
void Serial_Link::Timer8_Timer() {
    Timer8.set_Timer_Enabled(false);
}
void Serial_Link::Timer10_Timer() {
    Timer10.set_Timer_Enabled(false);
}

void Serial_Link::Timer9_Timer() {
    Timer9.set_Timer_Enabled(false);
    shell_.beep_times(2);
    if (DEMO_receive_mode) {
        for (const char* l : hints_D) append(l);
    } else {
        for (const char* l : hints_E) append(l);
        for (const char* l : hints_C) append(l);
    }
    shell_.scroll_messages_to_end();
}

void Serial_Link::arm(Timer_Control& timer, int ms) {
    timer.set_Timer_Enabled(false);
    timer.set_Interval(ms);
    timer.set_Timer_Enabled(true);
}

void Serial_Link::delay_ms(int ms) {
    if (ms == 0) return;
    arm(Timer6, ms);
    sys_.loop.wait_until([this] { return !Timer6.Timer_Enabled(); });
}

void Serial_Link::wait_on(Timer_Control& timer, int ms, const std::function<bool()>& done) {
    arm(timer, ms);
    sys_.loop.wait_until([&] { return !timer.Timer_Enabled() || done() || stop_flag; });
}

bool Serial_Link::wait_reply(Timer_Control& timer, int ms) {
    wait_on(timer, ms, [this] { return reply_ok; });
    return reply_ok;
}

// ---- senders

void Serial_Link::send_command_frame(int command, int timeout_ms, int parameter) {
    clear_receive();
    reply_timeout_1 = false;
    reply_timeout_2 = false;
    reply_ok = false;
    arm(Timer1, timeout_ms);
    Timer2.set_Interval(Timer2_interval);
    Timer2.set_Timer_Enabled(false);
    output(command_frame(static_cast<std::uint8_t>(command), family(), static_cast<std::uint8_t>(parameter),
                         CRC_mode));
}

void Serial_Link::send_prefixed_command(int command, int& result) {
    reset_MSComm_binary();
    if (!is_open()) {
        int r = 0;
        try_open_COM_port(r);
        if (r != 0) {
            result = -1;
            return;
        }
    }
    receive_count = 0;
    reply_ok = false;
    auto frame = prefixed_command_frame(command);
    if (!frame) {
        result = -1;
        return;
    }
    output(*frame);
    result = 0;
}

void Serial_Link::send_DEMO_command(int command) {
    const Bytes frame = DEMO_command_frame(static_cast<std::uint8_t>(command));
    // The drain wait is bounded by the wire time of what is pending and a margin, and ends on a stop.
    const std::size_t pending = static_cast<std::size_t>(std::max(0, MSComm1.OutBufferCount()));
    if (pending > 0) {
        Line_Settings ls;
        if (auto parsed = parse_line_settings(MSComm1.Settings())) ls = *parsed;
        const std::int64_t deadline = sys_.loop.now_ms() + wire_time_us(ls, pending) / 1000 + 100;
        bool expired = false;
        auto h = sys_.loop.schedule_at(deadline, [&expired] { expired = true; });
        sys_.loop.wait_until([&] { return MSComm1.OutBufferCount() < 1 || stop_flag || expired; });
        sys_.loop.cancel(h);
    }
    delay_ms(20);
    output(frame);
}

// ---- receiving

void Serial_Link::MSComm1_OnComm() {
    if (MSComm1.CommEvent() != Serial_Port::comEvReceive) return;
    MSComm1.set_InputLen(0);
    const std::vector<std::uint8_t> bytes = MSComm1.Input();
    if (bytes.empty()) return;
    if (DEMO_receive_mode)
        DEMO_bytes(bytes, [this] { clear_receive(); });
    else if (debug_receive_mode) {
        if (debug_receive) debug_receive(bytes);
    } else
        boot_loader_bytes(bytes);
}

void Serial_Link::get_receive_frame(int& count, std::vector<std::uint8_t>& frame) const {
    count = receive_count;
    frame.assign(receive_buffer.begin(), receive_buffer.end());
}

// ---- messages

void Serial_Link::stop_reaction() {
    sys_.beeper.beep();
    append("Operation is stop. / 操作被停止.");
}

void Serial_Link::timed_failure() {
    shell_.beep_times(3);
    append("Handshake is failed. / 握手失败" + shell_.end_time_suffix());
}

void Serial_Link::port_failure(const Port_Result& refusal) {
    shell_.beep_times(3);
    append("Open COM port failure! / 打开串口失败!");
    append("The COM port opened by another Program or no the COM port.");
    append("Chinese:串口已被其它程序打开或该串口不存在。");
    append(port_failure_line(MSComm1, refusal));
}

// ---- the session

void Serial_Link::connect_MCU(int mode) {
    MCU_info_ok = false;
    clear_option_labels();
    append("We are trying to connect to your MCU ... ");
    append("Chinese:正在尝试与 MCU/单片机 握手连接 ... ");
    long baud = 0;
    int err = 0;
    handshake(baud, mode, err);
    if (err != 0) {
        stop_operation();
        return;
    }
    for (int i = 0; i < 5 && !stop_flag && !port_gone(); ++i) send_command_80();
    if (mode != 0) {
        stop_operation();
        return;
    }
    auto stop_path = [this] {
        stop_reaction();
        stop_operation();
    };
    if (stop_flag) return stop_path();
    // An adapter unplugged during the burst: the chip is not connected, whatever the handshake said.
    if (port_gone()) {
        port_failure();
        stop_operation();
        return;
    }
    if (!info_in_handshake) {
        for (int i = 0; i < 4; ++i) {
            read_MCU_info();
            if (reply_ok) break;
            if (stop_flag) return stop_path();
        }
        if (stop_flag) return stop_path();
        if (!MCU_info_ok) {
            if (port_gone())
                port_failure();
            else
                timed_failure();
            stop_operation();
            return;
        }
    }
    show_MCU_clock();
    auto* tl = dynamic_cast<CheckBox*>(form_.find("cheTL"));
    if (tl && tl->Value() == 1)
        append("Now baud is: / 当前波特率为: 115200 bps.");
    else
        append("Now baud is: / 当前波特率为: " + std::to_string(baud) + " bps.");
    bool ok = false;
    check_MCU_type(ok);
    if (ok)
        MCU_connected = true;
    else
        stop_operation();
}

void Serial_Link::send_command_80() {
    if (stop_flag) return;
    clear_receive();
    DEMO_reply_ok = false;
    if (clear_DEMO_stop) clear_DEMO_stop();
    MSComm1.set_InBufferCount(0);
    MSComm1.set_OutBufferCount(0);
    send_command_frame(0x80, 200, 0);
    wait_reply(Timer7, 200);
}

void Serial_Link::handshake(long& baud, int mode, int& err) {
    err = -1;
    const bool read_mode = mode != 0;
    auto* tl_box = dynamic_cast<CheckBox*>(form_.find("cheTL"));
    const bool TL = tl_box && tl_box->Value() == 1;

    // 1. Port set-up.
    {
        const double v = leading_number(text_of("cobBaudMin"));
        min_baud = std::to_string(static_cast<long>(v));
    }
    MCU_connected = false;
    // What a short answer does not carry must not be the previous chip's.
    chip_info.firmware_version.clear();
    chip_info.chip_option_bytes = {};
    chip_info.firmware_letter.clear();
    chip_info.ID_byte_1.clear();
    chip_info.ID_byte_2.clear();
    chip_info.has_flags = false;
    chip_info.options_reported = false;
    clear_receive();
    bool still_open = false;
    close_COM_port_retry(still_open);
    if (is_open()) MSComm1.set_PortOpen(false);
    auto* combo = dynamic_cast<ComboBox*>(form_.find("combCommPort"));
    if (auto e = MSComm1.set_CommPort((combo ? combo->ListIndex() : 0) + 1)) return port_failure(e);
    reply_ok = false;
    if (auto e = MSComm1.set_Settings("1200,n,8,1")) return port_failure(e);
    if (auto e = MSComm1.set_Settings(min_baud + ",n,8,1")) return port_failure(e);

    // 2. Open.
    auto e_open = MSComm1.set_PortOpen(true);
    auto e_in = MSComm1.set_InBufferCount(0);
    auto e_out = MSComm1.set_OutBufferCount(0);
    if (e_open || e_in || e_out) return port_failure(e_open ? e_open : e_in ? e_in : e_out);

    // 3.
    if (auto* img = form_.find("imgOpen_sys")) img->ZOrder(0);
    wait_frame_header = false;
    Timer9.set_Timer_Enabled(true);
    if (!is_open()) MSComm1.set_PortOpen(true);
    if (!is_open()) MSComm1.set_PortOpen(true);

    // 4. Synchronise until an answer, a stop, or the port vanishing.
    auto vanished = [this] {
        Timer9.set_Timer_Enabled(false);
        port_failure();
    };
    if (!TL) {
        ISP_receive_mode = true;
        Timer7.set_Interval(10);
        static const std::uint8_t sync[] = {0x7F, 0x7F};
        while (!reply_ok && !stop_flag) {
            if (!is_open()) return vanished();
            output(sync);
            wait_reply(Timer7, 10);
        }
    } else {
        ISP_receive_mode = true;
        MSComm1.set_PortOpen(false);
        MSComm1.set_Settings("115200,n,8,1");
        MSComm1.set_PortOpen(true);
        MSComm1.set_InBufferCount(0);
        MSComm1.set_OutBufferCount(0);
        clear_receive();
        while (!reply_ok) {
            if (stop_flag) break;
            if (!is_open()) return vanished();
            int r = 0;
            send_prefixed_command(0x8A, r);
            wait_reply(Timer7, 100);
        }
    }

    // 5.
    if (stop_flag) return stop_reaction();

    // 6.
    MSComm1.set_InBufferCount(0);
    MSComm1.set_OutBufferCount(0);
    if (TL) {
        MSComm1.set_Settings("115200,n,8,1");
    } else {
        MSComm1.set_Settings("1200,n,8,1");
        MSComm1.set_Settings(min_baud + ",n,8,1");
    }
    Timer9.set_Timer_Enabled(false);
    TL_mode = false;

    // 7. Clock.
    const auto& buf = receive_buffer;
    long S = 0;
    for (int i = 0; i < 8; ++i) S += buf[4 + 2 * i] * 256L + buf[5 + 2 * i];
    if (!TL) {
        MCU_clock = measure_clock(S, min_baud);
    } else {
        MCU_clock = measure_clock_TL(S);
        TL_mode = true;
    }
    info_in_handshake = false;
    chip_info.double_speed = false;

    // 8. Decode by the low byte of L.
    const int Lb = buf[2];
    const int L = buf[1] * 256 + buf[2];
    chip_info.name.clear();
    if (Lb > 24) {
        chip_info.ID_byte_1 = hex2(buf[23]);
        info_in_handshake = true;
        if (Lb >= 26) {
            std::string id = chip_info.ID_byte_1;
            if (buf[23] >= 0xE0) {
                chip_info.ID_byte_2 = hex2(buf[24]);
                id += chip_info.ID_byte_2;
            }
            std::int16_t table = 0, row = 0;
            chip_info.name = catalogue_.find_MCU_name_by_ID(id, table, row);
        }
        if (!chip_info.name.empty() &&
            catalogue_.find_MCU_by_name(chip_info.name, chip_info.connected_MCU).empty())
            return;
        chip_info.firmware_letter = std::string(1, static_cast<char>(buf[21]));
        set_firmware_version(buf[20]);
        options_.build_option_bytes();
        if (store_handshake_option_bytes(chip_info, buf, L, static_cast<char>(buf[21]),
                                         options_.option_bytes[0][16]))
            chip_info.options_reported = true;
        options_.get_chip_option_states(chip_info.chip_option_bytes);
        show_MCU_info(buf[22]);
        show_option_labels(buf[22]);
        if (read_mode) {
            err = 0;
            MCU_info_ok = true;
            return;
        }
        if (Lb >= 26) {
            bool ok = false;
            check_MCU_type(ok);
            if (!ok) return;
        }
    }

    // 9. Flags.
    chip_info.has_flags = false;
    if (Lb >= 28 && buf[20] >= 0x26) {
        const int x = buf[25];
        chip_info.flags_bit7 = (x & 0x80) != 0;
        wait_frame_header = chip_info.flags_bit7;
        chip_info.reserved_size = reserved_size_of_code(x, catalogue_.selected_MCU.name);
        chip_info.has_flags = true;
    }

    // 10. Read mode with a short answer: the information read.
    if (read_mode) {
        MSComm1.set_InBufferCount(0);
        MSComm1.set_OutBufferCount(0);
        append("We are Reading Chip Lock./ 正在读加密位,双倍速,版本号");
        for (int i = 0; i < 4; ++i) {
            read_MCU_info();
            if (reply_ok || stop_flag) break;
        }
        if (stop_flag) return stop_reaction();
        if (!MCU_info_ok && port_gone()) return port_failure();
        if (MCU_info_ok) {
            err = 0;
            return;
        }
        return timed_failure();
    }

    // 11. Download mode.
    if (!TL_mode) {
        append("We are trying to program ...");
        append("Chinese:正在进入正式编程阶段 ...");
    }
    bool wdt_ok = false;
    send_extern_WDT_address(wdt_ok);
    if (!wdt_ok) {
        if (stop_flag) return stop_reaction();
        shell_.beep_times(3);
        append("Handshake is failed. / 握手失败");
        return;
    }
    if (TL) {
        clear_receive();
        bool ok = false;
        for (int i = 0; i < 3 && !ok; ++i) test_new_baud("0", 0, 0, ok);
        if (stop_flag) return stop_reaction();
        if (!ok) return timed_failure();
        baud = 0;
    } else {
        if (!negotiate_baud(baud)) return;
    }

    // 12.
    err = 0;
    calculate_other_speed_reload();
}

int Serial_Link::calculate_baud(long f, int& rate_index, long& rate, float& error, int& rate_mode) {
    return serial::calculate_baud(f, family(), text_of("cobBaudMax"), rate_index, rate, error, rate_mode);
}

bool Serial_Link::negotiate_baud(long& baud) {
    int rate_index = 100;
    int cycle_count = 0;
    bool found = false;
    long rate = 0;
    float error = 0;
    int rate_mode = 0;
    Reload_Bytes rb;
    while (!found && rate_index > 0 && cycle_count < 4) {
        const int reload_count =
            calculate_baud(round_half_even(MCU_clock), rate_index, rate, error, rate_mode);
        sys_.loop.do_events();
        ++cycle_count;
        if (!is_open() && !stop_flag) MSComm1.set_PortOpen(true);
        if (reload_count == -1) break;
        if (reload_count == 1) rate_index = 0;
        rb = reload_bytes(reload_count, family(), rate_mode);
        clear_receive();
        for (int t = 0; t < 3 && !found; ++t) {
            delay_ms(150);
            bool ok = false;
            test_new_baud(std::to_string(rate), rb.high, rb.low, ok);
            found = ok;
            if (port_gone()) {
                port_failure();
                return false;
            }
        }
        if (stop_flag) {
            stop_reaction();
            return false;
        }
        if (!found) rate_index = std::max(rate_index - 1, 0);
    }
    if (stop_flag) {
        stop_reaction();
        return false;
    }
    if (!found) {
        timed_failure();
        return false;
    }
    chip_info.reload_low = rb.low;
    chip_info.reload_high = rb.high;
    clear_receive();
    bool done = false;
    for (int a = 0; a < 3 && !done; ++a) {
        if (!rate_switching()) {
            done = true;
            break;
        }
        bool ok = false;
        set_new_baud(std::to_string(rate), rb.high, rb.low, ok);
        done = ok;
        if (port_gone()) {
            port_failure();
            return false;
        }
    }
    if (stop_flag) {
        stop_reaction();
        return false;
    }
    clear_receive();
    if (!done) {
        timed_failure();
        return false;
    }
    baud = rate;
    return true;
}

void Serial_Link::test_new_baud(const std::string& rate_text, int reload_high, int reload_low, bool& ok) {
    ok = false;
    if (stop_flag) return;
    const float effective_clock = chip_info.double_speed ? MCU_clock / 2 : MCU_clock;
    clear_receive();
    const std::uint8_t code = wait_code(effective_clock, family());
    auto* tl_box = dynamic_cast<CheckBox*>(form_.find("cheTL"));
    const bool TL = tl_box && tl_box->Value() == 1;
    const long tl_pace = TL ? TL_pace(effective_clock) : 0;
    if (!is_open()) MSComm1.set_PortOpen(true);
    receive_count = 0;
    reply_ok = false;
    delay_ms(5);
    ISP_receive_mode = true;
    reply_ok = false;
    long pace = pace_byte(min_baud, family(), false);
    if (effective_clock > 68'000'000.0f) pace *= 2;
    if (TL) pace = tl_pace;
    if (stop_flag) return;
    output(test_baud_frame(static_cast<std::uint8_t>(reload_high), static_cast<std::uint8_t>(reload_low),
                           static_cast<int>(std::min<long>(pace, 100000)), code));
    if (MSComm1.OutBufferCount() > 0) sys_.loop.do_events();
    delay_ms(pause_after_frame(min_baud, family(), false));
    const bool switching = rate_switching();
    const std::string saved = MSComm1.Settings();
    bool switched = true;
    if (switching && !TL) {
        MSComm1.set_PortOpen(false);
        if (MSComm1.set_Settings(trimmed(rate_text) + ",n,8,1") || stop_flag || MSComm1.set_PortOpen(true))
            switched = false;
    }
    if (switched) wait_reply(Timer7, 950);
    if (switching) {
        MSComm1.set_PortOpen(false);
        MSComm1.set_Settings(saved);
        if (!stop_flag) MSComm1.set_PortOpen(true);
    }
    ok = reply_ok;
}

void Serial_Link::set_new_baud(const std::string& rate_text, int reload_high, int reload_low, bool& ok) {
    ok = false;
    if (stop_flag) return;
    receive_count = 0;
    reply_ok = false;
    int pace = pace_byte(min_baud, family(), true);
    if (MCU_clock > 68'000'000.0f) pace *= 2;
    output(
        set_baud_frame(static_cast<std::uint8_t>(reload_high), static_cast<std::uint8_t>(reload_low), pace));
    if (MSComm1.OutBufferCount() > 0) sys_.loop.do_events();
    delay_ms(pause_after_frame(min_baud, family(), true));
    if (rate_switching()) {
        MSComm1.set_PortOpen(false);
        MSComm1.set_Settings(trimmed(rate_text) + ",n,8,1");
        if (!stop_flag) MSComm1.set_PortOpen(true);
    }
    wait_reply(Timer8, 800);
    ok = reply_ok;
}

void Serial_Link::send_extern_WDT_address(bool& ok) {
    ok = false;
    auto* on = dynamic_cast<OptionButton*>(form_.find("opt_ISP_DEMO_WDT", 1));
    if (!on || !on->Value()) {
        ok = true;
        return;
    }
    if (!is_open() && !stop_flag) MSComm1.set_PortOpen(true);
    for (int t = 0; t < 3; ++t) {
        if (stop_flag) break;
        receive_count = 0;
        reply_ok = false;
        delay_ms(5);
        const Bytes frame = WDT_pin_frame(WDT_pin_byte(text_of("comb_WDT")));
        if (stop_flag) break;
        output(frame);
        if (MSComm1.OutBufferCount() > 0) sys_.loop.do_events();
        delay_ms(3);
        if (wait_reply(Timer7, 500)) {
            ok = true;
            return;
        }
    }
    MSComm1.set_PortOpen(false);
}

void Serial_Link::read_MCU_info() {
    MCU_info_ok = false;
    if (stop_flag) return;
    // A refused open makes this read a failed one; the callers try again or report.
    if (open_COM_port()) return;
    clear_receive();
    for (int t = 0; t < 3; ++t) {
        if (stop_flag) break;
        // A partial reply of an earlier try must not spoil this one.
        reset_receiver();
        if (t > 0) {
            MSComm1.set_InBufferCount(0);
            MSComm1.set_OutBufferCount(0);
            delay_ms(50);
        }
        ISP_receive_mode = true;
        delay_ms(5);
        if (stop_flag) break;
        output(info_frame());
        if (MSComm1.OutBufferCount() > 0) sys_.loop.do_events();
        delay_ms(3);
        if (wait_reply(Timer7, 900)) break;
    }
    options_.build_option_bytes();
    chip_info.chip_option_bytes[16] = options_.option_bytes[0][16];
    if (!reply_ok) return;
    const auto& buf = receive_buffer;
    const int L = buf[1] * 256 + buf[2];
    // A reply too short for the version and the family's option bytes has not told us the chip.
    if (!info_reply_covers(L, family())) return;
    MCU_info_ok = true;
    if (store_info_option_bytes(chip_info, buf, L, family(), options_.option_bytes[0][16]))
        chip_info.options_reported = true;
    if (family() >= 2 && family() <= 6) options_.get_chip_option_states(chip_info.chip_option_bytes);
    options_.build_option_bytes();
    set_firmware_version(buf[11]);
    const int option_byte = 13 < L - 2 ? buf[13] : 0;
    show_MCU_info(option_byte);
    show_option_labels(option_byte);
}

void Serial_Link::check_MCU_type(bool& ok) {
    const int ps = packet_size ? packet_size() : 128;
    ok = MCU_type_fits(chip_info, catalogue_.selected_MCU, catalogue_.selected_MCU.name,
                       catalogue_.MCU_block_size, ps);
    if (ok) return;
    shell_.beep_times(3);
    append("MCU Type is wrong. / MCU 型号错, 请重选");
    if (clear_AP_file_loaded) clear_AP_file_loaded();
    Message_Box box;
    box.text =
        "MCU Type is wrong, please select another MCU and open the file again.\r\n         Chinese:MCU "
        "型号错。请重选 "
        "MCU、重新打开文件。";
    box.title = shell::app_title;
    box.buttons = Buttons::ok;
    sys_.dialogs.message_box(box);
}

// ---- the chip's information

void Serial_Link::get_reserved_size_by_version() {
    if (auto r = reserved_size_by_version(chip_info.firmware_version)) chip_info.reserved_size = *r;
}

void Serial_Link::get_version_param() {
    if (reserved_size_by_version(chip_info.firmware_version)) {
        chip_info.flags_bit7 = false;
        wait_frame_header = false;
    }
    header_46_seen = false;
    header_B9_seen = false;
}

Label* Serial_Link::lab_lock(int i) const {
    return dynamic_cast<Label*>(form_.find("LabLock", i));
}

void Serial_Link::show_MCU_info(int option_byte) {
    if (family() != 0 && !chip_info.has_flags) get_version_param();
    if (!chip_info.name.empty()) append("MCU Type is: " + chip_info.name);
    const std::string letter = shown_letter(chip_info.firmware_letter);
    append("MCU Firmware Version: " + chip_info.firmware_version + letter);
    append("Chinese:MCU 固件版本号: " + chip_info.firmware_version + letter);
    shell_.scroll_messages_to_end();
    const std::string& l = chip_info.firmware_letter;
    if (l == "A") {
        chip_info.double_speed = (option_byte & 8) != 0;
        append(chip_info.double_speed ? "Double speed: Yes" : "Double speed: No");
    } else if (l == "B") {
        append("Double speed: Unknown");
        chip_info.double_speed = false;
    } else if (l == "C") {
        options_.show_chip_options_xy2(chip_info.chip_option_bytes, chip_info.name,
                                       chip_info.firmware_version, letter);
    } else if (l == "D" || l == "E" || l == "F") {
        options_.show_chip_options_xy4(chip_info.chip_option_bytes, chip_info.name,
                                       chip_info.firmware_version, letter);
    }
    shell_.scroll_messages_to_end();
}

void Serial_Link::show_option_labels(int option_byte) {
    const std::string& l = chip_info.firmware_letter;
    if (l == "C" || l == "D" || l == "E" || l == "F") return;
    clear_option_labels();
    Label* l0 = lab_lock(0);
    if (l0) {
        l0->set_Enabled(true);
        l0->set_Visible(true);
        l0->set_Left(800);
    }
    if (Label* l15 = lab_lock(15)) l15->set_Visible(true);
    if (l != "A" && l != "B") return;
    const double left = l0 ? l0->Left() : 800;
    Label* l1 = lab_lock(1);
    if (!chip_info.name.empty() && l1) {
        l1->set_Top(800);
        l1->set_Left(left);
        l1->set_Width(5000);
        l1->set_Caption("MCU Type is:                      " + chip_info.name);
        l1->set_Enabled(true);
        l1->set_Visible(true);
    }
    if (!chip_info.firmware_version.empty()) {
        if (Label* l2 = lab_lock(2)) {
            l2->set_Top((l1 ? l1->Top() : 540) + 230);
            l2->set_Left(left);
            l2->set_Width(4000);
            l2->set_Caption("MCU Firmware Version / MCU 固件版本号: " + chip_info.firmware_version +
                            shown_letter(chip_info.firmware_letter));
            l2->set_Enabled(true);
            l2->set_Visible(true);
        }
    }
    if (Label* l3 = lab_lock(3)) {
        l3->set_Top(1500);
        if (l == "A")
            l3->set_Caption((option_byte & 8) ? "Double speed (6 clock) / 双倍速:       Yes"
                                              : "Double speed (6 clock) / 双倍速:       No");
        else
            l3->set_Caption("Double speed (6 clock) / 双倍速:     Unknown");
        l3->set_Left(left);
        l3->set_Width(5000);
        l3->set_Enabled(true);
        l3->set_Visible(true);
    }
}

void Serial_Link::clear_option_labels() {
    if (Label* l0 = lab_lock(0)) l0->set_Visible(true);
    if (Label* l15 = lab_lock(15)) l15->set_Visible(true);
    for (int i = 1; i <= 12; ++i)
        if (Label* l = lab_lock(i)) {
            l->set_Visible(false);
            l->set_Enabled(false);
        }
}

void Serial_Link::show_MCU_clock() {
    const double F = static_cast<double>(MCU_clock) / 1'000'000.0;
    const double H = static_cast<double>(MCU_clock) / 2'000'000.0;
    auto internal = [&](double x) {
        const std::string t = general_number(x);
        append("Internal clock:" + t + "MHz./内部时钟频率:" + t + "M.");
    };
    auto external = [&](double x) {
        const std::string t = general_number(x);
        append("External clock:" + t + "MHz./外部时钟频率:" + t + "M.");
    };
    const std::string& l = chip_info.firmware_letter;
    if (l == "B") {
        internal(F);
    } else if (l == "D" || l == "E") {
        const std::string t = general_number(F);
        append("Clock:" + t + "MHz./时钟频率:" + t + "M.");
    } else if (l == "C") {
        internal(F);
        external(leading_number(options_.chip_option_states[0]) > 0 ? H : F);
    } else {
        internal(F);
        external(chip_info.double_speed ? H : F);
    }
    shell_.scroll_messages_to_end();
}

void Serial_Link::reset_session_flags() {
    MCU_connected = false;
    wait_frame_header = false;
    chip_info.name.clear();
}

}  // namespace serial
