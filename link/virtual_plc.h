// The record of the connected device that both programs keep: the last device-information,
// run-status and auxiliary blocks it sent, their validity, the download and monitor locks, the
// status-bar texts, and the online password block. No I/O; the link's reply hooks store into it.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/string.h>

#include "link/device_blocks.h"
#include "link/device_state.h"

class CvirtualPlc : public IDeviceState, private CDeviceBlocks {
public:
    // The name of a device model number (device-information or run-status byte 1, -1 for none);
    // each program has its own table of device types.
    using ModelNameFunction = wxString (*)(int model);

    explicit CvirtualPlc(ModelNameFunction modelName) : modelName_(modelName) {}
    virtual ~CvirtualPlc() = default;

    wxString GetModelName(int model) const { return modelName_(model); }

    // Valid device information means the device answered: the locks follow its byte 16. Invalid
    // information or run status locks both.
    void SetInfoValid(bool valid);
    void SetStatusValid(bool valid);
    void SetAuxInfoValid(bool valid);
    // Going offline: all three blocks invalid, both locks set.
    void SetOffline();
    // The same, only while stillDown() holds, asked under the blocks' mutex: a store of the reply
    // hooks made after stillDown() stopped holding is kept. False when nothing was changed.
    bool SetOfflineIf(const std::function<bool()>& stillDown);
    // Bit 0 set: download permitted; bit 1 set: monitor permitted.
    void SetLockFlags(uint8_t lockByte);
    using CDeviceBlocks::IsDownloadLocked;
    using CDeviceBlocks::IsMonitorLocked;
    bool IsInfoValid() const;
    bool IsStatusValid() const;
    bool IsAuxInfoValid() const;

    // Device-information bytes 1, 2, 3; -1 while no valid information.
    int GetModelId() const;
    int GetKernelVersion() const;
    int GetKernelKind() const;
    // Run state byte; callers refresh the run status first.
    using CDeviceBlocks::IsStopped;
    using CDeviceBlocks::IsRunning;
    // Scan time of the run status in tenths of a millisecond, whatever its validity.
    int GetScanTenths() const;
    // "<type>运行中:12.3ms" / "<type>停止状态:…"; empty without a valid run status.
    wxString GetStateText() const;
    // The type of the device information's model; the namer's text for none while invalid.
    wxString GetModelName() const;
    // Information bytes 4-15 as 24 upper-case hexadecimal digits.
    wxString GetDeviceIdText() const;
    // Builds the 9-byte password block in place: bytes 1..8 hold the password on entry; byte 0
    // gets a random selector and 1..8 are scrambled with the stored identity bytes.
    bool ScramblePassword(uint8_t* block) const;

    // Copies of the blocks, taken whole.
    void GetDeviceInfo(uint8_t* out) const;
    void GetRunStatus(uint8_t* out) const;
    void GetAuxInfo(uint8_t* out) const;

    // Stores of the reply hooks (worker thread).
    void StoreRunStatus(const uint8_t* block) override;
    void StoreDeviceInfo(const uint8_t* block) override;
    void StoreAuxInfo(const uint8_t* block) override;
    bool StorePasswordAnswer(const uint8_t* block) override;
    // The run status stops being valid; the locks stay as the device last reported them.
    bool MarkUnanswered() override;

private:
    int InfoByte(int index) const;
    static int ScanTenthsOf(const uint8_t* status);

    ModelNameFunction modelName_;
    // Under the blocks' mutex.
    bool infoValid_ = false;
    bool statusValid_ = false;
    bool auxValid_ = false;
};
