#include "shell/form_description.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/event_loop.h"

using namespace platform;

namespace {

const std::vector<Control_Design>& design = shell::frmMain_design();

std::string ref(const std::string& name, int index) {
    return index < 0 ? name : name + "(" + std::to_string(index) + ")";
}
std::string ref(const Control_Design& s) {
    return ref(s.name, s.index);
}

struct Built : ::testing::Test {
    Virtual_Event_Loop loop;
    Form form{loop, "frmMain"};
    void SetUp() override { form.build(design); }
};

TEST(frmMain_design, containers_come_first_and_no_control_is_made_twice) {
    std::set<std::string> made;
    for (auto& s : design) {
        if (*s.container) {
            EXPECT_TRUE(made.count(s.container)) << ref(s) << " comes before " << s.container;
        }
        EXPECT_TRUE(made.insert(ref(s)).second) << ref(s) << " twice";
    }
}

// Three places where the window's own design lets a control run past its container.
bool cut_off_by_design(const Control_Design& s, const Control_Design& box) {
    const std::string name = s.name;
    if (name == "optFillbyte") return true;                // below Frame5's 1080 twips
    if (name == "che_disable_Debug_SFR_232") return true;  // past the receive tool strip's end
    const bool send_row = name == "comSpreadSendCom" || name == "texSpreadSend" || name == "cheSpreadHex";
    return send_row && s.top + s.height > box.height;  // fixed Tops below Frame19's bottom
}

TEST(frmMain_design, every_child_lies_inside_its_container) {
    std::map<std::string, const Control_Design*> by_ref;
    const Control_Design window{.kind = Kind::Frame, .name = "frmMain", .width = 12000, .height = 9045};
    for (auto& s : design) {
        by_ref[ref(s)] = &s;
        if (s.kind == Kind::Timer) continue;
        const Control_Design& box = *s.container ? *by_ref.at(s.container) : window;
        if (cut_off_by_design(s, box)) continue;
        EXPECT_TRUE(s.left >= 0 && s.top >= 0 && s.left + s.width <= box.width &&
                    s.top + s.height <= box.height)
            << ref(s) << " at " << s.left << "," << s.top << " " << s.width << "x" << s.height << " in "
            << box.name << " " << box.width << "x" << box.height;
        // Text1 only parks the focus and has no size, so that nothing of it shows.
        if (std::string(s.name) != "Text1") {
            EXPECT_TRUE(s.width > 0 && s.height > 0) << ref(s);
        }
    }
}

TEST_F(Built, key_controls_have_the_designed_kind_place_caption_and_state) {
    struct Row {
        const char* name;
        int index;
        Kind kind;
        const char* container;  // "" for the window
        const char* caption;    // nullptr: not checked
        bool visible, enabled;
    } rows[] = {
        {"Frame1", -1, Kind::Frame, "", "Step1/步骤1: Select MCU Type  选择单片机型号", true, true},
        {"txtDevice", -1, Kind::TextBox, "Frame1", "", true, true},
        {"Command3", -1, Kind::CommandButton, "Frame1", nullptr, true, true},
        {"txtISP_reange", 1, Kind::TextBox, "Frame1", "", true, true},
        {"Frame5", -1, Kind::Frame, "", "Step2/步骤2: Open File / 打开文件(文件范围内未用区域填00)", true,
         true},
        {"txtAP_FileStart", -1, Kind::TextBox, "Frame5", "0", true, true},
        {"cheClearDataBuffer", -1, Kind::CheckBox, "Frame5", "打开文件前清0缓冲", true, true},
        {"optFillbyte", 3, Kind::OptionButton, "Frame5", "Power Down", true, true},
        {"Frame2", -1, Kind::Frame, "", "Step4/步骤4: Double Speed  设置双倍速, 缺省为普通速度", true, true},
        {"Picture2", 7, Kind::PictureBox, "Frame2", nullptr, false, true},
        {"Picture2", 8, Kind::PictureBox, "Frame12", nullptr, false, true},
        {"Option12", 2, Kind::OptionButton, "Picture2(12)", nullptr, true, true},
        {"cheTL", -1, Kind::CheckBox, "Frame2", "TL", false, true},
        {"comDownload", 1, Kind::CommandButton, "Frame6", "Re-Download/重复下载", true, true},
        {"Command2", -1, Kind::CommandButton, "Frame6", "TL", false, true},
        {"ProgressBar1", -1, Kind::ProgressBar, "Frame6", nullptr, false, true},
        {"labKbyte", -1, Kind::Label, "Frame6", "0.000K", true, true},
        {"textMsg", -1, Kind::TextBox, "Frame6", "", true, true},
        {"comClear_OK_Count", -1, Kind::CommandButton, "", "Clear", true, true},
        {"imgNotOpen_sys", -1, Kind::Image, "Frame3", nullptr, true, true},
        {"txtBuffer2", -1, Kind::TextBox, "Frame7", "", true, true},
        {"txtBufferAddress", 3, Kind::TextBox, "frmDataFlash",
         " 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", true, true},
        {"vscFile", 1, Kind::VScrollBar, "frmDataFlash", nullptr, true, true},
        {"Frame21", -1, Kind::Frame, "", nullptr, false, true},
        {"Frame22", -1, Kind::Frame, "", nullptr, false, true},
        {"comOpenCOM", 2, Kind::CommandButton, "Frame21", "打开串口", true, true},
        {"comDebugContinue", 1, Kind::CommandButton, "Frame22", "发送继续运行命令", true, true},
        {"lst_debug4", -1, Kind::ListBox, "Frame22", nullptr, true, true},
        {"picSplitter", -1, Kind::PictureBox, "fraDebug", nullptr, false, true},
        {"comSpreadSendCom", 24, Kind::CommandButton, "Frame19", "25", true, true},
        {"texSpreadSendCycle", -1, Kind::TextBox, "Picture8", "1000", true, true},
        {"LabMaxBaud", 5, Kind::Label, "Picture10", "停止位", true, true},
        {"comMastWindow", -1, Kind::CommandButton, "picSpreadWindow", "收缩主窗体", true, true},
        {"Frame16", -1, Kind::Frame, "Frame12", nullptr, true, true},
        {"optBeepNo", -1, Kind::OptionButton, "picBeep", "NO", true, true},
        {"Frame23", -1, Kind::Frame, "Frame12", nullptr, false, true},
        {"opt_485_pin", 1, Kind::OptionButton, "Picture4", "用1个I/O口控制", true, false},
        {"opt_External_WDT", 1, Kind::OptionButton, "Frame20", "用1个I/O口喂狗", true, false},
        {"comb_WDT", -1, Kind::ComboBox, "Frame15", "", false, false},
        {"txtUserCode", -1, Kind::TextBox, "Frame8", "12 34 56 78 90 AB CD EF 1234567890ABCDEF\r\n", true,
         true},
        {"labTJXZ", 7, Kind::Label, "Frame18",
         "5.点击本页\"下载用户应用程序\"按钮,出现上电提示后给下载板上电。", true, true},
        {"Read24C512", -1, Kind::CommandButton, "Frame18", "R24", false, true},
        {"LabLock", 1, Kind::Label, "Frame4", nullptr, false, true},
        {"LabLock", 16, Kind::Label, "Frame4", "先点击检查按钮再给 MCU 上电复位-冷启动", true, true},
        {"optData_Auto_Increase", 2, Kind::OptionButton, "frmDtat_FileIncrease", "ASCII码", true, true},
        {"com_Demo_Stop", -1, Kind::CommandButton, "Frame11", "停  止", true, false},
        {"comStoreFile", -1, Kind::CommandButton, "Frame9", "Save File/存文件", true, true},
        {"comDownSoft_ICE", -1, Kind::CommandButton, "Frame10", "Down SoftICE/下载 SoftICE", true, true},
        {"TreeViewDevice", -1, Kind::TreeView, "", nullptr, false, true},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(ref(r.name, r.index));
        Control* c = form.find(r.name, r.index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind(), r.kind);
        EXPECT_EQ(c->container() ? ref(c->container()->name(), c->container()->index()) : "", r.container);
        if (r.caption) {
            EXPECT_EQ(c->Caption(), r.caption);
        }
        EXPECT_EQ(c->Visible(), r.visible);
        EXPECT_EQ(c->Enabled(), r.enabled);
    }
    EXPECT_EQ(form.get<TextBox>("txtBuffer2").ToolTipText(), "点击, 当一个字符高亮时可以修改缓冲区");
    EXPECT_TRUE(form.get<TextBox>("textMsg").Locked());
    EXPECT_TRUE(form.get<ListBox>("lst_debug1").MultiSelect());
}

TEST_F(Built, control_arrays_have_exactly_their_members) {
    struct Row {
        const char* name;
        std::vector<int> members;
    } rows[] = {
        {"LabLock", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16}},
        {"Picture2", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"LabOption", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"Option2", {0, 1, 2}},
        {"Option4", {0, 1}},
        {"Option13", {0, 1}},
        {"comDownload", {0, 1}},
        {"comOpenCOM", {0, 1, 2}},
        {"imgNotOpen", {0, 1, 2}},
        {"comDebugHelp", {0, 1, 2}},
        {"txtBufferAddress", {0, 1, 2, 3}},
        {"texData_Auto_Increase", {0, 1, 2, 3}},
        {"optAuto_Increase", {0, 1, 2}},
        {"labTJXZ", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"LabMaxBaud", {0, 1, 2, 3, 4, 5}},
        {"optFillbyte", {2, 3}},
    };
    for (auto& r : rows) {
        std::vector<int> got;
        for (auto* c : form.members(r.name)) got.push_back(c->index());
        EXPECT_EQ(got, r.members) << r.name;
    }
    std::vector<int> rows_made;
    for (auto* c : form.members("texSpreadSend")) rows_made.push_back(c->index());
    EXPECT_EQ(rows_made.size(), 25u);
}

