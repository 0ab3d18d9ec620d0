#pragma once
// A pseudo-terminal pair for end-to-end tests of the serial port: the test reads and writes the
// master side, and the port under test opens the slave path (mapped to a COMn through the
// settings store's "Ports" section). Both sides start in raw mode.
#include <termios.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

class Pty_Pair {
public:
    Pty_Pair();
    ~Pty_Pair();
    Pty_Pair(const Pty_Pair&) = delete;
    Pty_Pair& operator=(const Pty_Pair&) = delete;

    // False when no pseudo-terminal could be made; error() says why.
    bool ok() const { return master_ >= 0; }
    const std::string& error() const { return error_; }
    int master_fd() const { return master_; }
    const std::string& slave_path() const { return slave_path_; }

    // Writes the bytes to the master side, whole; false on a failure.
    bool write_master(std::span<const std::uint8_t> bytes);
    bool write_master(const std::vector<std::uint8_t>& bytes) {
        return write_master(std::span<const std::uint8_t>(bytes));
    }
    // Reads from the master until `count` bytes have come or `timeout_ms` has passed without
    // them; returns what came (possibly fewer).
    std::vector<std::uint8_t> read_master(std::size_t count, int timeout_ms);
    // Drops whatever the slave side has written so far.
    void drain_master();
    // Closes the master: the slave side sees the line hang up (reads fail) from now on.
    void hang_up();

    // The line settings in force on the slave side, as the port under test set them.
    std::optional<termios> slave_termios() const;

private:
    int master_ = -1;
    // Held open so that the master does not see a hang-up while the port is closed between uses.
    int slave_ = -1;
    std::string slave_path_;
    std::string error_;
};

}  // namespace sim
