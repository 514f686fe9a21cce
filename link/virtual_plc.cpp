// Connected device state: blocks, locks and status-bar texts.
#include "link/virtual_plc.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/text.h"
#include "link/online_password.h"

namespace {
// Keeps the last device info, run status and auxiliary blocks of the connected device, each with a
// flag that says whether it counts as current, under one mutex. The Store functions put a block in
// place and then mark it valid, which for device info and run status also sets the lock flags from
// a byte of that block. Going offline clears the three flags and the locks.
constexpr int kInfoLockByte = 16;
constexpr int kStatusLockByte = 7;
}  // namespace

void CvirtualPlc::SetLockFlags(uint8_t lockByte) {
    std::lock_guard<std::mutex> lock(mutex_);
    SetLockFlagsLocked(lockByte);
}

void CvirtualPlc::SetInfoValid(bool valid) {
    std::lock_guard<std::mutex> lock(mutex_);
    infoValid_ = valid;
    SetLockFlagsLocked(valid ? deviceInfo_[kInfoLockByte] : 0);
}

void CvirtualPlc::SetStatusValid(bool valid) {
    std::lock_guard<std::mutex> lock(mutex_);
    statusValid_ = valid;
    SetLockFlagsLocked(valid ? runStatus_[kStatusLockByte] : 0);
}

// True only for the first silence after a valid status; later calls return false until the status
// is marked valid again.
bool CvirtualPlc::MarkUnanswered() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!statusValid_)
        return false;
    // A silence says nothing of the locks: taking them as set would make the next download on
    // the open link a forced one. The next run status that arrives sets them again.
    statusValid_ = false;
    return true;
}

void CvirtualPlc::SetAuxInfoValid(bool valid) {
    std::lock_guard<std::mutex> lock(mutex_);
    auxValid_ = valid;
}

void CvirtualPlc::SetOffline() { SetOfflineIf([] { return true; }); }

// stillDown runs with the mutex held, so no validity flag can change between the test and the
// clearing. It must not call a method of this object that takes the mutex, which is not recursive.
bool CvirtualPlc::SetOfflineIf(const std::function<bool()>& stillDown) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stillDown()) return false;
    infoValid_ = false;
    statusValid_ = false;
    auxValid_ = false;
    SetLockFlagsLocked(0);
    return true;
}

bool CvirtualPlc::IsInfoValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return infoValid_;
}

bool CvirtualPlc::IsStatusValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return statusValid_;
}

bool CvirtualPlc::IsAuxInfoValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return auxValid_;
}

int CvirtualPlc::InfoByte(int index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return infoValid_ ? deviceInfo_[index] : -1;
}

int CvirtualPlc::GetModelId() const { return InfoByte(1); }
int CvirtualPlc::GetKernelVersion() const { return InfoByte(2); }
int CvirtualPlc::GetKernelKind() const { return InfoByte(3); }

// With byte 0 at 0, bytes 5 and 6 holding 12 and 3 give 12 * 10 + 3 = 123, or 12.3 ms; otherwise
// they form one low-byte-first number, so 123 and 0 also give 123.
int CvirtualPlc::ScanTenthsOf(const uint8_t* status) {
    // Tenths of a millisecond, in one of two forms.
    return status[0] == 0 ? status[5] * 10 + status[6] : GetU16LE(status + 5);
}

int CvirtualPlc::GetScanTenths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ScanTenthsOf(runStatus_);
}

wxString CvirtualPlc::GetStateText() const {
    uint8_t status[kPlcBlockSize];
    {
        // Copied out so that modelName_ and the formatting run without the mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!statusValid_) return wxString();
        std::memcpy(status, runStatus_, sizeof status);
    }
    const int t = ScanTenthsOf(status);
    const wxString format = status[2] == 1 ? U8("%s运行中:%d.%dms") : U8("%s停止状态:%d.%dms");
    return wxString::Format(format, modelName_(status[1]), t / 10, t % 10);
}

wxString CvirtualPlc::GetModelName() const { return modelName_(GetModelId()); }

// Bytes 4 to 15 give 24 hex digits, whether or not the info is marked valid.
wxString CvirtualPlc::GetDeviceIdText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    wxString text;
    for (int i = 4; i < 16; ++i) text += wxString::Format("%02X", deviceInfo_[i]);
    return text;
}

bool CvirtualPlc::ScramblePassword(uint8_t* block) const {
    uint8_t identity[kIdentitySize];
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::memcpy(identity, deviceInfo_ + kIdentityOffset, kIdentitySize);
    }
    ScramblePasswordBlock(block, MakePasswordSelector(), identity);
    WipeSecret(identity, sizeof identity);
    return true;
}

void CvirtualPlc::GetDeviceInfo(uint8_t* out) const { CopyDeviceInfo(out); }
void CvirtualPlc::GetRunStatus(uint8_t* out) const { CopyRunStatus(out); }
void CvirtualPlc::GetAuxInfo(uint8_t* out) const { CopyAuxInfo(out); }

// The bytes go in first because SetStatusValid reads the lock byte from runStatus_; the other
// order would take the locks from the previous block.
void CvirtualPlc::StoreRunStatus(const uint8_t* block) {
    PutRunStatus(block);
    SetStatusValid(true);
}

void CvirtualPlc::StoreDeviceInfo(const uint8_t* block) {
    PutDeviceInfo(block);
    SetInfoValid(true);
}

void CvirtualPlc::StoreAuxInfo(const uint8_t* block) {
    PutAuxInfo(block);
    SetAuxInfoValid(true);
}

bool CvirtualPlc::StorePasswordAnswer(const uint8_t* block) {
    // A refused answer returns before the validity flag and the locks are touched.
    if (!PutPasswordAnswer(block)) return false;
    SetInfoValid(true);
    return true;
}
