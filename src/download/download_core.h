#pragma once
// The download drivers' plain work: the download plan, the erase frame and its size and range, the
// option frames per family, the program frames and their block layout, the reply checks and time-outs,
// the firmware size cut, the ISP DEMO frames and model codes, and the texts of times and sizes.
// No window, no port.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace download {

using Bytes = std::vector<std::uint8_t>;

// The numeric value of a text as the window reads numbers: leading blanks, an optional sign, digits
// and one decimal point; anything after that is ignored, and a text with no number reads 0.
double number_value(std::string_view text);
// Int(version * 10 + 0.5): "2.8" gives 28, the empty text 0.
int version_code(std::string_view version);

// The plan of one download click.
struct Download_Job {
    std::string region;  // empty: not planned yet; "AP_FILE" once planned
    std::int32_t AP_first = 0;
    std::int32_t AP_last = 0;
    std::int32_t buffer_first = 0;
    std::int32_t buffer_last = 0;
    std::int32_t region_2_start = 0;
    std::int32_t region_2_end = 0;
    std::int32_t unused_AP_start = 0;
    std::int32_t unused_AP_end = 0;
    bool clear_unused_AP = false;
    std::int32_t spill_start = 0;
    std::int32_t spill_end = 0;
    bool spills = false;
    std::int32_t after_spill = 0;
    std::int32_t spill_limit = 0;
    bool operator==(const Download_Job&) const = default;
};

struct Plan_Inputs {
    std::string letter;           // chip_info.firmware_letter
    std::string version;          // chip_info.firmware_version
    std::int32_t AP_end = 0;      // connected model's code-area end
    std::int32_t data_start = 0;  // connected model's data area
    std::int32_t data_end = 0;
    std::int32_t used_end = 0;       // AP_buffer.used_end
    std::string clear_unused_state;  // user option state "Clear_Unused_AP_YES"
};

void clear_download_job(Download_Job& job);
// Fills the job; true when the file reaches beyond what this firmware takes.
bool get_AP_download_range(const Plan_Inputs& in, Download_Job& job);

// Erase.
bool letter_D_to_G(std::string_view letter);
int get_erase_size(std::string_view letter, std::string_view version, std::string_view device,
                   std::int32_t used_end);
struct Erase_Range {
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool operator==(const Erase_Range&) const = default;
};
// option8_bit1: bit 1 of the chip's reported option byte 8.
Erase_Range get_EEPROM_erase_range(std::string_view letter, const Download_Job& job, bool option8_bit1);
// The 15-byte erase frame; the range bytes are 33 33 33 33 33 33 for letters outside D..G.
Bytes make_erase_frame(int size_code, const Erase_Range& range, std::string_view letter);

// A host frame 46 B9 6A, length, command, payload, sum, 16.
Bytes host_frame(std::uint8_t command, std::span<const std::uint8_t> payload);

// Option write.
std::uint8_t get_family0_option_byte(std::string_view device, bool option0_yes);
// The clock as 4 bytes, big-endian, rounded to a whole number of Hz; FF FF FF FF when ff is set.
std::array<std::uint8_t, 4> clock_bytes(double MCU_clock, bool ff);
// opt: option_bytes(0, 0..16) as composed (family 3/4 old firmware already FF in opt[3]).
struct Option_Frame_Inputs {
    int family = 0;
    std::array<int, 17> opt{};
    std::uint8_t family0_byte = 0;
    std::uint8_t RH = 0, RL = 0;  // family 2
    double MCU_clock = 0;         // families 3, 4, 6
};
// Empty for a family without an option frame.
Bytes make_option_frame(const Option_Frame_Inputs& in);
// The option indices each family compares after a write and before skipping one.
std::vector<int> compared_options(int family);

// Programming.
struct Program_Frame {
    Bytes frame;
    int data_sum = 0;  // mod 256 for the boot loader, 16-bit for ISP DEMO
};
// Bytes past the image's end are sent as 00, the image's fill.
Program_Frame make_program_frame(std::int64_t address, int count, std::uint8_t command,
                                 std::span<const std::uint8_t> image);
Program_Frame make_DEMO_program_frame(std::int64_t address, int count, std::uint8_t command,
                                      std::span<const std::uint8_t> image);
