#pragma once
// Small helpers shared by the image tests: bytes from text, models from the built-in table, and
// Intel HEX records made by hand.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/model_table.h"
#include "sim/fifo_rescue.h"

namespace image_test {

inline std::vector<std::uint8_t> bytes_of(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

inline catalogue::MCU_Record model(const std::string& name) {
    static const catalogue::Model_Range range = [] {
        catalogue::Model_Range r;
        catalogue::setMCU_AP_ISP_range(r);
        return r;
    }();
    catalogue::MCU_Record rec;
    const auto place = catalogue::place_of_name(range, name);
    if (place) catalogue::copy_row(range, *place, rec);
    return rec;
}

// One record with its check byte: ":" + length + address + type + data + check.
inline std::string record(int address, int type, const std::vector<std::uint8_t>& data) {
    static const char* digits = "0123456789ABCDEF";
    std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(data.size()),
                                   static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(type)};
    b.insert(b.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (auto v : b) sum += v;
    b.push_back(static_cast<std::uint8_t>(-sum));
    std::string s = ":";
    for (auto v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

using sim::Fifo_Rescue;

// A fresh empty folder for one test's files.
inline std::filesystem::path temp_folder(const std::string& name) {
    auto p =
        std::filesystem::temp_directory_path() / ("image_tests_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

}  // namespace image_test
