#pragma once
// Opens a FIFO for writing while a reader is stuck in open(2) on it, so that a reader that should
// never have opened it comes back (with an empty file) instead of hanging the test.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace sim {

struct Fifo_Rescue {
    explicit Fifo_Rescue(std::string path)
        : thread([this, path] {
              while (!done) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      rescued = true;
                      ::close(fd);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~Fifo_Rescue() {
        done = true;
        thread.join();
    }
    std::atomic<bool> done{false};
    std::atomic<bool> rescued{false};
    std::thread thread;
};

}  // namespace sim
