/*
 * Fills the board's 64 KB image in memory: program bytes moved to their board addresses, a header
 * that describes them, the download limit as runs of one-bits, serial-number data and CRCs. The
 * functions share nothing but the image passed in, and their areas overlap, so the order of calls
 * matters. write_count_limit zeroes 0x2000 to 0xF3FF and has to come before whatever else is
 * written there. make_header_records computes the header CRC and has to come after the other
 * header writes.
 */
#include "board/board_image.h"

#include <algorithm>

#include "image/file_buffer.h"
#include "image/hex_digits.h"
#include "link/crc16.h"

namespace board {

namespace {

// Strips spaces only, not tabs or line ends; a text of nothing but spaces becomes empty.
std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Stops at the first character that is no hex digit, so "1G" gives 1, and a text without leading
// digits gives 0.
int hex_prefix_value(const std::string& digits) {
    int v = 0;
    for (char c : digits) {
        int d = image::hex_digit(c);
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v;
}

// Reads as 0 outside the program, so callers can copy fixed-size areas from a shorter program.
std::uint8_t program_byte(std::span<const std::uint8_t> program, std::int64_t i) {
    return (i >= 0 && i < static_cast<std::int64_t>(program.size())) ? program[i] : 0;
}

int block_size_of(int family) {
    return family == 0 ? 0x80 : 0x200;
}

// Blocks of a region, rounded halves to even; a region the 16-bit count cannot hold is not stored.
std::optional<std::int64_t> blocks(std::int64_t start, std::int64_t end, int block_size) {
    // Both ends are inclusive: 0 to 0xF7FF with 512-byte blocks is 63488 / 512 = 124.
    auto b = image::round_half_even(static_cast<double>(end - start + 1) / block_size);
    if (b < -32768 || b > 32767) return std::nullopt;
    return b;
}

// Eight bytes: start (3), end (3), block count (2). When the count does not fit, its two bytes
// keep their earlier content.
void put_region(Board_Image& image, std::int32_t at, std::int64_t start, std::int64_t end, int block_size) {
    put_be3(image, at, start);
    put_be3(image, at + 3, end);
    if (auto b = blocks(start, end, block_size)) put_be2(image, at + 6, *b);
}

void put_zero(Board_Image& image, std::int32_t from, std::int32_t to) {
    for (std::int32_t a = from; a <= to; ++a) put_byte(image, a, 0);
}

std::int64_t lowered(std::int64_t v, std::int64_t limit) {
    return v > limit ? limit : v;
}

void put_memory_record(Board_Image& image, std::int32_t at, std::int64_t m1, std::int64_t m2) {
    put_be3(image, at, 0);
    put_be3(image, at + 3, lowered(m1, 0xF7FF));
    put_be3(image, at + 6, lowered(m2, 0xF7FF));
}

// Nine bytes: p, then the byte before the data area and the end of the data area. Both are capped
// at 0xF7FF and then raised to at least p, so with p = 0x3000 and data_start = 0x2000 the second
// value is 0x3000, not 0x1FFF.
void put_program_record(Board_Image& image, std::int32_t at, std::int64_t p, const catalogue::MCU_Record& m) {
    put_be3(image, at, p);
    put_be3(image, at + 3, std::max(p, std::min<std::int64_t>(m.data_start - 1, 0xF7FF)));
    put_be3(image, at + 6, std::max(p, std::min<std::int64_t>(m.data_end, 0xF7FF)));
}

}  // namespace

Board_Image make_board_image() {
    return Board_Image(image_size, 0);
}

void put_byte(Board_Image& image, std::int64_t address, std::int64_t value) {
    if (value < 0 || value > 255) return;
    if (address < 0 || address >= static_cast<std::int64_t>(image.size())) return;
    image[address] = static_cast<std::uint8_t>(value);
}

// Integer division and remainder truncate toward zero, as the window's code computes them.
void put_be3(Board_Image& image, std::int64_t address, std::int64_t value) {
    // 0x01F7FF is stored as 01 F7 FF. From 0x1000000 up the first quotient exceeds 255, so that
    // byte is left unchanged while the lower two are still written.
    put_byte(image, address, value / 65536);
    put_byte(image, address + 1, (value / 256) % 256);
    put_byte(image, address + 2, value % 256);
}

void put_be2(Board_Image& image, std::int64_t address, std::int64_t value) {
    put_byte(image, address, value / 256);
    put_byte(image, address + 1, value % 256);
}

Limit_Check check_count_limit(std::int64_t n) {
    if (n < 1) return Limit_Check::too_small;
    if (n > max_count_limit) return Limit_Check::too_large;
    return Limit_Check::ok;
}

// For k = 11 this writes FF and then 07, the three remaining bits being the low ones.
void write_one_bits(Board_Image& image, std::int32_t address, std::int64_t k) {
    std::int64_t full = k / 8;
    for (std::int64_t i = 0; i < full; ++i) put_byte(image, address + i, 0xFF);
    if (k % 8 > 0) put_byte(image, address + full, (1 << (k % 8)) - 1);
}

void write_count_limit(Board_Image& image, std::int64_t n) {
    // This range also holds the relocated program, the header, the serial-number block and the CRC
    // table, so a later call wipes them.
    put_zero(image, 0x2000, 0xF3FF);
    // The limit 1000000 splits into 488 high bits (61 bytes, up to 0xED3C) and 576 low bits (72
    // bytes). The high run must stay below 0xED40, where mark_auto_increase_on writes; a maximum
    // of 1048576 or more could cross it.
    write_one_bits(image, count_high_at, n / 2048);
    write_one_bits(image, count_low_at, n % 2048);
}

// A is the address of the last byte. With A = 0x0102 and len = 4, S is 0x00FF and the boundary
// 0x0100, so the first part has 1 byte and the second has 3. A field that does not reach the
// boundary keeps second_start and second_count at 0.
Serial_Field split_serial_field(std::int64_t A, std::int64_t len) {
    Serial_Field f;
    f.A = A;
    f.S = A - len + 1;
    std::int64_t boundary = (f.S / 128 + 1) * 128;
    if (A >= boundary) {
        f.second_start = boundary;
        f.second_count = A - boundary + 1;
        f.first_count = len - f.second_count;
    } else {
        f.first_count = len;
    }
    return f;
}

std::int64_t serial_address_from_box(const std::string& text) {
    // The padding guarantees four characters: "1F0" becomes "01F0", read as 0x010001F0 and reduced
    // to 0x1F0.
    std::string padded = "0000" + text;
    // Read as hexadecimal up to the first other character; the 0100 in front is taken off again, so
    // a short reading falls below 0.
    return hex_prefix_value("0100" + padded.substr(padded.size() - 4)) - 0x1000000;
}

void write_auto_increase_block(Board_Image& image, bool checked, const Serial_Field& field,
                               std::int64_t increment, int format) {
    put_byte(image, auto_increase_at, checked ? 1 : 0);
    put_be3(image, auto_increase_at + 1, field.S);
    put_byte(image, auto_increase_at + 4, field.first_count);
    put_be3(image, auto_increase_at + 5, field.second_start);
    put_byte(image, auto_increase_at + 8, field.second_count);
    put_byte(image, auto_increase_at + 9, increment);
    // put_byte would ignore -1 and leave the old byte, so no choice is stored explicitly as 0xFF.
    put_byte(image, auto_increase_at + 10, format < 0 ? 0xFF : format);
}

bool serial_overflow(double next, double limit, double step) {
    // Computed in double, so the product cannot overflow an integer. A sum of exactly 2147483648
    // is still accepted.
    return next + limit * step > 2147483648.0;
}

void write_next_value(Board_Image& image, std::int64_t next) {
    // The conversion keeps the low 32 bits, so a negative value is stored as its two's complement:
    // -1 becomes FF FF FF FF, whereas put_be3 would skip the negative part.
    auto v = static_cast<std::uint32_t>(next);
    for (int i = 0; i < 4; ++i) put_byte(image, next_value_at + i, (v >> (24 - 8 * i)) & 0xFF);
}

void mark_auto_increase_on(Board_Image& image) {
    // These bytes lie inside the area write_count_limit zeroes, so they must be set after it.
    for (std::int32_t a = 0xED40; a <= 0xED5F; ++a) put_byte(image, a, 0xFF);
    for (std::int32_t a = 0xF400; a <= 0xF5FF; ++a) put_byte(image, a, 0xFF);
}

std::int32_t model_limit(int family) {
    switch (family) {
        case 1:
            return 0xF800;
        case 2:
            return 0xF400;
        case 3:
            return 0x1400;
        case 4:
            return 0x7000;
        case 6:
            return 0xF000;
        default:
            return 0;
    }
}

int id_high_byte(const std::string& id) {
    return hex_prefix_value(trimmed(id).substr(0, 2));
}

// Takes the last two characters, so "F0A1" gives 0xA1; an ID of one or two characters is read
// whole and then equals the high byte.
int id_low_byte(const std::string& id) {
    std::string t = trimmed(id);
    return hex_prefix_value(t.size() > 2 ? t.substr(t.size() - 2) : t);
}

Header_Map make_header_map(Board_Image& image, const Header_Inputs& in) {
    const std::int32_t h = header_at;
    std::string id = trimmed(in.selected.ID);
    std::string older_id = trimmed(in.selected.alt_ID);
    // An empty ID leaves its two bytes as they were, while an empty older ID sets its bytes to 0.
    if (!id.empty()) {
        put_byte(image, h + 0x20, id_high_byte(id));
        put_byte(image, h + 0x21, id_low_byte(id));
    }
    put_byte(image, h + 0x22, older_id.empty() ? 0 : id_high_byte(older_id));
    put_byte(image, h + 0x23, older_id.empty() ? 0 : id_low_byte(older_id));
    std::int64_t area_size = older_id.rfind("F0", 0) == 0 ? 0x7C00 : 0xEC00;

    put_be3(image, h + 0x4C, 0);
    put_be3(image, h + 0x4F, area_size - 1);
    put_zero(image, h + 0x52, h + 0x57);

    Header_Map map;
    map.capacity = in.capacity;
    std::int32_t limit = model_limit(in.selected.family);
    if (map.capacity > limit) map.capacity = limit;
    // used_end is the address of the last used byte, so equality already means one byte too many.
    // In family 3, with the capacity lowered to 0x1400, a used_end of 0x1400 gives code_end
    // 0x13FF.
    map.over_capacity = in.used_end >= map.capacity;
    map.code_end = map.over_capacity ? map.capacity - 1 : in.used_end;

    put_be3(image, h + 0x70, map.code_end);
    put_byte(image, h + 0x76, 0);
    put_byte(image, h + 0x77, 0);
    put_byte(image, h + 0x78, 0xF3);

    // Describes the first stretch that place_code lays out: program 0 appears at 0x4000, and the
    // stretch must end below the header at 0xEC00. A code_end of 0xBFFF is thus cut to image
    // 0xEBFF, which is program 0xABFF.
    std::int64_t upper = map.code_end + 0x4000;
    if (upper >= 0xEC00) upper = 0xEBFF;
    put_be3(image, h + 0x40, 0x4000);
    put_be3(image, h + 0x43, upper);
    put_be3(image, h + 0x46, 0);
    put_be3(image, h + 0x49, upper - 0x4000);

    // The second stretch: image 0x2000 to 0x3FFF holds program 0xAC00 to 0xCBFF, matching the
    // second loop of place_code.
    put_be3(image, h + 0x58, 0x2000);
    put_be3(image, h + 0x5B, 0x3FFF);
    put_be3(image, h + 0x5E, 0xAC00);
    put_be3(image, h + 0x61, 0xCBFF);
    put_zero(image, h + 0x64, h + 0x6F);
    return map;
}

void make_header_records(Board_Image& image, const Header_Inputs& in) {
    const std::int32_t h = header_at;
    const auto& m = in.selected;
    const auto& ob = in.option_bytes;
    // 0xFF is the default; families without a branch below keep all sixteen bytes at it, and so
    // does an option value that does not fit a byte.
    for (int i = 0x30; i <= 0x3F; ++i) put_byte(image, h + i, 0xFF);
    if (m.family == 2) {
        put_byte(image, h + 0x31, ob[1]);
    } else if (m.family >= 3 && m.family <= 6) {
        put_byte(image, h + 0x30, ob[2]);
        put_byte(image, h + 0x31, ob[3]);
        put_byte(image, h + 0x32, ob[8]);
        put_byte(image, h + 0x33, ob[10]);
        put_byte(image, h + 0x34, ob[11]);
    }

    int bs = block_size_of(m.family);
    put_be2(image, h + 0x96, bs);
    std::int64_t code_limit = model_limit(m.family);
    put_region(image, h + 0x98, m.AP_start, lowered(m.AP_end, code_limit), bs);
    // Family 3 alone has the stretch between the end of the AP area and the start of the data area
    // recorded as a region.
    if (m.family == 3)
        put_region(image, h + 0xA0, m.AP_end + 1, m.data_start - 1, bs);
    else
        put_zero(image, h + 0xA0, h + 0xA7);
    if (m.family >= 2 && m.family <= 6)
        put_region(image, h + 0xA8, m.data_start, m.data_end, bs);
    else
        put_zero(image, h + 0xA8, h + 0xAF);
    put_region(image, h + 0xB0, m.ISP_Block1_start, m.ISP_Block1_end, bs);
    put_memory_record(image, h + 0xB8, m.family == 3 ? m.data_start - 1 : m.AP_end, m.data_end);
    put_zero(image, h + 0xC1, h + 0xC9);

    bool has_older = !trimmed(m.alt_ID).empty();
    if (has_older) {
        // An older ID the catalogue does not know leaves the header without its program records and CRC.
        if (!in.older) return;
        put_memory_record(image, h + 0xC1, in.older->AP_end, in.older->data_end);
    }
    put_program_record(image, h + 0xCA, in.used_end, m);
    put_zero(image, h + 0xD3, h + 0xDB);
    if (has_older) put_program_record(image, h + 0xD3, in.used_end, *in.older);

    // Covers header bytes 0x00 to 0xFD. That includes the auto-increase block at 0x80 and the next
    // value at 0x90, so those and make_header_map must be written earlier or the CRC no longer
    // matches.
    auto crc = serial::GetCRC16(image, h, 254);
    image[h + 0xFE] = crc[0];
    image[h + 0xFF] = crc[1];
}

// Block 3 covers program bytes 384 to 511 and goes to 0xF006 and 0xF007. A block beyond the
// program's end is padded with 0 before its CRC is taken. k must stay within 0 to 511, since a
// larger one writes past the table.
void put_block_crc(Board_Image& image, std::span<const std::uint8_t> program, int k) {
    std::array<std::uint8_t, 128> block{};
    for (int i = 0; i < 128; ++i) block[i] = program_byte(program, 128 * k + i);
    auto crc = serial::GetCRC16(block, 0, 128);
    image[block_crc_at + 2 * k] = crc[0];
    image[block_crc_at + 2 * k + 1] = crc[1];
}

void make_block_crc(Board_Image& image, std::span<const std::uint8_t> program) {
    // 512 blocks of 128 bytes cover 64 KB, and their 1024 CRC bytes fill 0xF000 to 0xF3FF exactly.
    for (int k = 0; k < 512; ++k) put_block_crc(image, program, k);
}

void place_code(Board_Image& image, std::span<const std::uint8_t> program) {
    // Program 0xABFF lands at 0xEBFF, the last byte before the header; what follows it in the
    // program wraps to the free area at 0x2000.
    for (std::int32_t i = 0; i <= 0xABFF; ++i) image[0x4000 + i] = program_byte(program, i);
    for (std::int32_t i = 0; i <= 0x1FFF; ++i) image[0x2000 + i] = program_byte(program, 0xAC00 + i);
}

void place_upper_area(Board_Image& image, std::span<const std::uint8_t> program) {
    // Reuses the addresses where place_code put the start of the program, so that part must no
    // longer be needed in the image.
    for (std::int32_t i = 0; i < 0x4C00; ++i) image[0x4000 + i] = program_byte(program, 0xAC00 + i);
}

std::string board_version_text(std::uint8_t version_byte) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[version_byte >> 4], digits[version_byte & 15]};
}

int board_version_number(const std::string& version) {
    int v = 0;
    for (char c : version) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Version "14" gives 0xF3FF and a second stage; "15" gives 0xF3FF, and "17" 0xF7FF, each with a
// second stage only if second_area is set. A version with a letter, such as "1A", reads as 1 and
// is handled like "14".
Transfer_Plan transfer_plan(const std::string& board_version, bool second_area) {
    int v = board_version_number(board_version);
    Transfer_Plan p;
    p.first_stage_last = v >= 17 ? 0xF7FF : 0xF3FF;
    p.second_stage = (v < 17 && v != 15) || second_area;
    return p;
}

}  // namespace board