TEST_F(Built, lists_hold_their_items_in_order) {
    struct Row {
        const char* name;
        int count;
        const char* first;
        const char* last;
        bool list_only;
    } rows[] = {
        {"combCommPort", 16, "COM1", "COM16", false},
        {"cobBaudMax", 12, "115200", "1200", false},
        {"cobBaudMin", 4, "9600", "1200", false},
        {"comWDT_Prescalar", 8, "2", "256", true},
        {"comDalay_ReDownLoad", 9, "9", "1", false},
        {"comb_485_pin", 15, "P1.0", "P3.7", true},
        {"comb_External_WDT", 15, "P1.0", "P3.7", true},
        {"comb_WDT", 36, "P0.0", "P4.3", true},
        {"cobUserCodeBaud", 12, "115200", "1200", false},
        {"cobUserCodeStopBits", 3, "1", "2", false},
        {"cob_DEMO_DownLoad_Baud", 9, "115200", "2400", false},
        {"cob_DEMO_UserCode_Parity", 3, "Even", "None", false},
        {"com_Debug_COM", 16, "COM1", "COM16", true},
        {"com_Debug_Baud", 15, "256000", "600", true},
        {"com_Debug_DataBits", 5, "8", "4", true},
        {"com_Debug_ParityCheck", 3, "Even", "None", true},
        {"com_Debug_StopBits", 2, "1", "2", true},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto& cb = form.get<ComboBox>(r.name);
        ASSERT_EQ(cb.ListCount(), r.count);
        EXPECT_EQ(cb.List(0), r.first);
        EXPECT_EQ(cb.List(r.count - 1), r.last);
        EXPECT_EQ(cb.list_only(), r.list_only);
    }
    EXPECT_EQ(form.get<ComboBox>("comb_485_pin").List(13), "P3.5");  // no P3.6 in the short list
    EXPECT_EQ(form.get<ComboBox>("comb_WDT").List(30), "P3.6");
}

