// State page worker.
#include "cfgtool/functions/state_worker.h"

#include "cfgtool/comm_link.h"

// Runs jobs one after another on a single thread, which the first accepted job starts. Post and
// Queue append to jobs_ under mutex_ and wake Run, which takes jobs from the front. Stop is final:
// stop_ is not cleared again, so later jobs are refused.
DeviceStateWorker::~DeviceStateWorker() { Stop(); }

bool DeviceStateWorker::Post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || running_ || !jobs_.empty() || !job) return false;
    jobs_.push_back({std::move(job), GetLinkCloseCount()});
    if (!thread_.joinable()) thread_ = std::thread(&DeviceStateWorker::Run, this);
    wake_.notify_one();
    return true;
}

bool DeviceStateWorker::Queue(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || jobs_.size() >= kMaxQueued || !job) return false;
    jobs_.push_back({std::move(job), GetLinkCloseCount()});
    if (!thread_.joinable()) thread_ = std::thread(&DeviceStateWorker::Run, this);
    wake_.notify_one();
    return true;
}

bool DeviceStateWorker::IsBusy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ || !jobs_.empty();
}

void DeviceStateWorker::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        jobs_.clear();  // waiting jobs are dropped; a running one ends first
        wake_.notify_one();
    }
    // Joined outside the lock, because Run must take mutex_ again before it can see stop_ and
    // return.
    if (thread_.joinable()) thread_.join();
}

void DeviceStateWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        // The job runs unlocked so that the other methods can take mutex_ meanwhile; running_
        // stays true to show it is busy.
        lock.unlock();
        {
            CLinkWorkerScope worker(job.linkCloses);
            job.run();
        }
        lock.lock();
        running_ = false;
    }
}
