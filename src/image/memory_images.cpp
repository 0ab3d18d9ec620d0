#include "image/memory_images.h"

#include <algorithm>
#include <limits>

#include "image/hex_view.h"

namespace image {

namespace {

using platform::files::executable_dir;

const char* const crlf = "\r\n";

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int64_t floor16(std::int64_t a) {
    return (a >= 0 ? a / 16 : -((-a + 15) / 16)) * 16;
}

bool is_hex_key(int k) {
    return (k >= '0' && k <= '9') || (k >= 'a' && k <= 'f') || (k >= 'A' && k <= 'F');
}

bool fits16(std::int64_t v) {
    return v >= -32768 && v <= 32767;
}

const char* const file_filter = "(*.hex, *.bin)|*.hex;*.bin|(*.bin)|*.bin|All Files (*.*)|*.*";

}  // namespace

Memory_Images::Memory_Images(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                             catalogue::Device_Catalogue& catalogue)
    : form(form),
      sys(sys),
      shell(shell),
      catalogue(catalogue),
      txtBuffer(form.get<platform::TextBox>("txtBuffer")),
      txtBuffer2(form.get<platform::TextBox>("txtBuffer2")),
      txtDataFlash1(form.get<platform::TextBox>("txtDataFlash1")),
      tetDataFlash2(form.get<platform::TextBox>("tetDataFlash2")),
      txt_Start_Address(form.get<platform::TextBox>("txt_Start_Address")),
      txt_length(form.get<platform::TextBox>("txt_length")),
      comStoreFile(form.get<platform::Control>("comStoreFile")),
      Timer11(form.get<platform::Timer_Control>("Timer11")),
      program_view{AP_buffer,
                   AP_auto_increase,
                   txtBuffer,
                   txtBuffer2,
                   form.get<platform::VScrollBar>("vscFile", 0),
                   form.get<platform::Control>("Frame7"),
                   form.get<platform::TextBox>("txtFileCheckSum"),
                   form.get<platform::TextBox>("txtAP_FileStart"),
                   form.get<platform::CheckBox>("cheClearAP_Buffer"),
                   form.get<platform::CheckBox>("cheAuto_Increase"),
                   "File Buffer: "},
      data_view{data_buffer,
                data_auto_increase,
                txtDataFlash1,
                tetDataFlash2,
                form.get<platform::VScrollBar>("vscFile", 1),
                form.get<platform::Control>("frmDataFlash"),
                form.get<platform::TextBox>("txtDataFileCheckSum"),
                form.get<platform::TextBox>("txtDataFileStart"),
                form.get<platform::CheckBox>("cheClearDataBuffer"),
                form.get<platform::CheckBox>("cheData_Auto_Increase"),
                "Data File: "} {
    Timer11.set_Interval(20000);
    // Both clear boxes are ticked when the window opens.
    program_view.clear_box.set_Value(1);
    data_view.clear_box.set_Value(1);
    kept_caption[0] = program_view.frame.Caption();
    kept_caption[1] = data_view.frame.Caption();
}

void Memory_Images::connect_events() {
    using platform::chain;
    if (auto* c = form.find("comLoadFile")) chain(c->Click, [this] { comLoadFile_Click(); });
    if (auto* c = form.find("comLoadDataFile")) chain(c->Click, [this] { comLoadDataFile_Click(); });
    chain(comStoreFile.Click, [this] { comStoreFile_Click(); });
    chain(txt_Start_Address.Change, [this] { txt_Start_Address_Change(); });
    chain(txt_Start_Address.LostFocus, [this] { txt_Start_Address_LostFocus(); });
    chain(txt_length.Change, [this] { txt_length_Change(); });
    chain(txt_length.LostFocus, [this] { txt_length_LostFocus(); });
    chain(program_view.bar.Change, [this] { vscFile_Change(0); });
    chain(data_view.bar.Change, [this] { vscFile_Change(1); });
    chain(txtBuffer.GotFocus, [this] { txtBuffer_GotFocus(); });
    chain(txtBuffer2.GotFocus, [this] { txtBuffer2_GotFocus(); });
    chain(tetDataFlash2.GotFocus, [this] { tetDataFlash2_GotFocus(); });
    chain(txtBuffer2.KeyDown, [this](int& k, int s) { txtBuffer2_KeyDown(k, s); });
    chain(tetDataFlash2.KeyDown, [this](int& k, int s) { tetDataFlash2_KeyDown(k, s); });
    chain(txtBuffer2.KeyPress, [this](int& k) { txtBuffer2_KeyPress(k); });
    chain(tetDataFlash2.KeyPress, [this](int& k) { tetDataFlash2_KeyPress(k); });
    chain(txtBuffer2.MouseDown,
          [this](int b, int s, double x, double y) { txtBuffer2_MouseDown(b, s, x, y); });
    chain(tetDataFlash2.MouseDown,
          [this](int b, int s, double x, double y) { tetDataFlash2_MouseDown(b, s, x, y); });
    chain(Timer11.Timer, [this] { Timer11_Timer(); });
    // The wheel over a view scrolls the image through its bar, as the keys do; the text never moves.
    for (View* v : {&program_view, &data_view}) {
        v->bar.take_wheel_of(v->front);
        v->bar.take_wheel_of(v->back);
    }
    chain(form.Resize, [this] { Form_Resize(); });
}

Memory_Images::View& Memory_Images::view_of(const File_Buffer& image) {
    return image.is_program() ? program_view : data_view;
}

bool& Memory_Images::loaded_flag(File_Buffer& image) {
    return image.is_program() ? AP_file_loaded : image.loaded;
}

void Memory_Images::message(const std::string& text, const std::string& title) {
    platform::Message_Box m;
    m.text = text;
    m.title = title;
    sys.dialogs.message_box(m);
}

// ---- File buffers

void Memory_Images::clear_file_buffer(std::uint8_t fill, File_Buffer& image) {
    fill_byte_array(fill, image.bytes);
    image.load_start = 0;
    image.load_end = 1023;
    image.used_start = 0;
    image.used_end = 1023;
    image.checksum = 0;
    image.loaded = false;
    View& v = view_of(image);
    if (image.is_program()) AP_file_loaded = false;
    // The bar first: a value cut back to the new maximum redraws, and the view must end at 0..991.
    v.bar.set_Min(0);
    v.bar.set_Max(64);
    fill_buffer_grid(image.bytes, 0, 991, v.back, v.record);
    v.frame.set_Caption(v.caption);
    v.checksum_box.set_Text("");
    kept_caption[image.is_program() ? 0 : 1] = v.caption;
}

void Memory_Images::clear_file_buffers() {
    clear_file_buffer(0, AP_buffer);
    clear_file_buffer(0, data_buffer);
}

void Memory_Images::get_file_load_options(File_Buffer& image) {
    View& v = view_of(image);
    image.load_offset = saturate(read_load_offset(v.offset_box.Text()));
    image.clear_before_load = v.clear_box.Value() != 0;
}

// ---- Opening files

void Memory_Images::open_command(const std::string& kind, File_Buffer& image) {
    const std::string name = open_file_dialog(kind);
    if (name.empty()) return;
    if (upper_ascii(name).find(".VRK") != std::string::npos) {
        if (auto* tabs = dynamic_cast<platform::TabStrip*>(form.find("TabStrip2"))) {
            if (int i = tabs->tab_index("Batch_quantity")) tabs->set_tab_selected(i, true);
        }
        shell.TabStrip2_Click();
        if (open_project_file) open_project_file(name);
        return;
    }
    if (image.is_program() && program_file_chosen) program_file_chosen();
    const bool took = load_file_to_buffer(name, image);
    if (image.is_program() && program_file_loaded) program_file_loaded(took);
}

void Memory_Images::comLoadFile_Click() {
    open_command("AP", AP_buffer);
}

void Memory_Images::comLoadDataFile_Click() {
    open_command("DATA", data_buffer);
}

std::string Memory_Images::open_file_dialog(const std::string& kind) {
    const bool program = kind == "AP";
    const std::string saved = shell.get_setting(program ? "FilePath" : "DataFilePath", executable_dir());
    platform::File_Dialog d;
    d.title = program ? "Open file ( *.hex or *.bin )" : "Open Data file ( *.hex or *.bin )";
    d.initial_dir = saved;
    d.filter = file_filter;
    const std::string t = trimmed(saved);
    if (platform::files::exists(saved) && !t.empty() && t.back() != '\\' && t.back() != '/') {
        // The dialog joins folder and name: the saved full name opens its folder with it chosen.
        d.initial_dir = platform::files::folder_of(saved);
        d.file_name = platform::files::file_name_of(saved);
    }
    d.file_must_exist = true;
    const auto chosen = sys.dialogs.open_file(d);
    if (!chosen || chosen->empty()) return "";
    this->chosen[program ? 0 : 1] = {*chosen, saved, file_path, true};
    file_path = *chosen;
    View& v = program ? program_view : data_view;
    v.frame.set_Caption(v.caption + file_path);
    shell.save_setting(program ? "FilePath" : "DataFilePath", file_path);
    return file_path;
}

bool Memory_Images::restore_last_file_path() {
    // A project's image stays until a program file is opened again.
    if (project_image_in_use && project_image_in_use()) return false;
    const std::string saved = shell.get_setting("FilePath", executable_dir());
    if (!platform::files::exists(saved)) {
        message("Can not find the file./找不到文件", shell::app_title);
        return false;
    }
    file_path = saved;
    program_view.frame.set_Caption(program_view.caption + saved);
    return true;
}

bool Memory_Images::reload_program_file() {
    // The reload before a download keeps a project's image: the download goes on with it.
    if (project_image_in_use && project_image_in_use()) return true;
    const std::string saved = shell.get_setting("FilePath", executable_dir());
    if (!platform::files::exists(saved)) {
        // A production run must not go on with some other file.
        shell.append_message("Can not find the file./找不到文件: " + saved + shell.end_time_suffix());
        shell.scroll_messages_to_end();
        return false;
    }
    file_path = saved;
    program_view.frame.set_Caption(program_view.caption + saved);
    return load_file_to_buffer(file_path, AP_buffer);
}

bool Memory_Images::load_file_to_buffer(const std::string& name, File_Buffer& image) {
    if (trimmed(name).empty()) return false;
    if (image.is_program() && project_image_in_use && project_image_in_use()) return false;
    View& v = view_of(image);
    get_file_load_options(image);
    const std::int64_t offset = read_load_offset(v.offset_box.Text());
    const auto& mcu = catalogue.selected_MCU;
    const std::int64_t offset_limit =
        image.is_program() ? std::int64_t{mcu.data_end} : std::int64_t{mcu.data_end} - mcu.data_start;
    if (offset > offset_limit || offset > image.top()) {
        message(std::string("Buffer Start Address Outrun the valid scope. ") + crlf +
                    (image.is_program() ? "   " : "        ") + "缓冲区起始地址超出有效空间。",
                shell::app_title);
        return false;
    }
    platform::Read_Result file;
    if (!read_for_load(name, image, file)) return false;

    bool& loaded = loaded_flag(image);
    if (loaded && !image.clear_before_load) {
        image.used_start = std::min(image.used_start, image.load_start);
        image.used_end = std::max(image.used_end, image.load_end);
    } else {
        fill_byte_array(0, image.bytes);
        loaded = false;
        image.used_start = image.load_start = empty_range_start;
        image.used_end = image.load_end = empty_range_end;
    }
    AP_auto_increase.valid = false;
    data_auto_increase.valid = false;

    const bool took = run_reader(name, file.bytes, image);

    // After every load the serial numbers are off; the user switches them on again.
    program_view.serial_box.set_Value(0);
    data_view.serial_box.set_Value(0);
    if (get_auto_increase_settings) get_auto_increase_settings();
    update_buffer_view_range(image, v.record);
    if (cheAuto_Increase_Click) cheAuto_Increase_Click();
    if (took) {
        image.loaded = true;
        kept_caption[image.is_program() ? 0 : 1] = v.frame.Caption();
        chosen[image.is_program() ? 0 : 1].pending = false;
    }
    return took;
}

void Memory_Images::update_buffer_view_range(File_Buffer& image, Auto_Increase_Record& record) {
    image.used_start = std::min(image.used_start, image.load_start);
    image.used_end = std::max(image.used_end, image.load_end);
    if (record.valid) {
        image.used_end = std::max(image.used_end, record.address);
        image.used_start = saturate(
            std::min<std::int64_t>(image.used_start, std::int64_t{record.address} - record.byte_count));
    }
    const int i = image.is_program() ? 0 : 1;
    View& v = i == 0 ? program_view : data_view;
    const std::int64_t max = (std::int64_t{image.used_end} - image.used_start) / 16 - 3;
    // An empty range gives a maximum beyond 16 bits: the bar and the view stay as they are.
    if (!fits16(max)) return;
    v.bar.set_Max(max);
    vscFile_Change(i);
}

// ---- Readers

bool Memory_Images::opened(const std::string& name, const platform::Read_Result& r) {
    if (r.ok) return true;
    message("Can not open the file./无法打开文件: " + name + crlf + r.error, open_hex_title);
    forget_choice(name);
    return false;
}

namespace {
// What the binary reader can use: the bytes from the offset to the image's end, and the one after
// them that finds no room (it is still counted).
std::size_t binary_need(const File_Buffer& image) {
    const std::int64_t room = static_cast<std::int64_t>(image.bytes.size()) - image.load_offset;
    return static_cast<std::size_t>(std::max<std::int64_t>(room, 0)) + 1;
}
// The reader choice looks at three items; those of any file that could be Intel HEX lie well within.
constexpr std::size_t choice_head = 64 * 1024;
}  // namespace

bool Memory_Images::read_for_load(const std::string& name, const File_Buffer& image,
                                  platform::Read_Result& file) {
    if (upper_ascii(name).find(".HEX") != std::string::npos) {
        file = platform::files::read_all(name);
        return opened(name, file);
    }
    // Only as much as the binary reader can use; the whole text only once it looks like Intel HEX.
    file = platform::files::read_start(name, std::max(binary_need(image), choice_head));
    if (!opened(name, file)) return false;
    if (!file.more || !is_hex_file(name, file.bytes)) return true;
    file = platform::files::read_all(name);
    return opened(name, file);
}

bool Memory_Images::load_file(const std::string& name, File_Buffer& image) {
    if (trimmed(name).empty()) return false;
    platform::Read_Result file;
    return read_for_load(name, image, file) && run_reader(name, file.bytes, image);
}

bool Memory_Images::load_bin_file(const std::string& name, File_Buffer& image) {
    const platform::Read_Result r = platform::files::read_start(name, binary_need(image));
    return opened(name, r) && run_bin(name, r.bytes, image);
}

bool Memory_Images::load_hex_file(const std::string& name, File_Buffer& image) {
    const platform::Read_Result r = platform::files::read_all(name);
    return opened(name, r) && run_hex(name, r.bytes, image);
}

bool Memory_Images::run_reader(const std::string& name, std::span<const std::uint8_t> file,
                               File_Buffer& image) {
    form.set_MousePointer(11);
    bool took;
    if (upper_ascii(name).find(".HEX") != std::string::npos) {
        took = run_hex(name, file, image);
    } else if (is_hex_file(name, file)) {
        get_file_load_options(image);
        took = run_hex(name, file, image);
    } else {
        took = run_bin(name, file, image);
    }
    form.set_MousePointer(0);
    return took;
}

bool Memory_Images::run_hex(const std::string& name, std::span<const std::uint8_t> file, File_Buffer& image) {
    // The limits of the model selected now, not of the last range display.
    const Model_Limits m = limits_of(catalogue.selected_MCU);
    Hex_Questions q;
    q.bad_record = [&](std::string_view item) {
        message(std::string("校验和错:") + crlf + crlf + std::string(item), name);
    };
    q.go_on = [&] {
        platform::Message_Box box;
        box.text = std::string("不再检测校验和, 继续加载文件请输入 Y") + crlf + crlf +
                   "中止加载文件, 立即返回请输入 N";
        box.title = shell::app_title;
        box.buttons = platform::Buttons::yes_no;
        box.default_button = 2;
        return sys.dialogs.message_box(box) == platform::Answer::yes;
    };
    const std::int32_t checksum_before = image.checksum;
    image.checksum = 0;
    const Hex_Result r =
        read_intel_hex(file, image.load_offset, std::int64_t{m.ISP_Block1_end} + 1, image.bytes, q);
    if (r.stopped) {
        clear_file_buffer(0, image);
        loaded_flag(image) = false;
        return false;
    }
    if (r.data_bytes == 0) return no_data(name, image, checksum_before);
    image.checksum = static_cast<std::int32_t>(r.checksum);
    image.load_end = saturate(r.highest);
    image.load_start = image.load_offset;
    finish_read(image, check_hex_load(image, m, r.highest));
    return true;
}

bool Memory_Images::run_bin(const std::string& name, std::span<const std::uint8_t> file, File_Buffer& image) {
    const Model_Limits m = limits_of(catalogue.selected_MCU);
    if (file.empty()) return no_data(name, image, image.checksum);
    image.load_start = image.load_offset;
    const Bin_Result r = read_binary(file, image.load_offset, image.bytes);
    image.checksum = static_cast<std::int32_t>(r.checksum);
    image.load_end = saturate(r.next_address - 1);
    finish_read(image, check_bin_load(image, m));
    return true;
}

void Memory_Images::finish_read(File_Buffer& image, const Check_Outcome& outcome) {
    view_of(image).checksum_box.set_Text(outcome.checksum_text);
    if (!outcome.message.empty()) message(outcome.message, open_hex_title);
    if (image.is_program()) AP_file_loaded = true;
}

bool Memory_Images::no_data(const std::string& name, File_Buffer& image, std::int32_t checksum_before) {
    // Downloading such a file would only erase the chip.
    message(std::string("The file holds no data./文件中没有数据。"), open_hex_title);
    if (!loaded_flag(image)) {
        clear_file_buffer(0, image);
        return false;
    }
    // Merged into a loaded image, it adds nothing: the image and what describes it stay as they were.
    image.checksum = checksum_before;
    forget_choice(name);
    return false;
}

void Memory_Images::forget_choice(const std::string& name) {
    for (int i = 0; i < 2; ++i) {
        View& v = i == 0 ? program_view : data_view;
        if (v.frame.Caption() == v.caption + name) v.frame.set_Caption(kept_caption[i]);
        Choice& c = chosen[i];
        if (!c.pending || c.name != name) continue;
        c.pending = false;
        const char* key = i == 0 ? "FilePath" : "DataFilePath";
        if (shell.get_setting(key, "") == name) shell.save_setting(key, c.setting_before);
        if (file_path == name) file_path = c.file_path_before;
    }
}

// ---- Hex views

void Memory_Images::vscFile_Change(int Index) {
    redraw_view(Index, true);
}

void Memory_Images::Form_Resize() {
    for (int i : {0, 1}) {
        View& v = i == 0 ? program_view : data_view;
        if (v.rows_drawn >= 0 && hex_view_rows(v.back.Height()) != v.rows_drawn) redraw_view(i, false);
    }
}

void Memory_Images::redraw_view(int Index, bool take_focus) {
    if (Index != 0 && Index != 1) return;
    View& v = Index == 0 ? program_view : data_view;
    v.bar.set_Enabled(false);
    v.front.set_Text(v.back.Text());
    v.back.ZOrder(1);
    const std::int64_t value = v.bar.Value();
    const std::int64_t used_start = v.image.used_start;
    std::int64_t start = (floor16(used_start) / 16 + value) * 16;
    if (start < used_start) start = floor16(used_start);
    std::int64_t end = start + 989;
    if (end > v.image.used_end) end = v.image.used_end;
    v.record.view_sel_length = 0;
    fill_buffer_grid(v.image.bytes, start, end, v.back, v.record);
    if (v.record.byte_count > 0) {
        v.back.set_SelStart(std::max(v.record.view_sel_start, 0));
        const bool shown = Index == 0 ? v.serial_box.Value() != 0 : data_auto_increase.valid;
        v.back.set_SelLength(shown ? std::max(v.record.view_sel_length, 0) : 0);
    }
    v.bar.set_Enabled(true);
    v.front.set_Text(v.back.Text());
    v.front.set_SelStart(v.back.SelStart());
    v.front.set_SelLength(v.back.SelLength());
    if (take_focus) v.front.SetFocus();
    txt_length.set_Text(hex_text(std::int64_t{v.image.used_end} + 1));
}

void Memory_Images::fill_buffer_grid(const std::vector<std::uint8_t>& bytes, std::int64_t window_start,
                                     std::int64_t window_end, platform::TextBox& back,
                                     Auto_Increase_Record& record) {
    if (get_auto_increase_settings) get_auto_increase_settings();
    const std::int64_t before = std::int64_t{record.address} - record.byte_count;
    const std::int64_t rows = hex_view_rows(back.Height());
    const Hex_View view = Hex_View_Text(bytes, window_start, window_end, rows, before, record.byte_count);
    (&back == &txtBuffer ? program_view : data_view).rows_drawn = rows;
    back.set_Text(view.text);
    if (view.field_found) {
        record.view_sel_start = view.sel_start;
        record.view_sel_length = view.sel_length;
    }
    if (auto* bar = dynamic_cast<platform::ProgressBar*>(form.find("ProgressBar1"))) {
        bar->set_Value(bar->Min());
        bar->set_BorderStyle(0);
    }
    if (auto* lab = form.find("labKbyte")) lab->set_Caption("");
    platform::TextBox& front = &back == &txtBuffer ? txtBuffer2 : tetDataFlash2;
    front.set_Text(back.Text());
    front.set_SelStart(back.SelStart());
    front.set_SelLength(back.SelLength());
}

void Memory_Images::scroll_buffer_by_key(int KeyCode, int /*Shift*/, File_Buffer& image) {
    View& v = view_of(image);
    platform::VScrollBar& bar = v.bar;
    switch (KeyCode) {
        case 33:
            bar.set_Value(bar.Value() - bar.LargeChange());
            break;
        case 34:
            bar.set_Value(bar.Value() + bar.LargeChange());
            break;
        case 38:
            if (v.front.SelStart() < 3) {
                const int p = v.front.SelStart();
                bar.set_Value(bar.Value() - bar.SmallChange());
                v.front.set_SelStart(p);
            }
            break;
        case 40:
            if (v.front.SelStart() > v.front.length() - 10) {
                const int p = v.front.SelStart();
                bar.set_Value(bar.Value() + bar.SmallChange());
                v.front.set_SelStart(p);
            }
            break;
        default:
            break;
    }
}

void Memory_Images::txtBuffer_GotFocus() {
    if (program_view.serial_box.Value() == 0) txtBuffer.set_SelLength(0);
}

void Memory_Images::txtBuffer2_GotFocus() {
    if (program_view.serial_box.Value() == 0) txtBuffer2.set_SelLength(0);
}

void Memory_Images::tetDataFlash2_GotFocus() {
    if (data_view.serial_box.Value() == 0) tetDataFlash2.set_SelLength(0);
}

void Memory_Images::txtBuffer2_KeyDown(int& KeyCode, int Shift) {
    scroll_buffer_by_key(KeyCode, Shift, AP_buffer);
}

void Memory_Images::tetDataFlash2_KeyDown(int& KeyCode, int Shift) {
    scroll_buffer_by_key(KeyCode, Shift, data_buffer);
}

// ---- In-place editing

void Memory_Images::txtBuffer2_KeyPress(int& KeyAscii) {
    edit_buffer_by_key(KeyAscii, AP_buffer);
}

void Memory_Images::tetDataFlash2_KeyPress(int& KeyAscii) {
    edit_buffer_by_key(KeyAscii, data_buffer);
}

void Memory_Images::txtBuffer2_MouseDown(int, int, double, double) {
    select_buffer_hex_digit(txtBuffer2);
}

void Memory_Images::tetDataFlash2_MouseDown(int, int, double, double) {
    select_buffer_hex_digit(tetDataFlash2);
}

void Memory_Images::edit_buffer_by_key(int KeyAscii, File_Buffer& image) {
    View& v = view_of(image);
    platform::TextBox& front = v.front;
    const bool hex = is_hex_key(KeyAscii);
    if (!buffer_edit_pending && hex && front.SelLength() == 1) {
        platform::Message_Box ask;
        ask.text = "Update the buffer? / 修改缓冲区内容吗?";
        ask.title = shell::app_title;
        ask.buttons = platform::Buttons::yes_no;
        ask.default_button = 2;
        if (sys.dialogs.message_box(ask) != platform::Answer::yes) return;
        // Either image holding a file will do, as before data loads stopped counting as program loads.
        if (!AP_file_loaded && !data_buffer.loaded) {
            message("    Please open file./请打开文件。    ", shell::app_title);
            return;
        }
        buffer_edit_pending = true;
    }
    if (front.SelLength() != 1 || front.SelText() == " " || !hex) return;
    const int sel = front.SelStart();
    std::string text = front.Text();
    if (sel < 0 || static_cast<std::size_t>(sel) >= text.size()) return;
    char key = static_cast<char>(KeyAscii);
    if (key >= 'a' && key <= 'f') key = static_cast<char>(key - 'a' + 'A');
    text[static_cast<std::size_t>(sel)] = key;
    const int p = sel + 1;
    // Only a digit of one of a row's cells is a byte; a selected address digit, say, is left alone.
    const auto cell = edited_cell(text, p);
    if (!cell) return;
    front.set_Text(text);
    front.set_SelStart(p);
    if (v.image.has_index(cell->address))
        v.image.bytes[static_cast<std::size_t>(cell->address)] = cell->value;
    Timer11.set_Timer_Enabled(false);
    Timer11.set_Timer_Enabled(true);
    select_buffer_hex_digit(front);
}

void Memory_Images::select_buffer_hex_digit(platform::TextBox& front) {
    front.set_SelLength(0);
    const auto at = hex_digit_from(front.Text(), front.SelStart());
    if (at) {
        front.set_SelStart(*at);
        front.set_SelLength(1);
    } else {
        front.set_SelStart(front.length());
    }
}

void Memory_Images::Timer11_Timer() {
    Timer11.set_Timer_Enabled(false);
    buffer_edit_pending = false;
}

// ---- Range save

void Memory_Images::comStoreFile_Click() {
    const std::int64_t start = read_hex_box(txt_Start_Address.Text(), 4);
    if (check_save_range(start, 1) == Range_Save_Check::start_too_small) {
        message(std::string("Start Address is small in 0.") + crlf + "      起始地址小于 0。",
                shell::app_title);
        return;
    }
    const std::int64_t length = read_hex_box(txt_length.Text(), 5);
    switch (check_save_range(start, length)) {
        case Range_Save_Check::length_too_small:
            message(std::string("File length too small.") + crlf + "文件长度不能小于 0。", shell::app_title);
            return;
        case Range_Save_Check::length_too_big:
            message(std::string("File length too big.") + crlf + "文件长度太大。", shell::app_title);
            return;
        default:
            break;
    }
    platform::File_Dialog d;
    d.title = "Save .bin file";
    // The folder of the program file opened last; the name box starts empty.
    const std::string saved = shell.get_setting("FilePath", executable_dir());
    d.initial_dir = platform::files::exists(saved) ? platform::files::folder_of(saved) : saved;
    d.filter = "(*.bin)|*.bin|All Files (*.*)|*.*";
    d.ask_before_overwrite = true;
    const auto name = sys.dialogs.save_file(d);
    if (!name || name->empty()) return;
    const auto first = AP_buffer.bytes.begin() + start;
    const std::vector<std::uint8_t> bytes(first, first + length);
    const platform::Write_Result w = platform::files::write_atomic(*name, bytes);
    if (!w.ok) message("Can not write the file./无法写入文件: " + *name + crlf + w.error, shell::app_title);
}

void Memory_Images::enable_store_button() {
    comStoreFile.set_Enabled(!txt_Start_Address.Text().empty() && !txt_length.Text().empty());
}

void Memory_Images::txt_Start_Address_Change() {
    enable_store_button();
}
void Memory_Images::txt_Start_Address_LostFocus() {
    enable_store_button();
}
void Memory_Images::txt_length_Change() {
    enable_store_button();
}
void Memory_Images::txt_length_LostFocus() {
    enable_store_button();
}

}  // namespace image