TEST_F(Built, tabs_carry_their_captions_and_keys) {
    auto& t1 = form.get<TabStrip>("TabStrip1");
    const char* captions[] = {"选项",     "自定义下载", "脱机下载", "检查MCU选项", "自动增量",
                              "ISP DEMO", "存储文件",   "硬件帮助", "仿真芯片"};
    const char* keys[] = {"options", "user_code", "TJXZ", "", "", "ISP DEMO", "store_buffer", "", "softICE"};
    ASSERT_EQ(t1.tab_count(), 9);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(t1.tab_caption(i), captions[i - 1]);
        EXPECT_EQ(t1.tab_key(i), keys[i - 1]);
    }
    auto& t2 = form.get<TabStrip>("TabStrip2");
    ASSERT_EQ(t2.tab_count(), 3);
    EXPECT_EQ(t2.tab_index("tab_file"), 1);
    EXPECT_EQ(t2.tab_index("Debug_COM"), 2);
    EXPECT_EQ(t2.tab_caption(3), "工程文件");
    EXPECT_EQ(t2.tab_key(3), "Batch_quantity");
}

TEST_F(Built, timers_have_their_intervals_and_start_disabled) {
    const std::map<std::string, int> intervals = {
        {"Timer1", 1000},
        {"Timer2", 500},
        {"Timer3", 500},
        {"Timer4", 500},
        {"Timer6", 200},
        {"Timer7", 200},
        {"Timer8", 200},
        {"Timer9", 4000},
        {"Timer10", 1000},
        {"Timer11", 20000},
        {"Timer12", 1000},
        {"TimerUnload", 500},
        {"Timer_beep", 150},
        {"TimerDebug", 1000},
        {"TimerDebugDisplay", 35},
        {"TimerDebugAutoSend", 1000},
        {"TimerSpreadAutoSend", 1000},
    };
    int timers = 0;
    for (auto& c : form.controls())
        if (c->kind() == Kind::Timer) {
            ++timers;
            auto& t = static_cast<Timer_Control&>(*c);
            ASSERT_TRUE(intervals.count(t.name())) << t.name();
            EXPECT_EQ(t.Interval(), intervals.at(t.name())) << t.name();
            EXPECT_FALSE(t.Timer_Enabled()) << t.name();
        }
    EXPECT_EQ(timers, static_cast<int>(intervals.size()));
}

