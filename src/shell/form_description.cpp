/*
 * Holds the whole main window as a list of control designs, built once from literal coordinates,
 * captions and style flags, and then gives the starting values that the list does not carry.
 * make_design runs the add_ functions in a fixed order, each appending its part of the window to
 * one vector. That order matters twice: a container's entry comes before the controls placed in
 * it, and a later entry lies in front of an earlier one where they overlap. frmMain_design hands
 * out the finished list. set_frmMain_design_values works on a form that already has these
 * controls, since it looks them up by name and index.
 */
#include "shell/form_description.h"

#include <utility>

namespace shell {

namespace {

using platform::Control_Design;
using K = platform::Kind;

// Short names for the platform's style bits, so that a packed entry can combine them with |, as in
// multi | locked | scroll_v for the message area. They are unsigned bit values, so the order in
// which they are joined makes no difference.
constexpr unsigned multi = platform::multi_line;
constexpr unsigned locked = platform::locked;
constexpr unsigned scroll_v = platform::scroll_v;
// Goes on the combo boxes whose text is meant to come from the list, such as the pin lists and the
// debug port settings. The step 3 port and baud lists and the user command's port lists do without
// it.
constexpr unsigned list_only = platform::list_only;
constexpr unsigned multi_select = platform::multi_select;
constexpr unsigned no_border = platform::no_border;
constexpr unsigned mono = platform::mono_font;
// Set on both boxes of a hex view, front and back alike, so that the two keep the same style as
// well as the same rectangle.
constexpr unsigned pinned = platform::pinned_text;
constexpr unsigned pointer_size_we = platform::pointer_size_we;

// List texts are one string with the choices parted by a bar. The position in the list is one less
// than the port number: entry 0 is COM1 and entry 15 is COM16. The download port in step 3 and the
// debug port share this string, so a change here alters both.
const char* const com_ports =
    "COM1|COM2|COM3|COM4|COM5|COM6|COM7|COM8|COM9|COM10|COM11|COM12|COM13|COM14|COM15|COM16";
// Twelve rates, highest first, shared by the highest-baud list of step 3 and the user command's
// port. Inserting or reordering a rate moves the position of those after it, which matters to any
// code that works with list positions.
const char* const bauds_12 = "115200|57600|38400|28800|19200|14400|12800|11520|9600|4800|2400|1200";
// The ISP DEMO rows offer nine rates: 12800, 11520 and 1200 from the list above are left out. The
// same position can therefore mean different rates in the two lists: position 6 is 9600 here and
// 12800 there.
const char* const bauds_demo = "115200|57600|38400|28800|19200|14400|9600|4800|2400";
// Used by the user command, the two ISP DEMO rows and the debug page, so the order Even, Odd, None
// is the same in all of them.
const char* const parities = "Even|Odd|None";
// The debug page does not use this string or the next one: its own lists offer 4 data bits as
// well, and 1 or 2 stop bits without 1.5.
const char* const data_bits = "8|7|6|5";
const char* const stop_bits = "1|1.5|2";
// Position and pin number part ways at the end, because P3.6 is not in the list: position 13 is
// P3.5, but position 14 is P3.7. A pin must therefore be taken from the text, or the last position
// treated apart.
const char* const pins_15 = "P1.0|P1.1|P1.2|P1.3|P1.4|P1.5|P1.6|P1.7|P3.0|P3.1|P3.2|P3.3|P3.4|P3.5|P3.7";
const char* const pins_36 =
    "P0.0|P0.1|P0.2|P0.3|P0.4|P0.5|P0.6|P0.7|P1.0|P1.1|P1.2|P1.3|P1.4|P1.5|P1.6|P1.7|"
    "P2.0|P2.1|P2.2|P2.3|P2.4|P2.5|P2.6|P2.7|P3.0|P3.1|P3.2|P3.3|P3.4|P3.5|P3.6|P3.7|"
    "P4.0|P4.1|P4.2|P4.3";
// The heading over the sixteen byte columns of a hex view. It is drawn in the fixed-width font, so
// its blanks are part of the layout: each column takes three characters, and trimming or doubling
// a blank shifts the headings after it.
const char* const hex_columns = " 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ";
// Given to the front box of a hex view alone, as that box covers the back one completely.
const char* const hex_tip = "点击, 当一个字符高亮时可以修改缓冲区";
const char* const demo_tip = " ISP DEMO 是下载示例程序";

// A container is named by a single string, so a member of a control array is written with its
// index in brackets. Entry i must name member i of Picture2, because the loops that create the
// rows number them by the same i that add_option_line uses to pick the container.
const char* const picture2[] = {"Picture2(0)",  "Picture2(1)",  "Picture2(2)",  "Picture2(3)", "Picture2(4)",
                                "Picture2(5)",  "Picture2(6)",  "Picture2(7)",  "Picture2(8)", "Picture2(9)",
                                "Picture2(10)", "Picture2(11)", "Picture2(12)", "Picture2(13)"};
const char* const option_lines[] = {"Option0",  "Option1",  "Option2",  "Option3", "Option4",
                                    "Option5",  "Option6",  "Option7",  "Option8", "Option9",
                                    "Option10", "Option11", "Option12", "Option13"};

// The multi-string send rows keep fixed Tops, placed by hand about 260 apart.
const int send_row_top[25] = {135,  390,  660,  915,  1170, 1440, 1695, 1950, 2220, 2475, 2730, 3000, 3255,
                              3510, 3780, 4035, 4290, 4560, 4815, 5070, 5340, 5595, 5850, 6120, 6390};
// The caption is the index plus one: row 0 shows 1 and row 24 shows 25. All 25 rows are created,
// though Frame19 is designed only 4165 high: row 15 at 4035 still begins inside it, while row 16
// at 4290 and those after it lie below its lower edge until the frame is made taller or the rows
// are moved.
const char* const send_row_caption[25] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                                          "10", "11", "12", "13", "14", "15", "16", "17", "18",
                                          "19", "20", "21", "22", "23", "24", "25"};

// Subscripted by the member number of LabLock itself, so the loop on the option check page needs
// no offset: member 5 starts with the text Label5. That loop runs from 2 to 13, which is why the
// array ends at 13.
const char* const lab_lock_placeholder[14] = {"",        "Label1",  "Label2",  "Label3", "Label4",
                                              "Label5",  "Label6",  "Label7",  "Label8", "Label9",
                                              "Label10", "Label11", "Label12", "Label13"};

// One label per line, because the text is broken by hand to fit a label 5580 wide. A longer line
// would not continue in the next label, and an added line needs the array size and the loop bound
// of 11 in add_board_page changed as well.
const char* const tjxz_lines[11] = {
    "用于批量生产或现场升级应用程序。使用时必须先将应用程序",
    "和选项下载到脱机下载板,再由脱机下载板下载到目的单片机中。",
    "1.先选择(目的)单片机型号,打开文件和正确设置步骤3、4 的内容。",
    "2.正确设置本文件夹“选项”页(第一页)的内容。",
    "3.输入本页的下载数限量。",
    "4.拔掉脱机下载板上右下角的2个跳线(CN4),接好通讯电缆(USB2)。",
    "暂时不要给脱机下载板上电。",
    "5.点击本页\"下载用户应用程序\"按钮,出现上电提示后给下载板上电。",
    "6.下载完毕后先断电，移除通讯电缆，重新接上右下角的2个跳线。",
    "7.将目的单片机安装到锁紧座上(U1-Socket),上电(不能接通讯电缆)",
    "8.请用户注意对脱机下载板的管理。",
};

// Broken by hand in the same way, one entry for each of the ten labUserCode labels. Some sentences
// run on into the next entry, so entries must not be reordered or removed singly.
const char* const user_code_lines[10] = {
    "1.首先在用户应用程序中添加接收自定义下载命令的程序",
    "2.用户程序收到自定义下载命令后延时1秒,再软复位到系统ISP程序区",
    "3.软复位到系统ISP区命令:MOV ISP_CONTR,#60H;ISP_CONTR地址在E7H",
    "4.含自定义下载命令用户程序,先用老方式下载(注意前1页选项设置)",
    "5.如上次下载已经设置成冷启动不需要P1.0,P1.1同时接地就能ISP",
    "下载的单片机, 不需要关心POF的值 ",
    "6.如已设置成下次冷启动需P1.0,P1.1同时接地才能ISP下载的单片机",
    "a)如自定义下载不需P1.0,P1.1=0,0 则在软复位到ISP程序区之前",
    "先将上电标志位POF清为0. b) 如自定义下载需P1.0,P1.1=0,0 ",
    "则在软复位到ISP程序区之前应保持上电标志位POF置为1",
};

// The order baud, parity, data bits, stop bits is shared by the column arrays below and by the
// combo name and item arrays in the functions that use them. One subscript k walks through all of
// these, so a change of order must be made in all of them together.
const char* const com_labels[4] = {"波特率", "奇偶位", "数据位", "停止位"};
// Entries 0 to 3 caption the text boxes with the same index: address, byte count, next value,
// increment. The address is entered in hexadecimal and the next value in decimal, as the captions
// tell the user. Entry 4 has no box; it heads the row of numeral system buttons.
const char* const increase_labels[5] = {"存放地址(HEX)", "字节数", "下一个值(10进制)", "增量",
                                        "下一个值存储格式:"};
// The position is the index of the option button: 0 hexadecimal, 1 decimal, 2 ASCII. Member 0 is
// the one selected at the start, by set_frmMain_design_values.
const char* const numeral_systems[3] = {"16进制", "十进制", "ASCII码"};
// Columns of a row of port combos (baud, parity, data bits, stop bits), each label left of its list.
const int port_label_left[4] = {120, 1710, 3180, 4290};
// A label is 540 wide and ends where its list starts, for example 1710 + 540 = 2250. With the
// widths below, a gap of 30 remains before the next label: 2250 + 900 = 3150, and the next label
// stands at 3180. Widening a list means moving the columns to its right.
const int port_combo_left[4] = {660, 2250, 3720, 4830};
// The last column ends at 4830 + 660 = 5490, inside the page frames' 5835.
const int port_combo_width[4] = {1020, 900, 540, 660};

using Designs = std::vector<Control_Design>;

// clang-format off
// One control per entry with its fields packed; the formatter would give every field a line.

// Step 1: the model field with its drop-down button, and the AP range boxes.
void add_step1(Designs& f) {
    // The fields in an entry are named and must keep the order in which the struct declares them,
    // as C++ requires of designated initializers; fields left out take the struct's defaults.
    // Positions count from the container's corner, so the arrow button at 2980, 432 lies inside
    // txtDevice, which spans 120 to 3375 across and 405 to 669 down. The two txtISP_reange boxes
    // are locked: they show the range and are not typed into.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame1", .left = 120, .top = 60, .width = 5595, .height = 810,
         .caption = "Step1/步骤1: Select MCU Type  选择单片机型号"},
        {.kind = K::Label, .name = "Label2", .index = 3, .container = "Frame1", .left = 225, .top = 225,
         .width = 1000, .height = 180, .caption = "MCU Type"},
        {.kind = K::TextBox, .name = "txtDevice", .container = "Frame1", .left = 120, .top = 405,
         .width = 3255, .height = 264},
        // Lies over the right end of txtDevice, in the manner of a drop-down box's arrow.
        {.kind = K::CommandButton, .name = "Command3", .container = "Frame1", .left = 2980, .top = 432,
         .width = 375, .height = 230, .caption = "▼"},
        {.kind = K::Label, .name = "Label3", .index = 0, .container = "Frame1", .left = 3600, .top = 225,
         .width = 1200, .height = 180, .caption = "AP Memory"},
        {.kind = K::TextBox, .name = "txtISP_reange", .index = 0, .container = "Frame1", .left = 3600,
         .top = 405, .width = 660, .height = 264, .style = locked | no_border},
        {.kind = K::TextBox, .name = "txtISP_reange", .index = 1, .container = "Frame1", .left = 4440,
         .top = 405, .width = 660, .height = 264, .style = locked | no_border},
    });
}

