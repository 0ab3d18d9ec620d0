// Draws the serial-debug page in use for the documentation: the terminal open on a pseudo-terminal,
// a target that has sent text, a few strings ready to send and the counters moving.
// Run under Xvfb: terminal_picture <folder>
#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/look.h"
#include "scratch_window.h"
#include "sim/pty_pair.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    std::string out = argc > 1 ? argv[1] : ".";
    platform::apply_window_look();
    sim::Pty_Pair pty;
    if (!pty.ok()) {
        std::fprintf(stderr, "%s\n", pty.error().c_str());
        return 1;
    }
    Scratch_Window scratch;
    scratch.store.save(shell::app_title, "Ports", "COM1", pty.slave_path());
    auto& w = scratch.w;
    w.load();
    w.form.show();
    auto& strip = w.form.get<platform::TabStrip>("TabStrip2");
    strip.set_tab_selected(strip.tab_index("Debug_COM"), true);
    auto text = [&](const char* name, int index, const char* t) {
        w.form.get<platform::TextBox>(name, index).set_Text(t);
    };
    text("texSpreadSend", 0, "AT");
    text("texSpreadSend", 1, "55 AA 01 02");
    w.form.get<platform::CheckBox>("cheSpreadHex", 1).set_Value(1);
    text("texSpreadSend", 2, "RESET");
    w.form.get<platform::OptionButton>("optReceiveHex", 0).set_Value(true);
    w.terminal.imgNotOpen_Click(0);
    w.terminal.send_debug_string("12 34 AB CD FF", true);
    w.terminal.comSpreadSendCom_Click(0);
    std::string lines;
    for (int i = 1; i <= 12; ++i)
        lines += "T=" + std::to_string(20 + i % 3) + ".5C  ADC=" + std::to_string(512 + i * 7) + "\r\n";
    lines += "Ready.\r\n";
    pty.write_master(std::vector<std::uint8_t>(lines.begin(), lines.end()));
    scratch.settle(800);
    bool ok = w.form.save_picture(out + "/terminal_page.png");
    std::printf("%s\n", ok ? "picture written" : "the picture could not be written");
    return ok ? 0 : 1;
}
