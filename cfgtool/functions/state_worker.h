// The worker that runs the state pages' device reads, so a slow or silent device never holds
// the window: a page hands it one read at a time and gets the values back by a posted call. A job
// handed over before the user took the link off line sends nothing once it runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class DeviceStateWorker {
public:
    DeviceStateWorker() = default;
    // Stops and joins the thread; a read in flight ends first.
    ~DeviceStateWorker();
    DeviceStateWorker(const DeviceStateWorker&) = delete;
    DeviceStateWorker& operator=(const DeviceStateWorker&) = delete;

    // Runs the job on the worker unless a job is waiting or running (then false: a timer tick
    // is skipped rather than queued behind a slow device).
    bool Post(std::function<void()> job);
    // A user's request: queued behind a running job (at most kMaxQueued wait); false when the
    // queue is full or the worker stopped.
    bool Queue(std::function<void()> job);
    enum { kMaxQueued = 4 };
    // True while a job waits or runs.
    bool IsBusy() const;
    // Lets the running job end, drops nothing else, joins the thread.
    void Stop();

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    struct Job {
        std::function<void()> run;
        uint64_t linkCloses;  // GetLinkCloseCount() when it was handed over
    };
    std::deque<Job> jobs_;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};