// Step 2: program and data files with their load offsets, checksums and clear boxes.
void add_step2(Designs& f) {
    // The program row at top 240 and the data row at 570 use the same columns: button at 120,
    // offset at 3060, checksum at 4200. For a text box, caption is its starting text, so both load
    // offsets begin as 0. The checksum boxes are locked because they only display. The two clear
    // boxes get their ticks later, in set_frmMain_design_values, and not from their entries.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame5", .left = 120, .top = 960, .width = 5595, .height = 1080,
         .caption = "Step2/步骤2: Open File / 打开文件(文件范围内未用区域填00)"},
        {.kind = K::CommandButton, .name = "comLoadFile", .container = "Frame5", .left = 120, .top = 240,
         .width = 1680, .height = 300, .caption = "Open File / 打开文件"},
        {.kind = K::Label, .name = "Label2", .index = 0, .container = "Frame5", .left = 1815, .top = 285,
         .width = 1245, .height = 210, .caption = "起始地址(HEX)"},
        {.kind = K::TextBox, .name = "txtAP_FileStart", .container = "Frame5", .left = 3060, .top = 240,
         .width = 540, .height = 270, .caption = "0"},
        {.kind = K::Label, .name = "LabFileCheckSum", .container = "Frame5", .left = 3630, .top = 285,
         .width = 570, .height = 210, .caption = "校验和"},
        {.kind = K::TextBox, .name = "txtFileCheckSum", .container = "Frame5", .left = 4200, .top = 240,
         .width = 1275, .height = 270, .style = locked},
        {.kind = K::CommandButton, .name = "comLoadDataFile", .container = "Frame5", .left = 120, .top = 570,
         .width = 1680, .height = 300, .caption = "打开数据文件"},
        {.kind = K::TextBox, .name = "txtDataFileStart", .container = "Frame5", .left = 3060, .top = 570,
         .width = 540, .height = 270, .caption = "0"},
        {.kind = K::TextBox, .name = "txtDataFileCheckSum", .container = "Frame5", .left = 4200, .top = 570,
         .width = 1275, .height = 270, .style = locked},
        {.kind = K::CheckBox, .name = "cheClearAP_Buffer", .container = "Frame5", .left = 120, .top = 870,
         .width = 2400, .height = 195, .caption = "打开文件前清0缓冲"},
        {.kind = K::CheckBox, .name = "cheClearDataBuffer", .container = "Frame5", .left = 3060, .top = 870,
         .width = 2400, .height = 195, .caption = "打开文件前清0缓冲"},
        // Below the frame's 1080 twips: the fill byte is always 00, so these stay out of sight.
        {.kind = K::OptionButton, .name = "optFillbyte", .index = 2, .container = "Frame5", .left = 600,
         .top = 1440, .width = 1300, .height = 225, .caption = "Soft Reset"},
        {.kind = K::OptionButton, .name = "optFillbyte", .index = 3, .container = "Frame5", .left = 2100,
         .top = 1440, .width = 1300, .height = 225, .caption = "Power Down"},
    });
}

// Step 3: the download port with its indicator, and the baud range.
void add_step3(Designs& f) {
    // The indicator pictures share one rectangle, so what is seen depends on their order and on
    // which one is visible. The lowest-baud list holds just the four slowest rates of the
    // highest-baud list. The two baud captions are members 0 and 1 of LabMaxBaud; members 2 to 5
    // of the same array belong to the debug page.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame3", .left = 120, .top = 2130, .width = 5595, .height = 825,
         .caption = "Step3/步骤3: Select COM Port,Max Baud/选择串行口,最高波特率"},
        {.kind = K::Label, .name = "Label2", .index = 1, .container = "Frame3", .left = 120, .top = 405,
         .width = 480, .height = 210, .caption = "COM:"},
        {.kind = K::ComboBox, .name = "combCommPort", .container = "Frame3", .left = 600, .top = 360,
         .width = 870, .height = 300, .items = com_ports},
        // One picture over the other; the one in front tells whether the download port is open.
        {.kind = K::Image, .name = "imgOpen_sys", .container = "Frame3", .left = 1530, .top = 435,
         .width = 150, .height = 150},
        {.kind = K::Image, .name = "imgNotOpen_sys", .container = "Frame3", .left = 1530, .top = 435,
         .width = 150, .height = 150},
        {.kind = K::Label, .name = "LabMaxBaud", .index = 0, .container = "Frame3", .left = 1800, .top = 405,
         .width = 1080, .height = 210, .caption = "最高波特率:"},
        {.kind = K::ComboBox, .name = "cobBaudMax", .container = "Frame3", .left = 2880, .top = 360,
         .width = 960, .height = 300, .items = bauds_12},
        {.kind = K::Label, .name = "LabMaxBaud", .index = 1, .container = "Frame3", .left = 3960, .top = 405,
         .width = 600, .height = 210, .caption = "最低:"},
        {.kind = K::ComboBox, .name = "cobBaudMin", .container = "Frame3", .left = 4560, .top = 360,
         .width = 900, .height = 300, .items = "9600|4800|2400|1200"},
    });
}

// One option line: its heading label and its buttons, placed by the option panel's layout.
void add_option_line(Designs& f, int i) {
    const int height = i <= 7 ? 225 : 270;
    // The idle-watchdog heading starts hidden; the option panel shows it where a family uses it.
    f.push_back({.kind = K::Label, .name = "LabOption", .index = i, .container = picture2[i], .width = 2000,
                 .height = height, .caption = "选项:", .visible = i != 11});
    const int members = (i == 2 || i == 3 || i == 5 || i == 12) ? 3 : 2;
    const char* const captions[] = {"YES", "NO", "其它"};
    // The buttons stand 1000 apart and start right of the 2000 wide heading: 2300, 3300 and 4300.
    // The third one ends at 5200, still inside the row's 5400. The captions are placeholders as
    // far as the meaning goes: the subscript m is both the button's index and its caption's
    // position.
    for (int m = 0; m < members; ++m)
        f.push_back({.kind = K::OptionButton, .name = option_lines[i], .index = m, .container = picture2[i],
                     .left = 2300 + 1000 * m, .width = 900, .height = height, .caption = captions[m]});
}

// Step 4: option lines 0 to 7 with the notes and the TL box.
void add_step4(Designs& f) {
    // The step frames are stacked by absolute tops with no link between them. This one runs from
    // 3060 to 4950 and step 5 begins at 5040, so a taller frame here means moving everything below
    // it by hand.
    f.push_back({.kind = K::Frame, .name = "Frame2", .left = 120, .top = 3060, .width = 5535, .height = 1890,
                 .caption = "Step4/步骤4: Double Speed  设置双倍速, 缺省为普通速度"});
    // The lines are shown and placed per family by the option panel's layout.
    for (int i = 0; i <= 7; ++i)
        f.push_back({.kind = K::PictureBox, .name = "Picture2", .index = i, .container = "Frame2",
                     .left = 100, .top = 180 + 210 * i, .width = 5400, .height = 225, .visible = false,
                     .style = no_border});
    // Runs after the loop that creates the rows, so that the containers named in picture2 are
    // already in the list. The eight rows fit closely: row 7 starts at 180 + 210 * 7 = 1650 and
    // ends at 1875, just inside the frame's 1890.
    for (int i = 0; i <= 7; ++i) add_option_line(f, i);
    // These entries start hidden and lie over the same area as the option rows. Coming later in
    // the list, they would cover a row if both were made visible in the same place.
    f.insert(f.end(), {
        {.kind = K::Label, .name = "Label7", .container = "Frame2", .left = 405, .top = 870, .width = 4920,
         .height = 195, .caption = "注:", .visible = false},
        {.kind = K::Label, .name = "LabOptionC", .index = 0, .container = "Frame2", .left = 150, .top = 1200,
         .width = 3375, .height = 255, .caption = "注:", .visible = false},
        {.kind = K::Label, .name = "LabOptionC", .index = 1, .container = "Frame2", .left = 150, .top = 1500,
         .width = 3375, .height = 255, .caption = "注:", .visible = false},
        // Only the hidden TL button ticks it, and the option lines fill the frame.
        {.kind = K::CheckBox, .name = "cheTL", .container = "Frame2", .left = 4800, .top = 1560, .width = 600,
         .height = 225, .caption = "TL", .visible = false},
    });
}

