// HEX files written by independent tools load to the bytes those tools see: a program compiled by
// sdcc, rewritten by srec_cat in several layouts, against srec_cat's own binary output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "image/file_buffer.h"
#include "image/hex_reader.h"
#include "platform/system.h"
#include "test_support.h"

using namespace image;

namespace {

// The shell's own command -v exits with 0 when it finds the tool, and its output is discarded.
bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The command runs inside dir, so relative names resolve there. The quotes keep a path with blanks
// in one piece, and && skips the command if the folder cannot be entered.
int run(const std::filesystem::path& dir, const std::string& command) {
    return std::system(("cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1").c_str());
}

TEST(Independent_Tools, sdcc_and_srec_cat_files_load_to_the_same_bytes) {
    if (!have("sdcc") || !have("srec_cat")) GTEST_SKIP() << "sdcc or srec_cat not installed";
    const auto dir = image_test::temp_folder("independent_tools");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before sdcc reads it.
    std::ofstream(dir / "prog.c")
        << "__code unsigned char table[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFF, 0x80};\n"
           "unsigned char sum;\n"
           "void main(void) {\n"
           "    unsigned char i;\n"
           "    for (i = 0; i < sizeof table; i++) sum += table[i];\n"
           "    while (1);\n"
           "}\n";
    ASSERT_EQ(run(dir, "sdcc -mmcs51 prog.c"), 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "prog.ihx"));

    struct Layout {
        const char* input;   // srec_cat input options after the file name
        const char* output;  // srec_cat Intel HEX output options
    } layouts[] = {
        {"", nullptr},  // sdcc's own .ihx, records out of address order
        {"", "-address-length=2 -line-length=44"},
        {"", "-address-length=4 -output_block_size=32"},
        {"", "-address-length=3 -output_block_size=8"},
        {"-offset 0x10000", "-address-length=4 -line-length=76"},       // type 04 records above 64 KB
        {"-offset 0x10000", "-address-length=3"},                       // type 02 segments
        {"-offset 0xFFF0", "-address-length=4 -output_block_size=16"},  // across the 64 KB line
    };
    // Each layout gets its own numbered pair of files, so no comparison can pick up the output of
    // an earlier one.
    int n = 0;
    for (const auto& l : layouts) {
        const std::string hex = "out" + std::to_string(n) + ".hex", bin = "out" + std::to_string(n) + ".bin";
        ++n;
        if (l.output)
            ASSERT_EQ(run(dir, std::string("srec_cat prog.ihx -intel ") + l.input + " -o " + hex +
                                   " -intel " + l.output),
                      0);
        else
            std::filesystem::copy_file(dir / "prog.ihx", dir / hex);
        // srec_cat reads the same HEX file and writes what it sees as a flat binary from address
        // 0, so a position in that file is also an address in the image.
        ASSERT_EQ(run(dir, "srec_cat " + hex + " -intel -o " + bin + " -binary"), 0);

        const auto text = platform::files::read_all((dir / hex).string());
        const auto expected = platform::files::read_all((dir / bin).string());
        ASSERT_TRUE(text.ok && expected.ok);
        File_Buffer b = make_AP_buffer();
        // This has to hold before the comparisons below, which walk the image by the length of the
        // expected file. The program image has 0x12001 bytes, which leaves room above 0x10000 for
        // the shifted layouts.
        ASSERT_LE(expected.bytes.size(), b.bytes.size());
        int bad = 0;
        // With the largest possible limit, the size of the image is the only bound on what is
        // stored.
        const auto r = read_intel_hex(text.bytes, 0, INT64_MAX, b.bytes,
                                      {[&](std::string_view) { ++bad; }, [] { return true; }});
        EXPECT_EQ(bad, 0) << hex;
        // highest is the address of the last byte, so one more gives the length of the binary.
        EXPECT_EQ(r.highest + 1, static_cast<std::int64_t>(expected.bytes.size())) << hex;
        EXPECT_TRUE(std::equal(expected.bytes.begin(), expected.bytes.end(), b.bytes.begin())) << hex;
        // Past the end of the program the image must still hold the zeros it was made with, which
        // shows that no record landed at a wrong higher address.
        EXPECT_TRUE(std::all_of(b.bytes.begin() + static_cast<std::ptrdiff_t>(expected.bytes.size()),
                                b.bytes.end(), [](auto v) { return v == 0; }))
            << hex;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
