#include "image/hex_reader.h"

#include "image/file_buffer.h"
#include "image/hex_digits.h"

namespace image {

namespace {

bool is_blank(std::uint8_t c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(std::uint8_t c) {
    return c == '\r' || c == '\n';
}
bool ends_item(std::uint8_t c) {
    return c == ',' || is_line_end(c);
}

}  // namespace

Text_Items::Text_Items(std::span<const std::uint8_t> file) : file_(file) {
    if (file_.size() >= 3 && file_[0] == 0xEF && file_[1] == 0xBB && file_[2] == 0xBF) pos_ = 3;
}

void Text_Items::skip_terminator() {
    if (pos_ >= file_.size()) return;
    std::uint8_t c = file_[pos_];
    if (c == ',' || c == '\n') {
        ++pos_;
    } else if (c == '\r') {
        ++pos_;
        if (pos_ < file_.size() && file_[pos_] == '\n') ++pos_;
    }
}

bool Text_Items::next(std::string_view& item) {
    const auto* base = reinterpret_cast<const char*>(file_.data());
    while (pos_ < file_.size() && is_blank(file_[pos_])) ++pos_;
    if (pos_ >= file_.size()) return false;
    if (file_[pos_] == '"') {
        std::size_t start = ++pos_;
        while (pos_ < file_.size() && file_[pos_] != '"') ++pos_;
        item = std::string_view(base + start, pos_ - start);
        while (pos_ < file_.size() && !ends_item(file_[pos_])) ++pos_;
        skip_terminator();
        return true;
    }
    std::size_t start = pos_;
    while (pos_ < file_.size() && !ends_item(file_[pos_])) ++pos_;
    std::size_t end = pos_;
    while (end > start && is_blank(file_[end - 1])) --end;
    item = std::string_view(base + start, end - start);
    skip_terminator();
    return true;
}

namespace {
void split_record(std::string_view text, std::vector<std::uint8_t>& bytes) {
    auto m = static_cast<std::size_t>(round_half_even(static_cast<double>(text.size()) / 2.0));
    bytes.assign(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
        unsigned v = 0;
        for (std::size_t k = 2 * i; k < 2 * i + 2 && k < text.size(); ++k) {
            int d = hex_digit(text[k]);
            if (d < 0) break;
            v = v * 16 + static_cast<unsigned>(d);
        }
        bytes[i] = static_cast<std::uint8_t>(v);
    }
}
}  // namespace

std::vector<std::uint8_t> record_bytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    split_record(text, bytes);
    return bytes;
}

bool record_check_ok(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return !bytes.empty() && (sum & 0xFF) == 0;
}

bool is_hex_file(std::string_view name, std::span<const std::uint8_t> file) {
    if (upper_ascii(name).find(".HEX") != std::string::npos) return true;
    Text_Items items(file);
    std::string_view item;
    int seen = 0;
    while (seen < 3 && items.next(item)) {
        if (item.empty() || item.front() != ':') return false;
        ++seen;
    }
    return seen > 0;
}

Hex_Result read_intel_hex(std::span<const std::uint8_t> file, std::int64_t load_offset,
                          std::int64_t store_limit, std::span<std::uint8_t> image,
                          const Hex_Questions& questions) {
    Hex_Result r;
    int strikes = 0;
    std::int64_t base = 0;  // from the last type 02 or 04 record
    bool segmented = false;
    const auto size = static_cast<std::int64_t>(image.size());
    Text_Items items(file);
    std::string_view item;
    std::vector<std::uint8_t> b;
    while (items.next(item)) {
        if (item.empty() || item.front() != ':') continue;
        split_record(item.substr(1), b);
        const bool too_short = b.size() < record_fixed_bytes;
        if (too_short || !record_check_ok(b)) {
            ++r.bad_records;
            if (strikes < 3) {
                if (questions.bad_record) questions.bad_record(item);
                ++strikes;
                if (strikes == 3 && !(questions.go_on && questions.go_on())) {
                    r.stopped = true;
                    return r;
                }
            }
            if (too_short) continue;
        }
        const std::uint8_t type = b[3];
        const std::size_t n = b.size() - record_fixed_bytes;
        if (type == 0x01) break;
        if (type == 0x02 || type == 0x04) {
            if (n == 2) {
                std::int64_t v = (b[4] << 8) | b[5];
                segmented = type == 0x02;
                base = segmented ? v * 16 : v << 16;
            }
            continue;
        }
        if (type != 0x00) continue;
        const std::int64_t address = (b[1] << 8) | b[2];
        for (std::size_t j = 0; j < n; ++j) {
            std::int64_t offset = address + static_cast<std::int64_t>(j);
            if (segmented) offset &= 0xFFFF;
            const std::int64_t a = base + offset + load_offset;
            const std::uint8_t v = b[4 + j];
            r.checksum += v;
            ++r.data_bytes;
            if (a > r.highest) r.highest = a;
            if (a < store_limit && a >= 0 && a < size) image[static_cast<std::size_t>(a)] = v;
        }
    }
    return r;
}

Bin_Result read_binary(std::span<const std::uint8_t> file, std::int64_t load_offset,
                       std::span<std::uint8_t> image) {
    Bin_Result r;
    std::int64_t a = load_offset;
    const auto size = static_cast<std::int64_t>(image.size());
    for (std::uint8_t v : file) {
        r.checksum += v;
        ++r.bytes_read;
        if (a < 0 || a >= size) break;
        image[static_cast<std::size_t>(a)] = v;
        ++a;
    }
    r.next_address = a;
    return r;
}

}  // namespace image