// Step 5: the download commands, the progress row and the message area.
void add_step5(Designs& f) {
    // The progress bar and the hidden TL button share the right edge 5385, and the bar comes
    // later, so it would lie over the button. The bar starts hidden as well. Stop starts disabled,
    // because no download is running when the window opens. The two download buttons are one
    // control array, so a handler tells a single download (0) from a repeated one (1) by the
    // index.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame6", .left = 120, .top = 5040, .width = 5595, .height = 2920,
         .caption = "Step5/步骤5: Download/下载  先点下载按钮再MCU上电复位-冷启动"},
        {.kind = K::CommandButton, .name = "comDownload", .index = 0, .container = "Frame6", .left = 120,
         .top = 240, .width = 1500, .height = 360, .caption = "Download/下载"},
        {.kind = K::CommandButton, .name = "comStop_Download", .container = "Frame6", .left = 1710,
         .top = 240, .width = 1530, .height = 360, .caption = "Stop/停止", .enabled = false},
        {.kind = K::CommandButton, .name = "comDownload", .index = 1, .container = "Frame6", .left = 3330,
         .top = 240, .width = 2055, .height = 360, .caption = "Re-Download/重复下载"},
        {.kind = K::CheckBox, .name = "cekReloadFile", .container = "Frame6", .left = 120, .top = 660,
         .width = 5355, .height = 225, .caption = "每次下载前重新调入已打开在缓冲区的文件，方便调试使用"},
        {.kind = K::CheckBox, .name = "cekReloadFileWhileFileChange", .container = "Frame6", .left = 120,
         .top = 900, .width = 5355, .height = 225, .caption = "当目标代码发生变化后自动调入文件, 并立即发送下载命令"},
        {.kind = K::Label, .name = "labKbyte", .container = "Frame6", .left = 120, .top = 1170, .width = 690,
         .height = 210, .caption = "0.000K"},
        {.kind = K::CommandButton, .name = "Command2", .container = "Frame6", .left = 4980, .top = 1140,
         .width = 405, .height = 240, .caption = "TL", .visible = false},
        {.kind = K::ProgressBar, .name = "ProgressBar1", .container = "Frame6", .left = 840, .top = 1140,
         .width = 4545, .height = 240, .visible = false},
        {.kind = K::TextBox, .name = "textMsg", .container = "Frame6", .left = 120, .top = 1410,
         .width = 5355, .height = 1390, .style = multi | locked | scroll_v},
    });
}

// Places the success counter and its neighbours directly on the window, below step 5, which ends
// at 7960. These entries have no container, so their positions count from the window's corner. The
// row must end before 5890, where the tab strips of the right half begin.
void add_counter_row(Designs& f) {
    f.insert(f.end(), {
        {.kind = K::Label, .name = "labWrite_OK_Count", .left = 120, .top = 8245, .width = 765, .height = 210,
         .caption = "成功计数"},
        {.kind = K::TextBox, .name = "txtWrite_OK_Count", .left = 845, .top = 8215, .width = 825,
         .height = 270, .caption = "0", .style = locked},
        {.kind = K::CommandButton, .name = "comClear_OK_Count", .left = 1690, .top = 8215, .width = 600,
         .height = 285, .caption = "Clear"},
        {.kind = K::Label, .name = "LabUpdataVersion", .left = 2390, .top = 8245, .width = 3420,
         .height = 210, .caption = "请使用本软件的最新版本"},
        // Parks the keyboard focus during the ISP DEMO download: without a size, so nothing of it shows.
        {.kind = K::TextBox, .name = "Text1", .left = 5820, .top = 8245, .width = 0, .height = 0,
         .style = no_border},
    });
}

// A hex view: back box, front box, the two header boxes and the scroll bar.
void add_hex_view(Designs& f, const char* frame, const char* back, const char* front, int header, int bar) {
    // Serves both the program and the data view, so the caller must pass numbers that do not
    // clash: header takes two consecutive members of txtBufferAddress, 0 and 1 for the program and
    // 2 and 3 for the data. Both boxes have the same rectangle and the front one is added second,
    // so it covers the other. A page step of the scroll bar moves 16 for bar 1, the data view, and
    // 1 for bar 0. The bar lies over the right end of the boxes, so it must come after them.
    f.insert(f.end(), {
        {.kind = K::TextBox, .name = back, .container = frame, .left = 80, .top = 200, .width = 5680,
         .height = 3755, .style = multi | locked | mono | pinned},
        {.kind = K::TextBox, .name = front, .container = frame, .left = 80, .top = 200, .width = 5680,
         .height = 3755, .style = multi | locked | mono | pinned, .tool_tip = hex_tip},
        {.kind = K::TextBox, .name = "txtBufferAddress", .index = header, .container = frame, .left = 180,
         .top = 220, .width = 615, .height = 180, .caption = "地 址", .style = locked | no_border | mono},
        {.kind = K::TextBox, .name = "txtBufferAddress", .index = header + 1, .container = frame, .left = 930,
         .top = 220, .width = 4455, .height = 195, .caption = hex_columns,
         .style = locked | no_border | mono},
        {.kind = K::VScrollBar, .name = "vscFile", .index = bar, .container = frame, .left = 5480, .top = 210,
         .width = 255, .height = 3705, .small_change = 1, .large_change = bar == 1 ? 16 : 1},
    });
}

// The button row of a target-debug page; the two pages cross their members as the window has them.
void add_debug_buttons(Designs& f, const char* frame, int help, int cont, int port) {
    // The port number is used for four arrays at once: the open button, both port pictures and the
    // clear button, so a handler can go from the button's index to the matching pictures. Member 0
    // of each of these four is on the serial-debug page. The pictures again share one rectangle.
    f.insert(f.end(), {
        {.kind = K::CommandButton, .name = "comDebugHelp", .index = help, .container = frame, .left = 360,
         .top = 3705, .width = 690, .height = 285, .caption = "帮助"},
        {.kind = K::CommandButton, .name = "comDebugContinue", .index = cont, .container = frame,
         .left = 1305, .top = 3705, .width = 1680, .height = 285, .caption = "发送继续运行命令"},
        {.kind = K::CommandButton, .name = "comOpenCOM", .index = port, .container = frame, .left = 3150,
         .top = 3705, .width = 1050, .height = 285, .caption = "打开串口"},
        {.kind = K::Image, .name = "imgOpen", .index = port, .container = frame, .left = 4275, .top = 3785,
         .width = 150, .height = 150},
        {.kind = K::Image, .name = "imgNotOpen", .index = port, .container = frame, .left = 4275, .top = 3785,
         .width = 150, .height = 150},
        {.kind = K::CommandButton, .name = "comDebugClear", .index = port, .container = frame, .left = 4635,
         .top = 3705, .width = 960, .height = 285, .caption = "清接收区"},
    });
}

