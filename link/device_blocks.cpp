// Mutex-guarded storage of a controller's device-information, run-status and auxiliary blocks.
#include "link/device_blocks.h"

#include <cstring>

#include "link/online_password.h"

// Keeps the last stored block of each kind and hands it out as a whole 24-byte copy. Each public
// method holds the one mutex for its full run, so a reader never gets half of one block and half
// of the next. Two separate calls are not joined by it, so their values can come from different
// moments.
void CDeviceBlocks::CopyDeviceInfo(uint8_t* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(out, deviceInfo_, kPlcBlockSize);
}

void CDeviceBlocks::CopyRunStatus(uint8_t* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(out, runStatus_, kPlcBlockSize);
}

void CDeviceBlocks::CopyAuxInfo(uint8_t* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(out, auxInfo_, kPlcBlockSize);
}

void CDeviceBlocks::PutDeviceInfo(const uint8_t* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(deviceInfo_, block, kPlcBlockSize);
}

void CDeviceBlocks::PutRunStatus(const uint8_t* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(runStatus_, block, kPlcBlockSize);
}

void CDeviceBlocks::PutAuxInfo(const uint8_t* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(auxInfo_, block, kPlcBlockSize);
}

bool CDeviceBlocks::PutPasswordAnswer(const uint8_t* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Test and copy share one lock, so the identity compared is that of the very block being
    // replaced.
    if (std::memcmp(block + kIdentityOffset, deviceInfo_ + kIdentityOffset, kIdentitySize) != 0) return false;
    std::memcpy(deviceInfo_, block, kPlcBlockSize);
    return true;
}

// For example 1 permits download and locks monitoring, 2 does the reverse, 0 locks both and 3
// neither.
void CDeviceBlocks::SetLockFlagsLocked(uint8_t lockByte) {
    downloadLocked_ = (lockByte & 1) == 0;
    monitorLocked_ = (lockByte & 2) == 0;
}

bool CDeviceBlocks::IsDownloadLocked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return downloadLocked_;
}

bool CDeviceBlocks::IsMonitorLocked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return monitorLocked_;
}

bool CDeviceBlocks::IsStopped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The zeroed block reads as stopped before a first status is stored; a byte other than 0 or 1
    // is neither stopped nor running.
    return runStatus_[2] == 0;
}

bool CDeviceBlocks::IsRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return runStatus_[2] == 1;
}
