#include "board/offline_board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/board_help.h"
#include "image/file_buffer.h"
#include "shell/vb_text.h"
#include "shell/c_numbers.h"

namespace board {

using platform::CheckBox;
using platform::ComboBox;
using platform::CommandButton;
using platform::Label;
using platform::OptionButton;
using platform::ProgressBar;
using platform::TextBox;

namespace {

// A text box's number rounded halves to even; texts beyond any sensible count are held at a bound
// the checks refuse.
std::int64_t rounded_number(const std::string& text) {
    double v = shell::vb_val(text);
    if (!(v > -1e12)) v = -1e12;
    if (!(v < 1e12)) v = 1e12;
    return image::round_half_even(v);
}

std::string decimal_text(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return shell::c_fixed(v, 0);
    return shell::c_general(v);
}

// The program's part above `last` stays off the board: the warning before the erase.
std::string program_above_board_area(const char* last) {
    return std::string("Warning: this board takes no program above ") + last +
           "; that part is not sent. / 警告: 此脱机下载板不接收 " + last + " 以上的程序, 该部分不下载。";
}

}  // namespace

Offline_Board::Offline_Board(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                             catalogue::Device_Catalogue& catalogue, image::Memory_Images& images,
                             options::Option_Config& options, serial::Serial_Link& link,
                             download::Download_Drivers& download, production::Production_Tools& production)
    : code_backup(0x10001, 0),
      form_(form),
      sys_(sys),
      shell_(shell),
      catalogue_(catalogue),
      images_(images),
      options_(options),
      link_(link),
      download_(download),
      production_(production),
      textMsg(form.get<TextBox>("textMsg")),
      comStop_Download(form.get<CommandButton>("comStop_Download")),
      ProgressBar1(form.get<ProgressBar>("ProgressBar1")),
      labKbyte(form.get<Label>("labKbyte")),
      cheAuto_Increase(form.get<CheckBox>("cheAuto_Increase")) {}

void Offline_Board::wire_events() {
    platform::chain(form_.get<CommandButton>("comTJXZ").Click, [this] { comTJXZ_Click(); });
    platform::chain(form_.get<CommandButton>("com_TJXZ_help").Click, [this] { com_TJXZ_help_Click(); });
    platform::chain(form_.get<CommandButton>("Read24C512").Click, [this] { Read24C512_Click(); });
}

// ---- messages and small services

void Offline_Board::append(const std::string& line) {
    shell_.append_message(line);
    textMsg.set_SelStart(textMsg.length());
}

void Offline_Board::append_raw(const std::string& text) {
    textMsg.set_Text(textMsg.Text() + text);
    textMsg.set_SelStart(textMsg.length());
}

void Offline_Board::stop_messages() {
    last_session_stopped_ = true;
    sys_.beeper.beep();
    append("Operation is stop.");
    append("操作被停止.");
}

void Offline_Board::box(const std::string& text) {
    platform::Message_Box m;
    m.text = text;
    m.title = shell::app_title;
    sys_.dialogs.message_box(m);
}

void Offline_Board::stop_routine() {
    download_.comStop_Download_Click();
}

std::string Offline_Board::text_of(const char* name, int index) const {
    return form_.get<TextBox>(name, index).Text();
}

bool Offline_Board::auto_increase_on() const {
    return cheAuto_Increase.Value() != 0;
}

void Offline_Board::restore_program_buffer() {
    if (!backup_taken_) return;
    auto& bytes = images_.AP_buffer.bytes;
    std::copy_n(code_backup.begin(), std::min(code_backup.size(), bytes.size()), bytes.begin());
    backup_taken_ = false;
}

void Offline_Board::wait_reply_flags() {
    sys_.loop.wait_until([this] {
        return link_.reply_timeout_1 || link_.reply_timeout_2 || link_.reply_ok || link_.stop_flag;
    });
}

void Offline_Board::take_reply() {
    link_.get_receive_frame(reply_count, reply_frame);
}

void Offline_Board::command_try(int command, int reply_ms, int parameter) {
    link_.clear_receive();
    link_.send_command_frame(command, reply_ms, parameter);
    wait_reply_flags();
}

// ---- session

void Offline_Board::comTJXZ_Click() {
    download_TJXZ(0);
}

void Offline_Board::download_TJXZ(int mode) {
    if (imgOpen_Click) imgOpen_Click();
    packet_size = 128;
    shell_.clear_messages();
    last_session_ok_ = false;
    last_session_stopped_ = false;
    last_session_had_file_ = images_.AP_file_loaded;
    backup_taken_ = false;
    if (!images_.AP_file_loaded) {
        box("    Please open file./请打开文件。    ");
        return;
    }
    if (mode == 0) {
        if (!set_TJXZ_count_limit()) {
            stop_routine();
            return;
        }
        // Every chip would get the same number: refuse bad serial-number settings before anything is sent.
        if (!check_auto_increase_settings()) {
            stop_routine();
            return;
        }
    }
    shell_.set_UI_state(1);
    link_.CRC_mode = true;
    link_.Timer1_interval = 600;
    link_.Timer2_interval = 200;

    if (!connect_TJXZ() || !read_TJXZ_capacity() || !read_TJXZ_version()) {
        link_.CRC_mode = false;
        stop_routine();
        return;
    }
    append("Connect OK. / 连接成功。");
    append_raw("\r\n");
    comStop_Download.set_Enabled(false);

    if (mode == 0) set_TJXZ_auto_increase();
    if (link_.stop_flag) {
        stop_messages();
        link_.CRC_mode = false;
        restore_program_buffer();
        stop_routine();
        return;
    }
    if (mode == 0) {
        make_TJXZ_header();
        // A board or model with no room would store a header without code and report success.
        if (board_info.capacity <= 0) {
            shell_.beep_times(3);
            append("Download is failure!");
            append("下载失败。");
            link_.CRC_mode = false;
            restore_program_buffer();
            stop_routine();
            return;
        }
        make_TJXZ_block_CRC();
        place_TJXZ_code();
        // One stage sends program 0 to 0xABFF; a second stage without a second area adds 0xAC00
        // to 0xCBFF only.
        const Transfer_Plan plan = transfer_plan(board_version, board_info.second_area);
        if (!plan.second_stage && last_code_end_ > 0xABFF)
            append(program_above_board_area("0xABFF"));
        else if (plan.second_stage && !board_info.second_area && last_code_end_ > 0xCBFF)
            append(program_above_board_area("0xCBFF"));
    }

    comStop_Download.set_Enabled(true);
    erase_and_program_TJXZ(mode);
    link_.CRC_mode = false;
    restore_program_buffer();
    stop_routine();
}

void Offline_Board::erase_and_program_TJXZ(int mode) {
    auto stopped = [this] {
        stop_messages();
        stop_routine();
    };
    auto failed_transfer = [this] {
        shell_.beep_times(3);
        append("Download is failure!");
        append("下载失败。");
    };
    auto failed_second_erase = [this] {
        append("Erase application is failed.");
        append("下载失败。");
        stop_routine();
    };

    append("We are erasing all ...");
    append("正在擦除全片内容...");
    int err = erase_TJXZ();
    if (link_.stop_flag) return stopped();
    if (err != 0) {
        append("Erase application is failed.");
        append("擦除失败");
        stop_routine();
        return;
    }
    append("We are download ...");
    append("正在下载 ...");

    const Transfer_Plan plan = transfer_plan(board_version, board_info.second_area);
    auto& AP = images_.AP_buffer.bytes;
    if (mode == 0) {
        err = send_TJXZ_range(board_image, 0x4000, plan.first_stage_last);
    } else {
        const std::string id = shell::vb_trim(catalogue_.selected_MCU.ID);
        if (!id.empty()) {
            AP[0xFFD0] = static_cast<std::uint8_t>(id_high_byte(id));
            AP[0xFFD1] = static_cast<std::uint8_t>(id_low_byte(id));
        }
        options_.build_option_bytes();
        for (int i = 0; i < 8; ++i) {
            int high = options_.option_bytes[0][8 + i];
            int low = options_.option_bytes[0][i];
            if (high >= 0 && high <= 255) AP[0xFFE0 + i] = static_cast<std::uint8_t>(high);
            if (low >= 0 && low <= 255) AP[0xFFF0 + i] = static_cast<std::uint8_t>(low);
        }
        err = send_TJXZ_range(std::span<const std::uint8_t>(AP).first(0x10000), 0x0000, 0xFFFF);
    }
    if (link_.stop_flag) return stopped();
    bool still_open = false;
    if (err != 0) {
        failed_transfer();
        link_.close_COM_port_retry(still_open);
        return;
    }
    if (mode == 1 || !plan.second_stage) {
        append("Download OK. / 下载成功。");
        last_session_ok_ = true;
        return;
    }

    err = erase_TJXZ_stage2();
    if (link_.stop_flag) return stopped();
    if (err != 0) return failed_second_erase();
    bool synced = true;
    for (int cycle = 0; cycle <= 5 && synced; ++cycle) {
        for (int t = 0; t <= 5; ++t) {
            if (link_.stop_flag) break;
            command_try(0x80, 50, 0xF1);
            if (link_.reply_ok) break;
        }
        synced = link_.reply_ok;
    }
    if (link_.stop_flag) return stopped();
    if (!synced) return failed_second_erase();
    if (board_info.second_area) {
        place_upper_area(board_image, AP);
        err = send_TJXZ_range(board_image, 0x4000, 0x8BFF);
    } else {
        err = send_TJXZ_range(board_image, 0x2000, 0x3FFF);
    }
    link_.close_COM_port_retry(still_open);
    if (link_.stop_flag) return stopped();
    if (err != 0) return failed_transfer();
    append("Download OK. / 下载成功。");
    last_session_ok_ = true;
}

// ---- image

bool Offline_Board::set_TJXZ_count_limit() {
    std::int64_t n = rounded_number(text_of("txt_download_max"));
    switch (check_count_limit(n)) {
        case Limit_Check::too_small:
            box("脱机下载板下载数量上限应大于 0。");
            return false;
        case Limit_Check::too_large:
            box("脱机下载板下载数量上限应小于、等于 1000000。");
            return false;
        case Limit_Check::ok:
            break;
    }
    write_count_limit(board_image, n);
    return true;
}

bool Offline_Board::serial_value_fails(const image::Auto_Increase_Record& record, const std::string& value) {
    auto field = production::encode_auto_increase(value, record.numeral_system, record.byte_count);
    if (field.error.empty()) return false;
    platform::Message_Box m;
    m.text = field.error;
    m.title = "设置程序文件自动增量";
    sys_.dialogs.message_box(m);
    return true;
}

bool Offline_Board::check_auto_increase_settings() {
    if (!auto_increase_on()) return true;
    production_.get_auto_increase_settings();
    auto& record = images_.AP_auto_increase;
    // The check must not mark the record prepared: its value is not written into the program here.
    const bool was_valid = record.valid;
    const bool address_failed = production_.check_auto_increase_address(record);
    record.valid = was_valid;
    if (address_failed || serial_value_fails(record, record.next_value)) return false;

    const std::int64_t increment = rounded_number(text_of("texAuto_Increase", 3));
    if (increment < 0 || increment > 255) {
        box("自动增量的增量应在 0 到 255 之间 (脱机下载板)。");
        return false;
    }
    // The number the last chip of the limit gets must fit the field as well.
    const std::int64_t limit = rounded_number(text_of("txt_download_max"));
    const double last = shell::vb_val(record.next_value) + static_cast<double>(limit - 1) * increment;
    if (serial_value_fails(record, decimal_text(last))) return false;

    const std::int64_t len = rounded_number(text_of("texAuto_Increase", 1));
    const std::int64_t A = serial_address_from_box(text_of("texAuto_Increase", 0));
    const std::int64_t S = A - len + 1;
    if (len < 1 || len > 10 || S < 0 || S > A || A > 0xFFFF) {
        box("脱机下载板的自动增量: 地址应在 0 到 FFFF 之间, 字节数应为 1 到 10。");
        return false;
    }
    return true;
}

void Offline_Board::set_TJXZ_auto_increase() {
    const std::int64_t len = rounded_number(text_of("texAuto_Increase", 1));
    const std::int64_t A = serial_address_from_box(text_of("texAuto_Increase", 0));
    const Serial_Field field = split_serial_field(A, len);
    int format = -1;
    for (int i = 0; i <= 2; ++i)
        if (form_.get<OptionButton>("optAuto_Increase", i).Value()) format = i;
    write_auto_increase_block(board_image, auto_increase_on(), field,
                              rounded_number(text_of("texAuto_Increase", 3)), format);
    if (!auto_increase_on()) return;

    const auto& record = images_.AP_auto_increase;
    const double next = shell::vb_val(record.next_value);
    const double limit = shell::vb_val(text_of("txt_download_max"));
    if (serial_overflow(next, limit, record.step)) {
        box("自动增量下一值 + (增量*脱机下载板下载数限量) 太大( >2147483648 ), \r\n"
            "请减小自动增量下一值, 或减小增量, 或减小脱机下载板下载数限量");
        stop_routine();
        return;
    }
    write_next_value(board_image, image::round_half_even(next));
    mark_auto_increase_on(board_image);
    auto& bytes = images_.AP_buffer.bytes;
    std::copy_n(bytes.begin(), std::min(code_backup.size(), bytes.size()), code_backup.begin());
    backup_taken_ = true;
    const std::int64_t blank = rounded_number(text_of("texAuto_Increase", 1));
    for (std::int64_t i = field.S; i < field.S + blank; ++i)
        if (images_.AP_buffer.has_index(i)) bytes[i] = 0xFF;
}

void Offline_Board::make_TJXZ_header() {
    Header_Inputs in;
    in.selected = catalogue_.selected_MCU;
    in.used_end = images_.AP_buffer.used_end;
    in.capacity = board_info.capacity;
    const std::string older = shell::vb_trim(in.selected.alt_ID);
    if (!older.empty()) {
        catalogue::MCU_Record found;
        if (!catalogue_.find_MCU_by_ID(older, found).empty()) in.older = found;
    }
    const Header_Map map = make_header_map(board_image, in);
    board_info.capacity = map.capacity;
    last_code_end_ = map.code_end;
    if (map.over_capacity) {
        // Appended piece by piece: GCC 12 takes the chained + for an overlapping copy (-Wrestrict).
        std::string text = "此脱机下载板版本或该型号的 MCU 最多下载 ";
        text += decimal_text(map.capacity / 1024.0);
        text += "K 程序和数据, 超出部分将不下载。\r\n\r\n                      按确定继续";
        box(text);
    }
    options_.build_option_bytes();
    for (int r = 0; r < 17; ++r) in.option_bytes[r] = options_.option_bytes[0][r];
    make_header_records(board_image, in);
}

void Offline_Board::make_TJXZ_block_CRC() {
    append_raw("we are  processing data, please wait...");
    append("正在处理数据，请稍候...");
    ProgressBar1.set_Max(511);
    ProgressBar1.set_Min(0);
    ProgressBar1.set_Value(ProgressBar1.Min());
    ProgressBar1.set_Visible(true);
    labKbyte.set_Caption("");
    for (int k = 0; k <= 511; ++k) {
        ProgressBar1.set_Max(511);
        put_block_crc(board_image, images_.AP_buffer.bytes, k);
        ProgressBar1.set_Value(ProgressBar1.Value() + 1);
    }
    ProgressBar1.set_Visible(false);
}

void Offline_Board::place_TJXZ_code() {
    place_code(board_image, images_.AP_buffer.bytes);
}

// ---- block transfer

int Offline_Board::send_TJXZ_range(std::span<const std::uint8_t> array, std::int32_t first,
                                   std::int32_t last) {
    const auto pieces = range_pieces(first, last);
    const std::int32_t s0 = pieces.front().first;
    // The bar counts bytes sent from the range's first block on.
    ProgressBar1.set_Min(0);
    ProgressBar1.set_Max(last - s0 + 1);
    ProgressBar1.set_Value(0);
    shell_.show_ProgressBar("DOWN LOAD");
    ProgressBar1.set_Visible(true);
    labKbyte.set_Visible(true);
    auto reached = [&](std::int32_t end) {
        labKbyte.set_Caption(kbyte_caption((end - s0 + 1) / 1024.0));
        ProgressBar1.set_Value(end - s0 + 1);
    };
    for (const auto& piece : pieces) {
        const int tries = piece.last_part ? 3 : 6;
        bool done = false;
        for (int t = 0; t < tries && !done; ++t) {
            if (link_.stop_flag) return -1;
            done = send_TJXZ_packets(array, piece.first, piece.last, t > 0) == 0;
            if (link_.stop_flag) return -1;
        }
        if (!done) return -1;
        reached(piece.last);
    }
    ProgressBar1.set_Visible(false);
    labKbyte.set_Visible(false);
    return 0;
}

int Offline_Board::send_TJXZ_packets(std::span<const std::uint8_t> array, std::int32_t first,
                                     std::int32_t last, bool resend) {
    bool marker = resend;
    for (std::int32_t address = first; address <= last; address += packet_size) {
        if (link_.stop_flag) return -1;
        int n = address + packet_size - 1 >= last ? last - address + 1 : packet_size;
        if (send_TJXZ_packet(array, address, n, marker) != 0 || link_.stop_flag) return -1;
        marker = false;
    }
    return 0;
}

int Offline_Board::send_TJXZ_packet(std::span<const std::uint8_t> array, std::int32_t address, int n,
                                    bool resend) {
    link_.clear_receive();
    link_.output(data_packet(array, address, n, resend));
    link_.Timer1.set_Timer_Enabled(true);
    link_.Timer1.set_Timer_Enabled(false);
    link_.Timer2.set_Timer_Enabled(true);
    link_.Timer2.set_Timer_Enabled(false);
    link_.reply_timeout_1 = false;
    link_.reply_timeout_2 = false;
    link_.reply_ok = false;
    link_.Timer1.set_Interval(link_.Timer1_interval);
    link_.Timer1.set_Timer_Enabled(true);
    link_.Timer2.set_Interval(link_.Timer2_interval);
    wait_reply_flags();
    if (link_.reply_ok) {
        take_reply();
        if (reply_count > 3 && reply_frame[3] == 0x80) return 0;
    }
    if (shell_.unload_pending()) link_.Timer4.set_Timer_Enabled(true);
    return -1;
}

// ---- command link

bool Offline_Board::connect_TJXZ() {
    link_.stop_flag = false;
    comStop_Download.set_Enabled(true);
    if (auto refusal = open_board_port()) {
        append("Open COM port is failure!");
        append("The COM port opened by another Program or no the COM port.");
        append_raw("\r\n\r\n打开串口失败!");
        append("串口已被其它程序打开或不存在。");
        append(serial::port_failure_line(link_.MSComm1, refusal));
        return false;
    }
    if (auto* img = form_.find("imgOpen_sys")) img->ZOrder(0);
    link_.reset_MSComm_binary();
    textMsg.set_Text("We are connecting ... ");
    append("正在连接...");
    append("Please turn power on.");
    append("请给脱机下载板上电。");
    append_raw("\r\n");
    link_.ISP_receive_mode = true;
    return end_of_exchange(sync_TJXZ(20, 0xF3) == 0);
}

platform::Port_Result Offline_Board::open_board_port() {
    bool still_open = false;
    link_.close_COM_port_retry(still_open);
    auto& port = link_.MSComm1;
    if (port.PortOpen()) port.set_PortOpen(false);
    auto* combo = dynamic_cast<ComboBox*>(form_.find("combCommPort"));
    // A refused port number or setting leaves the port unusable: it counts as a failed open. The
    // first refusal is the one to report.
    platform::Port_Result refusal = port.set_CommPort((combo ? combo->ListIndex() : 0) + 1);
    link_.reply_ok = false;
    auto keep = [&refusal](platform::Port_Result r) {
        if (!refusal) refusal = std::move(r);
    };
    keep(port.set_Settings("115200,n,8,1"));
    keep(port.set_PortOpen(true));
    keep(port.set_InBufferCount(0));
    keep(port.set_OutBufferCount(0));
    return refusal;
}

bool Offline_Board::end_of_exchange(bool ok) {
    if (link_.stop_flag) {
        stop_messages();
        stop_routine();
        return false;
    }
    if (ok) return true;
    append("Communication is failure!");
    append("连接失败。");
    bool still_open = false;
    link_.close_COM_port_retry(still_open);
    return false;
}

bool Offline_Board::ask_TJXZ(int command, const std::function<bool()>& took) {
    bool got = false;
    for (int t = 0; t <= 3 && !got; ++t) {
        if (link_.stop_flag) break;
        command_try(command, 300, 0);
        if (!link_.reply_ok) continue;
        take_reply();
        got = took();
    }
    return end_of_exchange(got);
}

int Offline_Board::sync_TJXZ(int reply_ms, int parameter) {
    link_.clear_receive();
    // Wake-up: one AA kept queued, each cycle paced by the 3 ms tick, until the board answers.
    const std::int64_t deadline = sys_.loop.now_ms() + wake_deadline_ms;
    for (int cycle = 0; cycle <= 100000; ++cycle) {
        if (link_.stop_flag) break;
        if (link_.MSComm1.OutBufferCount() < 1) {
            const std::uint8_t wake[1] = {0xAA};
            link_.output(wake);
        }
        link_.reply_timeout_1 = false;
        link_.reply_timeout_2 = false;
        link_.arm(link_.Timer1, 3);
        sys_.loop.wait_until([this] {
            return link_.reply_timeout_1 || link_.reply_timeout_2 || link_.reply_ok || link_.stop_flag;
        });
        if (link_.stop_flag || link_.reply_ok) break;
        // A reply that failed its CRC keeps its place in the receiver, and every later byte would
        // be appended to it: drop it, so the board's next answer is framed afresh.
        if (link_.reply_timeout_2) link_.reset_receiver();
        if (sys_.loop.now_ms() >= deadline) break;
    }
    if (link_.stop_flag || !link_.reply_ok) return -1;

    for (int cycle = 0; cycle <= 10; ++cycle) {
        for (int t = 0; t <= 200; ++t) {
            if (link_.stop_flag) break;
            command_try(0x80, reply_ms, parameter);
            if (link_.reply_ok) break;
        }
        if (!link_.reply_ok) return -1;
    }

    board_version = std::string("0");  // moved in: GCC 12 warns (-Wrestrict) on assigning the literal
    std::optional<std::uint8_t> version;
    for (int t = 0; t <= 3 && !version; ++t) {
        if (link_.stop_flag) break;
        command_try(0x0C, 3000, 0);
        take_reply();
        // Only a reply of the version command carries the version.
        if (link_.reply_ok && reply_count > 3 && reply_frame[3] == 0x0C)
            version = version_from_reply(reply_frame, reply_count);
    }
    if (!version) return 0;
    board_version = board_version_text(*version);
    append_raw("Version: " + board_version.substr(0, 1) + "." + board_version.substr(1, 1));
    append("脱机下载固件版本号: " + board_version.substr(0, 1) + "." + board_version.substr(1, 1));
    append_raw("\r\n");
    return 0;
}

bool Offline_Board::read_TJXZ_capacity() {
    return ask_TJXZ(0x0E, [this] {
        auto c = capacity_from_reply(reply_frame, reply_count);
        if (!c) return false;
        board_info.capacity = c->capacity;
        board_info.second_area = c->second_area;
        return true;
    });
}

bool Offline_Board::read_TJXZ_version() {
    board_info.version.clear();
    return ask_TJXZ(0x0C, [this] {
        auto v = version_from_reply(reply_frame, reply_count);
        if (!v) return false;
        board_info.version = board_version_text(*v);
        return true;
    });
}

int Offline_Board::erase_TJXZ() {
    for (int t = 0; t <= 5; ++t) {
        if (link_.stop_flag) break;
        command_try(0x84, 4000, 0);
        if (link_.reply_ok) break;
    }
    return link_.reply_ok && !link_.stop_flag ? 0 : -1;
}

int Offline_Board::erase_TJXZ_stage2() {
    for (int t = 0; t <= 5; ++t) {
        if (link_.stop_flag) break;
        command_try(0x86, link_.Timer1_interval, 0);
        if (link_.reply_ok) break;
    }
    return link_.reply_ok && !link_.stop_flag ? 0 : -1;
}

// ---- EEPROM read-back

void Offline_Board::Read24C512_Click() {
    download_TJXZ(1);
    // The user stopped the write: the command ends there, nothing opens the port again.
    if (last_session_stopped_) return;
    std::string note;
    if (!last_session_had_file_)
        note =
            "No program file: the board was not written before this read. / 没有打开文件, "
            "读之前未写入脱机下载板。";
    else if (!last_session_ok_)
        note =
            "Writing the board failed: this read shows what the board held. / 写脱机下载板失败, "
            "读出的是板上原有内容。";

    // The read holds the busy state: nothing else may start on the port meanwhile.
    const int state = shell_.UI_state();
    if (state == 0) shell_.set_UI_state(1);
    if (state == 2) shell_.set_UI_state(3);

    const platform::Port_Result refusal = open_board_port();
    const bool failed = refusal.has_value();
    bool still_open = false;
    comStop_Download.set_Enabled(true);
    link_.reset_MSComm_binary();
    link_.ISP_receive_mode = true;

    auto end = [&] {
        ProgressBar1.set_Visible(false);
        link_.close_COM_port_retry(still_open);
        link_.CRC_mode = false;
        const int now = shell_.UI_state();
        if (now == 1) shell_.set_UI_state(0);
        if (now == 3) shell_.set_UI_state(2);
    };
    if (failed) {
        shell_.beep_times(3);
        if (!note.empty()) append(note);
        append("Open COM port failure! / 打开串口失败!");
        append("The COM port opened by another Program or no the COM port.");
        append("Chinese:串口已被其它程序打开或该串口不存在。");
        append(serial::port_failure_line(link_.MSComm1, refusal));
        return end();
    }

    if (auto* img = form_.find("imgOpen_sys")) img->ZOrder(0);
    auto& AP = images_.AP_buffer;
    image::fill_byte_array(0x00, AP.bytes);
    // What the buffer holds now is the board's, not a program file's.
    images_.AP_file_loaded = false;
    ProgressBar1.set_Min(0);
    ProgressBar1.set_Max(512);
    ProgressBar1.set_Value(0);
    ProgressBar1.set_Visible(true);
    textMsg.set_Text(note.empty() ? "正在读 24C512 ..." : note + "\r\n正在读 24C512 ...");
    textMsg.set_SelStart(textMsg.length());
    link_.wait_frame_header = true;
    link_.CRC_mode = true;

    for (int page = 0; page <= 511; ++page) {
        link_.stop_flag = false;
        const std::int32_t address = page * 128;
        const auto frame = read_frame(address);
        bool got = false;
        for (int t = 0; t < 3 && !got; ++t) {
            // A late or broken reply of the previous try must not be taken for this one.
            link_.clear_receive();
            link_.output(frame);
            link_.reply_timeout_1 = false;
            link_.reply_timeout_2 = false;
            link_.reply_ok = false;
            link_.arm(link_.Timer1, 600);
            link_.Timer2.set_Interval(link_.Timer2_interval);
            link_.Timer2.set_Timer_Enabled(false);
            wait_reply_flags();
            if (link_.stop_flag) {
                append("操作被停止.");
                return end();
            }
            if (!link_.reply_ok) continue;
            take_reply();
            if (auto data = page_from_reply(reply_frame, reply_count)) {
                std::copy(data->begin(), data->end(), AP.bytes.begin() + address);
                ProgressBar1.set_Value(ProgressBar1.Value() + 1);
                got = true;
            }
        }
        if (!got) {
            append("读 24C512 失败");
            return end();
        }
    }
    append("读 24C512 OK");
    AP.used_end = 0xFFFF;
    images_.update_buffer_view_range(AP, images_.AP_auto_increase);
    images_.fill_buffer_grid(AP.bytes, 0, 0xFFFF, form_.get<TextBox>("txtBuffer"), images_.AP_auto_increase);
    end();
}

// ---- help

void Offline_Board::com_TJXZ_help_Click() {
    for (const auto& page : help_pages()) {
        platform::Message_Box m;
        m.text = help_text(page);
        m.title = page.title;
        m.monospace = true;
        sys_.dialogs.message_box(m);
    }
}

}  // namespace board
