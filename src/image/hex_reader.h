#pragma once
// Reading program and data files: text items, Intel HEX records, the HEX and binary readers and the
// choice between them. Pure: the image is a span of bytes, the questions are callbacks.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace image {

// A file read as text items: an item ends at a line end (CR LF, a lone LF or a lone CR) or at a
// comma; blanks before it are skipped, and so are blanks after it, which no record can hold; an item
// that begins with a double quote is the text up to the closing quote. One UTF-8 byte order mark
// at the start, as some editors save a text, is no part of the first item.
class Text_Items {
public:
    explicit Text_Items(std::span<const std::uint8_t> file);
    // The next item, or false at the end of the file. The view stays valid as long as the file.
    bool next(std::string_view& item);

private:
    void skip_terminator();
    std::span<const std::uint8_t> file_;
    std::size_t pos_ = 0;
};

// The record bytes of an item that begins with ":" (text = the item without its colon): m = half
// the text length, halves rounded to even; byte i is the characters 2i and 2i+1 read as hex up to
// the first other character.
std::vector<std::uint8_t> record_bytes(std::string_view text);
// Bytes 0 to m-2 plus the check byte sum to 0 modulo 256.
bool record_check_ok(std::span<const std::uint8_t> bytes);
// Five fixed bytes: length, address high and low, type, check byte.
inline constexpr std::size_t record_fixed_bytes = 5;

// The reader choice: ".HEX" anywhere in the upper-cased name, or the first three items (fewer when
// the file has fewer) all beginning with ":". An empty file is binary.
bool is_hex_file(std::string_view name, std::span<const std::uint8_t> file);

struct Hex_Questions {
    // A bad record (wrong check byte, or too short for the fixed bytes), before the third strike.
    std::function<void(std::string_view item)> bad_record;
    // Asked once, after the third bad record: true goes on without further checks, false stops.
    std::function<bool()> go_on;
};

struct Hex_Result {
    bool stopped = false;        // the user stopped the load at the third bad record
    std::int64_t highest = 0;    // highest data address seen, stored or not
    std::uint32_t checksum = 0;  // every data byte, stored or not
    std::int64_t data_bytes = 0;
    int bad_records = 0;
};

// Reads Intel HEX text into image. Types 00 data, 01 end of file, 02 segment and 04 upper address
// are honoured; a data byte lands at its record address (within its segment for type 02) plus
// load_offset and is stored only below store_limit and inside image.
Hex_Result read_intel_hex(std::span<const std::uint8_t> file, std::int64_t load_offset,
                          std::int64_t store_limit, std::span<std::uint8_t> image,
                          const Hex_Questions& questions);

struct Bin_Result {
    std::int64_t next_address = 0;  // one after the last byte stored
    std::uint32_t checksum = 0;     // bytes read, including the first one that found no room
    std::int64_t bytes_read = 0;
};

// Raw bytes from load_offset on; reading stops at the first byte beyond the image.
Bin_Result read_binary(std::span<const std::uint8_t> file, std::int64_t load_offset,
                       std::span<std::uint8_t> image);

}  // namespace image
