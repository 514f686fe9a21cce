// Remote I/O device records and the device configuration file: a commented header and one
// comma-separated line per device. The generic I/O list and the QX5 remote I/O list are the same
// thing under two names, so one implementation serves both.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AtomicWriteReport;

namespace ctrlconfig {

enum class IODeviceVariant { Generic, QX5 };

template <IODeviceVariant V>
class BasicIODevice {
public:
    BasicIODevice() { Reset(); }
    BasicIODevice(const BasicIODevice& other) = default;
    BasicIODevice& operator=(const BasicIODevice& other) = default;
    virtual ~BasicIODevice() = default;

    void Reset();
    void CopyFrom(const BasicIODevice& other) { *this = other; }
    bool operator==(const BasicIODevice& o) const;
    bool operator!=(const BasicIODevice& o) const { return !(*this == o); }

    static wxString GetTypeName(int type);
    wxString GetTypeName() const { return GetTypeName(type_); }

    int GetType() const { return type_; }
    void SetType(int type);  // clamped to 1..4
    uint32_t GetScanInterval() const { return scanInterval_; }
    void SetScanInterval(uint32_t ms);  // clamped to 20..10000
    int GetController() const { return controller_; }
    void SetController(int n) { controller_ = n; }
    int GetInputStart() const { return inputStart_; }
    void SetInputStart(int n) { inputStart_ = n; }
    int GetOutputStart() const { return outputStart_; }
    void SetOutputStart(int n) { outputStart_ = n; }
    int GetInputCount() const { return inputCount_; }
    void SetInputCount(int n) { inputCount_ = n; }
    int GetOutputCount() const { return outputCount_; }
    void SetOutputCount(int n) { outputCount_ = n; }

    const uint8_t* GetIPAddress() const { return ip_; }
    // Dotted address by the inet_aton rules, except that a part above 255 before the last one is
    // refused. False leaves the address unchanged.
    bool SetIPAddressText(const wxString& text);
    // One byte from a decimal text: clamped to 0..255, 0 when the text is no number.
    void SetIPPart(int index, const wxString& text);
    // The number after the prefix ("X"/"Y", or "AI"/"AO" for type 4); false when it is none.
    bool SetInputStartText(const wxString& text);
    bool SetOutputStartText(const wxString& text);

    wxString GetControllerText() const;
    wxString GetIPAddressText() const;
    wxString GetIPPartText(int index) const;
    wxString GetInputsText() const;
    wxString GetOutputsText() const;
    wxString GetInputStartText() const;   // "X%d" or "AI%d"
    wxString GetOutputStartText() const;  // "Y%d" or "AO%d"

private:
    bool SetStartText(const wxString& text, int* out) const;

    uint8_t ip_[4];
    int type_;
    int controller_;
    int inputStart_;
    int outputStart_;
    int inputCount_;
    int outputCount_;
    uint32_t scanInterval_;
};

using CIODevice = BasicIODevice<IODeviceVariant::Generic>;
using CQX5IODevice = BasicIODevice<IODeviceVariant::QX5>;

template <class Device>
using BasicIODeviceList = std::vector<std::unique_ptr<Device>>;
using CIODeviceList = BasicIODeviceList<CIODevice>;
using CQX5IODeviceList = BasicIODeviceList<CQX5IODevice>;

// The whole file for a list: the header naming path, then one line per device (GBK bytes).
template <class Device>
std::string FormatDeviceFile(const BasicIODeviceList<Device>& devices, const wxString& path);

enum class DeviceFileSave { kSaved, kCannotCreate, kWriteFailed, kReadOnly };
// Writes the file whole through a temporary file renamed over the old one; a failure leaves the
// old file as it was, with why in *error when given. A read-only file is not replaced, nor a file
// in a folder that takes no new file, nor one the place refuses otherwise (a name too long, a full
// disk: kReadOnly all); *report tells which, and after a save the stamp of the file written and
// whether its owner, group and mode were kept.
template <class Device>
DeviceFileSave SaveDeviceFile(const BasicIODeviceList<Device>& devices, const wxString& path,
                              wxString* error = nullptr, AtomicWriteReport* report = nullptr);

// Appends the devices of a file's contents to devices. The first bad line is reported through the
// user prompt (with caption) and stops the reading: the result is then false and the devices of
// the lines before it stay appended. Lines without any character are skipped.
template <class Device>
bool ReadDeviceFile(const std::string& contents, const wxString& path, const wxString& caption,
                    BasicIODeviceList<Device>* devices);

}  // namespace ctrlconfig