// The upper tab strip and its pages: hex views, target-debug lists and the project file.
void add_upper_pages(Designs& f) {
    // The pages are not children of the strip; they are frames laid over it, 50 in from its sides
    // and 300 down to leave the tabs free. An item reads caption=key, with a bar between the tabs.
    // Frame7 is the one page frame here that starts visible, which matches the first tab.
    f.insert(f.end(), {
        {.kind = K::TabStrip, .name = "TabStrip2", .left = 5890, .top = 100, .width = 5910, .height = 4405,
         .items = "文件缓冲区=tab_file|串口调试助手=Debug_COM|工程文件=Batch_quantity"},
        {.kind = K::Frame, .name = "Frame7", .left = 5940, .top = 400, .width = 5810, .height = 4055,
         .caption = "File Buffer: "},
    });
    // The program view takes header members 0 and 1 and scroll bar 0. Its frame has just been
    // added, so the container named here exists in the list.
    add_hex_view(f, "Frame7", "txtBuffer", "txtBuffer2", 0, 0);
    // No tab shows the data view; it lies behind Frame7.
    f.push_back({.kind = K::Frame, .name = "frmDataFlash", .left = 5940, .top = 400, .width = 5810,
                 .height = 4055, .caption = "Data File: ", .visible = false});
    // Header members 2 and 3 and scroll bar 1 keep the data view apart from the program view in
    // the shared arrays. The box names follow no common pattern (txtDataFlash1, tetDataFlash2) and
    // must be used exactly so in lookups.
    add_hex_view(f, "frmDataFlash", "txtDataFlash1", "tetDataFlash2", 2, 1);

    // Frame21 has the rectangle of Frame7 and comes later, so it would cover the hex view if both
    // were visible; it therefore starts hidden, like the other pages stacked here. Its lists and
    // their column heads use hand-set text positions, so the fixed-width font of the lists is what
    // keeps the columns lined up.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame21", .left = 5940, .top = 400, .width = 5810, .height = 4055,
         .visible = false},
        {.kind = K::Label, .name = "Label11", .container = "Frame21", .left = 135, .top = 135, .width = 2000,
         .height = 195, .caption = "特殊功能寄存器 "},
        {.kind = K::Label, .name = "Label12", .container = "Frame21", .left = 135, .top = 360, .width = 2600,
         .height = 195, .caption = "地址    名称     HEX  DEC"},
        {.kind = K::ListBox, .name = "lst_debug1", .container = "Frame21", .left = 80, .top = 580,
         .width = 2705, .height = 3000, .style = multi_select | mono},
        {.kind = K::ListBox, .name = "lst_debug2", .container = "Frame21", .left = 2815, .top = 580,
         .width = 2905, .height = 3000, .style = mono},
        {.kind = K::Label, .name = "Label25", .container = "Frame21", .left = 2815, .top = 135, .width = 2000,
         .height = 195, .caption = "直接、间接寻址 RAM"},
        {.kind = K::Label, .name = "Label24", .container = "Frame21", .left = 2815, .top = 360, .width = 2800,
         .height = 195, .caption = "地址  0  1  2  3  4  5  6  7"},
    });
    // On this page the help button is member 1, while the continue button and the port group are
    // member 2. A handler must not assume that one index stands for one page across all arrays.
    add_debug_buttons(f, "Frame21", 1, 2, 2);
    // The second target-debug page, with its two lists side by side: the left one ends at 80 +
    // 2800 = 2880 and the right one starts at 2935.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame22", .left = 5940, .top = 400, .width = 5810, .height = 4055,
         .visible = false},
        {.kind = K::Label, .name = "Label15", .container = "Frame22", .left = 80, .top = 80, .width = 2000,
         .height = 195, .caption = "内部、外部扩展XRAM"},
        {.kind = K::Label, .name = "Label14", .container = "Frame22", .left = 80, .top = 315, .width = 2800,
         .height = 195, .caption = "地址  0  1  2  3  4  5  6  7"},
        {.kind = K::ListBox, .name = "lst_debug3", .container = "Frame22", .left = 80, .top = 580,
         .width = 2800, .height = 3000, .style = mono},
        {.kind = K::ListBox, .name = "lst_debug4", .container = "Frame22", .left = 2935, .top = 580,
         .width = 2800, .height = 3000, .style = mono},
        {.kind = K::Label, .name = "Label26", .container = "Frame22", .left = 2935, .top = 80, .width = 2000,
         .height = 195, .caption = "EEPROM"},
        {.kind = K::Label, .name = "Label27", .container = "Frame22", .left = 2935, .top = 315, .width = 2800,
         .height = 195, .caption = "地址  0  1  2  3  4  5  6  7"},
    });
    // The reverse of the first page: help is member 2, and the continue button and the port group
    // are member 1.
    add_debug_buttons(f, "Frame22", 2, 1, 1);

    // The project page has the same rectangle as the other upper pages and also starts hidden. Its
    // buttons stand in two columns, with saving and locking on the left and opening and unlocking
    // on the right. The lock and unlock buttons both start enabled here; any other starting state
    // has to be set by code that runs later.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "fra_Batch_quantity", .left = 5940, .top = 400, .width = 5810,
         .height = 4055, .caption = "工程文件", .visible = false},
        {.kind = K::Label, .name = "labBatch", .index = 0, .container = "fra_Batch_quantity", .left = 240,
         .top = 360, .width = 5300, .height = 225, .caption = "此项功能便于多品种批量生产管理"},
        {.kind = K::Label, .name = "labBatch", .index = 1, .container = "fra_Batch_quantity", .left = 240,
         .top = 660, .width = 5300, .height = 225, .caption = "工程文件保存了下载应用程序时需要的参数、选项和应用程序代码"},
        {.kind = K::Label, .name = "labBatchFileName", .container = "fra_Batch_quantity", .left = 240,
         .top = 1140, .width = 1100, .height = 225, .caption = "工程文件名:"},
        {.kind = K::TextBox, .name = "texBatchFileName", .container = "fra_Batch_quantity", .left = 1340,
         .top = 1095, .width = 4300, .height = 300},
        {.kind = K::CommandButton, .name = "comSaveBatchFile", .container = "fra_Batch_quantity", .left = 240,
         .top = 1620, .width = 2200, .height = 420, .caption = "保存工程文件"},
        {.kind = K::CommandButton, .name = "comOpenBatchFile", .container = "fra_Batch_quantity",
         .left = 2700, .top = 1620, .width = 2200, .height = 420, .caption = "打开工程文件"},
        {.kind = K::CommandButton, .name = "comLockOptions", .container = "fra_Batch_quantity", .left = 240,
         .top = 2220, .width = 2200, .height = 420, .caption = "锁定参数和选项"},
        {.kind = K::CommandButton, .name = "comUnlockOptions", .container = "fra_Batch_quantity",
         .left = 2700, .top = 2220, .width = 2200, .height = 420, .caption = "允许修改参数和选项"},
        {.kind = K::CommandButton, .name = "Command1", .container = "fra_Batch_quantity", .left = 240,
         .top = 2820, .width = 2200, .height = 420, .caption = "使用说明"},
    });
}

