#include "terminal/terminal_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace terminal {

namespace {

// Length in bytes of the UTF-8 sequence that starts with b (1 for a stray byte).
std::size_t utf8_step(unsigned char b) {
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0) return 2;
    return 1;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string hex2(int v) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

std::string hex4(std::int32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v) & 0xFFFFu);
    return buf;
}

}  // namespace

std::string trim_blanks(std::string_view s) {
    auto a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    auto b = s.find_last_not_of(' ');
    return std::string(s.substr(a, b - a + 1));
}

std::optional<Hex_Text_Fault> check_hex_text(std::string_view trimmed) {
    int position = 0;
    for (std::size_t i = 0; i < trimmed.size();) {
        std::size_t n = std::min(utf8_step(static_cast<unsigned char>(trimmed[i])), trimmed.size() - i);
        ++position;
        char c = trimmed[i];
        if (n != 1 || (c != ' ' && hex_value(c) < 0))
            return Hex_Text_Fault{position, std::string(trimmed.substr(i, n))};
        i += n;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> hex_tokens(std::string_view checked) {
    std::vector<std::uint8_t> out;
    std::string rest = trim_blanks(checked);
    std::string_view t = rest;
    while (!t.empty()) {
        std::string_view token = t.substr(0, 2);
        int v = 0;
        for (char c : token) {
            int d = hex_value(c);
            if (d < 0) break;  // "1 " reads 1
            v = v * 16 + d;
        }
        out.push_back(static_cast<std::uint8_t>(v));
        t = t.size() > 2 ? t.substr(2) : std::string_view{};
        auto a = t.find_first_not_of(' ');
        t = a == std::string_view::npos ? std::string_view{} : t.substr(a);
    }
    return out;
}

std::string hex_fault_prompt(const Hex_Text_Fault& f) {
    return "           第 " + std::to_string(f.position) + " 个字符有误: " + f.character +
           "  (计数包括空格数)\r\n\r\n请输入 HEX 格式数据: 0-9, A-F, a-f, 每 2 个字符之间隔 1 "
           "个空格，\r\n\r\n"
           "                如果自动发送已打开将会被关闭。";
}

double leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') sign = -1;
        ++i;
    }
    double v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            v += (text[i] - '0') * scale;
    }
    return sign * v;
}

int period_interval(std::string_view text) {
    double v = std::nearbyint(leading_number(text));
    if (v < 0) return 0;
    if (v > 65535) return 65535;
    return static_cast<int>(v);
}

std::size_t text_length(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t step = utf8_step(static_cast<unsigned char>(utf8[i]));
        n += step == 4 ? 2 : 1;
        i += step;
    }
    return n;
}

std::string cut_receive_text(std::string utf8) {
    std::size_t length = text_length(utf8);
    if (length <= display_cut_above) return utf8;
    std::size_t drop = length - display_keep;
    std::size_t i = 0;
    for (std::size_t units = 0; i < utf8.size() && units < drop;) {
        std::size_t step = utf8_step(static_cast<unsigned char>(utf8[i]));
        units += step == 4 ? 2 : 1;
        i += step;
    }
    return utf8.substr(std::min(i, utf8.size()));
}

std::string hex_display(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
        s += ' ';
    }
    return s;
}

