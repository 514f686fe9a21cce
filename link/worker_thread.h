// The joinable thread under each of the link's workers: a stop request the body polls and a
// running flag that tells the owner whether the body is still inside its loop. The owner stops
// and joins it before the objects the body uses go away.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class CWorkerThread {
public:
    CWorkerThread() = default;
    ~CWorkerThread() { Stop(); }
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Runs body on a new thread; false when one still runs or no thread can be created.
    bool Start(std::function<void()> body);
    // Asks the body to end; it sees StopRequested() at its next check.
    void RequestStop() { stop_.store(true); }
    // Asks the body to end and waits until it has. Not to be called from the body.
    void Stop();
    bool StopRequested() const { return stop_.load(); }
    // True from Start until the body has returned.
    bool IsRunning() const { return running_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};
