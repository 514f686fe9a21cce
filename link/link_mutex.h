// The link's lock: a re-entrant mutex that knows its holder and counts the times it was taken, so
// that a sequence that must keep the link throughout (a reset after its switch to STOP) can be
// checked to have kept it. Threads take it in turn, first come first served: a thread that lets it
// go while another waits does not take it again before that one has had it, so a thread sending
// back to back (a download) never keeps a waiting window out for more than one request.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

class CLinkMutex {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(mutex_);
        const std::thread::id me = std::this_thread::get_id();
        if (EnterAgain(me)) return;
        const uint64_t ticket = Queue(me);
        turn_.wait(guard, [&] { return MayTake(me); });
        Take(me, ticket);
    }
    bool try_lock() {
        std::lock_guard<std::mutex> guard(mutex_);
        const std::thread::id me = std::this_thread::get_id();
        if (EnterAgain(me)) return true;
        // Never before a thread that waits.
        if (holder_.load() != std::thread::id() || !queue_.empty()) return false;
        Take(me, 0);
        return true;
    }
    // Waits its turn as lock() does, calling step() every stepMs while it waits (outside the
    // mutex's own lock): a waiter that must keep doing something meanwhile keeps its place.
    template <class Step>
    void LockWith(int stepMs, Step step) {
        LockUnless(stepMs, step, [] { return false; });
    }
    // As LockWith, but gives up its place once giveUp() answers true (asked before the wait and
    // after each step, outside the mutex's own lock): false, the lock not taken.
    template <class Step, class GiveUp>
    bool LockUnless(int stepMs, Step step, GiveUp giveUp) {
        const std::thread::id me = std::this_thread::get_id();
        std::unique_lock<std::mutex> guard(mutex_);
        if (EnterAgain(me)) return true;
        guard.unlock();
        if (giveUp()) return false;
        guard.lock();
        if (EnterAgain(me)) return true;
        const uint64_t ticket = Queue(me);
        while (!turn_.wait_for(guard, std::chrono::milliseconds(stepMs), [&] { return MayTake(me); })) {
            guard.unlock();
            step();
            const bool gaveUp = giveUp();
            guard.lock();
            // The step may have taken the lock itself and still hold it (a nested wait on this
            // thread that has not returned is not possible; one that holds it is).
            if (EnterAgain(me)) {
                Dequeue(ticket);
                return true;
            }
            if (gaveUp) {
                Dequeue(ticket);
                guard.unlock();
                // The place it leaves may be the one the next waiter waits behind.
                turn_.notify_all();
                return false;
            }
        }
        Take(me, ticket);
        return true;
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (--depth_ > 0) return;
            holder_.store(std::thread::id());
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
        return static_cast<int>(queue_.size());
    }

private:
    struct Waiter {
        uint64_t ticket;
        std::thread::id thread;
    };
    // All under mutex_.
    bool EnterAgain(std::thread::id me) {
        if (holder_.load() != me) return false;
        ++depth_;
        return true;
    }
    uint64_t Queue(std::thread::id me) {
        queue_.push_back({++tickets_, me});
        return tickets_;
    }
    void Dequeue(uint64_t ticket) {
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->ticket != ticket) continue;
            queue_.erase(it);
            break;
        }
    }
    // First come, first served; a thread's later wait (one nested in its earlier wait's step)
    // stands in its earlier place.
    bool MayTake(std::thread::id me) const {
        return holder_.load() == std::thread::id() && !queue_.empty() && queue_.front().thread == me;
    }
    void Take(std::thread::id me, uint64_t ticket) {
        if (ticket != 0) Dequeue(ticket);
        holder_.store(me);
        depth_ = 1;
        ++takes_;
    }

    mutable std::mutex mutex_;
    std::condition_variable turn_;
    int depth_ = 0;               // under mutex_
    std::deque<Waiter> queue_;    // under mutex_: the threads waiting, in the order they came
    uint64_t tickets_ = 0;        // under mutex_
    std::atomic<std::thread::id> holder_{};
    std::atomic<uint64_t> takes_{0};
};
