#pragma once
// The download drivers: the download command (single and repeated), its plan, erase, block
// programming with verification, option write and end of session, the read-options command, the
// stop routines, the file watcher and the ISP DEMO driver.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/device_catalogue.h"
#include "download/download_core.h"
#include "image/memory_images.h"
#include "link/serial_link.h"
#include "options/option_config.h"
#include "platform/controls.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace download {

class Download_Drivers {
public:
    Download_Drivers(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                     catalogue::Device_Catalogue& catalogue, image::Memory_Images& images,
                     options::Option_Config& options, serial::Serial_Link& link);

    // ---- calls into later subsystems, filled by the main window; an empty hook does nothing
    // Whether a project file has been opened since start-up (production tools).
    std::function<bool()> project_file_opened;
    std::function<void()> comLockOptions_Click;
    // Closes the terminal's use of the port before a download-port operation.
    std::function<void()> imgOpen_Click;
    // Hands the port back to the terminal after a single download (che_AutoOpenPort).
    std::function<void()> imgNotOpen_Click;
    // Before a chip starts: the serial-number prepare of the sets whose valid flag is clear
    // (program_only for ISP DEMO, which programs no data image). False when a ticked set's check
    // or write failed (its message shown): the chip does not start.
    std::function<bool(bool program_only)> prepare_auto_increase;
    // After each success: advance, write, redraw, save, valid. program_only for ISP DEMO. False
    // when the advance or write failed: a repeat run ends after that chip.
    std::function<bool(bool program_only)> advance_auto_increase;
    // The user-defined download command, started by the file watcher.
    std::function<void()> comSendUserCode_Click;
    // The user-defined command text of the ISP DEMO page as bytes.
    std::function<std::vector<std::uint8_t>(const std::string& text)> parse_user_code;
    // True while the program image came from a project file: the reload before a download and
    // the file watcher must not replace it with the last program file.
    std::function<bool()> project_image_in_use;

    // ---- the window-level state of the download
    int packet_size = 128;
    bool DEMO_stop = false;
    bool program_ok = false;
    // Monotonic ms of the programming step's start; durations are measured on it.
    std::int64_t program_start_ms = 0;
    std::string program_note_EN;
    std::string program_note_CN;
    std::string erase_time;
    Download_Job download_job;
    std::vector<std::uint8_t> reply_frame;

    // A download-port handler on the stack holds one of these; while any is held (or the state is
    // busy) the watcher, the re-download triggers and the start clicks are ignored.
    class Port_Use {
    public:
        explicit Port_Use(Download_Drivers& d) : d_(d) { ++d_.port_depth_; }
        ~Port_Use() { --d_.port_depth_; }
        Port_Use(const Port_Use&) = delete;
        Port_Use& operator=(const Port_Use&) = delete;

    private:
        Download_Drivers& d_;
    };
    bool port_busy() const;
    // Runs a download-port handler's body holding the port: a Port_Use, and a close of the window
    // asked for meanwhile is carried out only once the body has returned.
    void hold_port(const std::function<void()>& body);
    int port_depth() const { return port_depth_; }

    // ---- handlers
    void comDownload_Click(int Index);
    void comReadChipLock_Click();
    void Command2_Click();
    void Timer12_Timer();
    void comStop_Download_Click();
    void imgOpen_sys_Click();
    void com_Demo_DownLoad_Click() { download_DEMO(false); }
    void com_Demo_Re_DownLoad_Click() { download_DEMO(true); }
    void com_Demo_Stop_Click();
    void disable_download_buttons();
    // The 1000 ms file watcher runs from start-up.
    void start_file_watcher();
    // Whether the watcher has recorded this file's time.
    bool watching(const std::string& path) const {
        return watched_path_ == path && watched_time_.has_value();
    }

    // ---- the steps
    bool get_AP_download_range();
    void erase_AP();
    void write_options();
    void show_option_error();
    void end_ISP_session();
    void program_MCU();
    int program_range(bool block_mode, const std::vector<std::uint8_t>& image, std::int64_t start,
                      std::int64_t end);
    int program_blocks(bool block_mode, std::int64_t start, std::int64_t end, bool retry,
                       const std::vector<std::uint8_t>& image);
    int send_program_block(std::int64_t address, int count, bool retry,
                           const std::vector<std::uint8_t>& image);
    int set_reply_timeout();

    // ---- ISP DEMO
    void download_DEMO(bool repeat);
    bool connect_DEMO();
    bool read_DEMO_MCU_type();
    bool erase_DEMO();
    void send_DEMO_connect() { DEMO_exchange(0xB0, 200); }
    void send_DEMO_erase() { DEMO_exchange(0xB2, 5000); }
    void send_DEMO_read_version() { DEMO_exchange(0xB5, 2000); }
    void set_DEMO_receive_mode();
    void clear_receive_modes();

    // Connects the handlers to their controls' events.
    void wire_events();

private:
    void download_command(int Index);
    void read_options_command();
    void DEMO_driver(bool repeat);
    void say(const std::string& line);
    void caret_to_end() { shell_.scroll_messages_to_end(); }
    void return_from_busy();
    void enter_busy();
    // A stop of either kind during an ISP DEMO pass; it marks DEMO_stop for the stop line.
    bool DEMO_stopped();
    // One boot-loader command try: send, then wait on Timer7 for reply_ok or a stop.
    void command_try(const std::vector<std::uint8_t>& frame, int wait_ms);
    void DEMO_exchange(int command, int wait_ms);
    // Waits, yielding, until the port's output has drained; bounded by the wire time of what is
    // queued plus 100 ms, and ended by a stop.
    void drain_output(const std::function<bool()>& stop);
    void countdown_text(const std::string& kept, int i);
    int countdown_seconds() const;
    bool Option0_yes() const;
    std::string device() const;
    std::string time_of_day() const { return sys_.loop.time_of_day(); }
    std::optional<std::pair<std::int64_t, std::int64_t>> file_stamp(const std::string& path) const;
    void set_progress(const Progress_Scale& s);

    platform::Form& form_;
    platform::System& sys_;
    shell::Shell_Services& shell_;
    catalogue::Device_Catalogue& catalogue_;
    image::Memory_Images& images_;
    options::Option_Config& options_;
    serial::Serial_Link& link_;

    platform::TextBox& textMsg;
    platform::ProgressBar& ProgressBar1;
    platform::Label& labKbyte;

    int port_depth_ = 0;
    Progress_Scale progress_;
    // The file watcher's memory: the watched path and time, and a change seen on the last tick
    // (time, size) that must hold for one more tick before it is reloaded.
    std::string watched_path_;
    std::optional<std::int64_t> watched_time_;
    std::optional<std::pair<std::int64_t, std::int64_t>> seen_change_;
    int stop_count_ = 0;
};

}  // namespace download
