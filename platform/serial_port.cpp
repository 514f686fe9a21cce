// Serial port: exclusive open, raw line, purge, and reads that end by the interval and total
// time-outs a COM port applies.
#include "platform/serial_port.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The steady clock keeps deadlines right when the system's time of day is set during a wait.
int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr int kWoken = 2;

// Waits until fd is ready, the deadline passes or the wake descriptor fires; 1 ready, 0 time-out,
// kWoken, -1 failure or hang-up.
int WaitReady(int fd, short events, int64_t deadlineUs, int wakeFd) {
    // The deadline is a fixed point in time, and the time left is worked out again on each pass,
    // so a signal that interrupts poll does not lengthen the wait. A negative deadline means no
    // limit.
    for (;;) {
        int64_t left = deadlineUs < 0 ? -1 : deadlineUs - NowMicros();
        if (deadlineUs >= 0 && left <= 0) left = 0;
        struct pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        // Rounded up to whole milliseconds: 1500 us left gives 2 ms. Rounded down, 400 us would
        // become 0 and poll would return before the deadline.
        int ms = left < 0 ? -1 : static_cast<int>((left + 999) / 1000);
        int r = poll(p, wakeFd >= 0 ? 2 : 1, ms);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) return 0;
        // The wake is looked at before the port, so an interrupt ends the wait even while data
        // keeps coming.
        if (wakeFd >= 0 && (p[1].revents & POLLIN)) return kWoken;
        // Readiness comes before the hang-up flags: bytes that arrived before the far end closed
        // can still be read.
        if (p[0].revents & events) return 1;
        if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return -1;
        if (deadlineUs >= 0 && NowMicros() >= deadlineUs) return 0;
    }
}

bool HungUp(int fd) {
    struct pollfd p {fd, POLLIN, 0};
    // Asks without waiting. A signal here counts as no hang-up; the caller's loop comes round and
    // asks again.
    if (poll(&p, 1, 0) < 0) return errno != EINTR;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

CSerialPort::~CSerialPort() { Close(); }

bool CSerialPort::Open(const std::string& path, int baudRate, int parity, int dataBits) {
    Close();
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Two locks: TIOCEXCL keeps other programs out, flock also our own second open (root ignores
    // TIOCEXCL).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0 ||
        !SetSerialLine(fd, baudRate, parity, dataBits)) {
        ::close(fd);
        return false;
    }
    // Pseudo-terminals have no modem lines; a refusal there is no failure.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);
    tcflush(fd, TCIOFLUSH);
    // An interrupt left from an earlier use would otherwise end the first wait on the new port at
    // once.
    wake_.Clear();
    struct stat st {};
    // The device number belongs to the node itself, so a symbolic link and the plain path give the
    // same value.
    device_ = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) ? static_cast<uint64_t>(st.st_rdev) : 0;
    fd_ = fd;
    timeouts_ = SerialTimeouts{};
    return true;
}

void CSerialPort::Close() {
    if (fd_ < 0) return;
    // Exclusive mode is a state of the terminal, not of this descriptor, so it is taken off while
    // the descriptor is still open.
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    device_ = 0;
}

bool CSerialPort::SetTimeouts(const SerialTimeouts& t) {
    if (fd_ < 0) return false;
    timeouts_ = t;
    return true;
}

bool CSerialPort::PurgeReceive() { return fd_ >= 0 && tcflush(fd_, TCIFLUSH) == 0; }
bool CSerialPort::PurgeTransmit() { return fd_ >= 0 && tcflush(fd_, TCOFLUSH) == 0; }