const std::vector<std::string>& help_lines() {
    static const std::vector<std::string> lines = {
        "    串口调试助手使用说明",
        "",
        "  简单明了、一看就会用的功能不作说明。",
        "",
        "1 串口调试助手",
        "1.1 设置串口参数：",
        "  串口号: COM1 至 COM16;",
        "  波特率: 600 至 256000, 高于 115200 时需要硬件支持。",
        "2 接收区／键盘发送区",
        "2.1 接收数据",
        "  先设置好串口参数; 要看十六进制数据请选中“十六进制显示”;",
        "  然后点击“打开/关闭串口”区的“打开串口”按钮。",
        "2.2 显示接收数据的长度",
        "  显示的内容不能无限增长: 接近 62K 时截为 32K,",
        "  即保留 32K 个字符, 以十六进制显示时约为 10K 字节。",
        "2.3 在键盘上发送英文字符",
        "  在接收区/键盘发送区点击一下, 之后每按一个键就立即发送出去;",
        "  这里不能发送回车换行和汉字, 请用单字串发送区发送。",
        "3 发送数据",
        "  可以用单字串、字符串序列或键盘发送; 有字符串和十六进制(HEX)两种格式,",
        "  发送十六进制数据要选中该区的十六进制选项, 例如: 12 34 AB CD FF",
        "3.1 单字符串发送区",
        "3.1.1自动发送，自动发送周期：",
        "  点击“自动发送”按钮后, 按设定的周期重复发送本区的数据;",
        "  周期最大为 65535 毫秒。",
        "3.2 多字符串发送区",
        "  可以发送一个字符串, 也可以自动依次发送全部字符串;",
        "  拖动接收区与多字串发送区之间的分隔条可加宽本区, 直到看见间隔时间框。",
        "3.2.1发送一个字符串",
        "  输入字符串; 十六进制数据要选中它的 HEX 框; 点击它的发送按钮:",
        "  按钮上的数字就成为当前字符串号, 循环发送从它的下一个开始。",
        "3.2.2 发送多个字符串(字符串序列)",
        "  输入各个字符串; 十六进制数据要选中 HEX 框; 输入间隔时间, 最大 65535 毫秒;",
        "  点击“自动循环发送”按钮: 每隔一个间隔时间发送当前字符串的下一个字符串,",
        "  发送完最后一个后又从第一个开始。",
        "4 打开/关闭串口区",
        "  选项“下载后打开串口”: 每次下载后打开串口调试助手的串口, 接收应用程序发出的数据;",
        "  如果下载后提示串口号无效, 请重新选择串口调试助手的串口, 或者取消这个选项。",
        "5 “收缩主窗体”按钮",
        "  要同时用两个串口调试助手时, 再运行一个本程序,",
        "  并点击“收缩主窗体”按钮, 两个窗口就都能放在屏幕上。",
        "",
    };
    return lines;
}

// ---- debug frames

std::vector<std::uint8_t> debug_command_frame(std::uint8_t command) {
    return {0xFE, 0xAA, command, static_cast<std::uint8_t>(0xAA + command)};
}

Debug_Receiver::Debug_Receiver() : ring_(ring_slots + 1), receive_buffer_(receive_buffer_size) {}

bool Debug_Receiver::ring_full() const {
    return debug_write_index + 1 == debug_read_index ||
           (debug_write_index == ring_slots - 1 && debug_read_index == 0);
}

int Debug_Receiver::pending() const {
    int d = debug_write_index - debug_read_index;
    return d >= 0 ? d : ring_slots + d;
}

std::vector<std::uint8_t> Debug_Receiver::take(int max) {
    int n = std::min(pending(), max);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        out.push_back(ring_[static_cast<std::size_t>(debug_read_index)]);
        if (++debug_read_index >= ring_slots) debug_read_index = 0;
    }
    return out;
}

void Debug_Receiver::reset_frame() {
    header_46_seen = false;
    header_B9_seen = false;
    receive_count = 0;
}

