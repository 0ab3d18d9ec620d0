#include "production/production_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "options/option_table.h"
#include "platform/encoding.h"
#include "shell/list_settings.h"
#include "shell/vb_text.h"

namespace production {

using namespace platform;

namespace {

const char* const crlf = "\r\n";
const char* const project_filter = "*.VRK |*.VRK|All Files (*.*)|*.*";

std::string upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A number of a file or a table as an int: nothing when it is no whole number within int's range.
std::optional<int> whole_int(double v) {
    v = std::nearbyint(v);
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
}

// The prescaler's list index from a project: a whole number that names an item; anything else
// (missing, empty, no number, -1, past the list) names none.
std::optional<int> list_item(std::string_view text, int count) {
    const std::string t = trim_blanks(text);
    if (t.empty() || t.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v >= count) return std::nullopt;
    return v;
}

// The control array index of a table row; -1 for a control that is no array member.
int row_index(const std::string& cell) {
    if (cell.empty()) return -1;
    return whole_int(leading_value(cell)).value_or(-1);
}

// The initial folder and name of a project dialog from the last project's path: a full path opens
// its own folder with its name chosen, a bare name (or a folder that is gone) the project folder.
void dialog_start(File_Dialog& d, const std::string& last, const std::string& project_folder) {
    const std::string t = trim_blanks(last);
    d.initial_dir = project_folder;
    d.file_name = t;
    if (t.find('/') == std::string::npos && t.find('\\') == std::string::npos) return;
    d.file_name = files::file_name_of(t);
    if (files::folder_exists(files::folder_of(t))) d.initial_dir = files::folder_of(t);
}

template <class T>
std::vector<T*> members(Form& form, const char* name, int count) {
    std::vector<T*> v;
    for (int i = 0; i < count; ++i) v.push_back(&form.get<T>(name, i));
    return v;
}

}  // namespace

Production_Tools::Production_Tools(Form& form, System& sys, shell::Shell_Services& shell,
                                   catalogue::Device_Catalogue& catalogue, image::Memory_Images& images,
                                   options::Option_Config& options, serial::Serial_Link& link,
                                   Serial_Port& MSComm1)
    : executable_folder(files::executable_dir()),
      form_(form),
      sys_(sys),
      shell_(shell),
      catalogue_(catalogue),
      images_(images),
      options_(options),
      link_(link),
      MSComm1_(MSComm1),
      program_{form.get<CheckBox>("cheAuto_Increase"),
               members<TextBox>(form, "texAuto_Increase", 4),
               members<OptionButton>(form, "optAuto_Increase", 3),
               images.AP_auto_increase,
               images.AP_buffer,
               0,
               "设置程序文件自动增量",
               "Auto_Increase"},
      data_{form.get<CheckBox>("cheData_Auto_Increase"),
            members<TextBox>(form, "texData_Auto_Increase", 4),
            members<OptionButton>(form, "optData_Auto_Increase", 3),
            images.data_auto_increase,
            images.data_buffer,
            1,
            "设置数据文件自动增量",
            "Data_Auto_Increase"} {}

std::string Production_Tools::get(const char* section, const char* key, const char* def) const {
    return sys_.store.get(shell::app_title, section, key, def);
}

void Production_Tools::message(const std::string& text, const std::string& title, Icon icon) {
    Message_Box m;
    m.text = text;
    m.title = title;
    m.icon = icon;
    sys_.dialogs.message_box(m);
}

Production_Tools::Panel& Production_Tools::panel_of(const image::Auto_Increase_Record& record) {
    return upper(record.kind) == "AP_AUTO_INCREASE" ? program_ : data_;
}

// ---- Serial numbers

void Production_Tools::get_auto_increase_settings() {
    for (Panel* p : {&program_, &data_}) {
        TextBox& address_box = *p->boxes[0];
        address_box.set_Text(upper(address_box.Text()));
        auto& r = p->record;
        r.kind = p == &program_ ? "AP_AUTO_INCREASE" : "Data_Auto_Increase";
        r.address = auto_increase_address(address_box.Text());
        const auto count = box_int16(p->boxes[1]->Text());
        const auto step = box_int16(p->boxes[3]->Text());
        if (count) r.byte_count = *count;
        if (step) r.step = *step;
        // A value beyond 16 bits fails the address check rather than leave the old one in force.
        p->boxes_fit = count && step;
        r.next_value = trim_blanks(p->boxes[2]->Text());
        for (int i = 0; i < 3; ++i)
            if (p->opts[static_cast<std::size_t>(i)]->Value())
                r.numeral_system = static_cast<std::int16_t>(i);
    }
}

bool Production_Tools::check_auto_increase_address(image::Auto_Increase_Record& record) {
    Panel& p = panel_of(record);
    const auto& m = catalogue_.selected_MCU;
    const std::int64_t limit = &p == &program_ ? (m.family == 0 || m.family == 1 ? m.AP_end : m.data_end)
                                               : std::int64_t{m.data_end} - m.data_start;
    const std::string failure =
        production::check_auto_increase_address(record.address, record.byte_count, limit, p.boxes_fit);
    if (!failure.empty()) {
        message(failure);
        return true;
    }
    record.valid = true;
    return false;
}

bool Production_Tools::write_auto_increase_value(image::Auto_Increase_Record& record) {
    Panel& p = panel_of(record);
    const Serial_Field f = encode_auto_increase(record.next_value, record.numeral_system, record.byte_count);
    if (!f.error.empty()) {
        message(f.error, p.title);
        return false;
    }
    write_serial_field(p.image.bytes, record.address, f);
    return true;
}

std::string Production_Tools::advanced_text(const Panel& p) const {
    int system = -1;
    for (int i = 0; i < 3; ++i)
        if (p.opts[static_cast<std::size_t>(i)]->Value()) {
            system = i;
            break;
        }
    return advance_auto_increase_text(p.boxes[2]->Text(), p.boxes[3]->Text(), system, p.record.byte_count);
}

void Production_Tools::advance_auto_increase(image::Auto_Increase_Record& record) {
    if (!record.valid) return;
    Panel& p = panel_of(record);
    p.boxes[2]->set_Text(advanced_text(p));
    get_auto_increase_settings();
}

void Production_Tools::show_auto_increase_address(image::Auto_Increase_Record& record) {
    Panel& p = panel_of(record);
    const std::int64_t row = (std::int64_t{record.address} - p.image.used_start) / 16 - 3;
    form_.get<VScrollBar>("vscFile", p.view).set_Value(static_cast<long>(row));
    images_.vscFile_Change(p.view);
}

void Production_Tools::enable_panel(Panel& p, bool on) {
    for (auto* b : p.boxes) b->set_Enabled(on);
    for (auto* o : p.opts) o->set_Enabled(on);
}

bool Production_Tools::prepare(Panel& p) {
    if (p.check.Value() == 0) {
        // Busy or locked, the state keeps the panel disabled.
        if (shell_.UI_state() == 0) enable_panel(p, &p == &program_ || catalogue_.has_data_file_area());
        p.record.valid = false;
        return true;
    }
    enable_panel(p, false);
    get_auto_increase_settings();
    p.record.valid = false;
    if (check_auto_increase_address(p.record)) return false;
    save_auto_increase_settings();
    if (!write_auto_increase_value(p.record)) {
        // The image does not hold the number: the next download prepares the set again and refuses.
        p.record.valid = false;
        return false;
    }
    images_.update_buffer_view_range(p.image, p.record);
    show_auto_increase_address(p.record);
    return true;
}

void Production_Tools::cheAuto_Increase_Click() {
    prepare(program_);
}

void Production_Tools::cheData_Auto_Increase_Click() {
    prepare(data_);
}

void Production_Tools::texAuto_Increase_Change(int) {
    program_.record.valid = false;
}

void Production_Tools::texData_Auto_Increase_Change(int) {
    data_.record.valid = false;
}

void Production_Tools::optAuto_Increase_Click(int) {
    program_.record.valid = false;
}

void Production_Tools::optData_Auto_Increase_Click(int) {
    data_.record.valid = false;
}

bool Production_Tools::advance_due(const Panel& p, bool program_only) const {
    if (program_only && &p != &program_) return false;
    const auto& r = p.record;
    return program_only ? p.check.Value() != 0 && r.valid : leading_value(r.next_value) != 0 && r.valid;
}

void Production_Tools::serial_store_failure() {
    shell_.append_message(
        "Serial number cannot be saved: no chip gets a serial number until the settings can be saved. / "
        "自动增量的下一个值无法保存: 设置能保存之前, 不再给芯片编号。");
    shell_.scroll_messages_to_end();
}

bool Production_Tools::prepare_auto_increase(bool program_only) {
    bool ok = true;
    if (!program_.record.valid) ok = prepare(program_) && ok;
    if (!program_only && !data_.record.valid) ok = prepare(data_) && ok;
    if (!ok) return false;
    // The chip's number counts as given from here on: the store holds the one after it before the
    // chip is programmed, so that neither a store that fails after the chip nor a program that ends
    // meanwhile lets the number go to another chip. The panel keeps the chip's number.
    std::string next[2];
    const std::string* reserved[2] = {nullptr, nullptr};
    for (Panel* p : {&program_, &data_}) {
        if (!advance_due(*p, program_only)) continue;
        const int i = p == &program_ ? 0 : 1;
        next[i] = advanced_text(*p);
        reserved[i] = &next[i];
    }
    if (!reserved[0] && !reserved[1]) return true;
    if (!store_panels(reserved[0], reserved[1])) {
        serial_store_failure();
        return false;
    }
    return true;
}

bool Production_Tools::advance_after_success(bool program_only) {
    bool ok = true;
    bool stored = true;
    for (Panel* p : {&program_, &data_}) {
        auto& r = p->record;
        if (!advance_due(*p, program_only)) continue;
        advance_auto_increase(r);
        const bool written = write_auto_increase_value(r);
        images_.vscFile_Change(p->view);
        stored = save_auto_increase_settings() && stored;
        // The image still holds the number just used: the set must be prepared again.
        r.valid = written;
        ok = ok && written;
    }
    if (!stored) serial_store_failure();
    return ok && stored;
}

// ---- Settings

void Production_Tools::load_panel(Panel& p) {
    static const char* const keys[] = {"address", "Length", "next_value", "Increase"};
    static const char* const defs[] = {"FFFF", "8", "0000", "1"};
    for (std::size_t i = 0; i < 4; ++i) p.boxes[i]->set_Text(get(p.section, keys[i], defs[i]));
    const double n = std::nearbyint(shell::vb_val(get(p.section, "numeral_system", "1")));
    const int choice = (n >= 0 && n <= 2) ? static_cast<int>(n) : 0;
    p.opts[static_cast<std::size_t>(choice)]->set_Value(true);
}

bool Production_Tools::save_panel(Panel& p, const std::string* next_value) {
    static const char* const keys[] = {"address", "Length", "next_value", "Increase"};
    bool ok = true;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& value = i == 2 && next_value ? *next_value : p.boxes[i]->Text();
        ok = sys_.store.save(shell::app_title, p.section, keys[i], value) && ok;
    }
    for (int i = 0; i < 3; ++i)
        if (p.opts[static_cast<std::size_t>(i)]->Value()) {
            ok = sys_.store.save(shell::app_title, p.section, "numeral_system", std::to_string(i)) && ok;
            break;
        }
    return ok;
}

