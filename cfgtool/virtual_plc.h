// The configuration tool's record of the connected device: the device-information, run-status
// and auxiliary blocks the link's reply hooks store, their validity and the lock flags, and the
// texts the status bar shows. Guarded by a mutex: the link worker writes while the GUI reads.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "link/device_blocks.h"
#include "link/device_state.h"

// The programming environment has a class of the same name in the link library.
namespace cfgtool {

class CvirtualPlc : public IDeviceState, private CDeviceBlocks {
public:
    enum { kBlockSize = kPlcBlockSize };

    CvirtualPlc() = default;
    virtual ~CvirtualPlc() = default;

    void SetLinked(bool linked);
    void SetStateValid(bool valid);
    void SetInfoValid(bool valid);
    bool IsLinked() const;
    bool IsStateValid() const;
    bool IsInfoValid() const;
    using CDeviceBlocks::IsDownloadLocked;
    using CDeviceBlocks::IsMonitorLocked;

    // Run-status byte 2, whatever the validity flags say.
    using CDeviceBlocks::IsStopped;
    using CDeviceBlocks::IsRunning;
    // Scan time in tenths of a millisecond.
    int GetScanTenths() const;
    // Model of information byte 1 when linked, else "Unknow Device".
    wxString GetModelName() const;
    // Empty unless the run status is valid.
    wxString GetStateText() const;
    // Information bytes 4-15 as 24 upper-case hexadecimal digits.
    wxString GetDeviceIdText() const;

    void GetInfoBlock(uint8_t* out) const;
    void GetRunStatusBlock(uint8_t* out) const;
    void GetAuxBlock(uint8_t* out) const;

    // Reply hooks (link worker thread).
    void StoreRunStatus(const uint8_t* block) override;
    void StoreDeviceInfo(const uint8_t* block) override;
    void StoreAuxInfo(const uint8_t* block) override;
    bool StorePasswordAnswer(const uint8_t* block) override;

    // Going offline: all three blocks invalid, both locks set.
    void SetOffline();

    // Name of a model index of the device's type table; "Unknow Device" outside it.
    static wxString ModelNameOf(int index);

private:
    // Under the blocks' mutex.
    bool linked_ = false;
    bool stateValid_ = false;
    bool infoValid_ = false;
};

// The one instance of the program.
CvirtualPlc& GetVirtualPlc();

}  // namespace cfgtool
