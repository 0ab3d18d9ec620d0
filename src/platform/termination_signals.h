#pragma once
// SIGTERM and SIGHUP (a logout, `kill`) as requests to the program: the handler only notes the
// signal on a pipe, and the event loop runs the callback between events, as it would a click.
#include <functional>
#include <memory>

namespace platform {

class Termination_Signals {
public:
    // One at a time: the handlers belong to the process. A signal the process was started with
    // ignored (nohup) stays ignored.
    explicit Termination_Signals(std::function<void()> on_signal);
    ~Termination_Signals();
    Termination_Signals(const Termination_Signals&) = delete;
    Termination_Signals& operator=(const Termination_Signals&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