bool Production_Tools::store_panels(const std::string* program_next, const std::string* data_next) {
    // Both sections in one write of the store, whose end tells whether they reached it.
    sys_.store.begin_batch();
    bool ok = save_panel(program_, program_next);
    ok = save_panel(data_, data_next) && ok;
    return sys_.store.end_batch() && ok;
}

void Production_Tools::load_auto_increase_settings() {
    load_panel(program_);
    load_panel(data_);
}

bool Production_Tools::save_auto_increase_settings() {
    return store_panels(nullptr, nullptr);
}

namespace {
constexpr shell::List_Setting user_code_keys[] = {{"cobUserCodeBaud", "UserCodeBaud", "2"},
                                                  {"cobUserCodeParity", "UserCodeParity", "2"},
                                                  {"cobUserCodeDataBits", "UserCodeDataBits", "0"},
                                                  {"cobUserCodeStopBits", "UserCodeStopBits", "0"}};
constexpr shell::List_Setting demo_keys[] = {
    {"cob_DEMO_DownLoad_Baud", "ISP_DEMO_DownLoad_Baud", "2"},
    {"cob_DEMO_DownLoad_Parity", "ISP_DEMO_DownLoad_Parity", "0"},
    {"cob_DEMO_DownLoad_DataBits", "ISP_DEMO_DownLoad_DataBits", "0"},
    {"cob_DEMO_DownLoad_StopBits", "ISP_DEMO_DownLoad_StopBits", "0"},
    {"cob_DEMO_UserCode_Baud", "ISP_DEMO_UserCodeBaud", "2"},
    {"cob_DEMO_UserCode_Parity", "ISP_DEMO_UserCodeParity", "0"},
    {"cob_DEMO_UserCode_DataBits", "ISP_DEMO_UserCodeDataBits", "0"},
    {"cob_DEMO_UserCode_StopBits", "ISP_DEMO_UserCodeStopBits", "0"}};
}  // namespace