// A reply taken with get_receive_frame (68 LL LL status ...): status 80 and either L = 6 or byte 4
// (present only when L >= 7) equal to the data sum.
bool program_reply_good(std::span<const std::uint8_t> reply, int data_sum);
// An ISP DEMO reply (5A A5 LL LL ...): bytes 5-6, present when L >= 10, equal to the data sum.
bool DEMO_program_reply_good(std::span<const std::uint8_t> reply, int data_sum);

// The reply time-out of one program frame.
int reply_timeout_ms(double MCU_clock, int port_speed);
// The speed at the start of a port settings text ("115200,n,8,1" -> 115200).
int settings_speed(std::string_view settings);

// The range the programming step sends for the selected family.
struct Family_Range_Inputs {
    int family = 0;
    std::int32_t used_start = 0, used_end = 0;  // AP_buffer
    bool data_loaded = false;
    std::int32_t data_used_end = 0;
    std::string version;
    std::int32_t AP_end = 0, data_start = 0, data_end = 0;  // selected model
    int block_size = 512, packet_size = 128;
};
struct Family_Range {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool block_mode = false;
    bool merged = false;  // send the merged code and data image
    bool operator==(const Family_Range&) const = default;
};
Family_Range family_range(const Family_Range_Inputs& in);
// Families 3 and 4 with a data file: the code image up to AP_end and the data image from data_start.
Bytes build_merged_image(std::span<const std::uint8_t> AP, std::int32_t AP_used_end, std::int32_t AP_end,
                         std::span<const std::uint8_t> data, std::int32_t data_used_end,
                         std::int32_t data_start);

// The block end above end, at least 639.
std::int64_t block_end_of(std::int64_t end, int block_size);
std::int64_t programmed_end(std::int64_t end, int block_size);
// The frames one try of one block sends: (address, count).
struct Frame_Span {
    std::int64_t address = 0;
    int count = 0;
    bool operator==(const Frame_Span&) const = default;
};
std::vector<Frame_Span> block_frames(bool block_mode, std::int64_t start, std::int64_t end, int packet_size);
// Whole blocks of the programmed range: (block start, block end).
struct Block_Span {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const Block_Span&) const = default;
};
std::vector<Block_Span> range_blocks(std::int64_t start, std::int64_t E, int block_size);

// The progress bar's scale: above 32767 it counts units of 256 bytes.
struct Progress_Scale {
    double min = 0, max = 1;
    bool in_256 = false;
};
Progress_Scale progress_scale(std::int64_t start, std::int64_t end);
double progress_value(const Progress_Scale& s, std::int64_t done_end_plus_1);

// The firmware size cut: the new programmed end, or nothing when the range stands.
struct Firmware_Cut {
    std::int64_t E = 0;
    int kbytes = 0;
};
std::optional<Firmware_Cut> firmware_cut(std::string_view chip_name, int family, int reserved_size,
                                         bool DEMO_mode, std::int64_t E, std::int32_t data_end);
// The two models whose single block at 1 < start < 32768 counts as done without a frame.
bool skips_single_block(std::string_view device, std::int64_t start);

// Texts.
// "####.000" followed by "K": no leading zero, so 640 bytes give ".625K".
std::string kbyte_text(std::int64_t bytes);
// Whole seconds as mm:ss, each the last two digits.
std::string duration_text(std::int64_t seconds);

// ISP DEMO.
struct DEMO_Model {
    std::string name, ID_byte_1, ID_byte_2;
    bool operator==(const DEMO_Model&) const = default;
};
// Unknown codes give three empty texts.
DEMO_Model DEMO_model_of(std::string_view code);
// The model code of a B5 reply, "" when L < 12 leaves bytes 6 and 7 uncovered.
std::string DEMO_model_code(std::span<const std::uint8_t> reply);
// Speed "," parity letter "," data bits "," stop bits.
std::string DEMO_settings_text(std::string_view speed, std::string_view parity, std::string_view data_bits,
                               std::string_view stop_bits);
// The B0 loop's wait by the download speed.
int DEMO_connect_period_ms(std::string_view speed);
Bytes DEMO_command_frame(std::uint8_t command);

}  // namespace download