Debug_Receiver::Result Debug_Receiver::feed(std::span<const std::uint8_t> chunk) {
    Result r;
    const std::size_t n = chunk.size();
    debug_receive_total += static_cast<std::int64_t>(n);
    std::size_t stored = 0;
    for (std::uint8_t b : chunk) {
        if (ring_full()) break;
        ring_[static_cast<std::size_t>(debug_write_index)] = b;
        if (++debug_write_index >= ring_slots) debug_write_index = 0;
        ++stored;
    }
    ring_dropped += static_cast<std::int64_t>(n - stored);

    std::size_t p = 0;
    for (;;) {
        if (p >= n && !(header_46_seen && header_B9_seen)) return r;
        if (!header_46_seen) {
            receive_count = 0;
            std::size_t j = p;
            while (j < n && chunk[j] != 0xA5) ++j;
            if (j >= n) return r;
            header_46_seen = true;
            header_B9_seen = false;
            p = j + 1;
        }
        if (!header_B9_seen) {
            if (p >= n) return r;
            if (chunk[p] != 0x5A) {
                // The byte that broke the pair is looked at again as a possible A5.
                header_46_seen = false;
                continue;
            }
            header_B9_seen = true;
            ++p;
        }
        r.sync_seen = true;
        if (receive_count == 0) {
            if (p >= n) return r;
            if (chunk[p] != 0xAA) {
                header_46_seen = false;
                header_B9_seen = false;
                continue;
            }
        }
        // A frame in progress takes the rest of the chunk whole; one that would pass the limit is
        // dropped before anything is copied.
        std::size_t add = n - p;
        if (static_cast<std::size_t>(receive_count) + add > static_cast<std::size_t>(frame_limit)) {
            reset_frame();
            r.outcome = Outcome::dropped;
            return r;
        }
        std::copy(chunk.begin() + static_cast<std::ptrdiff_t>(p), chunk.end(),
                  receive_buffer_.begin() + receive_count);
        receive_count += static_cast<int>(add);
        if (receive_count >= 3) expected_length = receive_buffer_[1] * 256 + receive_buffer_[2];
        const int L = expected_length;
        if (L <= 0 || receive_count < L) return r;
        unsigned sum = 0;
        for (int i = 0; i + 1 < L; ++i) sum += receive_buffer_[static_cast<std::size_t>(i)];
        if ((sum & 0xFF) != receive_buffer_[static_cast<std::size_t>(L - 1)]) {
            r.outcome = Outcome::rejected;
            return r;
        }
        frame_.assign(receive_buffer_.begin(), receive_buffer_.begin() + L);
        reset_frame();
        r.outcome = Outcome::accepted;
        return r;
    }
}

// ---- the debug views

