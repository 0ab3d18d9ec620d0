#include "download/download_core.h"

#include <gtest/gtest.h>

using namespace download;

namespace {

Bytes hex(std::string_view s) {
    Bytes out;
    int v = -1;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) continue;
        if (v < 0) {
            v = d;
        } else {
            out.push_back(static_cast<std::uint8_t>(v * 16 + d));
            v = -1;
        }
    }
    return out;
}

TEST(Numbers, read_as_the_window_reads_them) {
    EXPECT_DOUBLE_EQ(number_value("3.6"), 3.6);
    EXPECT_DOUBLE_EQ(number_value(""), 0);
    EXPECT_DOUBLE_EQ(number_value("abc"), 0);
    EXPECT_DOUBLE_EQ(number_value(" 12x"), 12);
    EXPECT_EQ(version_code("2.8"), 28);
    EXPECT_EQ(version_code("3.2"), 32);
    EXPECT_EQ(version_code(""), 0);
}

struct Plan_Case {
    const char* what;
    Plan_Inputs in;
    bool R;
    std::int32_t r2_start, r2_end, unused_start, spill_end, after_spill;
    bool spills, clear_unused;
};

TEST(Download_Plan, follows_letter_version_and_file_end) {
    const Plan_Case cases[] = {
        {"D at 5119",
         {"D", "4.0", 0x3FFF, 0x4000, 0x7FFF, 5119, ""},
         false,
         0x4000,
         5119,
         5120,
         5120,
         5120,
         false,
         false},
        {"D at 5120",
         {"D", "4.0", 0x3FFF, 0x4000, 0x7FFF, 5120, ""},
         true,
         0x4000,
         5119,
         5121,
         5120,
         5120,
         false,
         false},
        {"E 5.0",
         {"E", "5.0", 0x3FFF, 0x4000, 0x7FFF, 100, ""},
         false,
         0x4000,
         12287,
         101,
         12288,
         12288,
         false,
         false},
        {"E 5.1 A=4095",
         {"E", "5.1", 4095, 0, 0, 100, ""},
         false,
         4096,
         28671,
         101,
         28672,
         4096,
         false,
         true},
        {"E 5.1 A=4096",
         {"E", "5.1", 4096, 0, 0, 100, ""},
         false,
         4096,
         28671,
         101,
         28672,
         4096,
         false,
         true},
        {"E 5.1 A=4097",
         {"E", "5.1", 4097, 0, 0, 100, ""},
         false,
         8192,
         28671,
         101,
         28672,
         8192,
         false,
         true},
        {"E 5.1 A=12289",
         {"E", "5.1", 12289, 0, 0, 100, ""},
         false,
         12290,
         28671,
         101,
         28672,
         12290,
         false,
         true},
        {"ends at A",
         {"G", "6.0", 0x1FFF, 0x2000, 0x2FFF, 0x1FFF, ""},
         false,
         0x2000,
         0x2FFF,
         0x2000,
         0x3000,
         0x2000,
         false,
         false},
        {"G short file",
         {"G", "6.0", 0x7FFF, 0x8000, 0x8FFF, 10, "0"},
         false,
         0x8000,
         0x8FFF,
         11,
         0x9000,
         0x8000,
         false,
         true},
        {"C A=14335",
         {"C", "3.0", 14335, 14336, 15000, 10, "0"},
         false,
         14336,
         15000,
         11,
         15001,
         14336,
         false,
         true},
        {"C A=14336 no option",
         {"C", "3.0", 14336, 14337, 15000, 10, "0"},
         false,
         14337,
         15000,
         11,
         15001,
         14337,
         false,
         false},
        {"C A=14336 option",
         {"C", "3.0", 14336, 14337, 15000, 10, "1"},
         false,
         14337,
         15000,
         11,
         15001,
         14337,
         false,
         true},
        {"spill clamped",
         {"F", "6.0", 0x1FFF, 0x2000, 0x2FFF, 0x4000, ""},
         false,
         0x2000,
         0x2FFF,
         0x2000,
         0x2FFF,
         0x3000,
         true,
         false},
        {"spill inside",
         {"F", "6.0", 0x1FFF, 0x2000, 0x2FFF, 0x2100, ""},
         false,
         0x2000,
         0x2FFF,
         0x2000,
         0x2100,
         0x2101,
         true,
         false},
        {"letter A",
         {"A", "1.0", 0x1FFF, 0x2000, 0x2FFF, 10, "1"},
         false,
         0x2000,
         0x2FFF,
         11,
         0x3000,
         0x2000,
         false,
         false},
        {"letter B",
         {"B", "1.0", 0x1FFF, 0x2000, 0x2FFF, 10, "1"},
         false,
         0x2000,
         0x2FFF,
         11,
         0x3000,
         0x2000,
         false,
         false},
    };
    for (const auto& c : cases) {
        Download_Job job;
        job.clear_unused_AP = true;  // the plan starts from a cleared job
        EXPECT_EQ(get_AP_download_range(c.in, job), c.R) << c.what;
        EXPECT_EQ(job.region, "AP_FILE") << c.what;
        EXPECT_EQ(job.region_2_start, c.r2_start) << c.what;
        EXPECT_EQ(job.region_2_end, c.r2_end) << c.what;
        EXPECT_EQ(job.unused_AP_start, c.unused_start) << c.what;
        EXPECT_EQ(job.unused_AP_end, c.in.AP_end) << c.what;
        EXPECT_EQ(job.spill_end, c.spill_end) << c.what;
        EXPECT_EQ(job.after_spill, c.after_spill) << c.what;
        EXPECT_EQ(job.spill_limit, job.region_2_end) << c.what;
        EXPECT_EQ(job.spills, c.spills) << c.what;
        EXPECT_EQ(job.clear_unused_AP, c.clear_unused) << c.what;
    }
}

