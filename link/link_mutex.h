// The link's lock: a re-entrant mutex that knows its holder and counts the times it was taken, so
// that a sequence that must keep the link throughout (a reset after its switch to STOP) can be
// checked to have kept it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class CLinkMutex {
public:
    void lock() {
        mutex_.lock();
        Enter();
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
        Enter();
        return true;
    }
    void unlock() {
        if (--depth_ == 0) holder_.store(std::thread::id());
        mutex_.unlock();
    }
    // True when the calling thread holds the lock.
    bool HeldByMe() const { return holder_.load() == std::this_thread::get_id(); }
    // How many times a thread that did not hold the lock took it: the same count at two moments of
    // one holder's means nobody else had the link in between. Any thread.
    uint64_t Takes() const { return takes_.load(); }

private:
    void Enter() {
        if (depth_++ == 0) {
            holder_.store(std::this_thread::get_id());
            ++takes_;
        }
    }

    std::recursive_mutex mutex_;
    int depth_ = 0;  // under mutex_
    std::atomic<std::thread::id> holder_{};
    std::atomic<uint64_t> takes_{0};
};
