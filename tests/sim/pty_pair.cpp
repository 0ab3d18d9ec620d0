/*
 * Opens a pseudo-terminal pair and moves bytes through its master end. The constructor makes the
 * master non-blocking, and the read, write and drain loops rely on that: they wait in poll or
 * stop, but do not hang in read or write. A descriptor of -1 means not open, which the destructor
 * and slave_termios() check.
 */
#include "sim/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace sim {

Pty_Pair::Pty_Pair() {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        error_ = std::string("openpty: ") + std::strerror(errno);
        master_ = slave_ = -1;
        return;
    }
    slave_path_ = name;
    int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
}

Pty_Pair::~Pty_Pair() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

bool Pty_Pair::write_master(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{master_, POLLOUT, 0};
                // A full buffer gets one second to make room; after that the call fails, though
                // earlier bytes may already be written.
                if (::poll(&p, 1, 1000) <= 0) return false;
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> Pty_Pair::read_master(std::size_t count, int timeout_ms) {
    std::vector<std::uint8_t> out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (out.size() < count) {
        // Worked out anew on each pass, so that the timeout covers the whole call and not each
        // piece.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{master_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        std::uint8_t buf[512];
        // Never takes more than is still wanted; the surplus stays in the terminal for the next
        // call.
        ssize_t n = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

void Pty_Pair::hang_up() {
    if (master_ >= 0) ::close(master_);
    // Keeps the destructor from closing the same number twice.
    master_ = -1;
}

void Pty_Pair::drain_master() {
    std::uint8_t buf[512];
    while (::read(master_, buf, sizeof buf) > 0) {
    }
}

// The settings belong to the terminal, not to a descriptor, so slave_ shows what another opener
// has set.
std::optional<termios> Pty_Pair::slave_termios() const {
    termios t{};
    if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0) return std::nullopt;
    return t;
}

}  // namespace sim
