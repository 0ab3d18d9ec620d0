// Draws the main window for the documentation: the default start, the option page of a model of
// families 2, 4 and 6, and the serial-debug page of a wider window. Run under Xvfb: tools/window_pictures
// <folder>
#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/look.h"
#include "scratch_window.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    std::string out = argc > 1 ? argv[1] : ".";
    platform::apply_window_look();
    Scratch_Window scratch;
    auto& w = scratch.w;
    w.load();
    w.form.show();
    // Lets the deferred save (500 ms) show the model's range before the picture is taken.
    auto settle = [&] { scratch.settle(700); };
    settle();
    bool ok = w.form.save_picture(out + "/main_window.png");
    struct Shot {
        const char* model;
        const char* file;
    } shots[] = {{"VRK36C54RD+", "options_family2.png"},
                 {"VRK47C7304", "options_family4.png"},
                 {"VRK58F008", "options_family6.png"}};
    for (auto& s : shots) {
        w.form.get<platform::Control>("txtDevice").set_Caption(s.model);
        w.catalogue.apply_selected_MCU();
        settle();
        ok = w.form.save_picture(out + "/" + s.file) && ok;
    }
    // A wider window: the receive pane's last check box needs more than the designed width gives it.
    w.form.set_Width(15000);
    w.form.get<platform::TabStrip>("TabStrip2").set_tab_selected(2, true);
    settle();
    ok = w.form.save_picture(out + "/debug_page.png") && ok;
    std::printf("%s\n", ok ? "pictures written" : "a picture could not be written");
    return ok ? 0 : 1;
}
