// A wake-up that a blocking wait polls beside its descriptor, so that another thread can end
// the wait at once (closing the link must not sit out a response time-out).
#pragma once

class CWakeEvent {
public:
    CWakeEvent();
    ~CWakeEvent();
    CWakeEvent(const CWakeEvent&) = delete;
    CWakeEvent& operator=(const CWakeEvent&) = delete;

    // Wakes every wait on it, now and later, until Clear.
    void Signal();
    void Clear();
    bool IsSignalled() const;
    // Descriptor to poll for reading; -1 when none could be made (waits then run to their bound).
    int Fd() const { return fd_; }

private:
    const int fd_;
};
