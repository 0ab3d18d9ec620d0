#pragma once
// The whole window, all subsystems wired, on the virtual clock: a settings store in a temporary
// folder, scripted dialogs, a counting beeper and a line behind the port. Header only, so that sim
// itself does not depend on the application; a test folder that includes it links app.
// Test rigs derive from it and add their peers, files and steps.
#include <type_traits>

#include "app/main_window.h"
#include "platform/serial_port.h"
#include "platform/test_line.h"
#include "sim/temp_store.h"

namespace sim {

// The line is made on the loop where it takes one (the test line and lines derived from it).
template <class Line>
Line make_line(platform::Virtual_Event_Loop& loop) {
    if constexpr (std::is_constructible_v<Line, platform::Virtual_Event_Loop&>)
        return Line{loop};
    else
        return Line{};
}

template <class Line = platform::Test_Line>
struct Window_Rig {
    // A store of its own, or one the test keeps so that a later window starts from what this one saved.
    Window_Rig() : store(own_store_) {}
    explicit Window_Rig(Temp_Store& kept) : store(kept) {}

private:
    Temp_Store own_store_;

public:
    Temp_Store& store;
    platform::Virtual_Event_Loop loop;
    platform::Scripted_Dialogs dialogs;
    platform::Counting_Beeper beeper;
    platform::System sys{loop, store, dialogs, beeper};
    Line line = make_line<Line>(loop);
    platform::Serial_Port port{line};
    app::Main_Window w{sys, port};

    template <class T = platform::Control>
    T& ctl(const char* name, int index = -1) {
        return w.form.get<T>(name, index);
    }
};

}  // namespace sim