// Takes what is waiting first and waits only when the port has nothing, so bytes already there are
// returned even after an interrupt or with a deadline past. The loop ends on a full buffer, the
// end byte, a time-out, a wake or a failure.
bool CSerialPort::Read(uint8_t* buffer, size_t size, size_t* received, int endByte) {
    *received = 0;
    if (fd_ < 0) return false;
    if (size == 0) return true;
    const SerialTimeouts& t = timeouts_;
    const bool hasTotal = t.readTotalPerByte != 0 || t.readTotalConstant != 0;
    const bool hasInterval = t.readInterval != kSerialNoInterval && t.readInterval != 0;
    // An interval of 0 sets no interval limit either, but is not immediate: with no total, as
    // after Open, the read waits until the buffer is full, the end byte comes or it is woken.
    const bool immediate = t.readInterval == kSerialNoInterval && !hasTotal;
    const int64_t start = NowMicros();
    // The total counts the bytes asked for, not those that come: 2 ms per byte, 50 ms constant and
    // size 10 give 2 * 10 + 50 = 70 ms from the start. The 64-bit casts keep the product from
    // overflowing 32 bits.
    const int64_t totalDeadline =
        hasTotal ? start + (static_cast<int64_t>(t.readTotalPerByte) * static_cast<int64_t>(size) +
                            t.readTotalConstant) * 1000
                 : -1;
    size_t got = 0;
    for (;;) {
        ssize_t n = ::read(fd_, buffer + got, size - got);
        if (n > 0) {
            size_t before = got;
            got += static_cast<size_t>(n);
            if (endByte >= 0) {
                for (size_t i = before; i < got; ++i) {
                    if (buffer[i] == static_cast<uint8_t>(endByte)) {
                        // Keep the bytes after the end byte for the next read: none arrive in
                        // practice because a frame is answered before the next one is sent.
                        got = i + 1;
                        *received = got;
                        return true;
                    }
                }
            }
            if (got == size) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            *received = got;
            return false;
        }
        // A raw tty answers 0 both when nothing is waiting and when it was hung up; the poll
        // below tells them apart.
        if (n == 0 && HungUp(fd_)) {
            *received = got;
            return got > 0;
        }
        if (immediate) break;
        int64_t deadline = totalDeadline;
        // The interval runs only once a byte has come, and starts anew each time the port is found
        // empty; the earlier deadline wins. With an interval of 20 ms and a total of 70 ms, a byte
        // at 30 ms moves the end to 50 ms, one at 60 ms leaves it at 70 ms.
        if (got > 0 && hasInterval) {
            int64_t intervalDeadline = NowMicros() + static_cast<int64_t>(t.readInterval) * 1000;
            if (deadline < 0 || intervalDeadline < deadline) deadline = intervalDeadline;
        }
        int r = WaitReady(fd_, POLLIN, deadline, wake_.Fd());
        if (r < 0) {
            *received = got;
            // Bytes got before the hang-up are handed over as success; the next read finds none
            // and reports the failure.
            return got > 0;
        }
        if (r == 0 || r == kWoken) break;
    }
    *received = got;
    return true;
}

bool CSerialPort::Write(const uint8_t* data, size_t size, size_t* written) {
    *written = 0;
    if (fd_ < 0) return false;
    const SerialTimeouts& t = timeouts_;
    const bool hasTotal = t.writeTotalPerByte != 0 || t.writeTotalConstant != 0;
    const int64_t deadline =
        hasTotal ? NowMicros() + (static_cast<int64_t>(t.writeTotalPerByte) * static_cast<int64_t>(size) +
                                  t.writeTotalConstant) * 1000
                 : -1;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;
        // A time-out, a wake and a failure all end the write here; the caller sees false and the
        // count of bytes the port took.
        if (WaitReady(fd_, POLLOUT, deadline, wake_.Fd()) != 1) break;
    }
    *written = done;
    return done == size;
}

bool CSerialPort::DrainQuietSince(int64_t* lastInputUs, int64_t quietUs, int64_t endUs) {
    if (fd_ < 0) return false;
    uint8_t scrap[256];
    for (;;) {
        // Worked out on every pass, as each input moves the quiet time on. With quietUs 500 and
        // endUs 1700, input at 1000 sets the end to 1500; more input at 1400 would make it 1900,
        // so endUs cuts it to 1700.
        const int64_t quietEnd = *lastInputUs + quietUs;
        const int64_t until = quietEnd < endUs ? quietEnd : endUs;
        if (NowMicros() >= until) return true;
        int r = WaitReady(fd_, POLLIN, until, wake_.Fd());
        if (r == 0 || r == kWoken) return true;
        if (r < 0) return false;
        ssize_t n = ::read(fd_, scrap, sizeof scrap);
        if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
        if (n == 0 && HungUp(fd_)) return false;
        if (n > 0) *lastInputUs = NowMicros();
    }
}

int64_t SerialNowMicros() { return NowMicros(); }

bool CSerialPort::ClearError() {
    if (fd_ < 0) return false;
    struct pollfd p {fd_, POLLIN, 0};
    // Nothing is reset: the answer is whether the port shows a hang-up or an error at this moment.
    if (poll(&p, 1, 0) < 0) return false;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}
