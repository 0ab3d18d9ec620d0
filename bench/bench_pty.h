#pragma once
// The scratch window on a pseudo-terminal, as the benchmarks over the real serial port start it.
#include <cstdio>

#include "bench_clock.h"
#include "scratch_window.h"
#include "sim/pty_pair.h"

// The scratch window with COM1 on the pseudo-terminal's slave side, started, the model chosen by name
// and the rates set. False, said on stderr, when no pseudo-terminal could be made.
inline bool start_on_pty(Scratch_Window& s, const sim::Pty_Pair& pair, const char* model,
                         const char* max_baud, const char* min_baud) {
    if (!pair.ok()) {
        std::fprintf(stderr, "%s\n", pair.error().c_str());
        return false;
    }
    s.store.save(shell::app_title, "Ports", "COM1", pair.slave_path());
    s.w.load();
    s.w.form.get<platform::TextBox>("txtDevice").set_Text(model);
    s.w.catalogue.apply_selected_MCU();
    s.w.form.get<platform::ComboBox>("combCommPort").set_ListIndex(0);
    s.w.form.get<platform::ComboBox>("cobBaudMax").set_Text(max_baud);
    s.w.form.get<platform::ComboBox>("cobBaudMin").set_Text(min_baud);
    return true;
}
