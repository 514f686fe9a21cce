// Wake-up event: an eventfd that stays readable from Signal until Clear.
#include "platform/wake_event.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CWakeEvent::CWakeEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CWakeEvent::~CWakeEvent() {
    if (fd_ >= 0) close(fd_);
}

void CWakeEvent::Signal() {
    if (fd_ < 0) return;
    uint64_t one = 1;
    ssize_t n = write(fd_, &one, sizeof one);
    (void)n;  // the counter only grows: a full one is signalled already
}

void CWakeEvent::Clear() {
    if (fd_ < 0) return;
    uint64_t value = 0;
    ssize_t n = read(fd_, &value, sizeof value);
    (void)n;  // nothing to read: it was clear
}

bool CWakeEvent::IsSignalled() const {
    if (fd_ < 0) return false;
    struct pollfd p {fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}
