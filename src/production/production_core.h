#pragma once
// The production tools' plain work: serial-number encoding, its advance and checks, the user
// command's byte parsing, and the project file's text, written and read. No window, no Qt.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace production {

// ---- Serial numbers

inline constexpr int numeral_HEX = 0;
inline constexpr int numeral_BCD = 1;
inline constexpr int numeral_ASCII = 2;

// The address box: trimmed, left-padded with "00000", its last five characters read as hex. A
// character that is no hex digit gives -1, which the address check reports as too small.
std::int32_t auto_increase_address(std::string_view text);

// A box's numeric value rounded to a whole 16-bit number; nothing when it does not fit.
std::optional<std::int16_t> box_int16(std::string_view text);

// The address check: empty when it passes, else its message.
std::string check_auto_increase_address(std::int64_t address, std::int64_t byte_count, std::int64_t limit,
                                        bool boxes_fit);

struct Serial_Field {
    std::string error;                // the message when the number cannot be written; empty otherwise
    std::vector<std::uint8_t> bytes;  // most significant first; empty for no field
};
// The field for next_value in the numeral system, byte_count bytes long. A byte count of 0 or less
// is no field: no bytes and no message.
Serial_Field encode_auto_increase(std::string_view next_value, int numeral_system, int byte_count);

// Writes the field so that its last byte lands at address; bytes outside the image are skipped.
void write_serial_field(std::span<std::uint8_t> image, std::int64_t address, const Serial_Field& field);

// The advanced next-value text: next + increment, padded with zeros to the width of the numeral
// system (HEX Int(n * 2.41 + 1.5), BCD 2n, ASCII n digits). Leading zeros only are dropped to meet
// the width, never a significant digit. numeral_system < 0: no option selected, the text is only
// padded.
std::string advance_auto_increase_text(std::string_view next_value, std::string_view increment,
                                       int numeral_system, int byte_count);

// ---- User command

// The command text's bytes: tokens of two characters from the front of the trimmed rest; a token
// whose first character's code is below "0" (punctuation, line breaks, a Chinese character) is
// skipped; the others are read as hex up to the first non-digit.
std::vector<std::uint8_t> parse_user_code(std::string_view text);

// ---- Project files

struct Key_Entry {
    std::string key;
    std::string value;
};

// The bytes after one leading UTF-8 byte order mark (EF BB BF), as some editors save text.
std::span<const std::uint8_t> without_utf8_bom(std::span<const std::uint8_t> bytes);

// The lines of a text; a trailing CR is removed from each, and a last line end makes no empty line.
std::vector<std::string> split_lines(std::string_view text);

// Leading and trailing blanks removed (blanks only).
std::string trim_blanks(std::string_view s);

// A line split at its first colon: the key unchanged, the value trimmed. A line without a colon is
// all key.
Key_Entry split_key_line(std::string_view line);

// True for a line that ends the key section: "END" in any letter case, no blanks.
bool is_end_line(std::string_view line);

// The key section: entry 0 empty, then one entry per line up to the end line.
std::vector<Key_Entry> read_key_section(const std::vector<std::string>& lines);
// The index of the first end line, or nothing.
std::optional<std::size_t> end_line_index(const std::vector<std::string>& lines);

enum class Format { current, old_version, old_format };
// Entry 1 not "VER": the old format; its value below 1.1 or no number: an old version.
Format project_format(const std::vector<Key_Entry>& entries);

struct Decoded_Line {
    std::int64_t count = 0;  // bytes the line holds, also past the image's end
    std::int64_t sum = 0;    // of every byte decoded
};
// Decodes a hex line into image from 0: pairs of characters, each read as hex up to its first
// non-digit (none gives 0), an odd last character alone. Bytes past the image are counted, never
// stored. piece_done runs after every 1,024 characters.
Decoded_Line decode_hex_line(std::string_view line, std::span<std::uint8_t> image,
                             const std::function<void()>& piece_done = {});

// The leading number of a text, as the window reads checksums and values.
double leading_value(std::string_view text);

// The old format's two key tables: (current key, old key), 26 rows each.
struct Old_Key {
    const char* current;
    const char* old;
};
std::span<const Old_Key> old_key_table_A();
std::span<const Old_Key> old_key_table_B();
// The old format's key list for a table: each line gives its value to the first row whose old key
// equals the line's key; a later line with the same key overwrites it.
std::vector<Key_Entry> read_old_key_list(const std::vector<std::string>& lines,
                                         std::span<const Old_Key> table);

// The option keys in file order.
std::span<const char* const> project_option_keys();

struct Project_Content {
    std::vector<Key_Entry> general;         // the 21 general keys, in table order
    std::vector<Key_Entry> options;         // the 28 option keys, in file order
    std::span<const std::uint8_t> program;  // bytes 0 to used_end
    std::optional<std::span<const std::uint8_t>> data;
};

// Bytes summed as a signed 32-bit number.
std::int32_t byte_sum(std::span<const std::uint8_t> bytes);
// A number as the file writes it: one leading blank before a non-negative one.
std::string number_text(std::int64_t v);
// The whole file as text (UTF-8; the caller converts it to the code page).
std::string project_file_text(const Project_Content& c);

}  // namespace production
