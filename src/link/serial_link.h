#pragma once
// The serial link and the ISP session: the download port MSComm1 and its indicator, the one-shot
// timers and the waits, the senders, the receive handler, the handshake with the boot loader, the
// baud negotiation, the chip's information and the type check.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/device_catalogue.h"
#include "link/baud.h"
#include "link/chip_info.h"
#include "link/crc16.h"
#include "link/frames.h"
#include "link/receive_framing.h"
#include "options/option_config.h"
#include "platform/controls.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace serial {

// The line that follows the port-failure lines: which device COMn is and why it refused, as the
// serial layer says it ("COM1 (/dev/ttyUSB0): Permission denied"). The refusal given, else the
// port's last refused open, else that the port closed by itself.
std::string port_failure_line(const platform::Serial_Port& port, const platform::Port_Result& refusal = {});

// The receiver's buffer, count, header flags and reply flags (reply_ok, reply_timeout_2,
// DEMO_reply_ok, ISP_receive_mode, CRC_mode, wait_frame_header) come from Receiver.
class Serial_Link : public Receiver {
public:
    Serial_Link(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                catalogue::Device_Catalogue& catalogue, options::Option_Config& options,
                platform::Serial_Port& MSComm1);

    // Timer handlers, the port's receive event and the indicator's click.
    void wire_events();

    // ---- calls into later subsystems, filled by the application; an empty hook does nothing
    // The download drivers' stop operation (comStop_Download_Click).
    std::function<void()> stop_download;
    // The download drivers' bytes per programming block (128 when empty).
    std::function<int()> packet_size;
    // The program file must be opened again (AP_file_loaded := False).
    std::function<void()> clear_AP_file_loaded;
    // The ISP DEMO stop request (DEMO_stop) cleared, by the command-80 burst.
    std::function<void()> clear_DEMO_stop;
    // The terminal's receive branch: the bytes just read while debug_receive_mode is set.
    std::function<void(std::span<const std::uint8_t>)> debug_receive;

    // ---- the port MSComm1 and its indicator
    platform::Serial_Port& MSComm1;
    // Kept for callers that reach the port through the link.
    std::function<bool()> port_is_open;
    std::function<void()> close_port;
    std::function<void()> empty_buffers;

    // Opens the chosen port with its current settings; the refusal, when it was refused.
    platform::Port_Result open_COM_port();
    void try_open_COM_port(int& result);
    // Closes the port, up to three tries; the result is whether it is still open.
    void close_COM_port_retry(bool& still_open);
    void close_COM_port();
    void reset_MSComm_binary();
    // Flushes the port and resets the receiver; opens a closed port for it (never after a stop).
    void clear_receive();

    // ---- timers and waits
    platform::Timer_Control& Timer1;
    platform::Timer_Control& Timer2;
    platform::Timer_Control& Timer4;
    platform::Timer_Control& Timer6;
    platform::Timer_Control& Timer7;
    platform::Timer_Control& Timer8;
    platform::Timer_Control& Timer9;
    platform::Timer_Control& Timer10;
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer4_Timer();
    void Timer6_Timer();
    void Timer7_Timer();
    void Timer8_Timer();
    void Timer9_Timer();
    void Timer10_Timer();

    // Waits ms on Timer6, yielding; 0 returns at once. No flag ends it.
    void delay_ms(int ms);
    // Switches the timer off, sets its interval and switches it on (a running count restarts).
    static void arm(platform::Timer_Control& timer, int ms);
    // The wait pattern: arms the timer, then yields while it runs and neither done() nor stop_flag
    // holds (tested before the first yield).
    void wait_on(platform::Timer_Control& timer, int ms, const std::function<bool()>& done);
    // The boot-loader form: ends on reply_ok, stop_flag or the timer; the result is reply_ok.
    bool wait_reply(platform::Timer_Control& timer, int ms);

    bool reply_timeout_1 = false;
    bool stop_flag = false;
    int Timer1_interval = 1000;
    int Timer2_interval = 500;

    // ---- senders
    void send_command_frame(int command, int timeout_ms, int parameter);
    void send_prefixed_command(int command, int& result);
    void send_DEMO_command(int command);
    // Writes the bytes when the port is open (errors ignored, as the senders do).
    void output(std::span<const std::uint8_t> bytes);

    // ---- receiving
    void MSComm1_OnComm();
    bool DEMO_receive_mode = false;
    bool debug_receive_mode = false;
    // A copy of the whole receive buffer and its count.
    void get_receive_frame(int& count, std::vector<std::uint8_t>& frame) const;

    // ---- the session
    // mode 0: download (identify, check, negotiate the baud); any other: read the information.
    void connect_MCU(int mode);
    void handshake(long& baud, int mode, int& err);
    void send_command_80();
    void calculate_other_speed_reload() { serial::calculate_other_speed_reload(chip_info); }
    // The baud search for the measured clock and the selected family, from cobBaudMax.
    int calculate_baud(long f, int& rate_index, long& rate, float& error, int& rate_mode);
    void test_new_baud(const std::string& rate_text, int reload_high, int reload_low, bool& ok);
    void set_new_baud(const std::string& rate_text, int reload_high, int reload_low, bool& ok);
    // The negotiation step of the handshake: true on success with baud set; false after its messages.
    bool negotiate_baud(long& baud);
    void send_extern_WDT_address(bool& ok);
    void read_MCU_info();
    void check_MCU_type(bool& ok);

    // ---- the chip's information
    void set_firmware_version(int version_byte) { serial::set_firmware_version(chip_info, version_byte); }
    void get_reserved_size_by_version();
    void get_version_param();
    void show_MCU_info(int option_byte);
    void show_option_labels(int option_byte);
    void clear_option_labels();
    void show_MCU_clock();

    Chip_Info chip_info;
    std::string min_baud = "9600";
    float MCU_clock = 0;
    bool TL_mode = false;
    bool info_in_handshake = false;
    bool MCU_connected = false;
    bool MCU_info_ok = false;

    // Start-up: no session, no header hunt, no chip name.
    void reset_session_flags();

private:
    bool is_open() const { return MSComm1.PortOpen(); }
    // The port went away under the session (an unplugged adapter), not closed by a stop.
    bool port_gone() const { return !is_open() && !stop_flag; }
    int family() const { return catalogue_.selected_MCU.family; }
    bool rate_switching() const;
    void append(const std::string& line) { shell_.append_message(line); }
    void stop_reaction();
    void timed_failure();
    void port_failure(const platform::Port_Result& refusal = {});
    void stop_operation() {
        if (stop_download) stop_download();
    }
    platform::Label* lab_lock(int i) const;
    std::string text_of(const char* name) const;

    platform::Form& form_;
    platform::System& sys_;
    shell::Shell_Services& shell_;
    catalogue::Device_Catalogue& catalogue_;
    options::Option_Config& options_;
};

}  // namespace serial
