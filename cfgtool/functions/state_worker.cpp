// State page worker.
#include "cfgtool/functions/state_worker.h"

DeviceStateWorker::~DeviceStateWorker() { Stop(); }

bool DeviceStateWorker::Post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || busy_ || !job) return false;
    job_ = std::move(job);
    busy_ = true;
    if (!thread_.joinable()) thread_ = std::thread(&DeviceStateWorker::Run, this);
    wake_.notify_one();
    return true;
}

bool DeviceStateWorker::IsBusy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_;
}

void DeviceStateWorker::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
}

void DeviceStateWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || job_; });
        if (!job_) return;  // stopped with nothing to run
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (stop_) return;
    }
}
