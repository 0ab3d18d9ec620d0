// termios2 lives in the kernel's headers, which clash with the C library's <termios.h>: kept apart.
#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace sim {

long pty_output_baud(int fd) {
    struct termios2 t {};
    if (fd < 0 || ioctl(fd, TCGETS2, &t) != 0) return 0;
    return static_cast<long>(t.c_ospeed);
}

}  // namespace sim