std::vector<std::string> SFR_rows(int family) {
    static const std::vector<std::string> family2 = {
        "E0H  ACC",      "F0H  B",         "81H  SP",        "83H  DPH",       "82H  DPL",
        "D0H  PSW",      "80H  P0",        "90H  P1",        "A0H  P2",        "B0H  P3",
        "E8H  P4",       "E2H  ISP_DATA",  "E3H  ISP_ADDRH", "E4H  ISP_ADDRL", "E5H  ISP_CMD",
        "E6H  ISP_TRIG", "E7H  ISP_CONTR", "88H  TCON",      "89H  TMOD",      "8CH  TH0",
        "8AH  TL0",      "8DH  TH1",       "8BH  TL1",       "C8H  T2CON",     "C9H  T2MOD",
        "CDH  TH2",      "CCH  TL2",       "CBH  RCAP2H",    "CAH  RCAP2L",    "8EH  AUXR",
        "A2H  AUXR1",    "A8H  IE",        "C0H  XICON",     "B7H  IPH",       "B8H  IP",
        "87H  PCON",     "E1H  WDT_CONTR", "98H  SCON",      "99H  SBUF",      "A9H  SADDR",
        "B9H  SADEN"};
    static const std::vector<std::string> family3 = {
        "E0H  ACC",       "F0H  B",        "81H  SP",        "83H  DPH",       "82H  DPL",
        "D0H  PSW",       "90H  P1",       "91H  P1M0",      "92H  P1M1",      "B0H  P3",
        "B1H  P3M0",      "B2H  P3M1",     "E2H  ISP_DATA",  "E3H  ISP_ADDRH", "E4H  ISP_ADDRL",
        "E5H  ISP_CMD",   "E6H  ISP_TRIG", "E7H  ISP_CONTR", "88H  TCON",      "89H  TMOD",
        "8CH  TH0",       "8AH  TL0",      "8DH  TH1",       "8BH  TL1",       "8EH  AUXR",
        "A8H  IE",        "B7H  IPH",      "B8H  IP",        "87H  PCON",      "C7H  IDLE_CLK",
        "E1H  WDT_CONTR", "98H  SCON",     "99H  SBUF",      "A9H  SADDR",     "B9H  SADEN",
        "84H  SPSTAT",    "85H  SPCTL",    "86H  SPDAT",     "C5H  ADC_CONTR", "C6H  ADC_DATA",
        "D8H  CCON",      "D9H  CMOD",     "F9H  CH",        "E9H  CL",        "DAH  CCAPM0",
        "FAH  CCAP0H",    "EAH  CCAP0L",   "F2H  PCA_PWM0",  "DBH  CCAPM1",    "FBH  CCAP1H",
        "EBH  CCAP1L",    "F3H  PCA_PWM1"};
    static const std::vector<std::string> family4 = {
        "E0H  ACC",       "F0H  B",         "81H  SP",       "83H  DPH",       "82H  DPL",
        "D0H  PSW",       "80H  P0",        "90H  P1",       "A0H  P2",        "B0H  P3",
        "93H  P0M0",      "94H  P0M1",      "91H  P1M0",     "92H  P1M1",      "95H  P2M0",
        "96H  P2M1",      "B1H  P3M0",      "B2H  P3M1",     "E2H  ISP_DATA",  "E3H  ISP_ADDRH",
        "E4H  ISP_ADDRL", "E5H  ISP_CMD",   "E6H  ISP_TRIG", "E7H  ISP_CONTR", "88H  TCON",
        "89H  TMOD",      "8CH  TH0",       "8AH  TL0",      "8DH  TH1",       "8BH  TL1",
        "8EH  AUXR",      "A8H  IE",        "B7H  IPH",      "B8H  IP",        "87H  PCON",
        "C7H  CLK_DIV",   "E1H  WDT_CONTR", "98H  SCON",     "99H  SBUF",      "A9H  SADDR",
        "B9H  SADEN",     "84H  SPSTAT",    "85H  SPCTL",    "86H  SPDAT",     "C5H  ADC_CONTR",
        "C6H  ADC_DATA",  "BEH  ADC_LOW2",  "D8H  CCON",     "D9H  CMOD",      "F9H  CH",
        "E9H  CL",        "DAH  CCAPM0",    "FAH  CCAP0H",   "EAH  CCAP0L",    "F2H  PCA_PWM0",
        "DBH  CCAPM1",    "FBH  CCAP1H",    "EBH  CCAP1L",   "F3H  PCA_PWM1",  "DCH  CCAPM2",
        "FCH  CCAP2H",    "ECH  CCAP2L",    "F4H  PCA_PWM2", "DDH  CCAPM3",    "FDH  CCAP3H",
        "EDH  CCAP3L",    "F5H  PCA_PWM3"};
    switch (family) {
        case 2:
            return family2;
        case 3:
            return family3;
        case 4:
            return family4;
        default:
            return {};
    }
}

std::vector<std::string> RAM_rows() {
    std::vector<std::string> rows;
    for (int a = 0; a < 256; a += 8) rows.push_back(hex2(a) + "H ");
    return rows;
}

std::vector<std::string> XRAM_rows() {
    std::vector<std::string> rows;
    for (int a = 0; a < 1024; a += 8) rows.push_back(hex4(a) + " ");
    return rows;
}

std::vector<std::string> EEPROM_rows(std::int32_t& start) {
    start -= ((start % 512) + 512) % 512;
    std::vector<std::string> rows;
    for (int i = 0; i < 64; ++i) rows.push_back(hex4(start + i * 8) + " ");
    return rows;
}