// Each option group has a container of its own: choosing in one leaves the others' choices standing.
TEST_F(Built, design_values_and_option_groups_that_keep_apart) {
    shell::set_frmMain_design_values(form);
    EXPECT_EQ(form.get<CheckBox>("cheClearAP_Buffer").Value(), 1);
    EXPECT_EQ(form.get<CheckBox>("cheClearDataBuffer").Value(), 1);
    EXPECT_EQ(form.get<CheckBox>("cheAuto_Increase").Value(), 0);
    const std::pair<const char*, int> chosen[] = {
        {"optAuto_Increase", 0}, {"optData_Auto_Increase", 0}, {"optHexSend", 1},
        {"optReceiveHex", 1},    {"opt_485_pin", 0},           {"opt_485_logic", 0},
        {"opt_External_WDT", 0}, {"opt_ISP_DEMO_WDT", 0},      {"optBeepYes", -1},
    };
    for (int line = 0; line <= 13; ++line)
        form.get<OptionButton>("Option" + std::to_string(line), 1).set_Value(true);
    for (auto [name, index] : chosen)
        EXPECT_TRUE(form.get<OptionButton>(name, index).Value()) << ref(name, index);
    for (int line = 0; line <= 13; ++line)
        EXPECT_TRUE(form.get<OptionButton>("Option" + std::to_string(line), 1).Value()) << line;
    EXPECT_FALSE(form.get<OptionButton>("optHexSend", 0).Value());
    EXPECT_FALSE(form.get<OptionButton>("optBeepNo").Value());
}

}  // namespace
