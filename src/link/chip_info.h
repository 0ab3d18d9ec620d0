#pragma once
// What a chip's boot loader reported, and the pure rules on it: the firmware version text and its
// tables, where a reply's option bytes go, the other-speed reload, the type check, the clock text.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/mcu_record.h"

namespace serial {

struct Chip_Info {
    std::string name;
    std::string firmware_version;
    // The protocol letter as the chip sent it (one byte, possibly not printable; see shown_letter).
    std::string firmware_letter;
    std::string ID_byte_1;
    std::string ID_byte_2;
    std::array<int, 17> chip_option_bytes{};
    bool double_speed = false;
    int reload_high = 0;
    int reload_low = 0;
    int other_reload_high = 0;
    int other_reload_low = 0;
    bool has_flags = false;
    int reserved_size = 0;
    bool flags_bit7 = false;
    catalogue::MCU_Record connected_MCU;
    // This connection's replies carried the chip's option bytes: chip_option_bytes is not left
    // over from an earlier chip.
    bool options_reported = false;
};

// The letter for display: "?" for a byte outside 20..7E.
std::string shown_letter(const std::string& letter);

// Two upper-case hex digits.
std::string hex2(int byte);

// "3.6" from 36, "2.A" from 2A, "" from 00; clears double_speed.
void set_firmware_version(Chip_Info& info, int version_byte);
// Int(Val(version) x 10 + 0.5): "3.6" -> 36, "2.A" -> 20, "" -> 0.
int version_index(std::string_view version);
// The reserved size of the version table; nothing outside indices 0 to 39.
std::optional<int> reserved_size_by_version(std::string_view version);

// Reserved size from bits 1..0 of the handshake's flags byte; 0 for the four models without one.
int reserved_size_of_code(int flags, std::string_view txtDevice);

// Stores the handshake reply's option bytes by letter (offsets 22, or 26-31), as far as they lie
// inside the frame's payload (offset < L - 2); element 16 from the panel. True when the letter's
// option bytes were all in the reply.
bool store_handshake_option_bytes(Chip_Info& info, std::span<const std::uint8_t> buf, int L, char letter,
                                  int option_16);
// The same for an information reply, by the chosen family (offsets 13-18).
bool store_info_option_bytes(Chip_Info& info, std::span<const std::uint8_t> buf, int L, int family,
                             int option_16);

// Whether an information reply of length L carries the version (offset 11) and every option byte
// that the family takes from it.
bool info_reply_covers(int L, int family);

// The reload for the other core speed, from the negotiated reload.
void calculate_other_speed_reload(Chip_Info& info);

// Whether the reported chip fits the chosen model (the per-letter rules).
bool MCU_type_fits(const Chip_Info& info, const catalogue::MCU_Record& selected, std::string_view txtDevice,
                   int MCU_block_size, int packet_size);

// A number as the general conversion writes it: up to 15 significant digits, no trailing zeros.
std::string general_number(double x);

}  // namespace serial