namespace {

constexpr int no_value = 256;

// Data bytes of a frame: 16..L-2, never past the frame.
std::span<const std::uint8_t> data_of(std::span<const std::uint8_t> frame) {
    if (frame.size() < 17) return {};
    return frame.subspan(16, frame.size() - 17);
}

// Writes the values of one 8-byte row (index = row's first address in `values`) at their columns.
void write_row(std::string& row, const std::vector<int>& values, std::size_t first) {
    if (row.size() < 28) row.resize(28, ' ');
    for (std::size_t j = 0; j < 8 && first + j < values.size(); ++j) {
        int v = values[first + j];
        if (v == no_value) continue;
        std::string h = hex2(v);
        row[3 * j + 5] = h[0];
        row[3 * j + 6] = h[1];
    }
}

bool row_has_value(const std::vector<int>& values, std::size_t first) {
    for (std::size_t j = 0; j < 8 && first + j < values.size(); ++j)
        if (values[first + j] != no_value) return true;
    return false;
}

void write_rows(View_Rows& list, const std::vector<int>& values) {
    for (std::size_t r = 0; r < list.rows.size() && r * 8 < values.size(); ++r)
        if (row_has_value(values, r * 8)) write_row(list.rows[r], values, r * 8);
}

}  // namespace

void show_SFR(View_Rows& list, std::span<const std::uint8_t> frame) {
    if (frame.size() < 17) return;
    std::vector<int> values(256, no_value);
    auto data = data_of(frame);
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::size_t a = frame[6] + i;
        if (a >= 0x80 && a <= 0xFF) values[a] = data[i];
    }
    const std::pair<int, int> header[] = {{0xD0, 7},  {0xE0, 8},  {0x88, 9}, {0xC8, 10},
                                          {0xD8, 11}, {0xA8, 12}, {0x81, 13}};
    for (auto [a, k] : header) values[static_cast<std::size_t>(a)] = frame[static_cast<std::size_t>(k)];

    list.selected.resize(list.rows.size(), false);
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        std::string& row = list.rows[r];
        if (row.size() < 2) continue;
        int hi = hex_value(row[0]), lo = hex_value(row[1]);
        if (hi < 0 || lo < 0) continue;
        int v = values[static_cast<std::size_t>(hi * 16 + lo)];
        if (v == no_value) continue;
        std::string hex_part = hex2(v) + "H  ";
        char dec[8];
        std::snprintf(dec, sizeof dec, "%3d", v);
        std::string old_hex = row.size() > 17 ? row.substr(17, 5) : std::string();
        std::string label = row.substr(0, 17);
        label.resize(17, ' ');
        row = label + hex_part + dec;
        list.selected[r] = hex_part != old_hex;
    }
}

void show_RAM(View_Rows& list, std::span<const std::uint8_t> frame) {
    if (frame.size() < 17) return;
    std::vector<int> values(256, no_value);
    auto data = data_of(frame);
    for (std::size_t a = 0; a < data.size() && a < 256; ++a) values[a] = data[a];
    values[0] = frame[15];  // R0
    values[1] = frame[14];  // R1
    write_rows(list, values);
}

void show_XRAM(View_Rows& list, std::span<const std::uint8_t> frame) {
    if (frame.size() < 17) return;
    std::vector<int> values(1024, no_value);
    auto data = data_of(frame);
    for (std::size_t a = 0; a < data.size() && a < 1024; ++a) values[a] = data[a];
    write_rows(list, values);
}

void show_EEPROM(View_Rows& list, std::span<const std::uint8_t> frame) {
    if (frame.size() < 17) return;
    std::int32_t sector = (frame[5] * 256 + frame[6]) & ~511;
    std::string first = list.rows.empty() ? std::string() : trim_blanks(list.rows[0].substr(0, 4));
    if (first != hex4(sector)) {
        list.rows = EEPROM_rows(sector);
        list.selected.assign(list.rows.size(), false);
    }
    std::vector<int> values(512, no_value);
    auto data = data_of(frame);
    for (std::size_t a = 0; a < data.size() && a < 512; ++a) values[a] = data[a];
    write_rows(list, values);
}

// ---- Soft-ICE