TEST(Erase_Size, by_letter_version_and_model) {
    const struct {
        const char *letter, *version, *device;
        std::int32_t used_end;
        int E;
    } cases[] = {
        {"B", "1.0", "VRK36LE58AD", 0, 64},       {"A", "1.0", "VRK36LE516X2", 0, 124},
        {"A", "1.0", "VRK36LE516AD", 0, 124},     {"B", "1.0", "VRK36LE54AD", 0, 32},
        {"B", "1.0", "VRK36LE52AD", 0, 16},       {"B", "1.0", "VRK36C58RD+", 0, 255},
        {"C", "2.8", "VRK36C58RD+", 0x1FFF, 16},  {"C", "2.8", "x", 255 * 512, 255},
        {"C", "2.8", "x", 254 * 512 + 511, 255},  {"C", "2.7", "VRK36LE53RC", 0, 30},
        {"C", "2.7", "VRK36C516RD+", 0, 126},     {"C", "2.7", "VRK36C516RD", 0, 255},
        {"D", "5.0", "VRK36LE58AD", 0x1FFF, 255}, {"G", "6.0", "x", 0, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get_erase_size(c.letter, c.version, c.device, c.used_end), c.E)
            << c.letter << " " << c.device;
}

TEST(Erase_Range, of_the_second_region) {
    Download_Job fits;
    get_AP_download_range({"D", "4.0", 0x0FFF, 0x1000, 0x13FF, 0x0100, "0"}, fits);
    fits.clear_unused_AP = false;
    Download_Job g;
    get_AP_download_range({"G", "6.0", 0x7FFF, 0x8000, 0x8FFF, 10, ""}, g);
    Download_Job spill;
    get_AP_download_range({"F", "6.0", 0x1FFF, 0x2000, 0x2FFF, 0x2100, ""}, spill);
    Download_Job over;
    get_AP_download_range({"F", "6.0", 0x1FFF, 0x2000, 0x2FFF, 0x4000, ""}, over);
    const struct {
        const char* what;
        const char* letter;
        const Download_Job& job;
        bool bit1;
        Erase_Range r;
    } cases[] = {
        {"letter C", "C", g, false, {0x10000, 0x10000}},
        {"fits, no clear", "D", fits, false, {0x1000, 0x1000}},
        {"G short", "G", g, false, {11, 0x8FFF}},
        {"G short, bit 1", "G", g, true, {11, 0x8000}},
        {"spill", "F", spill, false, {0x2101, 0x2FFF}},
        {"spill, bit 1", "F", spill, true, {0x2101, 0x2101}},
        {"spill past the end", "F", over, false, {0x3000, 0x3000}},
    };
    for (const auto& c : cases) EXPECT_EQ(get_EEPROM_erase_range(c.letter, c.job, c.bit1), c.r) << c.what;
}

TEST(Erase_Frame, golden_and_without_range) {
    EXPECT_EQ(make_erase_frame(0x10, {4096, 4096}, "D"), hex("46 B9 6A 00 0D 84 10 00 10 00 00 10 00 2B 16"));
    const Bytes b = make_erase_frame(64, {0x10000, 0x10000}, "B");
    ASSERT_EQ(b.size(), 15u);
    EXPECT_EQ(Bytes(b.begin() + 7, b.begin() + 13), Bytes(6, 0x33));
    EXPECT_EQ(b[6], 64);
    EXPECT_EQ(b[13], (0x6A + 0x0D + 0x84 + 64 + 6 * 0x33) % 256);
    // 24-bit big-endian start and end.
    EXPECT_EQ(make_erase_frame(1, {0x12345, 0x6FFF}, "G"), host_frame(0x84, hex("01 01 23 45 00 6F FF")));
}

TEST(Option_Frames, per_family) {
    EXPECT_EQ(get_family0_option_byte("VRK36C58PCA", true), 0x28);
    EXPECT_EQ(get_family0_option_byte("VRK36C58PCA", false), 0x20);
    EXPECT_EQ(get_family0_option_byte("VRK36C58RD", false), 0x40);
    EXPECT_EQ(get_family0_option_byte("VRK36C58RD", true), 0x48);

    Option_Frame_Inputs f0{.family = 0, .family0_byte = 0x28};
    EXPECT_EQ(make_option_frame(f0), hex("46 B9 6A 00 07 8D 28 26 16"));

    Option_Frame_Inputs f2{.family = 2, .RH = 0xFF, .RL = 0xF4};
    f2.opt[1] = 0x5A;
    f2.opt[8] = 0x10;
    Bytes e2 = hex("46 B9 6A 00 0A 8D 5A FF F4 10");
    EXPECT_EQ(make_option_frame(f2), host_frame(0x8D, std::span(e2).subspan(6)));
    EXPECT_EQ(make_option_frame(f2).size(), 12u);

    Option_Frame_Inputs f3{.family = 3, .MCU_clock = 11059200.0};
    f3.opt[2] = 0x01;
    f3.opt[3] = 0xFF;
    f3.opt[8] = 0x08;
    f3.opt[10] = 0x0A;
    f3.opt[11] = 0x0B;
    const Bytes b3 = make_option_frame(f3);
    ASSERT_EQ(b3.size(), 17u);
    EXPECT_EQ(Bytes(b3.begin(), b3.begin() + 15), hex("46 B9 6A 00 0F 8D 01 FF 08 0A 0B 00 A8 C0 00"));
    f3.opt[2] = 0x03;  // bit 1: no clock
    const Bytes b3ff = make_option_frame(f3);
    EXPECT_EQ(Bytes(b3ff.begin() + 11, b3ff.begin() + 15), hex("FF FF FF FF"));

    Option_Frame_Inputs f6{.family = 6, .MCU_clock = 22118400.0};
    f6.opt[0] = 1;
    f6.opt[3] = 0;
    f6.opt[4] = 4;
    f6.opt[8] = 8;
    f6.opt[10] = 10;
    f6.opt[11] = 11;
    const Bytes b6 = make_option_frame(f6);
    ASSERT_EQ(b6.size(), 18u);
    EXPECT_EQ(Bytes(b6.begin(), b6.begin() + 16), hex("46 B9 6A 00 10 8D 01 00 04 08 0A 0B 01 51 80 00"));
    f6.opt[3] = 2;
    const Bytes b6ff = make_option_frame(f6);
    EXPECT_EQ(Bytes(b6ff.begin() + 12, b6ff.begin() + 16), hex("FF FF FF FF"));

    EXPECT_TRUE(make_option_frame({.family = 1}).empty());
    EXPECT_TRUE(make_option_frame({.family = 5}).empty());
}

TEST(Program_Frame, layout_check_and_sum) {
    Bytes image(0x20, 0);
    for (int i = 0; i < 0x20; ++i) image[i] = static_cast<std::uint8_t>(i + 1);
    const Program_Frame p = make_program_frame(0x10, 4, 0x00, image);
    EXPECT_EQ(p.frame, hex("46 B9 6A 00 10 00 00 00 00 10 00 04 11 12 13 14 D8 16"));
    EXPECT_EQ(p.data_sum, 0x11 + 0x12 + 0x13 + 0x14);
    const Program_Frame r = make_program_frame(0x10, 4, 0x30, image);
    EXPECT_EQ(r.frame[5], 0x30);
    EXPECT_EQ(r.frame[16], (0xD8 + 0x30) % 256);
    // The last frame never reads past the image.
    const Program_Frame past = make_program_frame(0x1E, 4, 0x00, image);
    EXPECT_EQ(Bytes(past.frame.begin() + 12, past.frame.begin() + 16), hex("1F 20 00 00"));
    EXPECT_EQ(make_program_frame(0, 128, 0, Bytes(128, 0xFF)).frame.size(), 142u);
}

TEST(DEMO_Frames, golden_B3_and_commands) {
    const Program_Frame p = make_DEMO_program_frame(0, 128, 0xB3, Bytes(128, 0xFF));
    ASSERT_EQ(p.frame.size(), 142u);
    EXPECT_EQ(Bytes(p.frame.begin(), p.frame.begin() + 11), hex("5A A5 00 8E B3 00 00 00 00 00 80"));
    EXPECT_EQ(p.data_sum, 0x7F80);
    EXPECT_EQ(Bytes(p.frame.end() - 3, p.frame.end()), hex("82 40 16"));
    EXPECT_EQ(make_DEMO_program_frame(0, 128, 0xB4, Bytes(128, 0xFF)).frame[4], 0xB4);
    EXPECT_EQ(DEMO_command_frame(0xB0), hex("5A A5 00 08 B0 01 B7 16"));
}

TEST(Program_Reply, read_only_where_the_length_covers) {
    EXPECT_TRUE(program_reply_good(hex("68 00 06 80 EE 16"), 0x12));
    EXPECT_TRUE(program_reply_good(hex("68 00 07 80 12 01 16"), 0x12));
    EXPECT_FALSE(program_reply_good(hex("68 00 07 80 13 02 16"), 0x12));
    EXPECT_FALSE(program_reply_good(hex("68 00 06 81 EF 16"), 0x12));
    EXPECT_FALSE(program_reply_good(hex("68 00 05 80 16"), 0x16));
    EXPECT_FALSE(program_reply_good(hex("68"), 0));

    EXPECT_TRUE(DEMO_program_reply_good(hex("5A A5 00 0A B3 7F 80 02 41 16"), 0x7F80));
    EXPECT_FALSE(DEMO_program_reply_good(hex("5A A5 00 0A B3 7F 81 02 42 16"), 0x7F80));
    // L = 9: bytes 5-6 hold the check word, not an echoed sum.
    EXPECT_FALSE(DEMO_program_reply_good(hex("5A A5 00 09 B3 01 B9 16"), 0x01B9));
}

TEST(Reply_Timeout, by_clock_raised_by_speed) {
    const struct {
        double clock;
        int speed, ms;
    } cases[] = {
        {22118400, 1200, 5000},     {22118400, 115200, 1000},  {2'999'999, 115200, 4000},
        {3'000'000, 115200, 3000},  {5'999'999, 115200, 2000}, {7'999'999, 115200, 1500},
        {11'059'200, 115200, 1200}, {12'000'000, 9600, 1500},  {12'000'000, 4800, 2000},
        {12'000'000, 2400, 3000},   {2'000'000, 2400, 4000},   {6'000'000, 9600, 1500},
        {6'000'000, 19200, 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reply_timeout_ms(c.clock, c.speed), c.ms) << c.clock << " " << c.speed;
    EXPECT_EQ(settings_speed("115200,n,8,1"), 115200);
    EXPECT_EQ(settings_speed("1200,e,8,1"), 1200);
}

TEST(Family_Range, per_family_and_caps) {
    const struct {
        const char* what;
        Family_Range_Inputs in;
        Family_Range r;
    } cases[] = {
        {"family 0",
         {.family = 0, .used_start = 0, .used_end = 99, .block_size = 128},
         {0, 99, false, false}},
        {"family 1", {.family = 1, .used_start = 0, .used_end = 99, .block_size = 512}, {0, 99, true, false}},
        {"family 6 clamp",
         {.family = 6, .used_start = -5, .used_end = 0x9000, .data_end = 0x8FFF},
         {0, 0x8FFF, true, false}},
        {"family 4 v4.8",
         {.family = 4, .used_start = 0, .used_end = 0x4000, .version = "4.8", .AP_end = 0x3FFF},
         {0, 12287, true, false}},
        {"family 3 v5.0",
         {.family = 3, .used_start = 0, .used_end = 0x4000, .version = "5.0", .AP_end = 0x3FFF},
         {0, 5119, true, false}},
        {"family 3 v5.2 small",
         {.family = 3, .used_end = 0x7000, .version = "5.2", .AP_end = 0x3BFF},
         {0, 24063, true, false}},
        {"family 4 v5.2 big",
         {.family = 4, .used_end = 0x7000, .version = "5.2", .AP_end = 0x3C00},
         {0, 28671, true, false}},
        {"family 3 data",
         {.family = 3, .used_end = 10, .data_loaded = true, .data_used_end = 0x1FF, .AP_end = 0x1FFF},
         {0, 0x1FFF + 0x1FF + 1, true, true}},
        {"family 3 data empty",
         {.family = 3, .used_end = 10, .data_loaded = true, .data_used_end = 0, .AP_end = 0x1FFF},
         {0, 11, true, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(family_range(c.in), c.r) << c.what;
}

TEST(Merged_Image, code_then_data_area) {
    Bytes AP(0x100, 0xAA), data(0x20, 0xDD);
    const Bytes m = build_merged_image(AP, 5, 0x0F, data, 0x07, 0x10);
    ASSERT_EQ(m.size(), static_cast<std::size_t>(0x0F + 0x07 + 512 + 1));
    EXPECT_EQ(m[0x0F], 0xAA);
    EXPECT_EQ(m[0x10], 0xDD);
    EXPECT_EQ(m[0x17], 0xDD);  // the last data byte at n + 1, the end of the range
    EXPECT_EQ(m[0x18], 0);
    const Bytes code_only = build_merged_image(AP, 5, 0x0F, data, 0, 0x10);
    EXPECT_EQ(code_only.size(), 5u + 513);
    EXPECT_EQ(code_only[5], 0xAA);
    EXPECT_EQ(code_only[6], 0);
}

TEST(Block_Layout, blocks_frames_and_minimum) {
    // Family 0, 100 bytes: five frames of 128 bytes, 0 to 639.
    EXPECT_EQ(programmed_end(99, 128), 639);
    auto b0 = range_blocks(0, 639, 128);
    ASSERT_EQ(b0.size(), 5u);
    EXPECT_EQ(b0[4], (Block_Span{512, 639}));
    for (auto& b : b0)
        EXPECT_EQ(block_frames(false, b.start, b.end, 128), (std::vector<Frame_Span>{{b.start, 128}}));
    // Family 1, 100 bytes: two blocks of four frames.
    EXPECT_EQ(programmed_end(99, 512), 639);
    auto b1 = range_blocks(0, 639, 512);
    ASSERT_EQ(b1.size(), 2u);
    EXPECT_EQ(b1[1], (Block_Span{512, 1023}));
    EXPECT_EQ(block_frames(true, 512, 1023, 128),
              (std::vector<Frame_Span>{{512, 128}, {640, 128}, {768, 128}, {896, 128}}));
    // An unaligned start sends a whole packet, so the next frame repeats part of it.
    EXPECT_EQ(block_frames(true, 0x50, 0x1FF, 128),
              (std::vector<Frame_Span>{{0x50, 128}, {0x80, 128}, {0x100, 128}, {0x180, 128}}));
    // A single block.
    EXPECT_EQ(range_blocks(0x200, 0x3FF, 512), (std::vector<Block_Span>{{0x200, 0x3FF}}));
    EXPECT_EQ(programmed_end(0x1000, 512), 0x11FF);
}

TEST(Progress, scales_above_32767) {
    Progress_Scale s = progress_scale(0, 639);
    EXPECT_FALSE(s.in_256);
    EXPECT_EQ(s.max, 640);
    EXPECT_EQ(progress_value(s, 512), 512);
    s = progress_scale(0, 0xFFFF);
    EXPECT_TRUE(s.in_256);
    EXPECT_EQ(s.max, 256);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(progress_value(s, 0x10000), 256);
    EXPECT_EQ(progress_scale(0x8000, 0x8FFF).min, 128);
}

TEST(Firmware_Cut, only_for_the_named_models_and_family_2) {
    auto c = firmware_cut("VRK36LE516AD", 0, 2048, false, 0xFFFF, 0xEFFF);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->E, 0xEFFF + 1024 - 2048);
    EXPECT_EQ(c->kbytes, static_cast<int>((c->E + 511) / 1024));
    EXPECT_TRUE(firmware_cut("VRK36LE516X2", 0, 1536, false, 0xFFFF, 0xEFFF));
    EXPECT_TRUE(firmware_cut("X", 2, 2048, false, 0xFFFF, 0x7FFF));
    EXPECT_FALSE(firmware_cut("X", 3, 2048, false, 0xFFFF, 0x7FFF));
    EXPECT_FALSE(firmware_cut("VRK36LE516AD", 0, 1024, false, 0xFFFF, 0xEFFF));
    EXPECT_FALSE(firmware_cut("VRK36LE516AD", 0, 2048, true, 0xFFFF, 0xEFFF));
    EXPECT_FALSE(firmware_cut("VRK36LE516AD", 0, 2048, false, 0xEBFF, 0xEFFF));
    EXPECT_TRUE(skips_single_block("VRK36C55RD+", 512));
    EXPECT_FALSE(skips_single_block("VRK36C55RD+", 0));
    EXPECT_FALSE(skips_single_block("VRK36C55RD+", 32768));
    EXPECT_FALSE(skips_single_block("VRK36C58RD+", 512));
}

TEST(Texts, kbytes_and_durations) {
    EXPECT_EQ(kbyte_text(640), ".625K");
    EXPECT_EQ(kbyte_text(1024), "1.000K");
    EXPECT_EQ(kbyte_text(65536), "64.000K");
    EXPECT_EQ(kbyte_text(0), ".000K");
    EXPECT_EQ(duration_text(75), "01:15");
    EXPECT_EQ(duration_text(6005), "00:05");  // 100 minutes: only the last two digits
    EXPECT_EQ(duration_text(0), "00:00");
}

TEST(DEMO_Models, table_and_reply_fields) {
    EXPECT_EQ(DEMO_model_of("4005"), (DEMO_Model{"VRK36C58RD+", "F1", "08"}));
    EXPECT_EQ(DEMO_model_of("0516"), (DEMO_Model{"VRK36C/LE516RD+", "F1", "10"}));
    EXPECT_EQ(DEMO_model_of("0001"), (DEMO_Model{"VRK36LE51RC", "F0", "01"}));
    EXPECT_EQ(DEMO_model_of("4007"), DEMO_Model{});
    EXPECT_EQ(DEMO_model_of(""), DEMO_Model{});
    EXPECT_EQ(DEMO_model_code(hex("5A A5 00 0C B5 00 40 05 7F 02 3A 16")), "4005");
    // L = 11 does not cover byte 8: no model code, so the check fails.
    EXPECT_EQ(DEMO_model_code(hex("5A A5 00 0B B5 00 40 05 01 BB 16")), "");
    EXPECT_EQ(DEMO_settings_text("115200 ", "Even", " 8", "1"), "115200,E,8,1");
    EXPECT_EQ(DEMO_settings_text("9600", "None", "7", "2"), "9600,N,7,2");
    EXPECT_EQ(DEMO_connect_period_ms("1200"), 200);
    EXPECT_EQ(DEMO_connect_period_ms("2400"), 100);
    EXPECT_EQ(DEMO_connect_period_ms("4800"), 50);
}

}  // namespace
