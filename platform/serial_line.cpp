// Line settings through termios2: glibc's termios cannot express baud rates such as 14400 or
// 28800, the kernel's BOTHER can. Kept apart because the kernel and libc headers clash.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "platform/serial_port.h"

bool SetSerialLine(int fd, int baudRate, int parity, int dataBits) {
    if (baudRate <= 0 || (dataBits != 7 && dataBits != 8) || parity < 0 || parity > 2) return false;
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return false;
    // Raw binary line: no echo, no signals, no translation, no software flow control.
    tio.c_iflag = IGNBRK;
    if (parity != 0) tio.c_iflag |= INPCK;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    tio.c_cflag = CLOCAL | CREAD | BOTHER;
    tio.c_cflag |= dataBits == 8 ? CS8 : CS7;
    if (parity == 1) tio.c_cflag |= PARENB | PARODD;
    if (parity == 2) tio.c_cflag |= PARENB;
    tio.c_ispeed = static_cast<speed_t>(baudRate);
    tio.c_ospeed = static_cast<speed_t>(baudRate);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

int GetSerialBaudRate(int fd) {
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return -1;
    return static_cast<int>(tio.c_ospeed);
}