void Production_Tools::load_user_code_COM_settings() {
    shell::restore_list_indexes(form_, shell_, user_code_keys);
}
void Production_Tools::save_user_code_COM_settings() {
    shell::store_list_indexes(form_, shell_, user_code_keys);
}
void Production_Tools::load_DEMO_COM_settings() {
    shell::restore_list_indexes(form_, shell_, demo_keys);
}
void Production_Tools::save_DEMO_COM_settings() {
    shell::store_list_indexes(form_, shell_, demo_keys);
}

// ---- Project files

std::string Production_Tools::project_folder(bool create) {
    const std::string beside = executable_folder + "/VRK_Project";
    if (files::folder_exists(beside) && files::folder_writable(beside)) return beside;
    // A file of that name beside the program is no folder to save into.
    if (!files::folder_exists(beside) && !files::exists(beside) &&
        files::folder_writable(executable_folder)) {
        if (!create || files::make_folder(beside)) return beside;
    }
    // Installed programs usually lie in a folder the user cannot write.
    std::string base = user_data_folder.empty() ? files::app_data_dir() : user_data_folder;
    if (base.empty()) return beside;
    const std::string own = base + "/VRK_Project";
    if (create && !files::folder_exists(own)) files::make_folder(own);
    return own;
}

std::string Production_Tools::get_project_key_value(const std::string& key) const {
    std::string value;
    const auto& page = options_.option_table[options::project_key_page];
    for (int r = 0; r <= 21; ++r) {
        const auto& row = page[static_cast<std::size_t>(r)];
        if (row[options::col_key] != key || row[options::col_control].empty()) continue;
        Control* c = form_.find(row[options::col_control], row_index(row[options::col_index]));
        if (!c) continue;
        const std::string property = upper(row[options::col_property]);
        if (property == "TEXT" || property == "CAPTION") {
            value = c->Caption();
        } else if (property == "VALUE") {
            if (auto* cb = dynamic_cast<CheckBox*>(c)) value = std::to_string(cb->Value());
            if (auto* ob = dynamic_cast<OptionButton*>(c)) value = ob->Value() ? "True" : "False";
        }
    }
    return value;
}

