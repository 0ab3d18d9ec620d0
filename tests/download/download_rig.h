#pragma once
// The whole window on the virtual clock with a simulated peer on the test line, and the small
// helpers the download tests share: picking a model, loading a HEX file made by the test, clicking.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "sim/window_rig.h"

namespace download_test {

using Bytes = std::vector<std::uint8_t>;

// Intel HEX text of the bytes from address on: 16-byte records, then the end record.
inline std::string hex_file_text(std::uint32_t address, const Bytes& data) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    auto record = [&](std::uint32_t a, int type, const std::uint8_t* p, std::size_t n) {
        std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(a >> 8),
                                       static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(type)};
        b.insert(b.end(), p, p + n);
        unsigned sum = 0;
        for (auto v : b) sum += v;
        b.push_back(static_cast<std::uint8_t>(-sum));
        out += ':';
        for (auto v : b) {
            out += digits[v >> 4];
            out += digits[v & 15];
        }
        out += "\r\n";
    };
    std::uint32_t segment = 0xFFFFFFFF;
    for (std::size_t i = 0; i < data.size(); i += 16) {
        const std::uint32_t a = address + static_cast<std::uint32_t>(i);
        if ((a >> 16) != segment) {
            segment = a >> 16;
            const std::uint8_t ext[2] = {static_cast<std::uint8_t>(segment >> 8),
                                         static_cast<std::uint8_t>(segment)};
            record(0, 4, ext, 2);
        }
        record(a & 0xFFFF, 0, data.data() + i, std::min<std::size_t>(16, data.size() - i));
    }
    record(0, 1, nullptr, 0);
    return out;
}

// Bytes that differ from address to address, so that a misplaced frame shows.
inline Bytes pattern(std::size_t n, std::uint8_t seed = 0) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i * 7 + (i >> 8) * 13 + seed) & 0xFF);
    return b;
}

inline std::filesystem::path temp_folder(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() /
             ("download_tests_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Steps the download rigs share, on the virtual clock and on the pseudo-terminal alike. Self gives
// ctl(), dialogs, window() and settle(ms) (time for the window's deferred work).
template <class Self>
struct Download_Steps {
    std::filesystem::path dir;

    explicit Download_Steps(const std::string& name) : dir(temp_folder(name)) {}
    ~Download_Steps() { std::filesystem::remove_all(dir); }
    Download_Steps(const Download_Steps&) = delete;
    Download_Steps& operator=(const Download_Steps&) = delete;

    void pick(const std::string& model) {
        auto& tree = self().template ctl<platform::TreeView>("TreeViewDevice");
        if (tree.has_node(model)) {
            self().ctl("Command3").user_click();
            tree.user_click_node(model);
        } else {
            // Not in the tree (family 6): chosen by name, as a project file does.
            self().template ctl<platform::TextBox>("txtDevice").set_Text(model);
            self().window().catalogue.apply_selected_MCU();
            self().window().options.layout_option_panel();
        }
        self().settle(600);
    }
    std::filesystem::path write_hex(const std::string& file, std::uint32_t address, const Bytes& data) {
        auto p = dir / file;
        std::ofstream(p, std::ios::binary) << hex_file_text(address, data);
        return p;
    }
    // Opens the file through the open button, as the user does.
    void open_program(const std::filesystem::path& p) {
        self().dialogs.files.push_back(p.string());
        self().ctl("comLoadFile").user_click();
    }
    // A click on a button whose page may be hidden: only an enabled button reacts.
    void press(const char* name, int index = -1) {
        auto& c = self().ctl(name, index);
        if (c.Enabled() && c.Click) c.Click();
    }
    std::string messages() { return self().template ctl<platform::TextBox>("textMsg").Text(); }
    bool has_line(const std::string& line) {
        return ("\r\n" + messages() + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos;
    }
    bool has_line_starting(const std::string& prefix) {
        return ("\r\n" + messages()).find("\r\n" + prefix) != std::string::npos;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// The test line, able to play a device whose output never drains.
struct Rig_Line : platform::Test_Line {
    using Test_Line::Test_Line;
    bool never_drains = false;
    std::size_t bytes_to_send() const override { return never_drains ? 4096 : 0; }
};

struct Rig : sim::Window_Rig<Rig_Line>, Download_Steps<Rig> {
    explicit Rig(const std::string& name) : Download_Steps(name) {
        w.load();
        loop.advance(600);
    }
    app::Main_Window& window() { return w; }
    void settle(int ms) { loop.advance(ms); }
    int state() { return w.shell.UI_state(); }
    // Runs fn at virtual time `at` (during a handler's waits).
    void at(std::int64_t ms, std::function<void()> fn) { loop.schedule_at(ms, std::move(fn)); }
};

}  // namespace download_test