// The serial-debug page as its layout leaves it in the default window, except that the right-hand
// panel is drawn wide enough for its interval box.
void add_debug_page(Designs& f) {
    // The page's parts stack without a remainder: the port settings end at 7190 + 555 = 7745, the
    // strip of window buttons starts there and ends at 8075, the page's height. The page thus
    // reaches down to 8475 in the window, over the area of the lower tab strip, so the two must
    // not be visible together. The splitter fills the gap from 2925 to 3000 between the receive
    // area and the multi-string panel. The captions of the port strip take LabMaxBaud members 3,
    // 4, 2, 5 from left to right.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "fraDebug", .left = 5940, .top = 400, .width = 5810, .height = 8075,
         .visible = false, .style = no_border},
        {.kind = K::Frame, .name = "frmReceive", .container = "fraDebug", .width = 2925, .height = 4825,
         .caption = "接收区/键盘发送区"},
        {.kind = K::TextBox, .name = "texReceive", .container = "frmReceive", .left = 70, .top = 220,
         .width = 2825, .height = 3985, .style = multi | locked | scroll_v},
        {.kind = K::PictureBox, .name = "picReceive", .container = "frmReceive", .left = 70, .top = 4225,
         .width = 2825, .height = 555, .style = no_border},
        {.kind = K::OptionButton, .name = "optReceiveHex", .index = 1, .container = "picReceive", .left = 120,
         .top = 60, .width = 1455, .height = 180, .caption = "十六进制显示"},
        {.kind = K::OptionButton, .name = "optReceiveHex", .index = 0, .container = "picReceive", .left = 120,
         .top = 300, .width = 1455, .height = 195, .caption = "字符格式显示"},
        {.kind = K::CommandButton, .name = "comDebugClear", .index = 0, .container = "picReceive",
         .left = 1560, .top = 120, .width = 870, .height = 285, .caption = "清接收区"},
        // Reaches past the strip's right end as designed; the strip cuts it off.
        {.kind = K::CheckBox, .name = "che_disable_Debug_SFR_232", .container = "picReceive", .left = 2880,
         .top = 315, .width = 3615, .height = 180, .caption = "停止 Debug_SFR, Debug_xdata 回发信号"},

        {.kind = K::Frame, .name = "frmSend", .container = "fraDebug", .top = 4945, .width = 5810,
         .height = 1365, .caption = "单字串发送区:"},
        {.kind = K::TextBox, .name = "texSend", .container = "frmSend", .left = 45, .top = 225, .width = 5710,
         .height = 465, .style = multi | scroll_v},
        {.kind = K::PictureBox, .name = "picSend", .container = "frmSend", .left = 140, .top = 675,
         .width = 5640, .height = 645, .style = no_border},
        {.kind = K::OptionButton, .name = "optHexSend", .index = 1, .container = "picSend", .left = 120,
         .top = 120, .width = 1410, .height = 180, .caption = "十六进制发送"},
        {.kind = K::OptionButton, .name = "optHexSend", .index = 0, .container = "picSend", .left = 120,
         .top = 360, .width = 1410, .height = 180, .caption = "字符格式发送"},
        {.kind = K::CommandButton, .name = "comClearSend", .container = "picSend", .left = 1800, .top = 45,
         .width = 915, .height = 285, .caption = "清发送区"},
        {.kind = K::Label, .name = "Label19", .container = "picSend", .left = 1665, .top = 360, .width = 1140,
         .height = 240, .caption = "自动发送周期"},
        {.kind = K::TextBox, .name = "texSendCycle", .container = "picSend", .left = 2790, .top = 315,
         .width = 555, .height = 285, .caption = "1000"},
        {.kind = K::Label, .name = "Label21", .container = "picSend", .left = 3420, .top = 360, .width = 465,
         .height = 240, .caption = "毫秒"},
        {.kind = K::CommandButton, .name = "comDebugSend", .container = "picSend", .left = 3915, .top = 45,
         .width = 1500, .height = 285, .caption = "发送字符/数据"},
        {.kind = K::CommandButton, .name = "comAutoSend", .container = "picSend", .left = 3915, .top = 315,
         .width = 1500, .height = 285, .caption = "自动发送"},

        {.kind = K::Frame, .name = "frmOpenCloseCOM", .container = "fraDebug", .top = 6410, .width = 5810,
         .height = 780, .caption = "打开/关闭串口"},
        {.kind = K::PictureBox, .name = "picOpenCloseCOM", .container = "frmOpenCloseCOM", .left = 140,
         .top = 180, .width = 5640, .height = 555, .style = no_border},
        {.kind = K::Label, .name = "labReceiveCount", .container = "picOpenCloseCOM", .left = 405, .top = 315,
         .width = 1680, .height = 195, .caption = "接收计数:0"},
        {.kind = K::CheckBox, .name = "che_AutoOpenPort", .container = "picOpenCloseCOM", .left = 1755,
         .top = 45, .width = 1590, .height = 180, .caption = "下载后打开串口"},
        {.kind = K::Label, .name = "labSendCount", .container = "picOpenCloseCOM", .left = 2115, .top = 315,
         .width = 1500, .height = 240, .caption = "发送计数:0"},
        {.kind = K::CommandButton, .name = "comOpenCOM", .index = 0, .container = "picOpenCloseCOM",
         .left = 3915, .width = 960, .height = 285, .caption = "打开串口"},
        {.kind = K::CommandButton, .name = "comClearCount", .container = "picOpenCloseCOM", .left = 3915,
         .top = 270, .width = 960, .height = 285, .caption = "清空计数"},
        {.kind = K::Image, .name = "imgOpen", .index = 0, .container = "picOpenCloseCOM", .left = 5040,
         .top = 45, .width = 150, .height = 150},
        {.kind = K::Image, .name = "imgNotOpen", .index = 0, .container = "picOpenCloseCOM", .left = 5040,
         .top = 45, .width = 150, .height = 150},

        {.kind = K::Frame, .name = "frmCOM_Setings", .container = "fraDebug", .top = 7190, .width = 5810,
         .height = 555},
        {.kind = K::PictureBox, .name = "Picture10", .container = "frmCOM_Setings", .left = 140, .top = 135,
         .width = 5640, .height = 330, .style = no_border},
        // Only a caption beside the port list, so it is drawn as a label. The strip keeps its designed
        // width, but its lists are as wide as their longest choice needs ("COM16", "256000", "None") and
        // the captions as wide as three characters; the designed lists cut them.
        {.kind = K::Label, .name = "picCOM_Setings", .index = 0, .container = "Picture10", .left = 45,
         .top = 45, .width = 375, .height = 255, .caption = "COM"},
        {.kind = K::ComboBox, .name = "com_Debug_COM", .container = "Picture10", .left = 420, .width = 810,
         .height = 300, .items = com_ports, .style = list_only},
        {.kind = K::Label, .name = "LabMaxBaud", .index = 3, .container = "Picture10", .left = 1260,
         .top = 45, .width = 510, .height = 255, .caption = "波特率"},
        {.kind = K::ComboBox, .name = "com_Debug_Baud", .container = "Picture10", .left = 1770, .width = 810,
         .height = 300,
         .items = "256000|128000|115200|57600|38400|28800|19200|14400|12800|11520|9600|4800|2400|1200|600",
         .style = list_only},
        {.kind = K::Label, .name = "LabMaxBaud", .index = 4, .container = "Picture10", .left = 2610,
         .top = 45, .width = 510, .height = 255, .caption = "校验位"},
        {.kind = K::ComboBox, .name = "com_Debug_ParityCheck", .container = "Picture10", .left = 3120,
         .width = 675, .height = 300, .items = parities, .style = list_only},
        {.kind = K::Label, .name = "LabMaxBaud", .index = 2, .container = "Picture10", .left = 3825,
         .top = 45, .width = 510, .height = 255, .caption = "数据位"},
        {.kind = K::ComboBox, .name = "com_Debug_DataBits", .container = "Picture10", .left = 4335,
         .width = 390, .height = 300, .items = "8|7|6|5|4", .style = list_only},
        {.kind = K::Label, .name = "LabMaxBaud", .index = 5, .container = "Picture10", .left = 4740,
         .top = 45, .width = 510, .height = 255, .caption = "停止位"},
        {.kind = K::ComboBox, .name = "com_Debug_StopBits", .container = "Picture10", .left = 5250,
         .width = 390, .height = 300, .items = "1|2", .style = list_only},

        {.kind = K::PictureBox, .name = "picSpreadWindow", .container = "fraDebug", .left = 140, .top = 7745,
         .width = 5640, .height = 330, .style = no_border},
        {.kind = K::CommandButton, .name = "comMastWindow", .container = "picSpreadWindow", .left = 1215,
         .width = 1095, .height = 285, .caption = "收缩主窗体"},
        {.kind = K::CommandButton, .name = "comDebugHelp", .index = 0, .container = "picSpreadWindow",
         .left = 3285, .width = 960, .height = 285, .caption = "使用说明"},

        {.kind = K::Image, .name = "ImgSplitter", .container = "fraDebug", .left = 2925, .width = 75,
         .height = 4825, .style = no_border | pointer_size_we},
        {.kind = K::PictureBox, .name = "picSplitter", .container = "fraDebug", .left = 2925, .top = 40,
         .width = 60, .height = 4735, .visible = false},

        {.kind = K::Frame, .name = "Frame24", .container = "fraDebug", .left = 3000, .width = 2780,
         .height = 4825, .caption = "多字串发送区"},
        {.kind = K::Frame, .name = "Frame19", .container = "Frame24", .left = 30, .top = 315, .width = 2720,
         .height = 4165, .style = no_border},
    });
    // Text box first: the check box and the button lie over its ends.
    for (int i = 0; i < 25; ++i)
        f.insert(f.end(), {
            {.kind = K::TextBox, .name = "texSpreadSend", .index = i, .container = "Frame19", .left = 355,
             .top = send_row_top[i], .width = 2125, .height = 270},
            {.kind = K::CheckBox, .name = "cheSpreadHex", .index = i, .container = "Frame19", .left = 2480,
             .top = send_row_top[i], .width = 240, .height = 240},
            {.kind = K::CommandButton, .name = "comSpreadSendCom", .index = i, .container = "Frame19",
             .top = send_row_top[i], .width = 375, .height = 240, .caption = send_row_caption[i]},
        });
    // The column heads come after the rows' frame, which reaches up under them, so that they lie in front.
    f.insert(f.end(), {
        {.kind = K::PictureBox, .name = "Picture6", .container = "Frame24", .left = 30, .top = 220,
         .width = 2720, .height = 195, .style = no_border},
        {.kind = K::Label, .name = "Label18", .container = "Picture6", .left = 20, .width = 375,
         .height = 195, .caption = "发送"},
        {.kind = K::Label, .name = "Label13", .container = "Picture6", .left = 1060, .width = 555,
         .height = 195, .caption = "字符串"},
        // Wider than designed (240), which cut the caption.
        {.kind = K::Label, .name = "Label10", .container = "Picture6", .left = 2390, .width = 330,
         .height = 195, .caption = "HEX"},
        {.kind = K::PictureBox, .name = "Picture8", .container = "Frame24", .left = 30, .top = 4510,
         .width = 2720, .height = 285, .style = no_border},
        {.kind = K::CommandButton, .name = "comSpreadAutoSend", .container = "Picture8", .width = 1275,
         .height = 285, .caption = "自动循环发送"},
        {.kind = K::Label, .name = "Label22", .container = "Picture8", .left = 1485, .top = 45, .width = 420,
         .height = 195, .caption = "间隔"},
        {.kind = K::TextBox, .name = "texSpreadSendCycle", .container = "Picture8", .left = 1890,
         .width = 555, .height = 270, .caption = "1000"},
        {.kind = K::Label, .name = "Label23", .container = "Picture8", .left = 2475, .top = 45, .width = 240,
         .height = 195, .caption = "mS"},
    });
}

