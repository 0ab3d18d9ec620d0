#include "option_test_form.h"

#include <deque>

namespace options::testing {

using platform::Control_Design;
using platform::Kind;

namespace {

// Names made up at run time must outlive the designs that point at them.
const char* keep(const std::string& s) {
    static std::deque<std::string> texts;
    texts.push_back(s);
    return texts.back().c_str();
}

const char* const pins_15 = "P1.0|P1.1|P1.2|P1.3|P1.4|P1.5|P1.6|P1.7|P3.0|P3.1|P3.2|P3.3|P3.4|P3.5|P3.7";

std::string pins_36() {
    std::string s;
    for (int port = 0; port <= 4; ++port)
        for (int bit = 0; bit <= (port == 4 ? 3 : 7); ++bit) {
            if (!s.empty()) s += "|";
            s += "P" + std::to_string(port) + "." + std::to_string(bit);
        }
    return s;
}

}  // namespace

std::vector<Control_Design> option_panel_form() {
    std::vector<Control_Design> f;
    auto add = [&f](Control_Design s) { f.push_back(s); };
    add({Kind::TextBox, "textMsg", -1, "", 6000, 120, 5000, 3000, "", "", true, true,
         platform::multi_line | platform::scroll_v});

    add({Kind::Frame, "Frame2", -1, "", 120, 3060, 5535, 1890, "Step4"});
    for (int i = 0; i <= 13; ++i) {
        const bool step4 = i <= 7;
        add({Kind::PictureBox, "Picture2", i, step4 ? "Frame2" : "Frame12", 100, 200 + 250 * (i % 8), 5400,
             step4 ? 225 : 270, "", "", true, true, platform::no_border});
        // Frame12 must exist before its lines 8 to 13.
        if (i == 7) {
            add({Kind::Label, "Label7", -1, "Frame2", 405, 900, 4920, 195, "Label7"});
            add({Kind::Label, "LabOptionC", 0, "Frame2", 120, 1200, 3375, 255, "LabOptionC0"});
            add({Kind::Label, "LabOptionC", 1, "Frame2", 120, 1500, 3375, 255, "LabOptionC1"});
            add({Kind::CheckBox, "cheTL", -1, "Frame2", 4800, 1500, 600, 255, "TL"});
            add({Kind::Frame, "Frame12", -1, "", 6000, 3300, 5835, 3390, "选项"});
        }
    }
    // The lines' contents, after all lines exist.
    for (int i = 0; i <= 13; ++i) {
        const char* line = keep("Picture2(" + std::to_string(i) + ")");
        const char* buttons = keep("Option" + std::to_string(i));
        add({Kind::Label, "LabOption", i, line, 0, 0, 2000, 225, keep("LabOption" + std::to_string(i))});
        const int members = (i == 2 || i == 3 || i == 5 || i == 12) ? 3 : 2;
        for (int m = 0; m < members; ++m)
            add({Kind::OptionButton, buttons, m, line, 2300 + 1200 * m, 0, 1200, 225, m == 0 ? "YES" : "NO"});
    }

    add({Kind::ComboBox, "comWDT_Prescalar", -1, "Frame12", 4200, 2280, 780, 300, "",
         "2|4|8|16|32|64|128|256", true, true, platform::list_only});
    add({Kind::Label, "Label20", -1, "Frame12", 600, 2280, 3165, 225, "上电自动启动内部看门狗时的预分频数"});

    add({Kind::Frame, "Frame16", -1, "Frame12", 0, 2970, 5730, 420, ""});
    add({Kind::PictureBox, "picBeep", -1, "Frame16", 1700, 100, 1400, 255, "", "", true, true,
         platform::no_border});
    add({Kind::OptionButton, "optBeepYes", -1, "picBeep", 0, 0, 700, 255, "YES"});
    add({Kind::OptionButton, "optBeepNo", -1, "picBeep", 700, 0, 700, 255, "NO"});
    add({Kind::Label, "Label2", 25, "Frame16", 60, 120, 1600, 225, "下载成功声音提示:"});
    add({Kind::Label, "Label6", -1, "Frame16", 3200, 120, 1800, 225, "重复下载间隔时间(秒)"});
    add({Kind::ComboBox, "comDalay_ReDownLoad", -1, "Frame16", 5000, 60, 600, 300, "", "9|8|7|6|5|4|3|2|1",
         true, true, platform::list_only});

    add({Kind::Frame, "Frame23", -1, "Frame12", 0, 0, 5730, 900, "", "", false});
    add({Kind::PictureBox, "Picture4", -1, "Frame23", 100, 100, 5000, 270, "", "", true, true,
         platform::no_border});
    add({Kind::Label, "Lab_485_pin", -1, "Picture4", 0, 0, 1200, 225, "485收发控制:"});
    add({Kind::OptionButton, "opt_485_pin", 0, "Picture4", 1200, 0, 900, 225, "无485"});
    add({Kind::OptionButton, "opt_485_pin", 1, "Picture4", 2100, 0, 1700, 225, "用1个I/O口控制", "", true,
         false});
    add({Kind::ComboBox, "comb_485_pin", -1, "Picture4", 3900, 0, 900, 300, "", pins_15, true, true,
         platform::list_only});
    add({Kind::PictureBox, "Picture7", -1, "Frame23", 100, 400, 5000, 270, "", "", true, true,
         platform::no_border});
    add({Kind::OptionButton, "opt_485_logic", 0, "Picture7", 1200, 0, 1800, 225, "高电平发送,低接收"});
    add({Kind::OptionButton, "opt_485_logic", 1, "Picture7", 3000, 0, 1500, 225, "高接收,低发送"});
    add({Kind::Label, "Lab__485_logic", -1, "Picture7", 0, 0, 1200, 225, "控制逻辑:"});

    add({Kind::Frame, "Frame20", -1, "Frame12", 0, 1000, 5730, 400, "", "", false});
    add({Kind::OptionButton, "opt_External_WDT", 0, "Frame20", 1200, 100, 700, 225, "无"});
    add({Kind::OptionButton, "opt_External_WDT", 1, "Frame20", 1900, 100, 1700, 225, "用1个I/O口喂狗", "",
         true, false});
    add({Kind::ComboBox, "comb_External_WDT", -1, "Frame20", 3700, 60, 900, 300, "", pins_15, true, true,
         platform::list_only});
    add({Kind::Label, "Label9", -1, "Frame20", 60, 100, 1100, 225, "外部看门狗:"});

    add({Kind::Frame, "Frame15", -1, "Frame12", 0, 1500, 5730, 800, ""});
    add({Kind::PictureBox, "Picture3", -1, "Frame15", 1200, 100, 3000, 270, "", "", true, true,
         platform::no_border});
    add({Kind::OptionButton, "opt_ISP_DEMO_WDT", 0, "Picture3", 0, 0, 700, 225, "无", "", false, false});
    add({Kind::OptionButton, "opt_ISP_DEMO_WDT", 1, "Picture3", 700, 0, 1700, 225, "用1个I/O口喂狗", "",
         false, false});
    add({Kind::ComboBox, "comb_WDT", -1, "Frame15", 4300, 60, 900, 300, "", keep(pins_36()), false, false,
         platform::list_only});
    add({Kind::Label, "Lab_ISP_DEMO_WDT", -1, "Frame15", 60, 100, 1100, 225, "外部看门狗:", "", false,
         false});

    add({Kind::Frame, "Frame4", -1, "", 12000, 120, 5835, 3390, ""});
    add({Kind::Label, "LabLock", 0, "Frame4", 810, 135, 4035, 225,
         "Only test MCU Option and Firmware Version."});
    add({Kind::Label, "LabLock", 1, "Frame4", 1305, 540, 795, 225, "Label1", "", false});
    for (int k = 2; k <= 13; ++k)
        add({Kind::Label, "LabLock", k, "Frame4", 1305, 540 + 240 * k, 795, 225,
             keep("Label" + std::to_string(k)), "", false});
    add({Kind::Label, "LabLock", 15, "Frame4", 315, 405, 5250, 225,
         "仅检测单片机内部选项、固件版本号，不会擦除、修改任何单元。"});
    add({Kind::Label, "LabLock", 16, "Frame4", 1035, 3150, 3675, 180,
         "先点击检查按钮再给 MCU 上电复位-冷启动"});

    add({Kind::Frame, "Frame5", -1, "", 120, 1900, 5535, 1080,
         "Step2/步骤2: Open File / 打开文件(文件范围内未用区域填00)"});
    add({Kind::OptionButton, "optFillbyte", 2, "Frame5", 500, 1440, 1200, 225, "Soft Reset"});
    add({Kind::OptionButton, "optFillbyte", 3, "Frame5", 1800, 1440, 1200, 225, "Power Down"});
    return f;
}

std::vector<Control_Design> shell_settings_controls() {
    std::string ports;
    for (int i = 1; i <= 16; ++i) ports += (i > 1 ? "|COM" : "COM") + std::to_string(i);
    return {
        {Kind::TreeView, "TreeViewDevice", -1, "", 120, 600, 3000, 3000, "", "", false},
        {Kind::ComboBox, "combCommPort", -1, "", 120, 120, 1000, 300, "", keep(ports), true, true,
         platform::list_only},
        {Kind::TextBox, "txtWrite_OK_Count", -1, "", 1200, 120, 800, 300, "0"},
        {Kind::Timer, "Timer3", -1, "", 0, 0, 0, 0, "", "", true, true, 0, 500},
    };
}

void set_design_values(platform::Form& form) {
    for (auto [name, index] : std::initializer_list<std::pair<const char*, int>>{{"opt_485_pin", 0},
                                                                                 {"opt_485_logic", 0},
                                                                                 {"opt_External_WDT", 0},
                                                                                 {"opt_ISP_DEMO_WDT", 0},
                                                                                 {"optBeepYes", -1}})
        form.get<platform::OptionButton>(name, index).set_Value(true);
}

Option_Fixture::Option_Fixture(Memory_Store* shared_store)
    : store(shared_store ? *shared_store : own_store),
      sys{loop, store, dialogs, beeper},
      form(loop, "frmMain"),
      shell(form, store),
      options(form, sys, shell, selected_MCU) {
    form.build(option_panel_form());
    set_design_values(form);
    options.wire_events();
    options.fill_option_tables();
}

void Option_Fixture::select(int family, std::int32_t AP_end) {
    selected_MCU.family = static_cast<std::int16_t>(family);
    selected_MCU.AP_end = AP_end;
    options.layout_option_panel();
}

}  // namespace options::testing
