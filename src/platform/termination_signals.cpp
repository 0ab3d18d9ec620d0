/*
 * Turns signals into calls on the event loop through a non-blocking pipe: the handler writes one
 * byte, and a notifier on the read end drains the pipe and runs the callback. The handler finds
 * the pipe only through a file-wide descriptor, so that is set before the handlers go in and
 * cleared after the old ones are back.
 */
#include "platform/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace platform {

namespace {

constexpr int handled[] = {SIGTERM, SIGHUP};
volatile sig_atomic_t pipe_write_end = -1;

// Only what is safe inside a signal handler: one write to the pipe.
void note_signal(int) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const int fd = pipe_write_end;
    if (fd >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = ::write(fd, &b, 1);
    }
    errno = saved;
}

}  // namespace

struct Termination_Signals::Impl {
    int fds[2] = {-1, -1};
    struct sigaction old[std::size(handled)] = {};
    bool installed[std::size(handled)] = {};
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> on_signal;
};

Termination_Signals::Termination_Signals(std::function<void()> on_signal) : impl_(std::make_unique<Impl>()) {
    auto& d = *impl_;
    d.on_signal = std::move(on_signal);
    // Without a pipe no handler is installed, so both signals keep their present action.
    if (::pipe2(d.fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    pipe_write_end = d.fds[1];
    d.notifier = std::make_unique<QSocketNotifier>(d.fds[0], QSocketNotifier::Read);
    QObject::connect(d.notifier.get(), &QSocketNotifier::activated, [this] {
        char buf[64];
        // Empties the pipe, so signals that came close together give one callback.
        while (::read(impl_->fds[0], buf, sizeof buf) > 0) {
        }
        if (impl_->on_signal) impl_->on_signal();
    });
    struct sigaction sa = {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        if (::sigaction(handled[i], nullptr, &d.old[i]) != 0 || d.old[i].sa_handler == SIG_IGN) continue;
        d.installed[i] = ::sigaction(handled[i], &sa, nullptr) == 0;
    }
}

Termination_Signals::~Termination_Signals() {
    auto& d = *impl_;
    for (std::size_t i = 0; i < std::size(handled); ++i)
        if (d.installed[i]) ::sigaction(handled[i], &d.old[i], nullptr);
    pipe_write_end = -1;
    // The notifier goes before the descriptor it watches is closed.
    d.notifier.reset();
    for (int fd : d.fds)
        if (fd >= 0) ::close(fd);
}

}  // namespace platform
