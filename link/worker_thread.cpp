// Start and stop of the link's worker threads.
#include "link/worker_thread.h"

#include <system_error>

bool CWorkerThread::Start(std::function<void()> body) {
    if (running_.load()) return false;
    if (thread_.joinable()) thread_.join();
    stop_.store(false);
    running_.store(true);
    // std::thread reports a failed start by exception; it becomes a result here.
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            body();
            running_.store(false);
        });
    } catch (const std::system_error&) {
        running_.store(false);
        return false;
    }
    return true;
}

void CWorkerThread::Stop() {
    stop_.store(true);
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}
