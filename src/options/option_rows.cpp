// The fixed rows of the option definition table, the option-byte mask tables and the P1.0/P1.1
// help text, as the panel's designer laid them down.
#include "options/option_rows.h"

namespace options {
namespace {

// clang-format off
const Row_Definition page0_rows[] = {
    {"Double_speed_Clew", "LabOption", "Label", "0", "Caption", "Double speed / 双倍速:", "", "1", "1", "1", "1", "1", "1", "", "2000", "0", "0", "", ""},
    {"Double_speed_YES_Clew", "Option0", "OptionButton", "0", "Caption", "6T/双倍速", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "2100", "Double speed / 双倍速:           6T/双倍速", ""},
    {"Double_speed_YES", "Option0", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "Double speed / 双倍速:           6T/双倍速", "0131"},
    {"Double_speed_NO_Clew", "Option0", "OptionButton", "1", "Caption", "12T/单倍速", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "3400", "Double speed / 双倍速:          12T/单倍速", ""},
    {"Double_speed_NO", "Option0", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "Double speed / 双倍速:          12T/单倍速", "0130"},
};

const Row_Definition page2_rows[] = {
    {"Double_speed_Clew", "LabOption", "Label", "0", "Caption", "Double speed / 双倍速:", "", "1", "1", "1", "1", "1", "1", "", "2000", "0", "0", "", ""},
    {"Double_speed_YES_Clew", "Option0", "OptionButton", "0", "Caption", "6T/双倍速", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "2300", "Double speed / 双倍速:           6T/双倍速", ""},
    {"Double_speed_YES", "Option0", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "Double speed / 双倍速:           6T/双倍速", "0100"},
    {"Double_speed_NO_Clew", "Option0", "OptionButton", "1", "Caption", "12T/单倍速", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "3800", "Double speed / 双倍速:          12T/单倍速", ""},
    {"Double_speed_NO", "Option0", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "Double speed / 双倍速:          12T/单倍速", "0101"},
    {"Half_Gain_Clew", "LabOption", "Label", "1", "Caption", "振荡放大器增益:", "", "1", "1", "1", "1", "1", "1", "", "2000", "0", "0", "", ""},
    {"Half_Gain_YES_Clew", "Option1", "OptionButton", "0", "Caption", "1/2 gain", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "2300", "振荡放大器增益:                   1/2 gain", ""},
    {"Half_Gain_YES", "Option1", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "振荡放大器增益:                   1/2 gain", "0140"},
    {"Half_Gain_NO_Clew", "Option1", "OptionButton", "1", "Caption", "full gain", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "3800", "振荡放大器增益:                  full gain", ""},
    {"Half_Gain_NO", "Option1", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "振荡放大器增益:                  full gain", "0141"},
    {"Clew", "LabOption", "Label", "2", "Caption", "如需低功耗,16MHz 以下振荡器增益可选 1/2 gain", "", "1", "1", "1", "1", "1", "1", "", "4000", "0", "650", "", ""},
    {"Clew", "Option2", "OptionButton", "0", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option2", "OptionButton", "0", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Clew", "Option2", "OptionButton", "1", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option2", "OptionButton", "1", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"P10_P11_Clew", "LabOption", "Label", "3", "Caption", "下次冷启动P1.0,P1.1", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "0", "", ""},
    {"Disregard_P10_P11_Clew", "Option3", "OptionButton", "1", "Caption", "与下载无关", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "1800", "下次下载时 P1.0, P1.1 与下载无关", ""},
    {"Disregard_P10_P11", "Option3", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载时 P1.0, P1.1 与下载无关", "0121"},
    {"P10_P11_00_Down_Clew", "Option3", "OptionButton", "0", "Caption", "等于0,0才可下载,快速启动", "", "1", "1", "1", "1", "1", "1", "", "3650", "0", "2980", "下次冷启动须 P1.0,P1.1=0,0 才下载, 快速启动", ""},
    {"P10_P11_00_Download", "Option3", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动须 P1.0,P1.1=0,0 才下载, 快速启动", "0120"},
    {"AUX_RAM_Enable_Clew", "LabOption", "Label", "4", "Caption", "内部扩展AUX-RAM:", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "0", "", ""},
    {"AUX_RAM_Enable_NO_Clew", "Option4", "OptionButton", "0", "Caption", "禁止访问", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "1860", "内部扩展AUX-RAM:                 禁止访问", ""},
    {"AUX_RAM_Enable_NO", "Option4", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "内部扩展AUX-RAM:                 禁止访问", "0160"},
    {"AUX_RAM_Enable_Y_Clew", "Option4", "OptionButton", "1", "Caption", "允许访问(强烈推荐)", "", "1", "1", "1", "1", "1", "1", "", "3200", "0", "3170", "内部扩展AUX-RAM:        允许访问(强烈推荐)", ""},
    {"AUX_RAM_Enable_YES", "Option4", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "内部扩展AUX-RAM:        允许访问(强烈推荐)", "0161"},
    {"Clear_EEPROM_Clew", "LabOption", "Label", "5", "Caption", "下次下载用户应用程序时将数据Flash区一并擦除", "", "1", "1", "1", "1", "1", "1", "", "4800", "0", "0", "", ""},
    {"Clear_EEPROM_FFH_Clew", "Option5", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4000", "下次下载用户应用程序时将数据Flash区擦除:YES", ""},
    {"Clear_EEPROM_FFH", "Option5", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载用户应用程序时将数据Flash区擦除:YES", "0130"},
    {"Clear_EEPROM_SpiteClew", "Option5", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4700", "下次下载用户应用程序时将数据Flash区擦除: NO", ""},
    {"Clear_EEPROM_Spite", "Option5", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载用户应用程序时将数据Flash区擦除: NO", "0131"},
    {"Clew", "LabOption", "Label", "8", "Caption", "以下功能仅针对 VRK36C51RC/RD+ 系列单片机新版本C版有效", "", "1", "1", "1", "1", "1", "1", "", "5500", "0", "200", "", ""},
    {"Clew", "Option8", "OptionButton", "0", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option8", "OptionButton", "0", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Clew", "Option8", "OptionButton", "1", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option8", "OptionButton", "1", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Clew", "LabOption", "Label", "9", "Caption", "2005年6月以后供货", "", "1", "1", "1", "1", "1", "1", "", "4000", "0", "1800", "", ""},
    {"Clew", "Option9", "OptionButton", "0", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option9", "OptionButton", "0", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Clew", "Option9", "OptionButton", "1", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option9", "OptionButton", "1", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Reset_Close_WDT_Clew", "LabOption", "Label", "10", "Caption", "用户软件启动内部看门狗后", "", "1", "1", "1", "1", "1", "1", "", "2500", "0", "0", "", ""},
    {"Reset_Close_WDT_N_Clew", "Option10", "OptionButton", "1", "Caption", "只有停电关看门狗", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "2200", "用户软件启动内部看门狗后:  只有停电关看门狗", ""},
    {"Reset_Close_WDT_NO", "Option10", "OptionButton", "1", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "用户软件启动内部看门狗后:  只有停电关看门狗", "0170"},
    {"Reset_Close_WDT_Y_Clew", "Option10", "OptionButton", "0", "Caption", "复位关看门狗", "", "1", "1", "1", "1", "1", "1", "", "3750", "0", "4000", "用户软件启动内部看门狗后:     复位关看门狗", ""},
    {"Reset_Close_WDT_YES", "Option10", "OptionButton", "0", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "用户软件启动内部看门狗后:     复位关看门狗", "0171"},
};

const Row_Definition page4_rows[] = {
    {"Clock_Source_Clew", "LabOption", "Label", "0", "Caption", "下次冷启动后时钟源为:", "", "1", "1", "1", "1", "1", "1", "", "2000", "0", "0", "", ""},
    {"InteriorOscillate_Clew", "Option0", "OptionButton", "0", "Caption", "内部RC振荡器", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "2300", "下次冷启动后使用 内部 RC 振荡器         YES", ""},
    {"Interior_Oscillate", "Option0", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动后使用 内部 RC 振荡器         YES", "0210"},
    {"ExteriorOscillate_Clew", "Option0", "OptionButton", "1", "Caption", "外部晶体或时钟", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "3800", "下次冷启动后使用 内部 RC 振荡器         NO", ""},
    {"Exterior_Oscillate", "Option0", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动后使用 内部 RC 振荡器         NO", "0211"},
    {"P10_P11_Clew", "LabOption", "Label", "1", "Caption", "下次冷启动P1.0,P1.1:", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "0", "", ""},
    {"Disregard_P10_P11_Clew", "Option1", "OptionButton", "1", "Caption", "与下载无关", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "1860", "下次下载时 P1.0, P1.1 与下载无关", ""},
    {"Disregard_P10_P11", "Option1", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载时 P1.0, P1.1 与下载无关", "0801"},
    {"P10_P11_00_Down_Clew", "Option1", "OptionButton", "0", "Caption", "等于0,0才可以下载程序", "", "1", "1", "1", "1", "1", "1", "", "3750", "0", "3170", "下次冷启动须 P1.0,P1.1=0,0 才可以下载程序", ""},
    {"P10_P11_00_Download", "Option1", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动须 P1.0,P1.1=0,0 才可以下载程序", "0800"},
    {"Clear_EEPROM_Clew", "LabOption", "Label", "2", "Caption", "下次下载用户应用程序时将数据Flash区一并清0:", "", "1", "1", "1", "1", "1", "1", "", "4000", "0", "0", "", ""},
    {"Clear_EEPROM_00H_Clew", "Option2", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4000", "下次下载用户应用程序时将数据Flash区清0: YES", ""},
    {"Clear_EEPROM_00H", "Option2", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载用户应用程序时将数据Flash区清0: YES", "0810"},
    {"Clear_EEPROM_SpiteClew", "Option2", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4800", "下次下载用户应用程序时将数据Flash区清0:  NO", ""},
    {"Clear_EEPROM_Spite", "Option2", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载用户应用程序时将数据Flash区清0:  NO", "0811"},
    {"Clew", "LabOption", "Label", "3", "Caption", "选择清 0 下载时间可能延长(固件版本>5.0有效)", "", "1", "1", "1", "1", "1", "1", "", "5000", "0", "700", "", ""},
    {"Clew", "Option3", "OptionButton", "0", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option3", "OptionButton", "0", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Clew", "Option3", "OptionButton", "1", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option3", "OptionButton", "1", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Clear_Unused_AP_Clew", "LabOption", "Label", "4", "Caption", "本次下载时将用户程序区高端未用单元", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "0", "", ""},
    {"Clear_Unused_AP_Y_Clew", "Option4", "OptionButton", "0", "Caption", "写成00", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "3250", "", ""},
    {"Clear_Unused_AP_YES", "Option4", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", "1600"},
    {"Clear_Unused_AP_N_Clew", "Option4", "OptionButton", "1", "Caption", "写成FF", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4200", "", ""},
    {"Clear_Unused_AP_NO", "Option4", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", "1601"},
    {"Clew", "LabOption", "Label", "8", "Caption", "以下设置只有当固件版本 >= 3.7 时有效:", "", "1", "1", "1", "1", "1", "1", "", "5000", "0", "0", "", ""},
    {"Clew", "Option8", "OptionButton", "0", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option8", "OptionButton", "0", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Clew", "Option8", "OptionButton", "1", "Caption", "", "", "0", "0", "0", "0", "0", "0", "", "", "0", "90000", "", ""},
    {"Clew", "Option8", "OptionButton", "1", "Value", "", "", "0", "0", "0", "0", "0", "0", "", "", "", "", "", ""},
    {"Unchangeable_WDT_Clew", "LabOption", "Label", "9", "Caption", "启动内部看门狗后禁止改看门狗分频数", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "400", "", ""},
    {"UnchangeableWDT_Y_Clew", "Option9", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4000", "启动内部看门狗后禁止改看门狗分频数      YES", ""},
    {"Unchangeable_WDT_YES", "Option9", "OptionButton", "0", "Value", "0", "", "1", "0", "1", "0", "1", "0", "", "", "", "", "启动内部看门狗后禁止改看门狗分频数      YES", "0370"},
    {"UnchangeableWDT_N_Clew", "Option9", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4700", "启动内部看门狗后禁止改看门狗分频数      NO", ""},
    {"Unchangeable_WDT_NO", "Option9", "OptionButton", "1", "Value", "1", "", "1", "0", "1", "0", "1", "0", "", "", "", "", "启动内部看门狗后禁止改看门狗分频数      NO", "0371"},
    {"Power_On_Run_WDT_Clew", "LabOption", "Label", "10", "Caption", "上电时自动用有关参数启动内部看门狗", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "400", "", ""},
    {"PowerOn_Run_WDT_Y_Clew", "Option10", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4000", "下次上电自动用有关参数启动内部看门狗    YES", ""},
    {"Power_On_Run_WDT_YES", "Option10", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次上电自动用有关参数启动内部看门狗    YES", "0350"},
    {"PowerOn_Run_WDT_N_Clew", "Option10", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4700", "下次上电自动用有关参数启动内部看门狗    NO", ""},
    {"Power_On_Run_WDT_NO", "Option10", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次上电自动用有关参数启动内部看门狗    NO", "0351"},
    {"Idle_Run_WDT_Clew", "LabOption", "Label", "11", "Caption", "Idle(空闲)状态时内部看门狗停止计数", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "400", "", ""},
    {"Idle_Run_WDT_YES_Clew", "Option11", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4000", "Idle(空闲)状态时内部看门狗停止计数      YES", ""},
    {"Idle_Run_WDT_YES", "Option11", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "Idle(空闲)状态时内部看门狗停止计数      YES", "0330"},
    {"Idle_Run_WDT_NO_Clew", "Option11", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4700", "Idle(空闲)状态时内部看门狗停止计数      NO", ""},
    {"Idle_Run_WDT_NO", "Option11", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "Idle(空闲)状态时内部看门狗停止计数      NO", "0331"},
    {"WDT_Prescalar", "comWDT_Prescalar", "ComboBox", "", "Text", "256", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "冷启动后内部看门狗预分频数:", ""},
};

const Row_Definition page5_rows[] = {
    {"Clock_Source_Clew", "LabOption", "Label", "0", "Caption", "下次冷启动后时钟源为:", "", "1", "1", "1", "1", "1", "1", "", "2000", "0", "0", "", ""},
    {"InteriorOscillate_Clew", "Option0", "OptionButton", "0", "Caption", "内部RC振荡器", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "2300", "下次冷启动后使用 内部 RC 振荡器         YES", ""},
    {"Interior_Oscillate", "Option0", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动后使用 内部 RC 振荡器         YES", "0310"},
    {"ExteriorOscillate_Clew", "Option0", "OptionButton", "1", "Caption", "外部晶体或时钟", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "3800", "下次冷启动后使用 内部 RC 振荡器         NO", ""},
    {"Exterior_Oscillate", "Option0", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动后使用 内部 RC 振荡器         NO", "0311"},
    {"Half_Gain_Clew", "LabOption", "Label", "1", "Caption", "振荡放大器增益:", "", "1", "1", "1", "1", "1", "1", "", "2000", "0", "0", "", ""},
    {"Half_Gain_YES_Clew", "Option1", "OptionButton", "0", "Caption", "1/2 gain", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "2300", "振荡放大器增益:                   1/2 gain", ""},
    {"Half_Gain_YES", "Option1", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "振荡放大器增益:                   1/2 gain", "0360"},
    {"Half_Gain_NO_Clew", "Option1", "OptionButton", "1", "Caption", "full gain", "", "1", "1", "1", "1", "1", "1", "", "1600", "0", "3800", "振荡放大器增益:                  full gain", ""},
    {"Half_Gain_NO", "Option1", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "振荡放大器增益:                  full gain", "0361"},
    {"P10_P11_Clew", "LabOption", "Label", "2", "Caption", "下次冷启动P1.0,P1.1:", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "0", "", ""},
    {"Disregard_P10_P11_Clew", "Option2", "OptionButton", "1", "Caption", "与下载无关", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "1860", "下次下载时 P1.0, P1.1 与下载无关", ""},
    {"Disregard_P10_P11", "Option2", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载时 P1.0, P1.1 与下载无关", "0801"},
    {"P10_P11_00_Down_Clew", "Option2", "OptionButton", "0", "Caption", "等于0,0才可以下载程序", "", "1", "1", "1", "1", "1", "1", "", "3750", "0", "3170", "下次冷启动须 P1.0,P1.1=0,0 才可以下载程序", ""},
    {"P10_P11_00_Download", "Option2", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动须 P1.0,P1.1=0,0 才可以下载程序", "0800"},
    {"Clear_EEPROM_Clew", "LabOption", "Label", "3", "Caption", "下次下载时将数据 EEPROM 区", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "0", "", ""},
    {"Clear_EEPROM_00H_Clew", "Option3", "OptionButton", "0", "Caption", "清0(略耗时)", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "2450", "下次下载用户程序时将数据 EEPROM 区清 0", ""},
    {"Clear_EEPROM_00H", "Option3", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载用户程序时将数据 EEPROM 区清 0", "0840"},
    {"Clear_EEPROM_FFH_Clew", "Option3", "OptionButton", "1", "Caption", "擦成FF", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "3750", "下次下载用户程序时将数据 EEPROM 区擦成 FF", ""},
    {"Clear_EEPROM_FFH", "Option3", "OptionButton", "1", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载用户程序时将数据 EEPROM 区擦成 FF", "0810"},
    {"Clear_EEPROM_SpiteClew", "Option3", "OptionButton", "2", "Caption", "不管", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4700", "下次下载用户程序时不改变 EEPROM 区数据", ""},
    {"Clear_EEPROM_Spite", "Option3", "OptionButton", "2", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次下载用户程序时不改变 EEPROM 区数据", "0841"},
    {"Clear_Unused_AP_Clew", "LabOption", "Label", "4", "Caption", "本次下载时将用户程序区高端未用单元", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "0", "", ""},
    {"Clear_Unused_AP_Y_Clew", "Option4", "OptionButton", "0", "Caption", "清0(略耗时)", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "3150", "", ""},
    {"Clear_Unused_AP_YES", "Option4", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", "0830"},
    {"Clear_Unused_AP_N_Clew", "Option4", "OptionButton", "1", "Caption", "擦成FF", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4500", "", ""},
    {"Clear_Unused_AP_NO", "Option4", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", "0831"},
    {"Unchangeable_WDT_Clew", "LabOption", "Label", "8", "Caption", "启动内部看门狗后禁止改看门狗分频数", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "0", "", ""},
    {"UnchangeableWDT_Y_Clew", "Option8", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4000", "启动内部看门狗后禁止改看门狗分频数      YES", ""},
    {"Unchangeable_WDT_YES", "Option8", "OptionButton", "0", "Value", "0", "", "1", "0", "1", "0", "1", "0", "", "", "", "", "启动内部看门狗后禁止改看门狗分频数      YES", "0470"},
    {"UnchangeableWDT_N_Clew", "Option8", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4700", "启动内部看门狗后禁止改看门狗分频数      NO", ""},
    {"Unchangeable_WDT_NO", "Option8", "OptionButton", "1", "Value", "1", "", "1", "0", "1", "0", "1", "0", "", "", "", "", "启动内部看门狗后禁止改看门狗分频数      NO", "0471"},
    {"Power_On_Run_WDT_Clew", "LabOption", "Label", "9", "Caption", "下次上电时自动用有关参数启动内部看门狗", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "0", "", ""},
    {"PowerOn_Run_WDT_Y_Clew", "Option9", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4000", "下次冷启动自动用有关参数启动内部看门狗  YES", ""},
    {"Power_On_Run_WDT_YES", "Option9", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动自动用有关参数启动内部看门狗  YES", "0450"},
    {"PowerOn_Run_WDT_N_Clew", "Option9", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4700", "下次冷启动自动用有关参数启动内部看门狗  NO", ""},
    {"Power_On_Run_WDT_NO", "Option9", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动自动用有关参数启动内部看门狗  NO", "0451"},
    {"Idle_Run_WDT_Clew", "LabOption", "Label", "10", "Caption", "下次Idle(空闲)状态时内部看门狗停止计数", "", "1", "1", "1", "1", "1", "1", "", "3800", "0", "0", "", ""},
    {"Idle_Run_WDT_YES_Clew", "Option10", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4000", "下次Idle(空闲)状态时内部看门狗停止计数  YES", ""},
    {"Idle_Run_WDT_YES", "Option10", "OptionButton", "0", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次Idle(空闲)状态时内部看门狗停止计数  YES", "0430"},
    {"Idle_Run_WDT_NO_Clew", "Option10", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "1200", "0", "4700", "下次Idle(空闲)状态时内部看门狗停止计数  NO", ""},
    {"Idle_Run_WDT_NO", "Option10", "OptionButton", "1", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次Idle(空闲)状态时内部看门狗停止计数  NO", "0431"},
    {"WDT_Prescalar", "comWDT_Prescalar", "ComboBox", "", "Text", "256", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "下次冷启动后内部看门狗预分频数:", ""},
    {"LowU_Unwrite_Clew", "LabOption", "Label", "11", "Caption", "EEPROM 低压写保护:", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "1200", "", ""},
    {"LowU_Unwrite_YES_Clew", "Option11", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "800", "0", "3060", "EEPROM 低压写保护                       YES", ""},
    {"LowU_Unwrite_YES", "Option11", "OptionButton", "0", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "EEPROM 低压写保护                       YES", "0070"},
    {"LowU_Unwrite_NO_Clew", "Option11", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "800", "0", "3970", "EEPROM 低压写保护                       NO", ""},
    {"LowU_Unwrite_NO", "Option11", "OptionButton", "1", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "EEPROM 低压写保护                       NO", "0071"},
    {"Low_Voltage_Reset_Clew", "LabOption", "Label", "12", "Caption", "允许掉电复位:", "", "1", "1", "1", "1", "1", "1", "", "1800", "0", "1200", "", ""},
    {"LowU_Reset_YES_Clew", "Option12", "OptionButton", "0", "Caption", "YES", "", "1", "1", "1", "1", "1", "1", "", "800", "0", "3060", "允许掉电复位                            YES", ""},
    {"LowU_Reset_YES", "Option12", "OptionButton", "0", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "允许掉电复位                            YES", "0060"},
    {"LowU_Reset_NO_Clew", "Option12", "OptionButton", "1", "Caption", "NO", "", "1", "1", "1", "1", "1", "1", "", "800", "0", "3970", "允许掉电复位                            NO", ""},
    {"LowU_Reset_NO", "Option12", "OptionButton", "1", "Value", "0", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "允许掉电复位                            NO", "0061"},
};

const Row_Definition project_key_rows[] = {
    {"MCU_Type", "txtDevice", "ComboBox", "", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"File_Name", "Frame7", "Frame", "", "Caption", "File Buffer:", "", "1", "1", "1", "1", "1", "1", "", "", "", "", "", ""},
    {"File_Check_Sum", "txtFileCheckSum", "TextBox", "", "Text", "", "", "1", "1", "1", "1", "1", "1", "", "", "", "", "", ""},
    {"Dtat_File_Name", "frmDataFlash", "Frame", "", "Caption", "Data File:", "", "1", "1", "1", "1", "1", "1", "", "", "", "", "", ""},
    {"Dtat_File_CheckSum", "txtDataFileCheckSum", "TextBox", "", "Text", "", "", "1", "1", "1", "1", "1", "1", "", "", "", "", "", ""},
    {"Auto_Increase_Enable", "cheAuto_Increase", "CheckBox", "", "Value", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Auto_Increase_Address", "texAuto_Increase", "TextBox", "0", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Auto_Increase_Bytes", "texAuto_Increase", "TextBox", "1", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Auto_Increase_Next", "texAuto_Increase", "TextBox", "2", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Auto_Increase", "texAuto_Increase", "TextBox", "3", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Auto_Increase_HEX", "optAuto_Increase", "OptionButton", "0", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Auto_Increase_BCD", "optAuto_Increase", "OptionButton", "1", "Value", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Auto_Increase_ASCII", "optAuto_Increase", "OptionButton", "2", "Value", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Data_Increase_Enable", "cheData_Auto_Increase", "CheckBox", "", "Value", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Data_Increase_Address", "texData_Auto_Increase", "TextBox", "0", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Data_Increase_Bytes", "texData_Auto_Increase", "TextBox", "1", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Data_Increase_Next", "texData_Auto_Increase", "TextBox", "2", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Data_Increase", "texData_Auto_Increase", "TextBox", "3", "Text", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Data_Increase_HEX", "optData_Auto_Increase", "OptionButton", "0", "Value", "1", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Data_Increase_BCD", "optData_Auto_Increase", "OptionButton", "1", "Value", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
    {"Data_Increase_ASCII", "optData_Auto_Increase", "OptionButton", "2", "Value", "", "", "1", "1", "1", "0", "1", "0", "", "", "", "", "", ""},
};

const Mask_Table mask_table_xy0 = {{
    {"255", "255", "255"},  // byte 0
    {"255", "255", "255"},  // byte 1
    {"255", "255", "255"},  // byte 2
    {"255", "255", "255"},  // byte 3
    {"255", "255", "255"},  // byte 4
    {"255", "255", "255"},  // byte 5
    {"255", "255", "255"},  // byte 6
    {"255", "255", "255"},  // byte 7
    {"255", "255", "255"},  // byte 8
    {"255", "255", "255"},  // byte 9
    {"255", "255", "255"},  // byte 10
    {"255", "255", "255"},  // byte 11
    {"255", "255", "255"},  // byte 12
    {"255", "255", "255"},  // byte 13
    {"255", "255", "255"},  // byte 14
    {"255", "255", "255"},  // byte 15
    {"255", "255", "252"},  // byte 16
}};

const Mask_Table mask_table_xy2 = {{
    {"255", "255", "255"},  // byte 0
    {"255", "253", "032"},  // byte 1
    {"255", "255", "255"},  // byte 2
    {"255", "255", "255"},  // byte 3
    {"255", "255", "255"},  // byte 4
    {"255", "255", "255"},  // byte 5
    {"255", "255", "255"},  // byte 6
    {"255", "255", "255"},  // byte 7
    {"255", "255", "255"},  // byte 8
    {"255", "255", "255"},  // byte 9
    {"255", "255", "255"},  // byte 10
    {"255", "255", "255"},  // byte 11
    {"255", "255", "255"},  // byte 12
    {"255", "255", "255"},  // byte 13
    {"255", "255", "255"},  // byte 14
    {"255", "255", "255"},  // byte 15
    {"255", "255", "252"},  // byte 16
}};

const Mask_Table mask_table_xy4 = {{
    {"255", "255", "255"},  // byte 0
    {"255", "255", "255"},  // byte 1
    {"255", "255", "253"},  // byte 2
    {"255", "255", "080"},  // byte 3
    {"255", "255", "255"},  // byte 4
    {"255", "255", "255"},  // byte 5
    {"255", "255", "255"},  // byte 6
    {"255", "255", "255"},  // byte 7
    {"255", "247", "240"},  // byte 8
    {"255", "255", "255"},  // byte 9
    {"255", "255", "255"},  // byte 10
    {"255", "255", "255"},  // byte 11
    {"255", "255", "255"},  // byte 12
    {"255", "255", "255"},  // byte 13
    {"255", "255", "255"},  // byte 14
    {"255", "255", "255"},  // byte 15
    {"255", "255", "255"},  // byte 16
}};

const Mask_Table mask_table_xy6 = {{
    {"255", "255", "063"},  // byte 0
    {"255", "255", "255"},  // byte 1
    {"255", "255", "255"},  // byte 2
    {"255", "255", "189"},  // byte 3
    {"255", "255", "080"},  // byte 4
    {"255", "255", "255"},  // byte 5
    {"255", "255", "255"},  // byte 6
    {"255", "255", "255"},  // byte 7
    {"255", "255", "240"},  // byte 8
    {"255", "255", "255"},  // byte 9
    {"255", "255", "255"},  // byte 10
    {"255", "255", "255"},  // byte 11
    {"255", "255", "255"},  // byte 12
    {"255", "255", "255"},  // byte 13
    {"255", "255", "255"},  // byte 14
    {"255", "255", "255"},  // byte 15
    {"255", "255", "255"},  // byte 16
}};

const std::array<const char*, 37> help_lines = {
    "    单片机出厂时的缺省设置是“P1.0,P1.1”与下载无关，",
    "P3.0/RxD, P3.1/TxD 通过 RS-232 转换器连接到电脑的普通",
    "RS-232 串口就可以下载/编程用户应用程序到单片机内部用户",
    "应用程序区了。",
    "    如果单片机在正常工作时 P3.0/RxD 外接的是 RS-485/",
    "RS-232 等通信电路, 推荐选择步骤4中:",
    "    下次冷启动“P1.0,P1.1”等于“0,0”才可以下载程序",
    "",
    "    单片机冷启动后(先没有电,后上电)首先运行的是单片机",
    "系统 ISP 监控程序。系统 ISP 监控程序首先判断是否需要",
    "“P1.0,P1.1”等于“0,0”才可以继续执行系统 ISP 监控程",
    "序。",
    "    如果用户设置了下次冷启动后“P1.0,P1.1”等于“0,0”",
    "才可以下载程序，而下次冷启动后“P1.0,P1.1”不同时为",
    "“0,0”，则单片机立即结束运行系统 ISP 监控程序，软复",
    "位到用户应用程序区执行用户应用程序。",
    "    如果用户设置了下次冷启动后“P1.0,P1.1”等于“0,0”",
    "才可以下载程序，冷启动后如“P1.0,P1.1”同时为“0,0”，",
    "则单片机会去判断 P3.0/RxD 口有无合法下载命令流(有几百",
    "个字节)。如果有合法下载命令流，则下载用户应用程序。如",
    "果没有合法下载命令流，则单片机立即结束运行单片机系统 ",
    "ISP 监控程序，软复位到用户应用程序区执行用户应用程序。",
    "    如果冷启动后 P3.0/RxD 口有很多“乱码”进入P3.0串",
    "口，虽然系统 ISP 监控程序能正确地判断是不合法的命令，",
    "但是较多的“乱码”会使单片机从“运行系统 ISP 监控程序",
    "状态”变为“运行用户应用程序状态”的时间拉长，造成用",
    "户误认为是复位时间过长。",
    "    设置下次冷启动后“P1.0,P1.1”等于“0,0”才可以下载",
    "用户应用程序的好处是:",
    "    将单片机从“运行系统 ISP 监控程序状态”变为“运行",
    "用户应用程序状态”的时间缩短到 50 微秒以内，此时间可",
    "忽略不计，因为 R/C 阻容复位电路的时间误差是毫秒级的。",
    "",
    "    1 毫秒 = 1000 微秒。",
    "",
    "    大部分用户选择单片机出厂时的缺省设置",
    "        ——“P1.0,P1.1”与下载无关就可以了。",
};

// clang-format on

}  // namespace

std::span<const Row_Definition> row_definitions_xy0() {
    return page0_rows;
}
std::span<const Row_Definition> row_definitions_xy2() {
    return page2_rows;
}
std::span<const Row_Definition> row_definitions_xy4() {
    return page4_rows;
}
std::span<const Row_Definition> row_definitions_xy6() {
    return page5_rows;
}
std::span<const Row_Definition> project_key_definitions() {
    return project_key_rows;
}

const Mask_Table& mask_table_of_xy0() {
    return mask_table_xy0;
}
const Mask_Table& mask_table_of_xy2() {
    return mask_table_xy2;
}
const Mask_Table& mask_table_of_xy4() {
    return mask_table_xy4;
}
const Mask_Table& mask_table_of_xy6() {
    return mask_table_xy6;
}
std::span<const char* const> P10_P11_help_lines() {
    return help_lines;
}

}  // namespace options
