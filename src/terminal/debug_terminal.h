#pragma once
// The serial debug terminal: its own port settings, opening and closing the shared port for it,
// sending (single string, 25 slots, automatic and cyclic, keyboard), the receive display with its
// counters, the target's debug frames with their replies and views, and the Soft-ICE download.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "catalogue/device_catalogue.h"
#include "download/download_drivers.h"
#include "image/memory_images.h"
#include "link/serial_link.h"
#include "platform/controls.h"
#include "platform/encoding.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "shell/shell_services.h"
#include "terminal/terminal_core.h"

namespace terminal {

class Debug_Terminal {
public:
    Debug_Terminal(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                   platform::Serial_Port& MSComm1, serial::Serial_Link& link,
                   catalogue::Device_Catalogue& catalogue, image::Memory_Images& images,
                   download::Download_Drivers& download);

    // The ring of received bytes and the frame hunt; start-up sets both ring indices to 0.
    Debug_Receiver receiver;
    std::int64_t debug_send_total = 0;
    int multi_send_index = 0;
    int debug_retry_count = 0;

    // Port and settings.
    void imgNotOpen_Click(int Index);
    void imgOpen_Click(int Index);
    void comOpenCOM_Click(int Index);
    void set_debug_receive_mode();
    void clear_debug_receive_mode();
    void com_Debug_Baud_Click();
    void com_Debug_Baud_Change();
    void load_Debug_COM_settings();
    void save_Debug_COM_settings();
    // The terminal holds the port: open for it, in its receive mode.
    bool holds_port() const;

    // Sending and receiving.
    void send_debug_string(const std::string& text, bool hex);
    void comDebugSend_Click();
    void comAutoSend_Click();
    void comSpreadAutoSend_Click();
    void TimerDebugAutoSend_Timer();
    void comSpreadSendCom_Click(int Index);
    void TimerSpreadAutoSend_Timer();
    void texSendCycle_Change();
    void texSpreadSendCycle_Change();
    void texReceive_KeyPress(int& KeyAscii);
    void TimerDebugDisplay_Timer();
    void display_receive_data();
    void comClearCount_Click();
    void comClearSend_Click();
    void comDebugClear_Click(int Index);
    void comDebugHelp_Click(int Index);

    // Debug frames: the terminal branch of the port's receive event, given the bytes just read.
    void debug_receive(std::span<const std::uint8_t> chunk);
    void send_debug_command(std::uint8_t command);
    void TimerDebug_Timer();
    void comDebugContinue_Click(int Index);

    // Debug views.
    void init_lst_debug1_SFR();
    void init_lst_debug2();
    void init_lst_debug3();
    void init_lst_debug4(std::int32_t& start);
    void show_debug_SFR();
    void show_debug_data();
    void show_debug_xdata();
    void show_debug_EEPROM();

    // Soft-ICE monitor download.
    void comDownSoft_ICE_Click();
    bool connect_and_erase();
    // Where the ROM files are looked for: the program's folder.
    std::string ROM_folder;

    // The controls that set_UI_state does not list follow the state as well.
    void UI_state_changed(int state);

    void wire_events();

private:
    void stop_automatic_sends();
    void show_send_count();
    void port_refused(const std::string& text);
    void append_received(const std::string& text);
    void show_view(platform::ListBox& list, void (*view)(View_Rows&, std::span<const std::uint8_t>),
                   bool keep_selection);
    bool another_operation_holds_port() const;
    void soft_ICE_steps();
    void message(const std::string& text, platform::Buttons buttons = platform::Buttons::ok);

    platform::Form& form_;
    platform::System& sys_;
    shell::Shell_Services& shell_;
    platform::Serial_Port& MSComm1;
    serial::Serial_Link& link_;
    catalogue::Device_Catalogue& catalogue_;
    image::Memory_Images& images_;
    download::Download_Drivers& download_;

    platform::TextBox& texSend;
    platform::TextBox& texReceive;
    platform::TextBox& texSendCycle;
    platform::TextBox& texSpreadSendCycle;
    platform::CommandButton& comAutoSend;
    platform::CommandButton& comSpreadAutoSend;
    platform::Label& labSendCount;
    platform::Label& labReceiveCount;
    platform::ComboBox& com_Debug_COM;
    platform::ComboBox& com_Debug_Baud;
    platform::ComboBox& com_Debug_DataBits;
    platform::ComboBox& com_Debug_ParityCheck;
    platform::ComboBox& com_Debug_StopBits;
    platform::ComboBox& combCommPort;
    platform::CheckBox& che_disable_Debug_SFR_232;
    platform::Timer_Control& TimerDebug;
    platform::Timer_Control& TimerDebugDisplay;
    platform::Timer_Control& TimerDebugAutoSend;
    platform::Timer_Control& TimerSpreadAutoSend;
    platform::ListBox& lst_debug1;
    platform::ListBox& lst_debug2;
    platform::ListBox& lst_debug3;
    platform::ListBox& lst_debug4;

    // The text display's decoder keeps the first byte of a double-byte character for the next run;
    // a hex run or a cleared area starts it afresh, so no half character joins later text.
    std::optional<platform::Ansi_Stream_Decoder> decoder_{std::in_place};
    void reset_decoder() { decoder_.emplace(); }
    bool display_running_ = false;
    platform::Answer last_answer_ = platform::Answer::ok;
};

}  // namespace terminal
