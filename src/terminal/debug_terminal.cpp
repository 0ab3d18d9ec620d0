#include "terminal/debug_terminal.h"

#include <cstdio>

#include "shell/list_settings.h"
#include "shell/vb_text.h"

namespace terminal {

using namespace platform;

Debug_Terminal::Debug_Terminal(Form& form, System& sys, shell::Shell_Services& shell)
    : form_(form), sys_(sys), shell_(shell) {}

namespace {
constexpr shell::List_Setting port_keys[] = {{"com_Debug_COM", "DebugCOM", "0"},
                                             {"com_Debug_Baud", "DebugBaud", "2"},
                                             {"com_Debug_DataBits", "DebugDataBits", "0"},
                                             {"com_Debug_ParityCheck", "DebugParity", "2"},
                                             {"com_Debug_StopBits", "DebugStopBits", "0"}};
// The single-string send box starts with a sample the user can send at once.
constexpr const char* sample_send_text = "Hello";
}  // namespace

void Debug_Terminal::load_Debug_COM_settings() {
    shell::restore_list_indexes(form_, shell_, port_keys);
    auto text = [&](const char* control, const char* key, const char* def) {
        if (auto* t = dynamic_cast<TextBox*>(form_.find(control))) t->set_Text(shell_.get_setting(key, def));
    };
    text("texSendCycle", "texSendCycle", "1000");
    text("texSend", "texSendText", sample_send_text);
    text("texSpreadSendCycle", "texSpreadSendCycle", "1000");
    for (int i = 0; i <= 24; ++i) {
        std::string n = std::to_string(i);
        if (auto v = shell::vb_cint(shell_.get_setting("cheSpreadHex_" + n, "0")))
            if (auto* cb = dynamic_cast<CheckBox*>(form_.find("cheSpreadHex", i))) cb->set_Value(*v);
        if (auto* t = dynamic_cast<TextBox*>(form_.find("texSpreadSend", i)))
            t->set_Text(shell_.get_setting("texSpreadSend_" + n, ""));
    }
}

void Debug_Terminal::save_Debug_COM_settings() {
    shell::store_list_indexes(form_, shell_, port_keys);
    if (auto* cb = dynamic_cast<CheckBox*>(form_.find("che_AutoOpenPort")))
        shell_.save_setting("DebugAutoOpenPort", std::to_string(cb->Value()));
    for (int i = 0; i < 2; ++i)
        if (auto* o = dynamic_cast<OptionButton*>(form_.find("optHexSend", i)))
            shell_.save_setting("optHexSend_" + std::to_string(i), o->Value() ? "True" : "False");
    auto text = [&](const char* control, const char* key) {
        if (auto* t = dynamic_cast<TextBox*>(form_.find(control))) shell_.save_setting(key, t->Text());
    };
    text("texSendCycle", "texSendCycle");
    text("texSend", "texSendText");
    text("texSpreadSendCycle", "texSpreadSendCycle");
    for (int i = 0; i <= 24; ++i)
        if (auto* cb = dynamic_cast<CheckBox*>(form_.find("cheSpreadHex", i)))
            shell_.save_setting("cheSpreadHex_" + std::to_string(i), std::to_string(cb->Value()));
    for (int i = 0; i <= 24; ++i)
        if (auto* t = dynamic_cast<TextBox*>(form_.find("texSpreadSend", i)))
            shell_.save_setting("texSpreadSend_" + std::to_string(i), t->Text());
}

void Debug_Terminal::init_lst_debug2() {
    auto& l = form_.get<ListBox>("lst_debug2");
    l.Clear();
    char buf[8];
    for (int i = 0; i < 32; ++i) {
        std::snprintf(buf, sizeof buf, "%02XH ", i * 8);
        l.AddItem(buf);
    }
}

void Debug_Terminal::init_lst_debug3() {
    auto& l = form_.get<ListBox>("lst_debug3");
    l.Clear();
    char buf[8];
    for (int i = 0; i < 128; ++i) {
        std::snprintf(buf, sizeof buf, "%04X ", i * 8);
        l.AddItem(buf);
    }
}

}  // namespace terminal
