#pragma once
// The serial debug terminal's plain work, without the window: hex-send tokens, the period boxes, the
// receive display's cut, the debug-frame receiver, the debug views' rows and the Soft-ICE image.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// ---- sending

// Blanks (only the space) trimmed at both ends.
std::string trim_blanks(std::string_view s);

// The first character of a trimmed hex-send text that is not a blank, 0-9, A-F or a-f.
struct Hex_Text_Fault {
    int position = 0;       // counted from 1 in characters, blanks included
    std::string character;  // as typed (UTF-8)
};
std::optional<Hex_Text_Fault> check_hex_text(std::string_view trimmed);

// One send carries at most this many bytes.
inline constexpr std::size_t hex_send_max = 4097;

// The tokens of a checked text: the first two characters, then the rest with its blanks trimmed,
// again and again ("ABC DEF" -> AB 0C DE 0F, "1 2" -> 01 02).
std::vector<std::uint8_t> hex_tokens(std::string_view checked);

// The message box of a hex-send text fault.
std::string hex_fault_prompt(const Hex_Text_Fault& f);

// The decimal number at the start of a text: leading blanks skipped, a sign and a fraction
// allowed, 0 when the text does not start with a number.
double leading_number(std::string_view text);
// A period box as a timer interval: the nearest whole number of milliseconds, 0 below 0 and 65535
// above 65535.
int period_interval(std::string_view text);

// ---- the receive display

inline constexpr std::size_t display_cut_above = 65000;
inline constexpr std::size_t display_keep = 30720;

// Characters of a UTF-8 text as the receive area counts them (UTF-16 units; CR LF counts 2).
std::size_t text_length(std::string_view utf8);
// The receive area before new data is added: above 65000 characters only its last 30720 remain.
std::string cut_receive_text(std::string utf8);
// "XX " per byte.
std::string hex_display(std::span<const std::uint8_t> bytes);

// The 42 lines of the terminal's help text.
const std::vector<std::string>& help_lines();

// ---- debug frames

inline constexpr int ring_slots = 20480;
inline constexpr int frame_limit = 1099;
inline constexpr int receive_buffer_size = 2101;

// 'P' accept, 'R' re-send, 'T' continue.
std::vector<std::uint8_t> debug_command_frame(std::uint8_t command);

// The terminal-mode receiver: the ring of every byte received and the frame hunt in the same stream.
class Debug_Receiver {
public:
    Debug_Receiver();

    enum class Outcome {
        need_more,  // the chunk is used up and no frame ended: read on if bytes are waiting
        accepted,   // a good frame: frame() holds it
        rejected,   // a complete frame with a bad sum: it stays pending
        dropped,    // the frame would have grown past the limit
    };
    struct Result {
        Outcome outcome = Outcome::need_more;
        // The scan stood after A5 5A in this chunk: the re-send time-out starts.
        bool sync_seen = false;
    };
    // One chunk read from the port: counted, stored in the ring as far as it has room, scanned.
    Result feed(std::span<const std::uint8_t> chunk);

    // Back to hunting for A5 (the time-out does this, and closing the terminal's port).
    void reset_frame();

    // The last accepted frame, from its AA byte through the sum.
    const std::vector<std::uint8_t>& frame() const { return frame_; }

    // The ring as the display drains it.
    bool ring_empty() const { return debug_write_index == debug_read_index; }
    bool ring_full() const;
    int pending() const;
    // Takes up to max pending bytes (only those present now) and advances the read index.
    std::vector<std::uint8_t> take(int max);

    // 64-bit: a day at 256000 baud passes 2^31 bytes.
    std::int64_t debug_receive_total = 0;
    // Bytes that found the ring full (they reached the frame hunt and the count only).
    std::int64_t ring_dropped = 0;
    int debug_write_index = 0;
    int debug_read_index = 0;
    int receive_count = 0;
    bool header_46_seen = false;  // A5 seen
    bool header_B9_seen = false;  // A5 5A seen
    int expected_length = 0;

private:
    std::vector<std::uint8_t> ring_;
    std::vector<std::uint8_t> receive_buffer_;
    std::vector<std::uint8_t> frame_;
};

// ---- the debug views

// The register table of a family (2, 3 or 4): rows "E0H  ACC"; empty for the other families.
std::vector<std::string> SFR_rows(int family);
// Labels of the RAM (00H ...), XRAM (0000 ...) and EEPROM sector rows.
std::vector<std::string> RAM_rows();
std::vector<std::string> XRAM_rows();
// start is rounded down to a multiple of 512 and written back.
std::vector<std::string> EEPROM_rows(std::int32_t& start);

// A list as the views rewrite it: its rows and which of them are selected.
struct View_Rows {
    std::vector<std::string> rows;
    std::vector<bool> selected;
};

// Each view reads only frame bytes 16..L-2 and nothing past the frame; a frame shorter than 17
// bytes changes nothing.
void show_SFR(View_Rows& list, std::span<const std::uint8_t> frame);
void show_RAM(View_Rows& list, std::span<const std::uint8_t> frame);
void show_XRAM(View_Rows& list, std::span<const std::uint8_t> frame);
// Relabels the list first when the frame's sector differs from the first row's.
void show_EEPROM(View_Rows& list, std::span<const std::uint8_t> frame);

// ---- Soft-ICE

inline constexpr std::size_t common_ROM_used = 384;
inline constexpr std::size_t model_ROM_used = 4096;
inline constexpr const char* common_ROM_name = "VRK2000.rom";
// The patch variant of this model ROM file name.
inline constexpr const char* first_variant_ROM_name = "VRK516_2003.ROM";

// The monitor image in a program image of `size` bytes (0x12001): the jump, the common and the model
// ROM parts, the patch lines of the variant, 0xFF up to 0x3400 and 0x00 above. The files must hold at
// least 384 and 4096 bytes.
std::vector<std::uint8_t> soft_ICE_image(std::span<const std::uint8_t> common_ROM,
                                         std::span<const std::uint8_t> model_ROM, bool first_variant,
                                         std::size_t size);

}  // namespace terminal
