// The project's image of the controller's data memory while online: the live image that monitor
// reads fill, the usage map from which the monitor builds its reads, and the stored MB and VB
// values of the project file. Values are least significant byte first, as the controller sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "base/byte_stream.h"
#include "link/monitor_plan.h"

class CElementParam;

class CControlMemory {
public:
    explicit CControlMemory(int cpuType);
    virtual ~CControlMemory() = default;
    CControlMemory(const CControlMemory&) = delete;
    CControlMemory& operator=(const CControlMemory&) = delete;

    // Re-creates all three images for the type's size; contents are lost. Returns true.
    bool SetCpuType(int cpuType);
    // Reads a 32-bit length and that many MB bytes, then the same for VB, into the stored-values
    // image. False on a short read or a length larger than its area (the rest is left as read).
    bool LoadFromFile(CByteReader& in);
    // Marks the bytes the operand texts use (a timer or counter bit also its value). Marks are
    // only ever added. Windows that show other ranges register them with the link.
    void MarkUsedOperands(const std::vector<wxString>& operands);
    // The memory areas of the image for the CPU type (no monitor read crosses their ends).
    std::vector<MonitorRange> GetAreas() const;
    // Copies received bytes into the live image; false (nothing written) when they do not fit.
    // The caller holds the live-image lock.
    bool WriteReceived(int offset, const uint8_t* bytes, int count);

    // 0 or 1 from the live image.
    int GetBit(int kind, int bitAddress) const;
    int32_t GetOperandValue(const CElementParam& operand) const;
    // The live value as text in the operand's data type; empty for constants. Returns true.
    bool FormatOperandValue(wxString& text, const CElementParam& operand) const;
    // Up to 4 live bytes at the operand's offset, least significant first; constants answer the
    // address itself; 0 outside the image.
    uint32_t ReadValue(int kind, int address) const;

    // The live image is read under LiveLock (the tables copy ranges of it).
    std::mutex& LiveLock() const { return liveLock_; }
    const uint8_t* GetLiveImage() const { return live_.data(); }
    const uint8_t* GetUsageMap() const { return usage_.data(); }
    const uint8_t* GetStoredImage() const { return stored_.data(); }
    int GetSize() const { return size_; }
    int GetCpuType() const { return cpuType_; }

private:
    // n live bytes at offset as a little-endian number; 0 when they do not fit.
    uint32_t ReadLive(int offset, int n) const;
    void MarkBytes(int offset, int count);
    void MarkBit(int offset, int bit);
    // Width class of the value an operand kind shows (timer and counter bits show their value).
    uint32_t RawValue(int kind, int address, bool* known) const;

    mutable std::mutex liveLock_;
    int size_ = 0;
    int cpuType_ = 0;
    std::vector<uint8_t> stored_;
    std::vector<uint8_t> live_;
    std::vector<uint8_t> usage_;
};
