// The link's lock: a re-entrant mutex that knows its holder and counts the times it was taken, so
// that a sequence that must keep the link throughout (a reset after its switch to STOP) can be
// checked to have kept it. Threads take it in turn: a thread that lets it go while another waits
// does not take it again before one of those has had it, so a thread sending back to back (a
// download) never keeps a waiting window out for more than one request.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CLinkMutex {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(mutex_);
        const std::thread::id me = std::this_thread::get_id();
        if (EnterAgain(me)) return;
        ++waiters_;
        turn_.wait(guard, [&] { return MayTake(me, 1); });
        --waiters_;
        Take(me);
    }
    bool try_lock() {
        std::lock_guard<std::mutex> guard(mutex_);
        const std::thread::id me = std::this_thread::get_id();
        if (EnterAgain(me)) return true;
        if (!MayTake(me, 0)) return false;
        Take(me);
        return true;
    }
    // Waits its turn as lock() does, calling step() every stepMs while it waits (outside the
    // mutex's own lock): a waiter that must keep doing something meanwhile keeps its place.
    template <class Step>
    void LockWith(int stepMs, Step step) {
        const std::thread::id me = std::this_thread::get_id();
        std::unique_lock<std::mutex> guard(mutex_);
        if (EnterAgain(me)) return;
        ++waiters_;
        while (!turn_.wait_for(guard, std::chrono::milliseconds(stepMs), [&] { return MayTake(me, 1); })) {
            guard.unlock();
            step();
            guard.lock();
            // The step may have taken and let go the lock itself (a nested wait on this thread).
            if (EnterAgain(me)) {
                --waiters_;
                return;
            }
        }
        --waiters_;
        Take(me);
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (--depth_ > 0) return;
            holder_.store(std::thread::id());
            lastHolder_ = std::this_thread::get_id();
            passOn_ = waiters_ > 0;
        }
        turn_.notify_all();
    }
    // True when the calling thread holds the lock.
    bool HeldByMe() const { return holder_.load() == std::this_thread::get_id(); }
    // How many times a thread that did not hold the lock took it: the same count at two moments of
    // one holder's means nobody else had the link in between. Any thread.
    uint64_t Takes() const { return takes_.load(); }
    // Threads waiting for the lock now. Any thread.
    int Waiters() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return waiters_;
    }

private:
    // Under mutex_.
    bool EnterAgain(std::thread::id me) {
        if (holder_.load() != me) return false;
        ++depth_;
        return true;
    }
    // Under mutex_; counted: whether the caller is among waiters_.
    bool MayTake(std::thread::id me, int counted) const {
        if (holder_.load() != std::thread::id()) return false;
        // The last holder waits while anybody else does.
        return !(passOn_ && lastHolder_ == me && waiters_ > counted);
    }
    void Take(std::thread::id me) {
        holder_.store(me);
        depth_ = 1;
        passOn_ = false;
        ++takes_;
    }

    mutable std::mutex mutex_;
    std::condition_variable turn_;
    int depth_ = 0;    // under mutex_
    int waiters_ = 0;  // under mutex_
    std::thread::id lastHolder_;  // under mutex_
    bool passOn_ = false;         // under mutex_: the last holder let go with others waiting
    std::atomic<std::thread::id> holder_{};
    std::atomic<uint64_t> takes_{0};
};