// The lower tab strip's page container and its first page, the options, with option lines 8 to 13,
// the watchdog prescaler, the hidden pin groups and the beep and repeat settings.
void add_options_page(Designs& f) {
    // Picture1 holds all nine pages of the lower strip, so this function must run before the ones
    // that add the other pages. The frames of those pages have the same rectangle in Picture1, and
    // Frame12 alone starts visible, which matches the first tab. Some tabs here have a caption but
    // no key after an equals sign, so they cannot be told apart by key alone.
    f.insert(f.end(), {
        {.kind = K::TabStrip, .name = "TabStrip1", .left = 5890, .top = 4605, .width = 5910, .height = 3840,
         .items = "选项=options|自定义下载=user_code|脱机下载=TJXZ|检查MCU选项|自动增量|ISP DEMO=ISP DEMO|"
                  "存储文件=store_buffer|硬件帮助|仿真芯片=softICE"},
        {.kind = K::PictureBox, .name = "Picture1", .left = 5915, .top = 4925, .width = 5965, .height = 3490,
         .style = no_border},
        {.kind = K::Frame, .name = "Frame12", .container = "Picture1", .left = 65, .top = 30, .width = 5835,
         .height = 3390, .caption = "选项"},
    });
    for (int i = 8; i <= 13; ++i)
        f.push_back({.kind = K::PictureBox, .name = "Picture2", .index = i, .container = "Frame12",
                     .left = 200, .top = 100 + 350 * (i - 8), .width = 5400, .height = 270, .visible = false,
                     .style = no_border});
    for (int i = 8; i <= 13; ++i) add_option_line(f, i);
    // The prescaler list doubles at each position, so position n stands for 2 to the power n + 1:
    // position 0 is 2 and position 7 is 256. In the two hidden pin groups the button for using a
    // pin is disabled, and set_frmMain_design_values selects the other one. Frame15 is visible,
    // but its watchdog controls are hidden and disabled one by one, so showing them takes both
    // properties on each control. The repeat interval list counts down: position 0 is 9 seconds
    // and position 8 is 1.
    f.insert(f.end(), {
        {.kind = K::Label, .name = "Label20", .container = "Frame12", .left = 600, .top = 2280, .width = 3165,
         .height = 225, .caption = "上电自动启动内部看门狗时的预分频数"},
        {.kind = K::ComboBox, .name = "comWDT_Prescalar", .container = "Frame12", .left = 4200, .top = 2280,
         .width = 780, .height = 300, .items = "2|4|8|16|32|64|128|256", .style = list_only},

        // The pin groups keep their handlers and settings, but no operation shows their frames.
        {.kind = K::Frame, .name = "Frame23", .container = "Frame12", .width = 5730, .height = 720,
         .visible = false},
        {.kind = K::PictureBox, .name = "Picture4", .container = "Frame23", .left = 500, .top = 100,
         .width = 5100, .height = 300, .style = no_border},
        {.kind = K::Label, .name = "Lab_485_pin", .container = "Picture4", .top = 30, .width = 1200,
         .height = 225, .caption = "485收发控制:"},
        {.kind = K::OptionButton, .name = "opt_485_pin", .index = 0, .container = "Picture4", .left = 1200,
         .top = 30, .width = 900, .height = 225, .caption = "无485"},
        {.kind = K::OptionButton, .name = "opt_485_pin", .index = 1, .container = "Picture4", .left = 2150,
         .top = 30, .width = 1700, .height = 225, .caption = "用1个I/O口控制", .enabled = false},
        {.kind = K::ComboBox, .name = "comb_485_pin", .container = "Picture4", .left = 3950, .width = 1000,
         .height = 300, .items = pins_15, .style = list_only},
        {.kind = K::PictureBox, .name = "Picture7", .container = "Frame23", .left = 500, .top = 380,
         .width = 5100, .height = 270, .style = no_border},
        {.kind = K::Label, .name = "Lab__485_logic", .container = "Picture7", .width = 1200, .height = 225,
         .caption = "控制逻辑:"},
        {.kind = K::OptionButton, .name = "opt_485_logic", .index = 0, .container = "Picture7", .left = 1200,
         .width = 1900, .height = 225, .caption = "高电平发送,低接收"},
        {.kind = K::OptionButton, .name = "opt_485_logic", .index = 1, .container = "Picture7", .left = 3150,
         .width = 1700, .height = 225, .caption = "高接收,低发送"},

        {.kind = K::Frame, .name = "Frame20", .container = "Frame12", .top = 800, .width = 5730,
         .height = 420, .visible = false},
        {.kind = K::Label, .name = "Label9", .container = "Frame20", .left = 60, .top = 120, .width = 1100,
         .height = 225, .caption = "外部看门狗:"},
        {.kind = K::OptionButton, .name = "opt_External_WDT", .index = 0, .container = "Frame20",
         .left = 1200, .top = 120, .width = 700, .height = 225, .caption = "无"},
        {.kind = K::OptionButton, .name = "opt_External_WDT", .index = 1, .container = "Frame20",
         .left = 1950, .top = 120, .width = 1800, .height = 225, .caption = "用1个I/O口喂狗", .enabled = false},
        {.kind = K::ComboBox, .name = "comb_External_WDT", .container = "Frame20", .left = 3800, .top = 60,
         .width = 1000, .height = 300, .items = pins_15, .style = list_only},

        {.kind = K::Frame, .name = "Frame15", .container = "Frame12", .top = 1300, .width = 5730,
         .height = 900},
        {.kind = K::Label, .name = "Lab_ISP_DEMO_WDT", .container = "Frame15", .left = 60, .top = 120,
         .width = 1100, .height = 225, .caption = "外部看门狗:", .visible = false, .enabled = false},
        {.kind = K::PictureBox, .name = "Picture3", .container = "Frame15", .left = 1200, .top = 100,
         .width = 2700, .height = 270, .style = no_border},
        {.kind = K::OptionButton, .name = "opt_ISP_DEMO_WDT", .index = 0, .container = "Picture3",
         .width = 700, .height = 225, .caption = "无", .visible = false, .enabled = false},
        {.kind = K::OptionButton, .name = "opt_ISP_DEMO_WDT", .index = 1, .container = "Picture3",
         .left = 750, .width = 1800, .height = 225, .caption = "用1个I/O口喂狗", .visible = false,
         .enabled = false},
        {.kind = K::ComboBox, .name = "comb_WDT", .container = "Frame15", .left = 3950, .top = 60,
         .width = 1000, .height = 300, .items = pins_36, .visible = false, .enabled = false,
         .style = list_only},
        {.kind = K::OptionButton, .name = "opt_erase_data", .index = 0, .container = "Frame15", .left = 1200,
         .top = 480, .width = 1000, .height = 225, .caption = "YES"},
        {.kind = K::OptionButton, .name = "opt_erase_data", .index = 1, .container = "Frame15", .left = 2300,
         .top = 480, .width = 1000, .height = 225, .caption = "NO"},
        {.kind = K::OptionButton, .name = "optShot_P10_P11_to_GND", .index = 0, .container = "Frame15",
         .left = 3400, .top = 480, .width = 1000, .height = 225, .caption = "YES"},
        {.kind = K::OptionButton, .name = "optShot_P10_P11_to_GND", .index = 1, .container = "Frame15",
         .left = 4500, .top = 480, .width = 1000, .height = 225, .caption = "NO"},

        {.kind = K::Frame, .name = "Frame16", .container = "Frame12", .top = 2970, .width = 5730,
         .height = 420},
        {.kind = K::Label, .name = "Label2", .index = 25, .container = "Frame16", .left = 60, .top = 120,
         .width = 1600, .height = 225, .caption = "下载成功声音提示:"},
        {.kind = K::PictureBox, .name = "picBeep", .container = "Frame16", .left = 1700, .top = 90,
         .width = 1400, .height = 255, .style = no_border},
        {.kind = K::OptionButton, .name = "optBeepYes", .container = "picBeep", .width = 700, .height = 255,
         .caption = "YES"},
        {.kind = K::OptionButton, .name = "optBeepNo", .container = "picBeep", .left = 700, .width = 700,
         .height = 255, .caption = "NO"},
        {.kind = K::Label, .name = "Label6", .container = "Frame16", .left = 3200, .top = 120, .width = 1800,
         .height = 225, .caption = "重复下载间隔时间(秒)"},
        {.kind = K::ComboBox, .name = "comDalay_ReDownLoad", .container = "Frame16", .left = 5000, .top = 60,
         .width = 650, .height = 300, .items = "9|8|7|6|5|4|3|2|1"},
    });
}

// Page "自定义下载": the command sent to a running application before a download.
void add_user_code_page(Designs& f) {
    // The command box starts with sample bytes as its text, ending in a line break, and that text
    // mixes bytes with and without blanks between them. Code that reads the box therefore meets
    // blanks and line ends among the hexadecimal digits.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame8", .container = "Picture1", .left = 65, .top = 30, .width = 5835,
         .height = 3390, .caption = "自定义下载", .visible = false},
        {.kind = K::Label, .name = "labUserCodeHex", .container = "Frame8", .left = 120, .top = 315,
         .width = 900, .height = 225, .caption = "命令(HEX)"},
        {.kind = K::TextBox, .name = "txtUserCode", .container = "Frame8", .left = 1020, .top = 270,
         .width = 3450, .height = 495, .caption = "12 34 56 78 90 AB CD EF 1234567890ABCDEF\r\n",
         .style = multi | scroll_v},
        {.kind = K::CommandButton, .name = "comSendUserCode", .container = "Frame8", .left = 4590, .top = 270,
         .width = 1000, .height = 495, .caption = "发送"},
    });
    // The four lists have names of their own and no index, unlike their labels, which are members
    // 0 to 3 of one array. The order must follow com_labels, because the loop below pairs them by
    // k.
    const char* const combos[4] = {"cobUserCodeBaud", "cobUserCodeParity", "cobUserCodeDataBits",
                                   "cobUserCodeStopBits"};
    // Matches the names above entry by entry; a swap in one array alone would put, for instance,
    // the parities into the data bits list.
    const char* const items[4] = {bauds_12, parities, data_bits, stop_bits};
    
    // Each label stands 45 lower than its list, 885 against 840, so that its text lines up with
    // the text in the taller box.
    for (int k = 0; k < 4; ++k)
        f.insert(f.end(), {
            {.kind = K::Label, .name = "labUserCodeCOM", .index = k, .container = "Frame8",
             .left = port_label_left[k], .top = 885, .width = 540, .height = 225, .caption = com_labels[k]},
            {.kind = K::ComboBox, .name = combos[k], .container = "Frame8", .left = port_combo_left[k],
             .top = 840, .width = port_combo_width[k], .height = 300, .items = items[k]},
        });
    // A control of its own beside the similar box in step 5, whose name lacks the final 1: that
    // one starts a normal download after the file changes, this one sends the user-defined
    // command, as their captions say.
    f.push_back({.kind = K::CheckBox, .name = "cekReloadFileWhileFileChange1", .container = "Frame8",
                 .left = 120, .top = 1200, .width = 5500, .height = 225,
                 .caption = "当目标代码发生变化后自动调入文件,并立即发送自定义下载命令"});
    // The last label starts at 1455 + 190 * 9 = 3165 and ends at 3355, inside the frame's 3390. An
    // eleventh line would fall outside, so more text needs smaller steps or a shorter upper part.
    for (int k = 0; k < 10; ++k)
        f.push_back({.kind = K::Label, .name = "labUserCode", .index = k, .container = "Frame8", .left = 120,
                     .top = 1455 + 190 * k, .width = 5580, .height = 190, .caption = user_code_lines[k]});
}

// Page "脱机下载": the offline download board.
void add_board_page(Designs& f) {
    // Like the other pages in Picture1 it starts hidden, in the rectangle they all share.
    f.push_back({.kind = K::Frame, .name = "Frame18", .container = "Picture1", .left = 65, .top = 30,
                 .width = 5835, .height = 3390, .caption = "脱机下载板可代替计算机进行下载工作", .visible = false});
    // The labels follow each other without a gap, as step and height are both 195. The eleventh
    // ends at 240 + 195 * 11 = 2385, which leaves room before the limit box at 2475.
    for (int k = 0; k < 11; ++k)
        f.push_back({.kind = K::Label, .name = "labTJXZ", .index = k, .container = "Frame18", .left = 120,
                     .top = 240 + 195 * k, .width = 5580, .height = 195, .caption = tjxz_lines[k]});
    // The limit box starts without a text, so code that reads it before the user or the settings
    // have filled it must cope with an empty entry.
    f.insert(f.end(), {
        {.kind = K::Label, .name = "lab_download_max", .container = "Frame18", .left = 120, .top = 2520,
         .width = 2100, .height = 225, .caption = "脱机下载板下载数限量:"},
        {.kind = K::TextBox, .name = "txt_download_max", .container = "Frame18", .left = 2280, .top = 2475,
         .width = 1200, .height = 300},
        {.kind = K::CommandButton, .name = "comTJXZ", .container = "Frame18", .left = 120, .top = 2880,
         .width = 2200, .height = 405, .caption = "下载用户应用程序"},
        {.kind = K::CommandButton, .name = "com_TJXZ_help", .container = "Frame18", .left = 2460, .top = 2880,
         .width = 1300, .height = 405, .caption = "详细帮助"},
        // A test command: nothing in the window makes it visible.
        {.kind = K::CommandButton, .name = "Read24C512", .container = "Frame18", .left = 3900, .top = 2880,
         .width = 600, .height = 405, .caption = "R24", .visible = false},
    });
}

