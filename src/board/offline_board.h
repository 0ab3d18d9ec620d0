#pragma once
// The offline download board: its command link and session, the board image and its transfer, the
// EEPROM read-back and the help pages.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/board_frames.h"
#include "board/board_image.h"
#include "catalogue/device_catalogue.h"
#include "download/download_drivers.h"
#include "image/memory_images.h"
#include "link/serial_link.h"
#include "options/option_config.h"
#include "platform/controls.h"
#include "platform/system.h"
#include "production/production_tools.h"
#include "shell/shell_services.h"

namespace board {

struct Board_Info {
    std::string version;
    std::int32_t capacity = 0;
    bool second_area = false;
};

class Offline_Board {
public:
    Offline_Board(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                  catalogue::Device_Catalogue& catalogue, image::Memory_Images& images,
                  options::Option_Config& options, serial::Serial_Link& link,
                  download::Download_Drivers& download, production::Production_Tools& production);

    // The terminal gives up the port; filled by the main window, an empty hook does nothing.
    std::function<void()> imgOpen_Click;

    void wire_events();

    // Session.
    void comTJXZ_Click();
    void download_TJXZ(int mode);
    void erase_and_program_TJXZ(int mode);

    // Image.
    bool set_TJXZ_count_limit();
    void set_TJXZ_auto_increase();
    void make_TJXZ_header();
    void make_TJXZ_block_CRC();
    void place_TJXZ_code();

    // Block transfer.
    int send_TJXZ_range(std::span<const std::uint8_t> array, std::int32_t first, std::int32_t last);
    int send_TJXZ_packets(std::span<const std::uint8_t> array, std::int32_t first, std::int32_t last,
                          bool resend);
    int send_TJXZ_packet(std::span<const std::uint8_t> array, std::int32_t address, int n, bool resend);

    // Command link.
    bool connect_TJXZ();
    int sync_TJXZ(int reply_ms, int parameter);
    bool read_TJXZ_capacity();
    bool read_TJXZ_version();
    int erase_TJXZ();
    int erase_TJXZ_stage2();

    // EEPROM read-back and help.
    void Read24C512_Click();
    void com_TJXZ_help_Click();

    Board_Image board_image = make_board_image();
    Board_Info board_info;
    std::string board_version;
    std::vector<std::uint8_t> code_backup;
    std::vector<std::uint8_t> reply_frame;
    int reply_count = 0;
    int packet_size = 128;

    // The wake-up gives up after this long without an answer from the board.
    static constexpr int wake_deadline_ms = 30000;

private:
    // One try of a board command: clear the receiver, send, wait for a reply, a bad CRC, the
    // time-out or a stop.
    void command_try(int command, int reply_ms, int parameter);
    // Up to four tries of a command whose reply took() reads (false: not the reply wanted), then
    // end_of_exchange.
    bool ask_TJXZ(int command, const std::function<bool()>& took);
    // Closes what the link holds and opens the chosen port at the board's 115200; the refusal, if any.
    platform::Port_Result open_board_port();
    // A stop ends the session as the stop button does; a failure is said and the port closed.
    bool end_of_exchange(bool ok);
    void wait_reply_flags();
    void take_reply();
    bool check_auto_increase_settings();
    // The production tools' write checks on a value of the program-image set, without writing it.
    bool serial_value_fails(const image::Auto_Increase_Record& record, const std::string& value);
    void restore_program_buffer();
    void append(const std::string& line);
    void append_raw(const std::string& text);
    void stop_messages();
    void box(const std::string& text);
    void stop_routine();
    void set_busy();
    void end_busy();
    bool auto_increase_on() const;
    std::string text_of(const char* name, int index = -1) const;

    platform::Form& form_;
    platform::System& sys_;
    shell::Shell_Services& shell_;
    catalogue::Device_Catalogue& catalogue_;
    image::Memory_Images& images_;
    options::Option_Config& options_;
    serial::Serial_Link& link_;
    download::Download_Drivers& download_;
    production::Production_Tools& production_;

    platform::TextBox& textMsg;
    platform::Control& comStop_Download;
    platform::ProgressBar& ProgressBar1;
    platform::Label& labKbyte;
    platform::CheckBox& cheAuto_Increase;

    bool backup_taken_ = false;
    std::int32_t last_code_end_ = 0;
    // How the last session ended, for the read-back's note.
    bool last_session_ok_ = false;
    bool last_session_had_file_ = false;
    bool last_session_stopped_ = false;
};

}  // namespace board