void Production_Tools::comSaveBatchFile_Click() {
    if (!images_.AP_file_loaded) {
        message("    Please open file./请打开应用文件。    ");
        return;
    }
    File_Dialog d;
    d.title = "保存工程文件 *.VRK";
    d.filter = project_filter;
    d.filter_index = 1;
    dialog_start(d, form_.get<TextBox>("texBatchFileName").Text(), project_folder(true));
    d.ask_before_overwrite = true;
    const auto chosen = sys_.dialogs.save_file(d);
    if (!chosen || chosen->empty()) return;
    const std::string path = trim_blanks(*chosen);
    if (path.empty()) return;
    const std::string failed = "Save project file failed. / 保存工程文件失败: " + path + crlf;
    if (files::read_only(path)) {
        // As the dialog refuses a read-only file.
        message(failed + "The file is read-only. / 文件是只读的。");
        return;
    }
    form_.get<TextBox>("texBatchFileName").set_Text(path);

    Project_Content c;
    const auto& page = options_.option_table[options::project_key_page];
    for (int r = 0; r <= 20; ++r) {
        const std::string& key = page[static_cast<std::size_t>(r)][options::col_key];
        c.general.push_back({key, get_project_key_value(key)});
    }
    options_.read_option_controls();
    for (const char* key : project_option_keys())
        c.options.push_back({key, trim_blanks(options_.get_option_key_value(key))});
    auto used = [](const image::File_Buffer& b) {
        const std::int64_t n = std::min<std::int64_t>(std::int64_t{b.used_end} + 1, b.bytes.size());
        return std::span<const std::uint8_t>(b.bytes.data(),
                                             static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    };
    c.program = used(images_.AP_buffer);
    if (images_.data_buffer.loaded) c.data = used(images_.data_buffer);
    const Write_Result w = files::write_atomic(path, utf8_to_ansi(project_file_text(c)));
    if (!w.ok) message(failed + w.error);
}

void Production_Tools::comOpenBatchFile_Click() {
    File_Dialog d;
    d.title = "打开工程文件 *.VRK";
    d.filter = project_filter;
    d.filter_index = 1;
    dialog_start(d, form_.get<TextBox>("texBatchFileName").Text(), project_folder(false));
    d.file_must_exist = true;
    const auto chosen = sys_.dialogs.open_file(d);
    if (!chosen || chosen->empty()) return;
    open_project_file(*chosen);
}

bool Production_Tools::set_property(Control& c, const std::string& property, const std::string& value) {
    if (property == "Value") {
        const double v = value == "True" ? 1 : value == "False" ? 0 : leading_value(value);
        if (auto* cb = dynamic_cast<CheckBox*>(&c)) {
            // A number past int's range is no value a check box takes.
            const auto n = whole_int(v);
            return n && cb->set_Value(*n);
        }
        if (auto* ob = dynamic_cast<OptionButton*>(&c)) {
            ob->set_Value(v != 0);
            return true;
        }
        return false;
    }
    if (property == "Text" || property == "Caption") {
        c.set_Caption(value);
        return true;
    }
    return false;
}

void Production_Tools::apply_project_key(const Key_Entry& e) {
    auto control_of = [this](const shell::Option_Row& row) -> Control* {
        if (row[options::col_control].empty()) return nullptr;
        return form_.find(row[options::col_control], row_index(row[options::col_index]));
    };
    const auto& keys = options_.option_table[options::project_key_page];
    for (int r = 0; r <= 20; ++r) {
        const auto& row = keys[static_cast<std::size_t>(r)];
        if (row[options::col_key] != e.key) continue;
        if (Control* c = control_of(row)) set_property(*c, row[options::col_property], e.value);
        break;
    }
    const auto page = options::page_of_family(catalogue_.selected_MCU.family);
    if (!page) return;
    const auto& rows = options_.option_table[static_cast<std::size_t>(*page)];
    for (int r = 0; r < options::defined_rows(*page); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        if (row[options::col_key] != e.key) continue;
        Control* c = control_of(row);
        if (!c) break;
        if (e.key == "WDT_Prescalar") {
            // A value that names no item (an old file without one, empty, -1) keeps the layout's.
            if (auto* list = dynamic_cast<ComboBox*>(c))
                if (const auto i = list_item(e.value, list->ListCount())) list->set_ListIndex(*i);
        } else {
            set_property(*c, row[options::col_property], e.value);
        }
        break;
    }
}

void Production_Tools::yield_once() {
    // A counted wait, so that a close request waits until the reading is over.
    bool turned = false;
    sys_.loop.schedule_at(sys_.loop.now_ms(), [&turned] { turned = true; });
    sys_.loop.wait_until([&turned] { return turned; });
}

void Production_Tools::read_old_project_file(const std::vector<std::string>& lines,
                                             std::vector<Key_Entry>& keys) {
    const auto A = read_old_key_list(lines, old_key_table_A());
    const auto B = read_old_key_list(lines, old_key_table_B());
    form_.get<Control>("txtDevice").set_Caption(A[1].value);
    if (catalogue_.apply_selected_MCU().empty()) {
        keys.clear();
        return;
    }
    options_.layout_option_panel();
    keys = catalogue_.selected_MCU.family == 2 ? A : B;
}

void Production_Tools::open_project_file(const std::string& name) {
    // The decoding yields to the message loop: a second open meanwhile is ignored.
    if (opening_) return;
    opening_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{opening_};

    const std::string path = trim_blanks(name);
    form_.get<TextBox>("texBatchFileName").set_Text(path);
    const Read_Result file = files::read_all(path);
    if (!file.ok) {
        message("Can not open the file./无法打开文件: " + path + crlf + file.error);
        return;
    }
    const std::vector<std::string> lines = split_lines(ansi_to_utf8(without_utf8_bom(file.bytes)));

    std::vector<Key_Entry> entries = read_key_section(lines);
    const Format format = project_format(entries);
    const std::string old_notice = "您使用的是旧版本的工程文件，打开文件后请仔细核对各选项是否正确。";
    if (format == Format::old_format) {
        entries.assign(26, Key_Entry{});
        read_old_project_file(lines, entries);
        message(old_notice);
    } else if (format == Format::old_version) {
        message(old_notice + crlf + std::string(25, ' ') + "按确认键继续");
    }

    const Key_Entry* model = nullptr;
    for (const auto& e : entries)
        if (e.key == "MCU_Type") {
            model = &e;
            break;
        }
    if (!model) {
        message("找不到 MCU 型号: " + path);
        return;
    }
    form_.get<Control>("txtDevice").set_Caption(model->value);
    if (catalogue_.apply_selected_MCU().empty()) return;
    options_.layout_option_panel();
    images_.clear_file_buffer(0, images_.AP_buffer);
    images_.clear_file_buffer(0, images_.data_buffer);
    project_image_ = false;

    // Each set's enable box comes after its parameters: ticked in file order it would write the
    // panel's previous number into the image.
    std::vector<const Key_Entry*> enables;
    for (std::size_t i = 3; i < entries.size(); ++i) {
        const Key_Entry& e = entries[i];
        if (e.key.empty()) continue;
        if (e.key == "Auto_Increase_Enable" || e.key == "Data_Increase_Enable")
            enables.push_back(&e);
        else
            apply_project_key(e);
    }
    for (const Key_Entry* e : enables) apply_project_key(*e);

    const auto end = end_line_index(lines);
    auto line_at = [&lines](std::size_t i) -> std::string_view {
        return i < lines.size() ? std::string_view(lines[i]) : std::string_view();
    };
    std::size_t next = end ? *end + 1 : lines.size();
    auto& AP = images_.AP_buffer;
    // Each hex line is decoded into a buffer of its own and copied into the image once complete: a
    // handler that runs in the decode's yields may replace or load the image, and must neither
    // leave the decode writing into freed memory nor end up half file, half project.
    auto decode = [this](std::string_view line, const image::File_Buffer& into,
                         std::vector<std::uint8_t>& out) {
        out.assign(into.bytes.size(), 0);
        return decode_hex_line(line, out, [this] { yield_once(); });
    };
    auto take = [](const std::vector<std::uint8_t>& decoded, image::File_Buffer& into) {
        // Copied into the image's own storage: a download that holds it must not see it freed.
        const std::size_t n = std::min(decoded.size(), into.bytes.size());
        std::copy_n(decoded.begin(), n, into.bytes.begin());
        std::fill(into.bytes.begin() + static_cast<std::ptrdiff_t>(n), into.bytes.end(), std::uint8_t{0});
    };
    std::vector<std::uint8_t> decoded;
    const Decoded_Line program = decode(line_at(next), AP, decoded);
    double expected = 0;
    for (const auto& e : entries)
        if (e.key == "buffer_check_sum") {
            expected = leading_value(e.value);
            break;
        }
    auto fits = [](const Decoded_Line& d, const image::File_Buffer& b) {
        return d.count > 0 && d.count <= static_cast<std::int64_t>(b.bytes.size());
    };
    auto invalidate_sets = [this] {
        // The panels came from the file: the first download prepares them into the restored image.
        program_.record.valid = false;
        data_.record.valid = false;
    };
    if (!fits(program, AP) || static_cast<double>(program.sum) != expected) {
        invalidate_sets();
        message("应用程序代码校验和错。");
        return;
    }
    take(decoded, AP);
    AP.used_start = 0;
    AP.used_end = static_cast<std::int32_t>(program.count - 1);
    AP.load_end = AP.used_end;
    AP.checksum = static_cast<std::int32_t>(program.sum);
    AP.loaded = true;
    images_.update_buffer_view_range(AP, images_.AP_auto_increase);
    images_.AP_file_loaded = true;
    comLockOptions_Click();
    project_loaded = true;
    project_image_ = true;

    ++next;
    if (next < lines.size() && !catalogue_.has_data_file_area()) {
        // The chip has no data area to take it: merged above the program, it would be lost.
        const std::string& model = catalogue_.selected_MCU.name;
        message(model + " has no data area: the project's data file is not loaded." + crlf + model +
                " 没有数据区, 工程文件中的数据文件未调入。");
    } else if (next < lines.size()) {
        const double expected_data = leading_value(split_key_line(line_at(next + 1)).value);
        auto& D = images_.data_buffer;
        const Decoded_Line data = decode(line_at(next + 2), D, decoded);
        if (!fits(data, D) || static_cast<double>(data.sum) != expected_data) {
            invalidate_sets();
            message("数据文件校验和错。");
            return;
        }
        take(decoded, D);
        D.used_start = 0;
        D.used_end = static_cast<std::int32_t>(data.count - 1);
        D.load_end = D.used_end;
        D.checksum = static_cast<std::int32_t>(data.sum);
        D.loaded = true;
        images_.update_buffer_view_range(D, images_.data_auto_increase);
    }
    invalidate_sets();

    if (program_.check.Value() != 0 || data_.check.Value() != 0)
        message(
            std::string(
                "    您打开的工程文件启用了自动增量功能，请检查自动增量“下一个值(10进制)”的数值是否正确。") +
            crlf + "若要修改“下一个值(10进制)”，请先点击“允许修改参数和选项”按钮。");
    shell_.set_UI_state(2);
}

void Production_Tools::Command1_Click() {
    const std::vector<std::string> lines = {
        "到了下载程序的时候, 您可能已经记不清该产品用的是哪个型号的单片机、哪个程序文件,",
        "以及其它的下载细节. 使用工程文件, 您就不必再为这些事情担心了.",
        "",
        " 1、根据产品下载的需要, 设置好单片机型号、程序文件、选项和自动增量.",
        " 2、点击 \"保存工程文件\" 按钮, 生成工程文件. 工程文件保存了下载需要的参数、",
        "    选项和程序代码, 存放在您选择的文件夹中, 扩展名为 \".VRK\".",
        " 3、需要给该产品下载程序时, 点击 \"打开工程文件\" 按钮, 打开该产品的工程文件.",
        " 4、核对型号、选项和自动增量无误后, 即可立即开始下载.",
        " 5、打开工程文件后, 参数和选项被锁定, 以免批量下载时被误改. 如需修改,",
        "    请先点击 \"允许修改参数和选项\" 按钮.",
        " 6、启用了自动增量时, 打开工程文件后请核对 \"下一个值(10进制)\" 的数值;",
        "    每天工作结束时请记下下一个值, 以便下次打开工程文件时更正.",
        " 7、批量下载时, 使用 \"Re-Download/重复下载\" 按钮可以加快工作.",
    };
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? crlf : "") + lines[i];
    message(text, "VRK 工程文件使用说明");
}