// Page "检查MCU选项": reading a chip's options, shown on the LabLock labels.
void add_option_check_page(Designs& f) {
    // LabLock serves both the fixed notes (0, 15 and 16) and the result labels 1 to 13, which
    // start hidden. Members 2 to 13 stand in two columns of six: the remainder of (k - 2) / 6
    // gives the row and k <= 7 the left column. Member 9 thus gets row 1, top 780 + 240 = 1020, in
    // the right column at 3300. Code that walks the whole array must skip the gap at 14.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame4", .container = "Picture1", .left = 65, .top = 30, .width = 5835,
         .height = 3390, .caption = "检查MCU选项", .visible = false},
        {.kind = K::Label, .name = "LabLock", .index = 0, .container = "Frame4", .left = 810, .top = 210,
         .width = 4035, .height = 225, .caption = "Only test MCU Option and Firmware Version."},
        {.kind = K::Label, .name = "LabLock", .index = 1, .container = "Frame4", .left = 1305, .top = 540,
         .width = 795, .height = 225, .caption = "Label1", .visible = false},
    });
    // Placeholders until a read-back places and fills them; the window has no member 14.
    for (int k = 2; k <= 13; ++k)
        f.push_back({.kind = K::Label, .name = "LabLock", .index = k, .container = "Frame4",
                     .left = k <= 7 ? 1305 : 3300, .top = 780 + 240 * ((k - 2) % 6), .width = 1800,
                     .height = 225, .caption = lab_lock_placeholder[k], .visible = false});
    // The button stands at 2800, below the last result label, which ends at 1980 + 225 = 2205. The
    // labels may be moved by a read-back, so this free space is what keeps longer results clear of
    // the button.
    f.insert(f.end(), {
        {.kind = K::Label, .name = "LabLock", .index = 15, .container = "Frame4", .left = 315, .top = 405,
         .width = 5250, .height = 225, .caption = "仅检测单片机内部选项、固件版本号，不会擦除、修改任何单元。"},
        {.kind = K::CommandButton, .name = "comReadChipLock", .container = "Frame4", .left = 1035,
         .top = 2800, .width = 3675, .height = 300, .caption = "Test Option / 检查 MCU 固件版本号及选项"},
        {.kind = K::Label, .name = "LabLock", .index = 16, .container = "Frame4", .left = 1035, .top = 3150,
         .width = 3675, .height = 180, .caption = "先点击检查按钮再给 MCU 上电复位-冷启动"},
    });
}

// One serial-number panel: the enable box, the four parameters and the numeral system.
void add_increase_panel(Designs& f, const char* frame, const char* caption, int left, const char* check,
                        const char* labels, const char* boxes, const char* options) {
    // Called twice with different names, since the program and data panels are alike except for
    // names, caption and left edge. The names passed in become the lookup names of the controls,
    // so they must differ between the two calls.
    f.push_back({.kind = K::Frame, .name = frame, .container = "fraAuto_Increase", .left = left, .top = 540,
                 .width = 2800, .height = 2640, .caption = caption});
    // The box is not ticked here, so the design by itself leaves numbering off.
    f.push_back({.kind = K::CheckBox, .name = check, .container = frame, .left = 120, .top = 270,
                 .width = 2000, .height = 255, .caption = "启用自动增量"});
    // Label and box share the index k, which is also the position in increase_labels: box 0 is the
    // address, 1 the byte count, 2 the next value and 3 the increment. A change handler that gets
    // the index knows by it which parameter was edited. The last box ends at 585 + 330 * 3 + 300 =
    // 1875, above the heading at 1980.
    for (int k = 0; k < 4; ++k)
        f.insert(f.end(), {
            {.kind = K::Label, .name = labels, .index = k, .container = frame, .left = 120,
             .top = 630 + 330 * k, .width = 1440, .height = 225, .caption = increase_labels[k]},
            {.kind = K::TextBox, .name = boxes, .index = k, .container = frame, .left = 1560,
             .top = 585 + 330 * k, .width = 1120, .height = 300},
        });
    // Member 4 of the label array, without a box beside it. It is placed apart from the loop
    // because it spans the panel's width.
    f.push_back({.kind = K::Label, .name = labels, .index = 4, .container = frame, .left = 120, .top = 1980,
                 .width = 2500, .height = 225, .caption = increase_labels[4]});
    // The buttons touch each other: 60 + 900 = 960 and 960 + 840 = 1800. The last ends at 2740 in
    // a panel 2800 wide, so there is little room for a longer caption.
    const int option_left[3] = {60, 960, 1800}, option_width[3] = {900, 840, 940};
    // The index k is the number of the chosen storage form, in the order of numeral_systems.
    for (int k = 0; k < 3; ++k)
        f.push_back({.kind = K::OptionButton, .name = options, .index = k, .container = frame,
                     .left = option_left[k], .top = 2280, .width = option_width[k], .height = 255,
                     .caption = numeral_systems[k]});
}

// Page "自动增量": the serial numbers of the program and the data image.
void add_increase_page(Designs& f) {
    // Adds the page frame first, because both panels name fraAuto_Increase as their container. The
    // second note asks the user to open the file again after a change of the parameters.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "fraAuto_Increase", .container = "Picture1", .left = 65, .top = 30,
         .width = 5835, .height = 3390, .caption = "自动增量", .visible = false},
        {.kind = K::Label, .name = "labAuto_Increase_Note", .index = 0, .container = "fraAuto_Increase",
         .left = 120, .top = 240, .width = 2700, .height = 225, .caption = "自动增量可以给 MCU 及产品编号"},
        {.kind = K::Label, .name = "labAuto_Increase_Note", .index = 1, .container = "fraAuto_Increase",
         .left = 2940, .top = 240, .width = 2700, .height = 225, .caption = "改变以下参数后请重新打开文件"},
    });
    // The left panel runs from 60 to 2860, which leaves a gap of 60 before the data panel at 2920.
    add_increase_panel(f, "frmAP_FileIncrease", "程序文件自动增量", 60, "cheAuto_Increase",
                       "labAuto_Increase", "texAuto_Increase", "optAuto_Increase");
    // The frame's name is spelled frmDtat_FileIncrease, and a lookup has to use that spelling. The
    // panel ends at 2920 + 2800 = 5720, inside the page's 5835.
    add_increase_panel(f, "frmDtat_FileIncrease", "数据文件自动增量", 2920, "cheData_Auto_Increase",
                       "labData_Auto_Increase", "texData_Auto_Increase", "optData_Auto_Increase");
}

// The four port combos of one ISP DEMO group with their labels, on one row.
void add_demo_port_row(Designs& f, int top, const char* labels, const char* const combos[4]) {
    // Same order as com_labels and as the combos the caller passes. Just the baud list differs
    // from the user command page, with its nine rates.
    const char* const items[4] = {bauds_demo, parities, data_bits, stop_bits};
    
    // The columns are those of the user command page, so the port rows look alike on both; a
    // change to the shared column arrays moves all three rows. The parameter combos must point to
    // four names, as the loop reads entries 0 to 3 without a check.
    for (int k = 0; k < 4; ++k)
        f.insert(f.end(), {
            {.kind = K::Label, .name = labels, .index = k, .container = "Frame11", .left = port_label_left[k],
             .top = top + 45, .width = 540, .height = 225, .caption = com_labels[k], .tool_tip = demo_tip},
            {.kind = K::ComboBox, .name = combos[k], .container = "Frame11", .left = port_combo_left[k],
             .top = top, .width = port_combo_width[k], .height = 300, .items = items[k],
             .tool_tip = demo_tip},
        });
}

// Page "ISP DEMO": downloads through a running application's ISP DEMO routine.
void add_demo_page(Designs& f) {
    // The frame and the controls on it all carry the same tip, so that it appears wherever the
    // pointer rests on this page. A control added here needs the tip as well to keep that up.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame11", .container = "Picture1", .left = 65, .top = 30, .width = 5835,
         .height = 3390, .caption = "ISP DEMO", .visible = false, .tool_tip = demo_tip},
        {.kind = K::Label, .name = "labDEMO_DownLoad_Format", .container = "Frame11", .left = 120, .top = 270,
         .width = 3000, .height = 225, .caption = "ISP Demo下载程序通讯格式:", .tool_tip = demo_tip},
    });
    // The port format of the download itself, in the order add_demo_port_row expects: baud,
    // parity, data bits, stop bits.
    const char* const download[4] = {"cob_DEMO_DownLoad_Baud", "cob_DEMO_DownLoad_Parity",
                                     "cob_DEMO_DownLoad_DataBits", "cob_DEMO_DownLoad_StopBits"};
    // Top 540 places the lists; the function sets the labels 45 lower, at 585.
    add_demo_port_row(f, 540, "labDEMO_DownLoad_COM", download);
    f.push_back({.kind = K::Label, .name = "labDEMO_UserCode_Format", .container = "Frame11", .left = 120,
                 .top = 960, .width = 3000, .height = 225, .caption = "发送自定义下载命令格式:", .tool_tip = demo_tip});
    // A second, separate set of port settings: the user command may be sent in another format than
    // the download that follows, for example at a lower baud rate.
    const char* const user_code[4] = {"cob_DEMO_UserCode_Baud", "cob_DEMO_UserCode_Parity",
                                      "cob_DEMO_UserCode_DataBits", "cob_DEMO_UserCode_StopBits"};
    // This row ends at 1230 + 300 = 1530, above the check box at 1650.
    add_demo_port_row(f, 1230, "labDEMO_UserCode_COM", user_code);
    // The check box decides nothing by itself here; it starts unticked unless later code sets it.
    // The stop button starts disabled, like the one in step 5, while the two download buttons
    // start enabled. The command box has no starting text, unlike txtUserCode on the user command
    // page.
    f.insert(f.end(), {
        {.kind = K::CheckBox, .name = "che_Demo_DownLoad", .container = "Frame11", .left = 120, .top = 1650,
         .width = 2400, .height = 255, .caption = "发送自定义下载命令", .tool_tip = demo_tip},
        {.kind = K::Label, .name = "labDEMO_UserCode", .index = 0, .container = "Frame11", .left = 120,
         .top = 2010, .width = 800, .height = 225, .caption = "自定义", .tool_tip = demo_tip},
        {.kind = K::Label, .name = "labDEMO_UserCode", .index = 1, .container = "Frame11", .left = 120,
         .top = 2250, .width = 800, .height = 225, .caption = "下载命令", .tool_tip = demo_tip},
        {.kind = K::TextBox, .name = "txt_DEMO_UserCode", .container = "Frame11", .left = 960, .top = 1995,
         .width = 4500, .height = 480, .style = multi, .tool_tip = demo_tip},
        {.kind = K::CommandButton, .name = "com_Demo_DownLoad", .container = "Frame11", .left = 120,
         .top = 2700, .width = 1500, .height = 420, .caption = "下  载", .tool_tip = demo_tip},
        {.kind = K::CommandButton, .name = "com_Demo_Re_DownLoad", .container = "Frame11", .left = 1800,
         .top = 2700, .width = 1500, .height = 420, .caption = "重复下载", .tool_tip = demo_tip},
        {.kind = K::CommandButton, .name = "com_Demo_Stop", .container = "Frame11", .left = 3480, .top = 2700,
         .width = 1500, .height = 420, .caption = "停  止", .enabled = false, .tool_tip = demo_tip},
    });
}

