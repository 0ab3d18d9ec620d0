// Saving and opening the largest project file of a model with a data area (program image
// 0x0000-0x3FFF and data image 0x0000-0x2FFF): the median of many runs, real event loop.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "scratch_window.h"

namespace {

// The result of f is dropped; callers keep what they need by reference.
template <class F>
double ms_of(F f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Scratch_Window s;
    const std::string folder = s.dir.path().toStdString();
    auto& w = s.w;
    auto& dialogs = s.dialogs;
    w.production.executable_folder = folder;
    w.load();
    w.form.get<platform::Control>("txtDevice").set_Caption("VRK47C7316");
    w.catalogue.apply_selected_MCU();
    auto write = [&](const char* name, std::size_t n) {
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned for loading.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return folder + "/" + name;
    };
    w.images.load_file_to_buffer(write("p.bin", 0x4000), w.images.AP_buffer);
    w.images.load_file_to_buffer(write("d.bin", 0x3000), w.images.data_buffer);
    const std::string project = folder + "/p.VRK";
    std::vector<double> save, open;
    for (int i = 0; i < 21; ++i) {
        // Queued anew for each save, outside the timed call. The path stays the same, so later
        // rounds save over the file of the first.
        dialogs.files.push_back(project);
        save.push_back(ms_of([&] { w.production.comSaveBatchFile_Click(); }));
        open.push_back(ms_of([&] { w.production.open_project_file(project); }));
        // Runs after both measurements, so its cost is in neither.
        w.production.comUnlockOptions_Click();
    }
    // Opened at its end, so that tellg gives the file's size.
    std::ifstream f(project, std::ios::binary | std::ios::ate);
    // The note on a message box warns that the timed calls did more than save and open quietly.
    std::printf("project file %lld bytes; save %.1f ms, open %.1f ms (median of 21)%s\n",
                static_cast<long long>(f.tellg()), median(save), median(open),
                dialogs.shown.empty() ? "" : "; a message box was shown");
    return 0;
}
