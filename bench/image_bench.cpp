// Reading a HEX file that fills the whole program image, and rendering the hex-view window.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/model_table.h"
#include "image/file_buffer.h"
#include "image/hex_reader.h"
#include "image/hex_view.h"
#include "image/range_checks.h"

namespace {

// Only the low 16 bits of the address fit the record, high byte first, and n must fit the single
// count byte.
std::string hex_record(std::int64_t address, int type, const std::uint8_t* data, int n) {
    static const char* digits = "0123456789ABCDEF";
    std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(type)};
    b.insert(b.end(), data, data + n);
    unsigned sum = 0;
    for (auto v : b) sum += v;
    // The checksum is the two's complement of the sum, so all bytes of a record add up to 0 modulo
    // 256. The upper-address record 02 00 00 04 00 01 sums to 7 and ends in F9.
    b.push_back(static_cast<std::uint8_t>(-sum));
    std::string s = ":";
    for (auto v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s + "\r\n";
}

// 0x12000 bytes in records of per_record bytes, with the upper-address record at 64 KB.
std::vector<std::uint8_t> full_image_hex(int per_record) {
    std::vector<std::uint8_t> data(image::AP_buffer_top);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 7);
    std::string text;
    // per_record must divide both 0x10000 and the image size: otherwise the test for 0x10000 never
    // hits and the last record reads past the end of data.
    for (std::int64_t a = 0; a < image::AP_buffer_top; a += per_record) {
        if (a == 0x10000) {
            const std::uint8_t upper[] = {0x00, 0x01};
            text += hex_record(0, 4, upper, 2);
        }
        // Past 64 KB the record's address starts again at 0, so 0x10010 is written as 0010 and
        // depends on the upper-address record before it.
        text += hex_record(a & 0xFFFF, 0, &data[static_cast<std::size_t>(a)], per_record);
    }
    text += ":00000001FF\r\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The name must be in the table, because the place found is dereferenced as it comes.
catalogue::MCU_Record model(const char* name) {
    catalogue::Model_Range range;
    catalogue::setMCU_AP_ISP_range(range);
    catalogue::MCU_Record r;
    catalogue::copy_row(range, *catalogue::place_of_name(range, name), r);
    return r;
}

// Text, limits and buffer are made once before the loop, so only reading and checking are timed.
void read_full_image(benchmark::State& state) {
    const auto text = full_image_hex(static_cast<int>(state.range(0)));
    const auto limits = image::limits_of(model("VRK36C516RD"));
    image::File_Buffer b = image::make_AP_buffer();
    for (auto _ : state) {
        const auto r = image::read_intel_hex(text, 0, std::int64_t{limits.ISP_Block1_end} + 1, b.bytes, {});
        b.load_start = 0;
        b.load_end = static_cast<std::int32_t>(r.highest);
        b.checksum = static_cast<std::int32_t>(r.checksum);
        auto outcome = image::check_hex_load(b, limits, r.highest);
        benchmark::DoNotOptimize(outcome);
    }
    // The rate counts characters of HEX text, not image bytes: a 16-byte record takes 45
    // characters, a 32-byte one 77.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["hex_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(read_full_image)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// One window as the scroll bar's redraw draws it: 61 full rows and 14 bytes of a 62nd.
void render_window(benchmark::State& state) {
    image::File_Buffer b = image::make_AP_buffer();
    for (std::size_t i = 0; i < b.bytes.size(); ++i) b.bytes[i] = static_cast<std::uint8_t>(i);
    const std::int64_t start = state.range(0);
    for (auto _ : state) {
        // The end address is inclusive: 61 * 16 + 14 = 990 bytes, hence start + 989.
        auto v = image::Hex_View_Text(b.bytes, start, start + 989, 62, start + 100, 4);
        benchmark::DoNotOptimize(v);
    }
}
// The second start lies near the image's end: 0x11C00 + 989 = 0x11FDD, still below 0x12000.
BENCHMARK(render_window)->Arg(0)->Arg(0x11C00)->Unit(benchmark::kMicrosecond);

// The offline board's read-back draws 0 to 65535: no more rows than fit the box.
void render_read_back(benchmark::State& state) {
    image::File_Buffer b = image::make_AP_buffer();
    for (auto _ : state) {
        auto v = image::Hex_View_Text(b.bytes, 0, 65535, 62, -1, 0);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(render_read_back)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
