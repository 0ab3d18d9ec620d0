// The fault campaign: downloads against the simulated boot loader, each with one random fault of the
// line or the chip (a dropped or corrupted reply, stray bytes before a reply, silence from some time
// on, slow answers) or of the host's frames as the chip takes them (a data byte changed in transit,
// programmed and echoed in the chip's sum; silence from a program frame on, on a family-1 chip, where
// no option write follows to notice). Whatever happens, "Program OK" must never be reported with a
// flash that differs from the test's own copy of the file over the programmed range. A run still
// going after its time is stopped by the harness and counts as a failure, not a hang. The seed is
// printed; ISP_FAULT_SEED repeats a campaign.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "chip_rig.h"
#include "download/download_core.h"

using namespace download_test;

namespace {

constexpr int shards = 4;
constexpr int runs_per_shard = 30;
constexpr std::int64_t run_limit_ms = 60'000;

std::uint32_t campaign_seed() {
    if (const char* s = std::getenv("ISP_FAULT_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
    return 20261229;
}

struct Outcome {
    int ok = 0, failed = 0, stopped = 0;
};

class Fault_Campaign : public ::testing::TestWithParam<int> {};

TEST_P(Fault_Campaign, never_reports_success_for_a_wrong_flash) {
    const std::uint32_t seed = campaign_seed() + static_cast<std::uint32_t>(GetParam());
    std::cout << "fault campaign shard " << GetParam() << " seed " << seed
              << " (ISP_FAULT_SEED=" << campaign_seed() << ")\n";
    RecordProperty("seed", static_cast<int>(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int families[] = {0, 1, 2, 3, 4, 6};
    Outcome out;
    for (int run = 0; run < runs_per_shard; ++run) {
        const int kind = pick(0, 6);
        // Silence inside the programming is the fault that only the frames' answers can catch.
        const int family = kind == 6 ? 1 : families[pick(0, 5)];
        Chip_Rig r("campaign_" + std::to_string(GetParam()), family);
        const int size = family == 3 || family == 4 ? pick(50, 1000) : pick(50, 4000);
        const Bytes image = pattern(static_cast<std::size_t>(size), static_cast<std::uint8_t>(pick(0, 255)));
        r.open_program(r.write_hex("a.hex", 0, image));
        const int bs = family == 0 ? 128 : 512;
        const std::int64_t E = download::programmed_end(size - 1, bs);
        const int frames = static_cast<int>((E + 1) / 128);
        auto& f = r.chip.faults;
        const int k = pick(1, 40 + size / 64);
        std::string what;
        switch (kind) {
            case 0:
                f.drop_reply.insert(k);
                what = "drop reply " + std::to_string(k);
                break;
            case 1:
                f.corrupt_check.insert(k);
                what = "corrupt reply " + std::to_string(k);
                break;
            case 2: {
                Bytes noise;
                const int n = pick(1, 8);
                for (int i = 0; i < n; ++i)
                    noise.push_back(static_cast<std::uint8_t>(pick(0, 3) == 0 ? 0x68 : pick(0, 255)));
                f.noise_before[k] = noise;
                what = "stray bytes before reply " + std::to_string(k);
                break;
            }
            case 3: {
                // Sometimes from the start: the sync then never gets an answer.
                const int at = pick(0, 3) == 0 ? 0 : pick(0, 8000);
                if (at == 0)
                    f.silent = true;
                else
                    r.at(r.loop.now_ms() + at, [&r] { r.chip.faults.silent = true; });
                what = "silent from " + std::to_string(at) + " ms";
                break;
            }
            case 4:
                f.slow_ms = pick(100, 6000);
                what = "slow by " + std::to_string(f.slow_ms) + " ms";
                break;
            case 5: {
                const int frame = pick(1, frames);
                r.chip.changed_in_transit[frame] = pick(0, 127);
                what = "data changed in program frame " + std::to_string(frame);
                break;
            }
            default: {
                const int frame = pick(1, frames);
                r.chip.silent_from_program_frame = frame;
                what = "silent from program frame " + std::to_string(frame);
                break;
            }
        }
        bool harness_stop = false;
        r.at(r.loop.now_ms() + run_limit_ms, [&] {
            harness_stop = true;
            r.press("comStop_Download");
        });
        r.download();
        SCOPED_TRACE("run " + std::to_string(run) + ", family " + std::to_string(family) + ", " +
                     std::to_string(size) + " bytes, " + what);
        if (r.has_line("Program OK / 下载 OK")) {
            ++out.ok;
            // The file, then the buffer's zero fill up to the end of the last block.
            Bytes expected = image;
            expected.resize(static_cast<std::size_t>(E + 1), 0x00);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), r.chip.flash.begin()));
        } else if (harness_stop) {
            ++out.stopped;
        } else {
            ++out.failed;
            if (std::getenv("ISP_FAULT_VERBOSE")) {
                const std::string m = r.messages();
                std::cout << "  failed: family " << family << ", " << what << ": ..."
                          << m.substr(m.size() > 160 ? m.size() - 160 : 0) << "\n";
            }
        }
        EXPECT_EQ(r.state(), 0);
        EXPECT_EQ(r.w.download.port_depth(), 0);
    }
    std::cout << "shard " << GetParam() << ": " << out.ok << " programmed, " << out.failed << " failed, "
              << out.stopped << " stopped by the harness\n";
    // Most single faults are survived by the retries.
    EXPECT_GT(out.ok, runs_per_shard / 3);
}

INSTANTIATE_TEST_SUITE_P(Shards, Fault_Campaign, ::testing::Range(0, shards));

}  // namespace
