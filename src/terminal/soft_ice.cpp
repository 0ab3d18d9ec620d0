// The Soft-ICE monitor download: the monitor image from the two ROM files and the patch lines,
// programmed through the download's steps in two ranges.
#include <filesystem>

#include "terminal/debug_terminal.h"

namespace terminal {

using namespace platform;

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The file of that name in the folder, its case ignored (the files come from systems that ignore it).
std::optional<std::string> find_ignoring_case(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (lower(entry.path().filename().string()) == lower(name)) return entry.path().string();
    }
    return std::nullopt;
}

}  // namespace

void Debug_Terminal::message(const std::string& text, Buttons buttons) {
    Message_Box m;
    m.text = text;
    m.title = shell::app_title;
    m.buttons = buttons;
    if (buttons == Buttons::yes_no) m.default_button = 2;
    last_answer_ = sys_.dialogs.message_box(m);
}

void Debug_Terminal::comDownSoft_ICE_Click() {
    // Only an idle window with a model that has a monitor ROM; the button says so, and so does this.
    if (shell_.UI_state() != 0 || !catalogue_.has_ROM_file || catalogue_.ROM_file_name.empty()) return;
    imgOpen_Click(0);
    const std::string model_name = catalogue_.ROM_file_name;
    auto common_path = find_ignoring_case(ROM_folder, common_ROM_name);
    if (!common_path) {
        message(std::string("找不到文件 ") + common_ROM_name + ".");
        return;
    }
    auto model_path = find_ignoring_case(ROM_folder, model_name);
    if (!model_path) {
        message("找不到文件 " + (std::filesystem::path(ROM_folder) / model_name).string());
        return;
    }
    // Read into scratch buffers: the program file and its path stay as they were.
    Read_Result common = files::read_all(*common_path);
    Read_Result model = files::read_all(*model_path);
    for (auto [r, path, need] : {std::tuple{&common, *common_path, common_ROM_used},
                                 std::tuple{&model, *model_path, model_ROM_used}}) {
        if (!r->ok) {
            message("Can not read " + path + ": " + r->error + "\r\n不能读文件 " + path);
            return;
        }
        if (r->bytes.size() < need) {
            message("The ROM file " + path + " holds " + std::to_string(r->bytes.size()) +
                    " bytes, at least " + std::to_string(need) + " are needed.\r\nROM 文件太短: " + path +
                    " 至少要 " + std::to_string(need) + " 字节。");
            return;
        }
    }
    message(
        "Write SoftICE program, the DownLoad Code will be erased!\r\n Chinese: 烧录 SoftICE 程序, "
        "将会删除下载引导码。\r\n\r\n          Continue?/ 继续吗?  (Y/N)",
        Buttons::yes_no);
    if (last_answer_ != Answer::yes) return;
    message("Please check MCU type / 请确认 MCU 型号是否正确\r\n\r\n        Continue?/ 继续吗?  (Y/N)",
            Buttons::yes_no);
    if (last_answer_ != Answer::yes) return;

    auto& AP = images_.AP_buffer;
    images_.clear_file_buffer(0x00, AP);
    form_.get<Control>("Frame7").set_Caption("File Buffer: ");
    AP.bytes =
        soft_ICE_image(common.bytes, model.bytes, model_name == first_variant_ROM_name, AP.bytes.size());
    shell_.set_UI_state(1);
    AP.load_start = AP.used_start = 0x2000;
    AP.load_end = AP.used_end = 0x33FF;
    images_.vscFile_Change(0);
    link_.stop_flag = false;
    download_.hold_port([this] { soft_ICE_steps(); });
    // The monitor image is no program file: a later download must not program it by mistake.
    images_.AP_file_loaded = false;
}

void Debug_Terminal::soft_ICE_steps() {
    auto& AP = images_.AP_buffer;
    auto finish = [this] { download_.comStop_Download_Click(); };
    if (!connect_and_erase()) return finish();
    shell_.clear_messages();
    download_.program_ok = false;
    download_.program_MCU();
    if (!download_.program_ok) return finish();
    shell_.clear_messages();
    shell_.show_ProgressBar("HIDE");
    AP.load_start = AP.used_start = 0x0000;
    AP.load_end = AP.used_end = 0x007F;
    download_.program_ok = false;
    download_.program_MCU();
    if (!download_.program_ok) return finish();
    shell_.clear_messages();
    shell_.show_ProgressBar("HIDE");
    download_.end_ISP_session();

    // The chip settles: 301 periods of 20 ms on Timer10, with the progress bar.
    auto& bar = form_.get<ProgressBar>("ProgressBar1");
    bar.set_Min(0);
    bar.set_Max(300);
    bar.set_Value(0);
    shell_.show_ProgressBar("DOWN LOAD");
    auto& Timer10 = form_.get<Timer_Control>("Timer10");
    const int saved_interval = Timer10.Interval();
    Timer10.set_Interval(20);
    for (int i = 0; i <= 300; ++i) {
        Timer10.set_Timer_Enabled(true);
        sys_.loop.wait_until([&] { return !Timer10.Timer_Enabled(); });
        bar.set_Value(i);
    }
    shell_.show_ProgressBar("HIDE");
    Timer10.set_Interval(saved_interval);

    auto& textMsg = form_.get<TextBox>("textMsg");
    textMsg.set_Text("\r\nDownload Soft_ICE is succeed /下载 Soft_ICE 成功");
    textMsg.set_SelStart(textMsg.length());
    message("Download Soft_ICE is succeed.\r\nChinese:下载 Soft_ICE 成功。");
    finish();
}

bool Debug_Terminal::connect_and_erase() {
    shell_.clear_messages();
    link_.MCU_connected = false;
    link_.connect_MCU(0);
    if (!link_.MCU_connected) return false;
    if (leading_number(link_.chip_info.firmware_version) <= 0.2) return true;
    download_.erase_AP();
    if (link_.stop_flag) {
        shell_.beep_times(1);
        shell_.append_message("Operation is stop. / 操作被停止.");
        download_.comStop_Download_Click();
        return false;
    }
    if (!link_.reply_ok) {
        shell_.beep_times(3);
        shell_.append_message("Erase application is failed. / 擦除失败" + shell_.end_time_suffix());
        shell_.append_message("Try to use the lower baud. / 请尝试用稍低的波特率下载。");
        return false;
    }
    return true;
}

}  // namespace terminal
