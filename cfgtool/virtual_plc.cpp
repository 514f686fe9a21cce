// The configuration tool's connected-device state.
#include "cfgtool/virtual_plc.h"

#include "base/byte_order.h"
#include "base/text.h"

namespace cfgtool {

wxString CvirtualPlc::ModelNameOf(int index) {
    static const char* const kNames[] = {"Brisk-14", "Brisk-26", "Brisk-32", "Brisk-40", "Corvo-14",
                                         "Corvo-26", "Corvo-32", "Corvo-40", "QX5-28",   "QX5-V10"};
    if (index < 0 || index >= static_cast<int>(sizeof kNames / sizeof kNames[0])) return "Unknow Device";
    return kNames[index];
}

void CvirtualPlc::SetLinked(bool linked) {
    std::lock_guard<std::mutex> lock(mutex_);
    linked_ = linked;
    if (linked) {
        SetLockFlagsLocked(deviceInfo_[16]);
    } else {
        downloadLocked_ = monitorLocked_ = true;
    }
}

void CvirtualPlc::SetStateValid(bool valid) {
    std::lock_guard<std::mutex> lock(mutex_);
    stateValid_ = valid;
    if (valid) {
        SetLockFlagsLocked(runStatus_[7]);
    } else {
        downloadLocked_ = monitorLocked_ = true;
    }
}

void CvirtualPlc::SetInfoValid(bool valid) {
    std::lock_guard<std::mutex> lock(mutex_);
    infoValid_ = valid;
}

bool CvirtualPlc::IsLinked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return linked_;
}

bool CvirtualPlc::IsStateValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stateValid_;
}

bool CvirtualPlc::IsInfoValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return infoValid_;
}

int CvirtualPlc::GetScanTenths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return runStatus_[0] != 0 ? GetU16LE(runStatus_ + 5) : runStatus_[5] * 10 + runStatus_[6];
}

wxString CvirtualPlc::GetModelName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return linked_ ? ModelNameOf(deviceInfo_[1]) : wxString("Unknow Device");
}

wxString CvirtualPlc::GetStateText() const {
    int model, state;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stateValid_) return wxString();
        model = runStatus_[1];
        state = runStatus_[2];
    }
    const int tenths = GetScanTenths();
    return wxString::Format(state == 1 ? U8("%s运行中:%d.%dms") : U8("%s停止状态:%d.%dms"), ModelNameOf(model),
                            tenths / 10, tenths % 10);
}

wxString CvirtualPlc::GetDeviceIdText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    wxString text;
    for (int i = 4; i < 16; ++i) text += wxString::Format("%02X", deviceInfo_[i]);
    return text;
}

void CvirtualPlc::GetInfoBlock(uint8_t* out) const { CopyDeviceInfo(out); }
void CvirtualPlc::GetRunStatusBlock(uint8_t* out) const { CopyRunStatus(out); }
void CvirtualPlc::GetAuxBlock(uint8_t* out) const { CopyAuxInfo(out); }

void CvirtualPlc::StoreRunStatus(const uint8_t* block) {
    PutRunStatus(block);
    SetStateValid(true);
}

void CvirtualPlc::StoreDeviceInfo(const uint8_t* block) {
    PutDeviceInfo(block);
    SetLinked(true);
}

void CvirtualPlc::StoreAuxInfo(const uint8_t* block) {
    PutAuxInfo(block);
    SetInfoValid(true);
}

bool CvirtualPlc::StorePasswordAnswer(const uint8_t* block) {
    if (!PutPasswordAnswer(block)) return false;
    SetLinked(true);
    return true;
}

void CvirtualPlc::SetOffline() {
    SetLinked(false);
    SetStateValid(false);
    SetInfoValid(false);
}

CvirtualPlc& GetVirtualPlc() {
    static CvirtualPlc plc;
    return plc;
}

}  // namespace cfgtool