namespace {

struct Patch_Line {
    std::uint16_t address;
    const char* first;   // the "VRK516_2003.ROM" variant
    const char* second;  // every other model ROM file
};

constexpr Patch_Line patch_lines[] = {
    {0x2180, "43B14075B41075B30075B20BAFB6EF20", "53B1FC43B14075B4F075B30075B20BAF"},
    {0x2190, "E2FA53B1BFE4F5B500000053B1FC0200", "B6EF20E2FA53B1BFE4F5B50200000221"},
    {0x21A0, "0080FEFFFFFFFFFFFFFFFFFFFFFFFFFF", "9EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x21B0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x21C0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x21D0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x21E0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x21F0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x2200, "787FE4F5D0F6D8FD75810D02227043B1", "53B1FC787FE4F5D0F6D8FD75810D0222"},
    {0x2210, "408E838F828583B48582B38DB575B20E", "7043B1408E838F828583B48582B38DB5"},
    {0x2220, "AFB6EF20E2FA75B20C00AFB5122255EF", "75B20EAFB6EF20E2FA75B20C00AFB512"},
    {0x2230, "B505037F00227FFE2243B1408E838F82", "2258EFB505037F00227FFE2243B1408E"},
    {0x2240, "8583B48582B375B20BAFB6EF20E2FA12", "838F828583B48582B375B20BAFB6EF20"},
    {0x2250, "22557F002253B1BFE4F5B522FFFFFFFF", "E2FA1222587F002253B1BFE4F5B522FF"},
    {0x2260, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x2270, "E4FDFCAF05AE0412223974802DFDE43C", "E4FD7CE0AF05AE0412223C74802DFDE4"},
    {0x2280, "FCC3941140EDE4F50AF50B750823E4F5", "3CFCC394F240ED750AE0750B00750823"},
    {0x2290, "09FBFA850982850883E493FDAF0BAE0A", "E4F509FBFA850982850883E493FDAF0B"},
    {0x22A0, "12220E050BE50B7002050A0509E50970", "AE0A122211050BE50B7002050A0509E5"},
    {0x22B0, "0205080BBB00010ABA10D8BB80D553B1", "09700205080BBB00010ABA10D8BB80D5"},
    {0x22C0, "FC02100080FEFFFFFFFFFFFFFFFFFFFF", "53B1FC02100080FEFFFFFFFFFFFFFFFF"},
    {0x22D0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x22E0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {0x3300, "787FE4F5D0F6D8FD75810D02102D43B1", "787FE4F5D0F6D8FD75810D02102F80FE"},
    {0x3310, "408E838F828583B48582B375B20BAFB6", "43B1408E838F828583B48582B375B20B"},
    {0x3320, "EF20E2FA53B1BFE4F5B57F00227D007C", "AFB6EF20E2FA53B1BFE4F5B57F00227D"},
    {0x3330, "22AF05AE0412100E74802DFDE43CFCC3", "007C22AF05AE0412101074802DFDE43C"},
    {0x3340, "943440EDE4FFFE12100E02218080FEFF", "FCC3943440EDE4FFFE12101002218080"},
    {0x3350, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
};

}  // namespace

std::vector<std::uint8_t> soft_ICE_image(std::span<const std::uint8_t> common_ROM,
                                         std::span<const std::uint8_t> model_ROM, bool first_variant,
                                         std::size_t size) {
    std::vector<std::uint8_t> image(std::max<std::size_t>(size, 0x3401), 0x00);
    std::fill(image.begin(), image.begin() + 0x3401, 0xFF);
    std::copy_n(common_ROM.begin(), std::min(common_ROM.size(), common_ROM_used), image.begin() + 0x2000);
    std::copy_n(model_ROM.begin(), std::min(model_ROM.size(), model_ROM_used), image.begin() + 0x2300);
    for (const auto& line : patch_lines) {
        const char* text = first_variant ? line.first : line.second;
        for (int i = 0; i < 16; ++i)
            image[line.address + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(hex_value(text[2 * i]) * 16 + hex_value(text[2 * i + 1]));
    }
    image[0] = 0x02;
    image[1] = 0x22;
    image[2] = 0x00;
    return image;
}

}  // namespace terminal
