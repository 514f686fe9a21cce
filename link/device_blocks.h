// The 24-byte blocks a controller sends (device information, run status, auxiliary block) and the
// mutex that guards them: the link worker stores while the GUI thread reads. Each program's
// connected-device record builds on it and keeps its own flags under the same mutex.
#pragma once

#include <cstdint>
#include <mutex>

constexpr int kPlcBlockSize = 24;

class CDeviceBlocks {
public:
    // Copies of the blocks, taken whole.
    void CopyDeviceInfo(uint8_t* out) const;
    void CopyRunStatus(uint8_t* out) const;
    void CopyAuxInfo(uint8_t* out) const;

    // Stores of whole blocks.
    void PutDeviceInfo(const uint8_t* block);
    void PutRunStatus(const uint8_t* block);
    void PutAuxInfo(const uint8_t* block);
    // A password answer replaces the device information only when it carries the same identity
    // bytes; false and nothing stored otherwise.
    bool PutPasswordAnswer(const uint8_t* block);

    bool IsDownloadLocked() const;
    bool IsMonitorLocked() const;
    // Run-status byte 2.
    bool IsStopped() const;
    bool IsRunning() const;

protected:
    // Bit 0 set: download permitted; bit 1 set: monitor permitted. Caller holds mutex_.
    void SetLockFlagsLocked(uint8_t lockByte);

    // Also guards the owner's flags, so a flag and the block byte it follows change together.
    mutable std::mutex mutex_;
    uint8_t deviceInfo_[kPlcBlockSize] = {};
    uint8_t runStatus_[kPlcBlockSize] = {};
    uint8_t auxInfo_[kPlcBlockSize] = {};
    bool downloadLocked_ = true;
    bool monitorLocked_ = true;
};
