#include "catalogue/device_catalogue.h"

namespace catalogue {

Device_Catalogue::Device_Catalogue(platform::Form& form, platform::System& sys, shell::Shell_Services& shell)
    : sys(sys),
      shell(shell),
      txtDevice(form.get<platform::Control>("txtDevice")),
      Command3(form.get<platform::Control>("Command3")),
      Frame1(form.get<platform::Control>("Frame1")),
      Frame2(form.get<platform::Control>("Frame2")),
      Frame3(form.get<platform::Control>("Frame3")),
      Frame5(form.get<platform::Control>("Frame5")),
      TreeViewDevice(form.get<platform::TreeView>("TreeViewDevice")),
      TabStrip1(form.get<platform::TabStrip>("TabStrip1")),
      comDownSoft_ICE(form.get<platform::Control>("comDownSoft_ICE")),
      txtISP_reange_0(form.get<platform::TextBox>("txtISP_reange", 0)),
      txtISP_reange_1(form.get<platform::TextBox>("txtISP_reange", 1)),
      cheData_Auto_Increase(form.get<platform::CheckBox>("cheData_Auto_Increase")) {
    for (const char* name :
         {"comLoadDataFile", "txtDataFileStart", "txtDataFileCheckSum", "cheClearDataBuffer"})
        data_file_controls.push_back(&form.get<platform::Control>(name));
    data_file_controls.push_back(&cheData_Auto_Increase);
    for (int i = 0; i <= 3; ++i)
        data_parameter_controls.push_back(&form.get<platform::Control>("texData_Auto_Increase", i));
    for (int i = 0; i <= 2; ++i)
        data_parameter_controls.push_back(&form.get<platform::Control>("optData_Auto_Increase", i));
}

void Device_Catalogue::setMCU_AP_ISP_range() {
    catalogue::setMCU_AP_ISP_range(MCU_AP_ISP_range);
}

std::string Device_Catalogue::find_MCU_name_by_ID(const std::string& ID, std::int16_t& table,
                                                  std::int16_t& row) const {
    const auto place = place_of_ID_for_name(MCU_AP_ISP_range, ID);
    if (!place) {
        table = row = 32767;
        return "";
    }
    table = place->table;
    row = place->row;
    return MCU_AP_ISP_range.cell(9, place->row, place->table);
}

std::string Device_Catalogue::find_MCU_by_name(const std::string& name, MCU_Record& record) {
    const auto place = place_of_name(MCU_AP_ISP_range, name);
    return place ? on_hit(*place, record, name) : on_miss();
}

std::string Device_Catalogue::find_MCU_by_ID(const std::string& ID, MCU_Record& record) {
    const auto place = place_of_ID(MCU_AP_ISP_range, ID);
    return place ? on_hit(*place, record, ID) : on_miss();
}

std::string Device_Catalogue::on_hit(Model_Place place, MCU_Record& record, const std::string& key) {
    copy_row(MCU_AP_ISP_range, place, record);
    ROM_file_name = trim_blanks(record.ROM_file);
    has_ROM_file = !ROM_file_name.empty();
    MCU_block_size = record.family == 0 ? 128 : 512;
    return key;
}

std::string Device_Catalogue::on_miss() {
    // The box names what the user sees in the device box, whoever asked.
    platform::Message_Box box;
    box.text = "找不到 MCU: " + txtDevice.Caption();
    sys.dialogs.message_box(box);
    return "";
}

std::string Device_Catalogue::apply_selected_MCU() {
    // These presets stay after a miss (a project file naming an unknown model ends here).
    MCU_block_size = 128;
    has_ROM_file = true;
    selected_MCU.AP_up_to_ISP = false;

    const std::string name = find_MCU_by_name(trim_blanks(txtDevice.Caption()), selected_MCU);
    if (name.empty()) return "";

    comDownSoft_ICE.set_Enabled(has_ROM_file);
    enable_data_file_controls(false);

    const int family = selected_MCU.family;
    if (family < 1 || family > 6) {
        TabStrip1.set_tab_caption(TabStrip1.tab_index("ISP DEMO"), "_no_");
        TabStrip1.set_tab_caption(TabStrip1.tab_index("TJXZ"), "_no_");
        shell.TabStrip1_Click();
    } else {
        TabStrip1.set_tab_caption(TabStrip1.tab_index("ISP DEMO"), "ISP DEMO");
        TabStrip1.set_tab_caption(TabStrip1.tab_index("TJXZ"), "脱机下载");
        if (init_lst_debug1_SFR) init_lst_debug1_SFR();
    }

    // Raises the box's click handler when it was ticked, which frees the data serial-number controls.
    cheData_Auto_Increase.set_Value(0);

    if (family == 4) {
        if (has_data_file_area())
            enable_data_file_controls(true);
        else
            shell.TabStrip1_Click();
    }

    if (clear_option_labels) clear_option_labels();
    shell.trigger_save_settings();
    if (layout_option_panel) layout_option_panel();
    return name;
}

bool Device_Catalogue::has_data_file_area() const {
    return is_data_area_model(selected_MCU);
}

void Device_Catalogue::enable_data_file_controls(bool on) {
    for (auto* c : data_file_controls) c->set_Enabled(on);
    // The parameters stay locked while the data serial number is on.
    const bool parameters_on = on && cheData_Auto_Increase.Value() == 0;
    for (auto* c : data_parameter_controls) c->set_Enabled(parameters_on);
}

void Device_Catalogue::show_AP_range() {
    const AP_Range range = selected_AP_range();
    selected_MCU.ISP_start = range.ISP_start;
    txtISP_reange_0.set_BorderStyle(0);
    txtISP_reange_0.set_Text(range.start_text);
    txtISP_reange_1.set_BorderStyle(0);
    txtISP_reange_1.set_Text(range.end_text);
}

void Device_Catalogue::init_device_tree() {
    TreeViewDevice.set_Visible(false);
    TreeViewDevice.set_Width(3250);
    TreeViewDevice.set_Height(3300);
    txtDevice.set_Visible(true);
    // The box shows the chosen model: only the tree and the project reader write it, never typing
    // (a stray key would leave a name that is not the model in use).
    if (auto* box = dynamic_cast<platform::TextBox*>(&txtDevice)) box->set_Locked(true);
    TreeViewDevice.set_LineStyle(1);
    for (const auto& node : device_tree_nodes(MCU_AP_ISP_range))
        TreeViewDevice.add_node(node.parent, node.key, node.text);
}

void Device_Catalogue::show_TreeViewDevice() {
    txtDevice.set_Visible(false);
    // The box sits in Frame1; the tree lies on the window itself.
    TreeViewDevice.set_Top(txtDevice.Top() + Frame1.Top());
    TreeViewDevice.set_Left(txtDevice.Left() + Frame1.Left());
    TreeViewDevice.set_Visible(true);
    TreeViewDevice.SetFocus();
}

void Device_Catalogue::hide_TreeViewDevice() {
    txtDevice.set_Visible(true);
    TreeViewDevice.set_Visible(false);
}

void Device_Catalogue::txtDevice_Click() {
    show_TreeViewDevice();
}

void Device_Catalogue::Command3_Click() {
    show_TreeViewDevice();
}

void Device_Catalogue::TreeViewDevice_Click() {
    const auto key = TreeViewDevice.selected();
    if (!key || is_family_key(*key)) return;
    txtDevice.set_Caption(*key);
    if (clear_file_buffers) clear_file_buffers();
    hide_TreeViewDevice();
    if (!apply_selected_MCU().empty()) txtDevice.SetFocus();
}

void Device_Catalogue::TreeViewDevice_KeyDown(int& key_code, int) {
    if (key_code == 27) hide_TreeViewDevice();
}

void Device_Catalogue::TreeViewDevice_Validate(bool&) {
    hide_TreeViewDevice();
}

void Device_Catalogue::Frame1_MouseMove(int, int, double, double) {
    hide_TreeViewDevice();
}
void Device_Catalogue::Frame5_MouseMove(int, int, double, double) {
    hide_TreeViewDevice();
}
void Device_Catalogue::Frame3_MouseMove(int, int, double, double) {
    hide_TreeViewDevice();
}
void Device_Catalogue::Frame2_MouseMove(int, int, double, double) {
    hide_TreeViewDevice();
}

void Device_Catalogue::connect_events() {
    txtDevice.Click = [this] { txtDevice_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    TreeViewDevice.Click = [this] { TreeViewDevice_Click(); };
    TreeViewDevice.KeyDown = [this](int& key_code, int shift) { TreeViewDevice_KeyDown(key_code, shift); };
    TreeViewDevice.Validate = [this](bool& cancel) { TreeViewDevice_Validate(cancel); };
    Frame1.MouseMove = [this](int b, int s, double x, double y) { Frame1_MouseMove(b, s, x, y); };
    Frame5.MouseMove = [this](int b, int s, double x, double y) { Frame5_MouseMove(b, s, x, y); };
    Frame3.MouseMove = [this](int b, int s, double x, double y) { Frame3_MouseMove(b, s, x, y); };
    Frame2.MouseMove = [this](int b, int s, double x, double y) { Frame2_MouseMove(b, s, x, y); };
}

}  // namespace catalogue
