/*
 * Runs complete chip downloads over the serial link in two variants, the normal boot loader
 * session and the ISP DEMO session. A click passes the idle check in wire_events, then hold_port,
 * then a driver that connects, erases and programs, with the normal one also writing options. Both
 * drivers share program_MCU, which works out the range and sends it block by block through
 * program_range, program_blocks and send_program_block. Steps report through flags such as
 * link_.reply_ok, program_ok, link_.stop_flag and DEMO_stop, so a flag has to be cleared before
 * the step that sets it. The normal stop routine also serves as the common ending of a session,
 * after success as well as failure.
 */
#include "download/download_drivers.h"

#include <algorithm>
#include <filesystem>

#include "shell/c_numbers.h"
#include "shell/vb_text.h"

namespace download {

using namespace platform;

namespace {

const char* const crlf = "\r\n";

// Calls an optional hook, or gives the stated answer when the hook is empty. The call sites pick
// the answer that lets work go on: true for "prepared" and "advanced", false for "a project is in
// use".
template <class F, class... A>
auto call_or(const F& f, decltype(f(std::declval<A>()...)) otherwise, A... a) {
    // The type of the fallback comes from f's result, not from the argument, so the caller's
    // literal is converted to what the hook returns.
    return f ? f(a...) : otherwise;
}

// The success counter after one more chip. It is read as the Clear button reads it ("&H10" is 16);
// a count past the 64-bit range stays a large number instead of wrapping.
std::string OK_count_after(const std::string& text) {
    // Traced: "&H10" reads 16 and is stored as "17"; "2.7" is cut to 2 and becomes "3".
    const double v = shell::vb_val(text);
    constexpr double range = 9223372036854775808.0;  // 2^63
    // The test has to come before the cast, because converting a double outside the 64-bit range
    // is undefined. The largest double below 2^63 is 1024 less, so the + 1 in the other branch
    // cannot overflow.
    if (v >= range || v < -range) return shell::c_general(v + 1, 15, true);
    return std::to_string(static_cast<long long>(v) + 1);
}

}  // namespace

// The message box, progress bar and size label are looked up by name once, here, so the form must
// already hold them when this object is built.
Download_Drivers::Download_Drivers(Form& form, System& sys, shell::Shell_Services& shell,
                                   catalogue::Device_Catalogue& catalogue, image::Memory_Images& images,
                                   options::Option_Config& options, serial::Serial_Link& link)
    : form_(form),
      sys_(sys),
      shell_(shell),
      catalogue_(catalogue),
      images_(images),
      options_(options),
      link_(link),
      textMsg(form.get<TextBox>("textMsg")),
      ProgressBar1(form.get<ProgressBar>("ProgressBar1")),
      labKbyte(form.get<Label>("labKbyte")) {}

// ---------------------------------------------------------------- small helpers

void Download_Drivers::say(const std::string& line) {
    shell_.append_message(line);
    caret_to_end();
}

// States 1 and 3 are the busy partners of 0 and 2. port_depth_ counts as well, because a stop sets
// the UI state back to idle while the handler it interrupted may still be on its way out.
bool Download_Drivers::port_busy() const {
    const int s = shell_.UI_state();
    return s == 1 || s == 3 || port_depth_ > 0;
}

// Maps 0 to 1 and 2 to 3, which keeps the distinction between the two idle states for
// return_from_busy. A call while already busy changes nothing.
void Download_Drivers::enter_busy() {
    if (shell_.UI_state() == 0)
        shell_.set_UI_state(1);
    else if (shell_.UI_state() == 2)
        shell_.set_UI_state(3);
}

// The exact inverse of enter_busy. In an idle state it does nothing, so the stop routine can run
// twice in one session without disturbing the UI state.
void Download_Drivers::return_from_busy() {
    if (shell_.UI_state() == 1)
        shell_.set_UI_state(0);
    else if (shell_.UI_state() == 3)
        shell_.set_UI_state(2);
}

std::string Download_Drivers::device() const {
    // The applied model, not the box's text: only the tree and the project reader choose a model.
    return catalogue_.selected_MCU.name;
}

// A form without this option button reads as "not chosen": the cast of a null pointer gives null.
bool Download_Drivers::Option0_yes() const {
    auto* o = dynamic_cast<OptionButton*>(form_.find("Option0", 0));
    return o && o->Value();
}

// Time and size together identify one state of the file. Nothing is returned when either cannot be
// read.
std::optional<std::pair<std::int64_t, std::int64_t>> Download_Drivers::file_stamp(
    const std::string& path) const {
    auto t = files::last_modified(path);
    if (!t) return std::nullopt;
    std::error_code ec;
    // The error_code form reports a file that vanished since the time was read, where the other
    // form would throw.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return std::make_pair(*t, static_cast<std::int64_t>(size));
}

// Waits until the port has sent what it holds, for a limited time. It borrows Timer7, the same
// timer the reply waits use, so it must not be called while a reply is awaited.
void Download_Drivers::drain_output(const std::function<bool()>& stop) {
    auto& port = link_.MSComm1;
    if (!port.PortOpen() || port.OutBufferCount() == 0) return;
    const auto s = parse_line_settings(port.Settings()).value_or(Line_Settings{});
    // The time the bytes need on the wire, from microseconds to milliseconds, plus 100 ms of
    // margin: 1,000,000 us gives 1100 ms. Settings that cannot be parsed fall back to the default
    // line settings.
    const std::int64_t limit =
        sys_.loop.now_ms() + wire_time_us(s, static_cast<std::size_t>(port.OutBufferCount())) / 1000 + 100;
    Timer_Control& t = link_.Timer7;
    serial::Serial_Link::arm(t, static_cast<int>(limit - sys_.loop.now_ms()));
    // A disabled timer counts as time run out. The port is checked too, since a stop handled
    // during the wait can close it.
    sys_.loop.wait_until(
        [&] { return !t.Timer_Enabled() || !port.PortOpen() || port.OutBufferCount() == 0 || stop(); });
    // The wait may have ended early with the timer still running; it must not fire into the next
    // reply wait.
    t.set_Timer_Enabled(false);
}

// Passing through 0..1 keeps Min below Max at each step. Going from 200..300 straight to 10..50 by
// setting Max first would put Max at 50 under the old Min of 200. The scale is kept in progress_
// because program_range needs it to turn byte positions into bar values.
void Download_Drivers::set_progress(const Progress_Scale& s) {
    progress_ = s;
    ProgressBar1.set_Min(0);
    ProgressBar1.set_Max(1);
    ProgressBar1.set_Max(s.max);
    ProgressBar1.set_Min(s.min);
}

// ---------------------------------------------------------------- stop routines

void Download_Drivers::disable_download_buttons() {
    form_.get<Control>("comDownload", 0).set_Enabled(false);
    form_.get<Control>("comSendUserCode").set_Enabled(false);
    form_.get<Control>("comStop_Download").set_Enabled(false);
}

// Ends a session whoever asks: the Stop button, a failed step or a finished single download. It
// therefore leaves stop_flag true even after success, and each command has to clear the flag
// before it talks to a chip.
void Download_Drivers::comStop_Download_Click() {
    // Counted so that read_options_command can tell the one stop that belongs to its connect from
    // an additional one by the user.
    ++stop_count_;
    link_.Timer9.set_Timer_Enabled(false);
    link_.stop_flag = true;
    link_.MCU_connected = false;
    // Both buffers are emptied before the close, so neither unsent frames nor late answers are
    // left in them.
    link_.MSComm1.set_InBufferCount(0);
    link_.MSComm1.set_OutBufferCount(0);
    bool still_open = false;
    link_.close_COM_port_retry(still_open);
    if (call_or(project_file_opened, false) && comLockOptions_Click) comLockOptions_Click();
    return_from_busy();
}

void Download_Drivers::imgOpen_sys_Click() {
    comStop_Download_Click();
}

// Raises the flags and leaves the port alone: DEMO_driver sees them, leaves its loop and does the
// closing itself. stop_flag is needed beside DEMO_stop because program_range heeds DEMO_stop only
// in DEMO receive mode, which is switched off here.
void Download_Drivers::com_Demo_Stop_Click() {
    link_.stop_flag = true;
    DEMO_stop = true;
    clear_receive_modes();
    return_from_busy();
}

// The DEMO and debug receive modes exclude each other, so switching one on clears the other.
void Download_Drivers::set_DEMO_receive_mode() {
    link_.DEMO_receive_mode = true;
    link_.debug_receive_mode = false;
}

void Download_Drivers::clear_receive_modes() {
    link_.DEMO_receive_mode = false;
    link_.debug_receive_mode = false;
}

void Download_Drivers::start_file_watcher() {
    form_.get<Timer_Control>("Timer12").set_Timer_Enabled(true);
}

// ---------------------------------------------------------------- the download command

void Download_Drivers::hold_port(const std::function<void()>& body) {
    // Lives until the body and the wait around it have ended, also when the body throws.
    Port_Use use(*this);
    // Run inside a wait of its own, so that a close asked for meanwhile waits for the handler's end.
    sys_.loop.wait_until([&] {
        // Returning true at the first check makes the wait end after one run of the body.
        body();
        return true;
    });
}

// Index 0 programs one chip; the other button passes 1, which repeats for chip after chip until a
// stop or a failure.
void Download_Drivers::comDownload_Click(int Index) {
    hold_port([&] { download_command(Index); });
}

// The normal driver. The checks before enter_busy may simply return, as no busy state has been
// taken yet. After it, each way out goes through comStop_Download_Click, which closes the port and
// gives the busy state back, or follows a stop that has already run it.
void Download_Drivers::download_command(int Index) {
    if (imgOpen_Click) imgOpen_Click();
    bool still_open = false;
    link_.close_COM_port_retry(still_open);
    if (!images_.AP_file_loaded) {
        sys_.dialogs.message_box({"    Please open file./请打开文件。    ", shell::app_title});
        return;
    }
    // With the box ticked the file is read again for each click, unless project_image_in_use says
    // the image belongs to a project. Without that hook the reload goes ahead.
    if (form_.get<CheckBox>("cekReloadFile").Value() != 0 && !call_or(project_image_in_use, false)) {
        // A production run must not go on with some other file than the one it reloads.
        if (!images_.reload_program_file()) return;
    }
    // The last argument tells the two drivers apart: false here, true in DEMO_driver. The hook
    // runs while the port is closed and before the busy state, so a refusal needs no cleaning up.
    if (!call_or(prepare_auto_increase, true, false)) return;
    enter_busy();
    packet_size = 128;
    // The end of the previous session left this true; still set, it would make command_try return
    // without sending.
    link_.stop_flag = false;
    // Empties the region text, which marks the plan as not made. The plan is then made for the
    // first chip and kept for the further chips of the same click.
    clear_download_job(download_job);

    // A user's stop has already run the stop routine; running it again here covers the case where
    // just the flag was set and does no harm otherwise.
    auto stop_path = [&] {
        sys_.beeper.beep();
        say("Operation is stop. / 操作被停止.");
        comStop_Download_Click();
    };

    // One pass programs one chip. Index 0 leaves at the end of the first pass.
    for (;;) {
        link_.wait_frame_header = false;
        shell_.clear_messages();
        // connect_MCU reports success through this flag, so a value left from the chip before must
        // not survive.
        link_.MCU_connected = false;
        erase_time.clear();
        link_.connect_MCU(0);
        if (!link_.MCU_connected) {
            comStop_Download_Click();
            return;
        }
        // The plan needs the areas of the connected model and so cannot be made before the
        // connect. Once region is filled the second condition is not evaluated, and the too-long
        // warning appears once per click.
        if (download_job.region.empty() && get_AP_download_range()) {
            shell_.beep_times(2);
            say("");
            say("程序文件超出此 MCU 固件下载范围, 超出部分不下载。 ");
            textMsg.set_Text(textMsg.Text() + crlf);
            caret_to_end();
        }
        // Firmware up to 0.2 gets no separate erase command. A version text without a number reads
        // 0 and takes the same path, while "2.8" erases first.
        if (number_value(link_.chip_info.firmware_version) > 0.2) {
            erase_AP();
            if (link_.stop_flag) return stop_path();
            if (!link_.reply_ok) {
                shell_.beep_times(3);
                say("Erase application is failed. / 擦除失败" + shell_.end_time_suffix());
                say("Try to use the lower baud. / 请尝试用稍低的波特率下载。");
                comStop_Download_Click();
                return;
            }
        }
        // program_MCU sets this to true on success but does not clear it, so without this line the
        // previous chip's success would count for this one.
        program_ok = false;
        program_MCU();
        if (!program_ok) {
            // program_MCU has already shown the reason, so no further message is given.
            comStop_Download_Click();
            return;
        }
        const std::string max_text = form_.get<ComboBox>("cobBaudMax").Text();
        // The pause before the option write is 1000 ms when the first four characters of the
        // chosen maximum speed equal min_baud, and 100 ms otherwise.
        link_.delay_ms(max_text.substr(0, 4) == link_.min_baud ? 1000 : 100);
        shell_.show_ProgressBar("HIDE");
        // Nothing goes to the chip once a stop was asked for.
        if (link_.stop_flag) return stop_path();
        // Family 1 has no option step. For the others write_options answers through link_.reply_ok
        // and has already shown its own error.
        if (catalogue_.selected_MCU.family != 1) {
            link_.MCU_info_ok = false;
            write_options();
            if (!link_.reply_ok) {
                comStop_Download_Click();
                return;
            }
        }
        if (link_.stop_flag) return stop_path();
        // The chip gets its closing commands and the port is closed before the result is reported.
        end_ISP_session();

        // Whole seconds since program_MCU began, so the option write is included and connect and
        // erase are not: 12,900 ms shows as 12 s.
        const std::int64_t t = (sys_.loop.now_ms() - program_start_ms) / 1000;
        say("Program OK / 下载 OK" + program_note_CN);
        say("Verify  OK / 校验 OK ");
        // Empty when the erase was skipped for old firmware; it is cleared at the start of each
        // pass.
        if (!erase_time.empty()) say("erase times/擦除时间 :  " + erase_time);
        say("program times/下载时间: " + duration_text(t));
        say("Have already encrypt. / 已加密");

        auto& count = form_.get<TextBox>("txtWrite_OK_Count");
        // The text box itself holds the count. It is stored after each chip, so an interrupted
        // series keeps the chips already done.
        count.set_Text(OK_count_after(count.Text()));
        shell_.save_setting("Write_OK_Count", count.Text());
        if (form_.get<OptionButton>("optBeepYes").Value()) sys_.beeper.beep();

        // Runs once per finished chip, before the paths part, so a single download moves the
        // serial number on as well.
        const bool advanced = call_or(advance_auto_increase, true, false);
        if (Index == 0) {
            // The stop routine comes first, so the download port has been closed before the hook
            // runs.
            comStop_Download_Click();
            if (form_.get<CheckBox>("che_AutoOpenPort").Value() != 0 && imgNotOpen_Click) imgNotOpen_Click();
            return;
        }
        // A serial number that could not advance must not go into the next chip.
        if (!advanced) {
            comStop_Download_Click();
            return;
        }

        // Between chips the port is closed without the stop routine, which would set stop_flag and
        // end the series. The UI state therefore stays busy through the countdown.
        link_.MSComm1.set_InBufferCount(0);
        link_.MSComm1.set_OutBufferCount(0);
        link_.close_COM_port_retry(still_open);
        const std::string kept = textMsg.Text();
        const int n = countdown_seconds();
        // Each round starts Timer10 and waits until it is disabled again or a stop comes. With n =
        // 0 the loop is skipped and the next chip starts at once.
        for (int i = n; i >= 1 && !link_.stop_flag; --i) {
            countdown_text(kept, i);
            link_.Timer10.set_Timer_Enabled(true);
            sys_.loop.wait_until([&] { return !link_.Timer10.Timer_Enabled() || link_.stop_flag; });
        }
        // A stop leaves the wait with the timer still running.
        link_.Timer10.set_Timer_Enabled(false);
        // A stop (or a close request) in the countdown has run the stop routine: the run ends as it is.
        if (link_.stop_flag) return;
        shell_.clear_messages();
        // Each further chip's serial number is stored as given before that chip starts.
        if (!call_or(prepare_auto_increase, true, false)) {
            comStop_Download_Click();
            return;
        }
    }
}

int Download_Drivers::countdown_seconds() const {
    // Held to a day: a text beyond int's range must not reach the conversion.
    const double v = number_value(form_.get<ComboBox>("comDalay_ReDownLoad").Text());
    // A negative text gives 0 and "2.9" gives 2, since the cast drops the fraction; an empty text
    // also gives 0.
    return static_cast<int>(std::clamp(v, 0.0, 86400.0));
}

// Rebuilds the whole box from the text kept before the countdown, so each second replaces the last
// number instead of adding another block.
void Download_Drivers::countdown_text(const std::string& kept, int i) {
    textMsg.set_Text(kept + crlf + crlf + "Program succeed. / 下载成功." + crlf + crlf +
                     "After a few seconds re-connect will continue.  " + std::to_string(i) + crlf + crlf +
                     "Chinese:几秒钟后将继续下载下一个 MCU...  " + std::to_string(i));
    caret_to_end();
}

// ---------------------------------------------------------------- plan and erase

bool Download_Drivers::get_AP_download_range() {
    // The plan goes by the model the chip reported, not by the one selected in the window.
    const auto& c = link_.chip_info.connected_MCU;
    // The values are matched by position, so their order has to follow the fields of Plan_Inputs.
    Plan_Inputs in{
        link_.chip_info.firmware_letter, link_.chip_info.firmware_version, c.AP_end, c.data_start, c.data_end,
        images_.AP_buffer.used_end,      options_.user_option_states[15]};
    // The qualifier is needed: inside this class the bare name would find the member function.
    return download::get_AP_download_range(in, download_job);
}

// Sends one frame and waits once for its answer. The outcome is in link_.reply_ok; after a stop it
// returns with that flag as the caller left it, which is why callers look at stop_flag too.
void Download_Drivers::command_try(const std::vector<std::uint8_t>& frame, int wait_ms) {
    if (link_.stop_flag) return;
    link_.ISP_receive_mode = true;
    link_.delay_ms(5);
    // Asked again after the pause, so a stop that arrived during it keeps the frame off the line.
    if (link_.stop_flag) return;
    link_.output(frame);
    if (link_.MSComm1.OutBufferCount() > 0) sys_.loop.do_events();
    link_.delay_ms(3);
    link_.wait_reply(link_.Timer7, wait_ms);
}

// Leaves its result in link_.reply_ok for the caller, which also checks stop_flag. erase_time is
// filled on success and otherwise stays empty.
void Download_Drivers::erase_AP() {
    say("We are erasing application flash...");
    say("正在擦除应用程序区...");
    const std::int64_t start = sys_.loop.now_ms();
    erase_time.clear();
    link_.open_COM_port();
    link_.clear_receive();
    const std::string& letter = link_.chip_info.firmware_letter;
    const int E =
        get_erase_size(letter, link_.chip_info.firmware_version, device(), images_.AP_buffer.used_end);
    // The mask 2 picks bit 1: a byte of 06 has it set, 05 does not.
    const bool bit1 = (link_.chip_info.chip_option_bytes[8] & 2) != 0;
    const Erase_Range r = get_EEPROM_erase_range(letter, download_job, bit1);
    const auto frame = make_erase_frame(E, r, letter);
    // Up to three tries with the same frame. At 5000 ms each, a silent chip takes about 15 seconds
    // to be reported as failed.
    for (int i = 0; i < 3 && !link_.stop_flag; ++i) {
        // A partial answer to one try must not spoil the next.
        link_.reset_receiver();
        command_try(frame, 5000);
        if (link_.reply_ok) break;
    }
    if (link_.reply_ok && !link_.stop_flag) {
        erase_time = duration_text((sys_.loop.now_ms() - start) / 1000);
        textMsg.set_Text(textMsg.Text() + " ( " + erase_time + " )");
        caret_to_end();
    }
    link_.delay_ms(100);
}

// ---------------------------------------------------------------- options and end of session

void Download_Drivers::show_option_error() {
    // Clearing reply_ok is what tells download_command of the failure. It can still be true here,
    // for instance when the read-back was answered but its bytes differ.
    shell_.beep_times(3);
    say("Config option are error! / 设置选项失败。");
    link_.reply_ok = false;
}

// Writes the option bytes the way the selected family needs and reports through link_.reply_ok. A
// family without a branch here sends nothing and leaves that flag unchanged.
void Download_Drivers::write_options() {
    link_.MCU_info_ok = false;
    const int family = catalogue_.selected_MCU.family;
    // References, not copies: build_option_bytes rewrites opt and read_MCU_info refreshes chip,
    // and the comparisons below depend on seeing the new chip values.
    auto& opt = options_.option_bytes[0];
    auto& chip = link_.chip_info.chip_option_bytes;
    const bool reported = link_.chip_info.options_reported;
    // Reads opt at the moment of the call, so it has to be called after build_option_bytes and
    // after byte 3 has been set for old firmware.
    auto frame_of = [&] {
        Option_Frame_Inputs in;
        in.family = family;
        for (int k = 0; k < 17; ++k) in.opt[static_cast<std::size_t>(k)] = opt[static_cast<std::size_t>(k)];
        in.family0_byte = get_family0_option_byte(device(), Option0_yes());
        // Chooses which of the two reload pairs goes into the frame: the "other" pair when the
        // first user option state reads above 0.
        const bool dbl = number_value(options_.user_option_states[0]) > 0;
        in.RH =
            static_cast<std::uint8_t>(dbl ? link_.chip_info.other_reload_high : link_.chip_info.reload_high);
        in.RL =
            static_cast<std::uint8_t>(dbl ? link_.chip_info.other_reload_low : link_.chip_info.reload_low);
        in.MCU_clock = link_.MCU_clock;
        return make_option_frame(in);
    };
    // Used when the chip already holds the wanted options. reply_ok is set last because the
    // exchanges in end_ISP_session may change it, and the caller would then take the skip for a
    // failure.
    auto skip = [&] {
        link_.MCU_info_ok = true;
        end_ISP_session();
        link_.reply_ok = true;
    };

    // Family 0 has no comparison before the write. The frame gets up to three tries of 50 ms, and
    // success also needs the chip to answer read_MCU_info afterwards; otherwise control falls to
    // the error lines.
    if (family == 0) {
        const auto frame = frame_of();
        link_.open_COM_port();
        link_.reply_ok = false;
        for (int i = 0; i < 3 && !link_.reply_ok && !link_.stop_flag; ++i) {
            link_.clear_receive();
            command_try(frame, 50);
        }
        if (link_.reply_ok && !link_.stop_flag) {
            link_.read_MCU_info();
            if (link_.reply_ok) {
                link_.MCU_info_ok = true;
                say(std::string(Option0_yes() ? "Lock Chip, set 6 Clock OK/双倍速成功" : "") +
                    " (End: " + time_of_day() + ")");
                return;
            }
        }
        shell_.beep_times(3);
        say("Config option are error!");
        say("设置选项失败。");
        link_.reply_ok = false;
        return;
    }

    if (family == 2) {
        options_.build_option_bytes();
        // The write is skipped when byte 1 already matches and byte 8 has a bit set outside 10 and
        // a bit set outside 08. Traced: 18 passes both masks (08 and 10 remain), while 10, 08 and
        // 00 each leave 0 in at least one and force the write. A match counts for nothing unless
        // the chip reported its options.
        if ((opt[8] & 0xEF) != 0 && (opt[8] & 0xF7) != 0 && chip[1] == opt[1] && reported) return skip();
        link_.clear_receive();
        link_.open_COM_port();
        const auto frame = frame_of();
        // The read-back composes the panel again: compare with what went out.
        const int sent_1 = opt[1];
        // Two passes of two tries, so at most four sends. A second pass follows when no answer
        // came or when the read-back shows a different byte 1.
        for (int pass = 0; pass < 2 && !link_.stop_flag; ++pass) {
            link_.reply_ok = false;
            for (int t = 0; t < 2 && !link_.reply_ok && !link_.stop_flag; ++t) {
                link_.reset_receiver();
                command_try(frame, 500);
            }
            if (!link_.reply_ok || link_.stop_flag) continue;
            link_.read_MCU_info();
            // The frame was acknowledged but the chip no longer answers, so nothing can be
            // confirmed and no second pass is made.
            if (!link_.reply_ok) return show_option_error();
            if (chip[1] == sent_1) {
                say("Config option OK. / 设置选项成功。");
                return;
            }
        }
        if (!link_.reply_ok || link_.stop_flag) show_option_error();
        return;
    }

    if (family == 3 || family == 4 || family == 6) {
        options_.build_option_bytes();
        // Must come before both the copy into sent and the frame, so that what is sent and what is
        // compared agree.
        if (family != 6 && number_value(link_.chip_info.firmware_version) <= 3.6) opt[3] = 0xFF;
        const auto compared = compared_options(family);
        // What goes out (byte 3 as FF for the old firmware): the read-back composes the panel again
        // and must be held against the bytes sent, not against the panel.
        const auto sent = opt;
        auto all_equal = [&] {
            for (int k : compared)
                if (chip[static_cast<std::size_t>(k)] != sent[static_cast<std::size_t>(k)]) return false;
            return true;
        };
        // Bit 1 of byte 3 for family 6, of byte 2 for families 3 and 4. When the chip reports it
        // as 0 the options are written even if all compared bytes match: FD has it clear and
        // forces a write, FF allows the skip.
        const int bit_byte = family == 6 ? 3 : 2;
        if ((chip[static_cast<std::size_t>(bit_byte)] & 2) != 0 && all_equal() && reported) return skip();
        link_.clear_receive();
        link_.open_COM_port();
        const auto frame = frame_of();
        bool done = false;
        // tries is counted in the body, not in the loop header, so a continue does not use one up.
        // Silence or an unexpected status does, and the fourth of these ends the loop.
        for (int tries = 0; tries < 4 && !done && !link_.stop_flag;) {
            link_.clear_receive();
            command_try(frame, 500);
            if (link_.reply_ok) {
                // An answer alone is no success; the flag is set again when the status byte is 80.
                link_.reply_ok = false;
                const int status = link_.receive_buffer[3];
                if (status == 0x80) {
                    link_.reply_ok = true;
                    done = true;
                    continue;
                }
                if (status == 0x81) continue;  // one more try, each time it comes
            }
            ++tries;
        }
        if (!done || link_.stop_flag) return show_option_error();
        link_.read_MCU_info();
        if (!link_.reply_ok) return show_option_error();
        // Firmware below 3.2 is taken as done without comparing the bytes: "3.1" gives 31 and
        // returns with reply_ok still true, "3.2" gives 32 and is checked.
        if (version_code(link_.chip_info.firmware_version) < 32) return;
        if (!all_equal()) return show_option_error();
        say("Config option OK. / 设置选项成功。");
    }
}

// Sends the two closing commands and closes the port. The answer is not looked at, so the session
// ends the same way with a silent chip; reply_ok may have changed on return.
void Download_Drivers::end_ISP_session() {
    int result = 0;
    link_.send_prefixed_command(0x82, result);
    link_.wait_reply(link_.Timer7, 100);
    link_.send_command_frame(0x52, 10, 0);
    bool still_open = false;
    link_.close_COM_port_retry(still_open);
}

// ---------------------------------------------------------------- block programming

int Download_Drivers::set_reply_timeout() {
    // Timer7 is stopped before its interval changes and stays stopped here; the caller hands the
    // returned time to its own wait. Clock and port speed are read for each frame, so a change of
    // speed takes effect at once.
    link_.Timer7.set_Timer_Enabled(false);
    const int ms = reply_timeout_ms(link_.MCU_clock, settings_speed(link_.MSComm1.Settings()));
    link_.Timer7.set_Interval(ms);
    return ms;
}

// The programming step of both drivers. Which frames go out is decided further down, in
// send_program_block, by DEMO_receive_mode. Success is reported by setting program_ok, which the
// caller has to clear beforehand.
void Download_Drivers::program_MCU() {
    link_.Timer1_interval = 600;
    link_.Timer2_interval = 200;
    // Both drivers measure their programming time from here.
    program_start_ms = sys_.loop.now_ms();
    ProgressBar1.set_BorderStyle(1);
    ProgressBar1.set_Value(ProgressBar1.Min());
    shell_.show_ProgressBar("DOWN LOAD");
    say("Programming.../ 正在下载..." + std::string(" ( Begin: ") + time_of_day() + " )");

    const auto& mcu = catalogue_.selected_MCU;
    const auto& AP = images_.AP_buffer;
    const auto& data = images_.data_buffer;
    // Areas come from the selected model and lengths from the loaded files, but the version is the
    // one the chip reported.
    Family_Range_Inputs in{.family = mcu.family,
                           .used_start = AP.used_start,
                           .used_end = AP.used_end,
                           .data_loaded = data.loaded,
                           .data_used_end = data.used_end,
                           .version = link_.chip_info.firmware_version,
                           .AP_end = mcu.AP_end,
                           .data_start = mcu.data_start,
                           .data_end = mcu.data_end,
                           .block_size = catalogue_.MCU_block_size,
                           .packet_size = packet_size};
    const Family_Range r = family_range(in);
    int result;
    if (r.merged) {
        // The merged image is a local that lives until program_range has returned; the loaded code
        // and data buffers stay as they are.
        const auto merged =
            build_merged_image(AP.bytes, AP.used_end, mcu.AP_end, data.bytes, data.used_end, mcu.data_start);
        result = program_range(r.block_mode, merged, r.start, r.end);
    } else {
        result = program_range(r.block_mode, AP.bytes, r.start, r.end);
    }
    if (result == 0) {
        program_ok = true;
        caret_to_end();
        form_.set_MousePointer(0);
    } else if (link_.stop_flag || (link_.DEMO_receive_mode && DEMO_stop)) {
        shell_.beep_times(2);
        say("Operation is stop. / 操作被停止.");
        form_.set_MousePointer(0);
    } else {
        shell_.beep_times(3);
        say("Program is failure. / 下载失败" + shell_.end_time_suffix());
        say("Try to use the lower baud. / 请尝试用稍低的波特率下载。");
    }
}

// Returns 0 when each block was acknowledged, -1 on a stop, on too many failures or when nothing
// is left to send. The end is moved to a block end first, then cut to what the firmware takes.
int Download_Drivers::program_range(bool block_mode, const std::vector<std::uint8_t>& image,
                                    std::int64_t start, std::int64_t end) {
    // A block size that is not set, or is negative, falls back to 512.
    const int bs = catalogue_.MCU_block_size > 0 ? catalogue_.MCU_block_size : 512;
    end = block_end_of(end, bs);
    std::int64_t E = std::max<std::int64_t>(end, 639);
    set_progress(progress_scale(start, end));

    program_note_EN.clear();
    program_note_CN.clear();
    auto& info = link_.chip_info;
    const auto& mcu = catalogue_.selected_MCU;
    // The size cut concerns two named models and family 2. The reserved size it works from is
    // looked up by version when the chip gave no flags.
    if (info.name == "VRK36LE516AD" || info.name == "VRK36LE516X2" || mcu.family == 2) {
        if (mcu.family != 0 && !info.has_flags) link_.get_reserved_size_by_version();
        if (auto cut = firmware_cut(info.name, mcu.family, info.reserved_size, link_.DEMO_receive_mode, E,
                                    mcu.data_end)) {
            shell_.beep_times(2);
            // From here on E is the last address to send, and the progress scale is set again so
            // that the bar still ends full.
            E = cut->E;
            set_progress(progress_scale(start, E));
            const std::string n = std::to_string(cut->kbytes);
            say("Enable " + n + "K file size for this Version firmware.");
            program_note_EN = "(Downloaded " + n + "K only)";
            program_note_CN = "(有一部分数据未下载)。";
            say("");
            say("Chinese:此版本固件最多可编程 " + n + "K, 您的文件已超长，");
            say("        超长部分不下载。");
            textMsg.set_Text(textMsg.Text() + crlf);
            caret_to_end();
        }
    }
    // A cut below the start leaves nothing to send: that is no success.
    if (E < start) return -1;

    // DEMO_stop may still be true from an earlier DEMO run, and the normal driver does not clear
    // it. Without the mode test such a leftover would end a normal download at its first block.
    auto stopped = [&] { return link_.stop_flag || (link_.DEMO_receive_mode && DEMO_stop); };
    const auto blocks = range_blocks(start, E, bs);
    // A single block gets three tries, the second and third marked as retries. The models named in
    // skips_single_block count as done without a frame.
    if (blocks.size() == 1) {
        for (int t = 0; t < 3; ++t) {
            int r = 0;
            if (!skips_single_block(device(), start)) r = program_blocks(block_mode, start, E, t > 0, image);
            if (stopped()) return -1;
            if (r == 0) {
                // E is the last address, so E + 1 is the end of the work done. From 0 to 639 the
                // label shows 640 bytes as ".625K".
                ProgressBar1.set_Value(progress_value(progress_, E + 1));
                labKbyte.set_Caption(kbyte_text(E - start + 1));
                return 0;
            }
        }
        return -1;
    }
    ProgressBar1.set_Visible(true);
    ProgressBar1.set_Value(ProgressBar1.Min());
    // Set back to 0 by each good block, so it counts failures in a row. The sixth gives up the
    // run, before the inner loop reaches its own limit.
    int failures = 0;
    for (const auto& b : blocks) {
        for (int t = 0; t <= 10; ++t) {
            const int r = program_blocks(block_mode, b.start, b.end, t > 0, image);
            if (stopped()) return -1;
            if (r < 0) {
                if (++failures > 5) return -1;
            } else {
                failures = 0;
                break;
            }
        }
        ProgressBar1.set_Value(progress_value(progress_, b.end + 1));
        labKbyte.set_Caption(kbyte_text(b.end - start + 1));
    }
    return 0;
}

// One try of one block. The first frame that fails ends it, and the caller then sends the block
// again from its first frame.
int Download_Drivers::program_blocks(bool block_mode, std::int64_t start, std::int64_t end, bool retry,
                                     const std::vector<std::uint8_t>& image) {
    for (const auto& f : block_frames(block_mode, start, end, packet_size)) {
        const int r = send_program_block(f.address, f.count, retry, image);
        if (r < 0 || link_.stop_flag) return -1;
        // The retry command goes with the first frame of a repeated block; the frames after it are
        // ordinary ones.
        retry = false;
    }
    return 0;
}

// Sends one frame and returns 0 when the reply carries the right data sum, so this check is also
// the verification. Silence, a wrong sum and a stop all give -1; callers tell a stop apart by its
// flags.
int Download_Drivers::send_program_block(std::int64_t address, int count, bool retry,
                                         const std::vector<std::uint8_t>& image) {
    bool good = false;
    if (!link_.DEMO_receive_mode) {
        if (!link_.stop_flag) {
            const auto p = make_program_frame(address, count, retry ? 0x30 : 0x00, image);
            // Old input is dropped before the send, so a late answer to the previous frame is not
            // taken for this one.
            link_.clear_receive();
            link_.output(p.frame);
            const int ms = set_reply_timeout();
            link_.wait_reply(link_.Timer7, ms);
            if (link_.reply_ok) {
                int n = 0;
                link_.get_receive_frame(n, reply_frame);
                // Cut to the length received, with a negative count taken as empty, so the check
                // does not see bytes of an earlier, longer reply.
                reply_frame.resize(static_cast<std::size_t>(std::max(n, 0)));
                good = program_reply_good(reply_frame, p.data_sum);
            }
        }
    } else if (!DEMO_stop) {
        // B3 programs and B4 repeats, the counterparts of 00 and 30 in the normal mode.
        const auto p = make_DEMO_program_frame(address, count, retry ? 0xB4 : 0xB3, image);
        link_.clear_receive();
        link_.DEMO_reply_ok = false;
        DEMO_stop = false;
        link_.MSComm1.set_InBufferCount(0);
        link_.MSComm1.set_OutBufferCount(0);
        link_.output(p.frame);
        const int ms = set_reply_timeout();
        // Ends on DEMO_stop as well, so Stop does not have to wait for the time-out.
        link_.wait_on(link_.Timer7, ms, [&] { return link_.DEMO_reply_ok || DEMO_stop; });
        if (link_.DEMO_reply_ok) {
            link_.reply_ok = true;
            int n = 0;
            link_.get_receive_frame(n, reply_frame);
            reply_frame.resize(static_cast<std::size_t>(std::max(n, 0)));
            good = DEMO_program_reply_good(reply_frame, p.data_sum);
        }
    }
    if (good) return 0;
    if (shell_.unload_pending()) link_.Timer4.set_Timer_Enabled(true);
    return -1;
}

// ---------------------------------------------------------------- read options, TL, watcher

void Download_Drivers::comReadChipLock_Click() {
    hold_port([&] { read_options_command(); });
}

// Works on a session that is still open or makes a fresh connect in read mode. Both ways meet at
// the MCU_info_ok test below.
void Download_Drivers::read_options_command() {
    if (imgOpen_Click) imgOpen_Click();
    enter_busy();
    link_.stop_flag = false;
    const bool was_connected = link_.MCU_connected;
    if (was_connected) {
        link_.show_MCU_clock();
    } else {
        shell_.clear_messages();
        // Traced: with 4 stops counted before, the connect's own ending makes 5 and is accepted; a
        // user's stop on top makes 6 and is reported as a failed read.
        const int stops = stop_count_;
        link_.connect_MCU(1);
        // The read-mode connect ends through the stop routine once; a user's stop makes it twice.
        if (!(link_.MCU_info_ok && stop_count_ == stops + 1)) {
            say("Failed to read Options. / 读选项失败.");
            return;
        }
        // The connect ended through the stop routine, which set this flag; it is cleared again for
        // the closing exchange below.
        link_.stop_flag = false;
        link_.show_MCU_clock();
    }
    if (link_.MCU_info_ok) {
        end_ISP_session();
        const std::string& l = link_.chip_info.firmware_letter;
        // The empty test guards back(), which is undefined on an empty string.
        say(!l.empty() && l.back() == 'B' ? "Read MCU Firmware Version OK. / 读版本号成功."
                                          : "Read Chip Lock OK. / 读选项成功.");
    } else {
        say("Failed to read Options. / 读选项失败.");
    }
    // A session open at the click ends here; the fresh connect has already run the stop routine.
    if (was_connected) comStop_Download_Click();
}

// Ticks the box for the length of one download. This works because comDownload_Click returns after
// the whole session has ended, not when it has started.
void Download_Drivers::Command2_Click() {
    auto& TL = form_.get<CheckBox>("cheTL");
    TL.set_Value(1);
    comDownload_Click(0);
    TL.set_Value(0);
}

// Watches the loaded file and acts when its time changes. Traced: time 100 is on record; a tick
// sees 105 with 2000 bytes, the next 105 with 3000 bytes, and both are just remembered; the third
// again sees 105 with 3000 and reloads.
void Download_Drivers::Timer12_Timer() {
    if (!images_.AP_file_loaded) return;
    const bool user_code = form_.get<CheckBox>("cekReloadFileWhileFileChange1").Value() != 0;
    const bool download = form_.get<CheckBox>("cekReloadFileWhileFileChange").Value() != 0;
    if (!user_code && !download) return;
    // While busy the change is left for a later, idle tick; a project's image is not replaced.
    if (port_busy() || call_or(project_image_in_use, false)) return;
    const std::string& path = images_.file_path;
    const auto stamp = file_stamp(path);
    // An empty file is one being rewritten in place (an editor, a build): skipped like a missing
    // one, so the full file that follows is taken.
    if (!stamp || stamp->second == 0) return;
    // The first sight of a path just records its time, so opening another file does not start a
    // download by itself.
    if (path != watched_path_) {
        watched_path_ = path;
        watched_time_ = stamp->first;
        seen_change_.reset();
        return;
    }
    // The time alone decides whether there is a change; the size serves to see whether the writing
    // has finished. A file set back to its old time drops the pending change.
    if (watched_time_ == stamp->first) {
        seen_change_.reset();
        return;
    }
    // A file still being written changes from tick to tick: reload once it has held for a tick.
    if (seen_change_ != stamp) {
        seen_change_ = stamp;
        return;
    }
    // Recorded before the load, so a file that fails to load is not tried again at each tick but
    // after its next change.
    watched_time_ = stamp->first;
    seen_change_.reset();
    images_.restore_last_file_path();
    // A file that did not load is not downloaded: the buffer no longer holds a whole image.
    if (!images_.load_file_to_buffer(images_.file_path, images_.AP_buffer)) return;
    // With both boxes ticked the user code command is the one that runs, and no download follows.
    if (user_code) {
        if (comSendUserCode_Click) comSendUserCode_Click();
    } else {
        comDownload_Click(0);
    }
}

// ---------------------------------------------------------------- ISP DEMO

void Download_Drivers::DEMO_exchange(int command, int wait_ms) {
    // One DEMO command and its wait. The flags and buffers are cleared before the send, so the
    // wait cannot end on an earlier answer.
    link_.clear_receive();
    link_.DEMO_reply_ok = false;
    // A stop made before this call is not lost: com_Demo_Stop_Click also sets stop_flag, which is
    // left alone here and which DEMO_stopped reads afterwards.
    DEMO_stop = false;
    link_.MSComm1.set_InBufferCount(0);
    link_.MSComm1.set_OutBufferCount(0);
    link_.send_DEMO_command(command);
    link_.wait_on(link_.Timer7, wait_ms, [&] { return link_.DEMO_reply_ok || DEMO_stop; });
}

// More than a question: it copies stop_flag into DEMO_stop, the flag that the DEMO waits and the
// end of DEMO_driver look at.
bool Download_Drivers::DEMO_stopped() {
    // Either Stop ends a pass: the download port's (or its indicator's) as well as the page's own.
    if (link_.stop_flag) DEMO_stop = true;
    return DEMO_stop;
}

// Opens the port with the download settings and shakes hands. False means a port failure, a stop
// or no handshake; DEMO_driver closes the port in each case, so the early returns need not.
bool Download_Drivers::connect_DEMO() {
    link_.DEMO_reply_ok = false;
    DEMO_stop = false;
    shell_.clear_messages();
    link_.clear_option_labels();
    bool still_open = false;
    link_.close_COM_port_retry(still_open);
    if (link_.MSComm1.PortOpen()) link_.MSComm1.set_PortOpen(false);
    auto text = [&](const char* name) { return form_.get<ComboBox>(name).Text(); };
    const auto port_failure = [&] {
        shell_.beep_times(3);
        say("Open COM port failure! / 打开串口失败!");
        say("The COM port opened by another Program or no the COM port.");
        say("Chinese:串口已被其它程序打开或该串口不存在。");
    };
    auto& port = link_.MSComm1;
    // List positions start at 0 and port numbers at 1; with nothing selected this gives port 0.
    const int n = form_.get<ComboBox>("combCommPort").ListIndex() + 1;
    // These setters return true on failure. The order matters: the port is opened last, and not at
    // all once its number or settings were refused.
    if (port.set_CommPort(n) ||
        port.set_Settings(DEMO_settings_text(text("cob_DEMO_DownLoad_Baud"), text("cob_DEMO_DownLoad_Parity"),
                                             text("cob_DEMO_DownLoad_DataBits"),
                                             text("cob_DEMO_DownLoad_StopBits"))) ||
        port.set_PortOpen(true)) {
        port_failure();
        return false;
    }
    form_.get<Control>("imgOpen_sys").ZOrder(0);
    say("We are trying to connect to your MCU ... ");
    say("Chinese:正在尝试与 MCU/单片机 握手连接 ... ");
    const int period = DEMO_connect_period_ms(text("cob_DEMO_DownLoad_Baud"));
    // There is no limit on the tries: B0 is repeated until the chip answers or someone stops, so
    // the chip can be powered up at any time.
    while (!link_.DEMO_reply_ok && !DEMO_stopped()) {
        link_.send_DEMO_command(0xB0);
        link_.wait_on(link_.Timer7, period, [&] { return link_.DEMO_reply_ok || DEMO_stop; });
    }
    if (DEMO_stopped()) return false;
    // All three connect commands are sent even when the first is answered; the flag is judged
    // after the last.
    for (int i = 0; i < 3; ++i) {
        send_DEMO_connect();
        if (DEMO_stopped()) return false;
    }
    if (link_.DEMO_reply_ok) {
        say("Connection is OK... / 握手成功...");
        return true;
    }
    shell_.beep_times(3);
    say("Handshake is failed. / 握手失败" + shell_.end_time_suffix());
    comStop_Download_Click();
    return false;
}

// Asks for the model up to three times and compares it with the selected one, so nothing is erased
// on a chip of another type.
bool Download_Drivers::read_DEMO_MCU_type() {
    link_.DEMO_reply_ok = false;
    DEMO_stop = false;
    say("We are read MCU Firmware Version ...");
    link_.clear_option_labels();
    for (int i = 0; i < 3; ++i) {
        send_DEMO_read_version();
        if (DEMO_stopped()) return false;
        if (link_.DEMO_reply_ok) break;
    }
    if (!link_.DEMO_reply_ok) {
        shell_.beep_times(3);
        say("Read MCU Option is failed. / 读 Option 失败" + shell_.end_time_suffix());
        comStop_Download_Click();
        return false;
    }
    // Covers the received bytes alone. A reply too short for a model code gives an empty code,
    // hence an empty name, and is refused below like an unknown model.
    const std::span<const std::uint8_t> reply(link_.receive_buffer.data(),
                                              static_cast<std::size_t>(std::max(link_.receive_count, 0)));
    const DEMO_Model m = DEMO_model_of(DEMO_model_code(reply));
    auto& info = link_.chip_info;
    info.name = m.name;
    info.ID_byte_1 = m.ID_byte_1;
    info.ID_byte_2 = m.ID_byte_2;
    // The two ID texts are joined before the comparison: "AB" and "12" have to match a selected ID
    // of "AB12".
    if (m.name.empty() || info.ID_byte_1 + info.ID_byte_2 != catalogue_.selected_MCU.ID) {
        shell_.beep_times(3);
        say("MCU Type is wrong. / MCU 型号错, 请重选");
        // Makes the user open the file again for the right model; until then DEMO_driver refuses
        // to start and the file watcher stays idle.
        images_.AP_file_loaded = false;
        sys_.dialogs.message_box(
            {std::string("MCU Type is wrong, please select another MCU and open the file again.") + crlf +
                 "         Chinese:MCU 型号错。请重选 MCU、重新打开文件。",
             shell::app_title});
        return false;
    }
    // Reached with a known model, hence after a reply long enough to carry its code.
    info.chip_option_bytes[0] = link_.receive_buffer[8];
    return true;
}

// Up to three erase commands, the first answer being enough. After a stop it returns without an
// error message, since DEMO_driver prints the stop line.
bool Download_Drivers::erase_DEMO() {
    link_.DEMO_reply_ok = false;
    DEMO_stop = false;
    say("We are erasing application flash...");
    say("正在擦除应用程序区...");
    for (int i = 0; i < 3; ++i) {
        send_DEMO_erase();
        if (DEMO_stopped()) return false;
        if (link_.DEMO_reply_ok) break;
    }
    if (DEMO_stopped()) return false;
    if (link_.DEMO_reply_ok) return true;
    shell_.beep_times(3);
    say("Erase application is failed. / 擦除失败" + shell_.end_time_suffix());
    comStop_Download_Click();
    return false;
}

void Download_Drivers::download_DEMO(bool repeat) {
    hold_port([&] { DEMO_driver(repeat); });
}

// The DEMO driver: an optional user code step, then one pass per chip. Once busy, each exit leads
// to the common ending below the loop, which closes the port and gives the busy state back.
// DEMO_stop decides there whether the stop line is shown, so exits that are not stops leave it
// false or clear it.
void Download_Drivers::DEMO_driver(bool repeat) {
    if (imgOpen_Click) imgOpen_Click();
    form_.get<Control>("Text1").SetFocus();
    // Starts from the stopped state; the flags are cleared again step by step once the run really
    // begins.
    link_.stop_flag = true;
    DEMO_stop = true;
    clear_receive_modes();
    if (!images_.AP_file_loaded) {
        sys_.dialogs.message_box({" Please open file./请打开文件。", shell::app_title});
        return;
    }
    enter_busy();
    // The programming step divides by the frame size: a run first after start-up needs it set.
    packet_size = 128;
    auto& port = link_.MSComm1;
    auto text = [&](const char* name) { return form_.get<ComboBox>(name).Text(); };
    bool run = true;
    // Sends the user's bytes with the user code's own port settings before any handshake.
    // connect_DEMO later closes the port and opens it again with the download settings.
    if (form_.get<CheckBox>("che_Demo_DownLoad").Value() != 0) {
        link_.DEMO_reply_ok = false;
        DEMO_stop = false;
        bool still_open = false;
        link_.close_COM_port_retry(still_open);
        if (port.PortOpen()) port.set_PortOpen(false);
        const int n = form_.get<ComboBox>("combCommPort").ListIndex() + 1;
        if (port.set_CommPort(n) ||
            port.set_Settings(
                DEMO_settings_text(text("cob_DEMO_UserCode_Baud"), text("cob_DEMO_UserCode_Parity"),
                                   text("cob_DEMO_UserCode_DataBits"), text("cob_DEMO_UserCode_StopBits"))) ||
            port.set_PortOpen(true)) {
            shell_.beep_times(3);
            say("Open COM port failure! / 打开串口失败!");
            say("The COM port opened by another Program or no the COM port.");
            say("Chinese:串口已被其它程序打开或该串口不存在。");
            run = false;
        } else {
            form_.get<Control>("imgOpen_sys").ZOrder(0);
            const auto bytes = parse_user_code
                                   ? parse_user_code(form_.get<TextBox>("txt_DEMO_UserCode").Text())
                                   : std::vector<std::uint8_t>{};
            if (port.PortOpen()) {
                // Drained before and after: the first lets older output leave, the second lets the
                // user code go out in full before the port is closed and set to another speed.
                drain_output([&] { return DEMO_stop; });
                if (!bytes.empty() && !DEMO_stop) link_.output(bytes);
                drain_output([&] { return DEMO_stop; });
            }
            link_.delay_ms(20);
            if (DEMO_stop) run = false;
        }
    }
    while (run) {
        // Runs during prepare and connect. After a failed connect it is the stop routine at the
        // end that switches it off.
        link_.Timer9.set_Timer_Enabled(true);
        if (!call_or(prepare_auto_increase, true, true)) {
            // The prepare has said why; nobody asked for a stop.
            DEMO_stop = false;
            break;
        }
        // Both are needed for each pass: the flag was set on entry, and the receive mode makes
        // program_MCU send DEMO frames.
        link_.stop_flag = false;
        set_DEMO_receive_mode();
        if (!connect_DEMO()) break;
        link_.Timer9.set_Timer_Enabled(false);
        if (!read_DEMO_MCU_type()) break;
        if (!erase_DEMO()) break;
        link_.delay_ms(100);
        program_ok = false;
        program_MCU();
        if (!program_ok) break;
        shell_.show_ProgressBar("HIDE");
        // B1 is sent twice and no answer is awaited.
        link_.send_DEMO_command(0xB1);
        link_.send_DEMO_command(0xB1);
        const std::int64_t t = (sys_.loop.now_ms() - program_start_ms) / 1000;
        shell_.append_message("Program OK / 下载 OK");
        shell_.append_message("Verify  OK / 校验 OK  ( Total: " + duration_text(t) + " )");
        if (form_.get<OptionButton>("optBeepYes").Value()) sys_.beeper.beep();
        caret_to_end();
        if (DEMO_stop || link_.stop_flag) {
            // Stopped after the last frame: the chip is programmed, so no stop line.
            DEMO_stop = false;
            break;
        }
        // A serial number that could not advance ends the run here, without the stop line.
        if (!call_or(advance_auto_increase, true, true)) break;
        if (!repeat) break;
        const std::string kept = textMsg.Text();
        const int n = countdown_seconds();
        for (int i = n; i >= 1 && !DEMO_stop && !link_.stop_flag; --i) {
            countdown_text(kept, i);
            link_.Timer10.set_Timer_Enabled(true);
            sys_.loop.wait_until(
                [&] { return !link_.Timer10.Timer_Enabled() || DEMO_stop || link_.stop_flag; });
        }
        link_.Timer10.set_Timer_Enabled(false);
        // A stop in the countdown ends the run with the stop line.
        if (DEMO_stop || link_.stop_flag) {
            // The stop may have come through stop_flag alone, and the stop line below depends on
            // this flag.
            DEMO_stop = true;
            break;
        }
        shell_.clear_messages();
    }
    if (DEMO_stop) {
        sys_.beeper.beep();
        say("Operation is stop. / 操作被停止.");
    }
    bool still_open = false;
    link_.close_COM_port_retry(still_open);
    // Also runs after success, so stop_flag is true once the driver has returned.
    comStop_Download_Click();
    clear_receive_modes();
    form_.get<Control>("Text1").SetFocus();
}

// ---------------------------------------------------------------- wiring

void Download_Drivers::wire_events() {
    // The busy test is made at the moment of the click, so a click during a session is dropped
    // rather than kept for later.
    auto when_idle = [this](std::function<void()> fn) {
        return [this, fn = std::move(fn)] {
            if (!port_busy()) fn();
        };
    };
    chain(form_.get<Control>("comDownload", 0).Click, when_idle([this] { comDownload_Click(0); }));
    chain(form_.get<Control>("comDownload", 1).Click, when_idle([this] { comDownload_Click(1); }));
    chain(form_.get<Control>("comReadChipLock").Click, when_idle([this] { comReadChipLock_Click(); }));
    chain(form_.get<Control>("Command2").Click, when_idle([this] { Command2_Click(); }));
    chain(form_.get<Control>("com_Demo_DownLoad").Click, when_idle([this] { com_Demo_DownLoad_Click(); }));
    chain(form_.get<Control>("com_Demo_Re_DownLoad").Click,
          when_idle([this] { com_Demo_Re_DownLoad_Click(); }));
    // The stop controls are wired without the idle test, as they are needed while the port is
    // busy.
    chain(form_.get<Control>("comStop_Download").Click, [this] { comStop_Download_Click(); });
    // The download-port indicator's only wiring: one click, one stop.
    chain(form_.get<Control>("imgOpen_sys").Click, [this] { imgOpen_sys_Click(); });
    chain(form_.get<Control>("com_Demo_Stop").Click, [this] { com_Demo_Stop_Click(); });
    // Assigned directly, replacing any handler set before. Timer12_Timer makes its own busy test.
    form_.get<Timer_Control>("Timer12").Timer = [this] { Timer12_Timer(); };
}

}  // namespace download