void Production_Tools::comLockOptions_Click() {
    shell_.set_UI_state(2);
}

void Production_Tools::comUnlockOptions_Click() {
    form_.get<Control>("txtDevice").set_Enabled(true);
    form_.get<Control>("comLoadFile").set_Enabled(true);
    catalogue_.enable_data_file_controls(catalogue_.has_data_file_area());
    program_.check.set_Enabled(true);
    enable_panel(program_, true);
    shell_.set_UI_state(0);
}

// ---- User command

bool Production_Tools::drain_output(std::int64_t bound_ms) {
    if (MSComm1_.OutBufferCount() == 0) return true;
    bool over = false;
    const auto h = sys_.loop.schedule_at(sys_.loop.now_ms() + bound_ms, [&over] { over = true; });
    sys_.loop.wait_until([&] { return over || MSComm1_.OutBufferCount() == 0; });
    sys_.loop.cancel(h);
    return MSComm1_.OutBufferCount() == 0;
}

void Production_Tools::return_from_busy() {
    if (shell_.UI_state() == 1)
        shell_.set_UI_state(0);
    else if (shell_.UI_state() == 3)
        shell_.set_UI_state(2);
}

void Production_Tools::open_failure() {
    shell_.beep_times(3);
    shell_.append_message("Open COM port failure! / 打开串口失败!");
    shell_.append_message("The COM port opened by another Program or no the COM port.");
    shell_.append_message("Chinese:串口已被其它程序打开或该串口不存在。");
    shell_.append_message(serial::port_failure_line(MSComm1_));
    shell_.scroll_messages_to_end();
    return_from_busy();
}