// Pages "存储文件", "硬件帮助" and "仿真芯片".
void add_store_help_softice_pages(Designs& f) {
    // Three pages in one function because each is short. They share the page rectangle and start
    // hidden. The hardware help page is a bare frame with a caption: nothing in this list is
    // placed in it. The store page starts at address 0 with no length entered, so the length must
    // be filled in before a range is defined.
    f.insert(f.end(), {
        {.kind = K::Frame, .name = "Frame9", .container = "Picture1", .left = 65, .top = 30, .width = 5835,
         .height = 3390, .caption = "存储文件", .visible = false},
        {.kind = K::Label, .name = "labStart_Address", .container = "Frame9", .left = 240, .top = 480,
         .width = 2200, .height = 225, .caption = "Start Address/起始地址"},
        {.kind = K::TextBox, .name = "txt_Start_Address", .container = "Frame9", .left = 2520, .top = 435,
         .width = 1200, .height = 300, .caption = "0"},
        {.kind = K::Label, .name = "lab_length", .container = "Frame9", .left = 240, .top = 900,
         .width = 2200, .height = 225, .caption = "length/长度(HEX)"},
        {.kind = K::TextBox, .name = "txt_length", .container = "Frame9", .left = 2520, .top = 855,
         .width = 1200, .height = 300},
        {.kind = K::CommandButton, .name = "comStoreFile", .container = "Frame9", .left = 2520, .top = 1380,
         .width = 1800, .height = 420, .caption = "Save File/存文件"},

        {.kind = K::Frame, .name = "fraAboutHardWare", .container = "Picture1", .left = 65, .top = 30,
         .width = 5835, .height = 3390, .caption = "硬件帮助", .visible = false},

        {.kind = K::Frame, .name = "Frame10", .container = "Picture1", .left = 65, .top = 30, .width = 5835,
         .height = 3390, .caption = "仿真芯片", .visible = false},
        {.kind = K::Label, .name = "labSoftICE", .index = 0, .container = "Frame10", .left = 240, .top = 480,
         .width = 5300, .height = 225, .caption = "只有 VRK36C/LV516RD、VRK36C/LV58RD 可设置成软仿真芯片"},
        {.kind = K::Label, .name = "labSoftICE", .index = 1, .container = "Frame10", .left = 240, .top = 780,
         .width = 5300, .height = 225, .caption = "　把 MCU 设置成软仿真芯片, 只能用 Keil C 仿真(不推荐)。"},
        {.kind = K::CommandButton, .name = "comDownSoft_ICE", .container = "Frame10", .left = 1560,
         .top = 1320, .width = 2600, .height = 420, .caption = "Down SoftICE/下载 SoftICE"},
    });
}

// Adds the device tree and the timers. The tree has no container, so its place is given in window
// coordinates: 240, 465 is where txtDevice lies, at 120 + 120 across and 60 + 405 down. If Frame1
// or the device box is moved, the tree has to be moved by the same amount.
void add_tree_and_timers(Designs& f) {
    // Timers have no place on the window, so a name and an interval are enough. The intervals are
    // starting values and say nothing about whether a timer runs. The numbering has no Timer5.
    f.insert(f.end(), {
        // Drops down over the device box and the step frames below it, so it comes last of all.
        {.kind = K::TreeView, .name = "TreeViewDevice", .left = 240, .top = 465, .width = 3250,
         .height = 3300, .visible = false},

        {.kind = K::Timer, .name = "Timer1", .interval = 1000},
        {.kind = K::Timer, .name = "Timer2", .interval = 500},
        {.kind = K::Timer, .name = "Timer3", .interval = 500},
        {.kind = K::Timer, .name = "Timer4", .interval = 500},
        {.kind = K::Timer, .name = "Timer6", .interval = 200},
        {.kind = K::Timer, .name = "Timer7", .interval = 200},
        {.kind = K::Timer, .name = "Timer8", .interval = 200},
        {.kind = K::Timer, .name = "Timer9", .interval = 4000},
        {.kind = K::Timer, .name = "Timer10", .interval = 1000},
        {.kind = K::Timer, .name = "Timer11", .interval = 20000},
        {.kind = K::Timer, .name = "Timer12", .interval = 1000},
        {.kind = K::Timer, .name = "TimerUnload", .interval = 500},
        {.kind = K::Timer, .name = "Timer_beep", .interval = 150},
        {.kind = K::Timer, .name = "TimerDebug", .interval = 1000},
        {.kind = K::Timer, .name = "TimerDebugDisplay", .interval = 35},
        {.kind = K::Timer, .name = "TimerDebugAutoSend", .interval = 1000},
        {.kind = K::Timer, .name = "TimerSpreadAutoSend", .interval = 1000},
    });
}
// clang-format on

Designs make_design() {
    // Starts from an empty vector and passes it by reference to each part, so that the entries end
    // up in one list in the order of the calls.
    Designs f;
    add_step1(f);
    add_step2(f);
    add_step3(f);
    add_step4(f);
    add_step5(f);
    add_counter_row(f);
    add_upper_pages(f);
    add_debug_page(f);
    // Must stay ahead of the six calls after it: it adds Picture1, the container of the pages they
    // create.
    add_options_page(f);
    add_user_code_page(f);
    add_board_page(f);
    add_option_check_page(f);
    add_increase_page(f);
    add_demo_page(f);
    add_store_help_softice_pages(f);
    // Last, so that the open device tree lies in front of the step frames. A new part of the
    // window belongs above this line.
    add_tree_and_timers(f);
    // The local vector is moved or built in place on return, so the long list is not copied.
    return f;
}

}  // namespace

// Gives the one shared list by constant reference. It stays valid for the rest of the run, so a
// caller may keep the reference or pointers to entries, but cannot change the design.
const std::vector<Control_Design>& frmMain_design() {
    // Built on the first call and not at program start, so it does not depend on the order in
    // which global objects are initialized. Later calls return the same vector, and C++ guarantees
    // that the first call builds it once even when threads race for it.
    static const std::vector<Control_Design> design = make_design();
    return design;
}

// Sets what the design entries do not hold: ticks, selected buttons and the colours of the port
// pictures. The controls must already exist on the form. It sets starting values, so running it
// after saved settings have been loaded would overwrite those for the controls named here.
void set_frmMain_design_values(platform::Form& form) {
    using platform::CheckBox;
    using platform::OptionButton;
    // Both buffers are thus cleared before a file is opened, unless the user or the settings take
    // the tick away. The value is the number 1, not a bool, as check boxes take a number here
    // while option buttons take true.
    for (const char* name : {"cheClearAP_Buffer", "cheClearDataBuffer"})
        form.get<CheckBox>(name).set_Value(1);
    // Name and index of each button to select. The index -1 stands for a control outside an array:
    // optBeepYes has no index in its entry. The choices amount to hexadecimal storage for both
    // serial numbers, hexadecimal sending and display, no pin used for 485 or for a watchdog, and
    // the beep on. The buttons of the option lines are not in the list and stay as the design
    // leaves them.
    const std::pair<const char*, int> chosen[] = {
        {"optAuto_Increase", 0}, {"optData_Auto_Increase", 0}, {"optHexSend", 1},
        {"optReceiveHex", 1},    {"opt_485_pin", 0},           {"opt_485_logic", 0},
        {"opt_External_WDT", 0}, {"opt_ISP_DEMO_WDT", 0},      {"optBeepYes", -1},
    };
    // Each entry must match a design entry by name, index and kind, so renaming a button above
    // means changing this table too.
    for (auto [name, index] : chosen) form.get<OptionButton>(name, index).set_Value(true);
    // The port pictures: green while a port is open, red while it is closed.
    for (auto* c : form.members("imgOpen")) static_cast<platform::Image*>(c)->set_color(0x00C000);
    // The cast is unchecked, so each control of this name must be an Image, as the three in the
    // design are. Giving the name to another kind of control would make this undefined behaviour.
    // The colour has red in its highest byte, then green, then blue.
    for (auto* c : form.members("imgNotOpen")) static_cast<platform::Image*>(c)->set_color(0xC00000);
    // The download port's pictures have names of their own, so the loops over the two arrays do
    // not reach them and they are coloured separately.
    form.get<platform::Image>("imgOpen_sys").set_color(0x00C000);
    form.get<platform::Image>("imgNotOpen_sys").set_color(0xC00000);
}

}  // namespace shell