void Production_Tools::comSendUserCode_Click() {
    if (imgOpen_Click) imgOpen_Click();
    if (!images_.AP_file_loaded) {
        message("Please open file./请打开文件。");
        return;
    }
    shell_.clear_messages();
    // Busy from here, so that nothing else (a terminal's automatic send) takes the port meanwhile.
    if (shell_.UI_state() == 0)
        shell_.set_UI_state(1);
    else if (shell_.UI_state() == 2)
        shell_.set_UI_state(3);

    if (MSComm1_.PortOpen()) MSComm1_.set_PortOpen(false);
    const int port = form_.get<ComboBox>("combCommPort").ListIndex() + 1;
    const std::string parity = form_.get<ComboBox>("cobUserCodeParity").Text();
    const std::string settings = trim_blanks(form_.get<ComboBox>("cobUserCodeBaud").Text()) + "," +
                                 parity.substr(0, 1) + "," +
                                 trim_blanks(form_.get<ComboBox>("cobUserCodeDataBits").Text()) + "," +
                                 trim_blanks(form_.get<ComboBox>("cobUserCodeStopBits").Text());
    Port_Result refused = MSComm1_.set_CommPort(port);
    if (!refused) refused = MSComm1_.set_Settings(settings);
    if (refused) {
        message(refused->text, "  调试用串口     ", Icon::exclamation);
        return_from_busy();
        return;
    }
    if (MSComm1_.set_PortOpen(true)) {
        open_failure();
        return;
    }
    MSComm1_.set_InBufferCount(0);
    MSComm1_.set_OutBufferCount(0);

    const std::vector<std::uint8_t> code = parse_user_code(form_.get<TextBox>("txtUserCode").Text());
    // Each drain is bounded by the bytes' wire time and a second: a port that never empties
    // must not hold the window.
    const auto line = parse_line_settings(settings);
    const std::int64_t bound = (line ? wire_time_us(*line, code.size()) / 1000 : 0) + 1000;
    if (MSComm1_.PortOpen()) {
        if (!drain_output(bound)) {
            open_failure();
            return;
        }
        if (!code.empty()) MSComm1_.Output(code);
    }
    if (!drain_output(bound)) {
        open_failure();
        return;
    }
    link_.delay_ms(20);
    // The download takes the busy state itself.
    return_from_busy();
    if (comDownload_Click) comDownload_Click(0);
}

void Production_Tools::wire_events() {
    chain(program_.check.Click, [this] { cheAuto_Increase_Click(); });
    chain(data_.check.Click, [this] { cheData_Auto_Increase_Click(); });
    for (int i = 0; i < 4; ++i) {
        chain(program_.boxes[static_cast<std::size_t>(i)]->Change, [this, i] { texAuto_Increase_Change(i); });
        chain(data_.boxes[static_cast<std::size_t>(i)]->Change,
              [this, i] { texData_Auto_Increase_Change(i); });
    }
    for (int i = 0; i < 3; ++i) {
        chain(program_.opts[static_cast<std::size_t>(i)]->Click, [this, i] { optAuto_Increase_Click(i); });
        chain(data_.opts[static_cast<std::size_t>(i)]->Click, [this, i] { optData_Auto_Increase_Click(i); });
    }
    chain(form_.get<Control>("comLockOptions").Click, [this] { comLockOptions_Click(); });
    chain(form_.get<Control>("comUnlockOptions").Click, [this] { comUnlockOptions_Click(); });
    chain(form_.get<Control>("comSaveBatchFile").Click, [this] { comSaveBatchFile_Click(); });
    chain(form_.get<Control>("comOpenBatchFile").Click, [this] { comOpenBatchFile_Click(); });
    chain(form_.get<Control>("Command1").Click, [this] { Command1_Click(); });
    chain(form_.get<Control>("comSendUserCode").Click, [this] { comSendUserCode_Click(); });
}

}  // namespace production
