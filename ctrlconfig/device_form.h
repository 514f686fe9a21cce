// The device dialog's state over one remote I/O device record: type, controller number (shown,
// never edited), scan interval, the four address parts and the input and output mapping. The type's
// default counts are applied only when the user changes the type, and a value the controls cannot
// show (a file may hold a scan interval below the dialog's range) is kept unless the user changes it.
#pragma once

#include "ctrlconfig/io_device.h"
#include "gui/core/form.h"

#include <functional>
#include <map>

namespace ctrlconfig {

// Control ids of the device dialog.
enum DeviceFieldId {
    kDeviceTypeField = 10004,
    kDeviceControllerField = 10005,
    kDeviceScanField = 10006,
    kDeviceStaticTexts = 10007,
    kDeviceIpField = 10008,  // + part 0..3
    kDeviceInputLabel = 10012,
    kDeviceInputStartField = 10013,
    kDeviceInputCountField = 10014,
    kDeviceOutputLabel = 10015,
    kDeviceOutputStartField = 10016,
    kDeviceOutputCountField = 10017,
    kDeviceLine = 10018,
};

template <class Device>
class BasicDeviceForm {
public:
    BasicDeviceForm();
    BasicDeviceForm(const BasicDeviceForm&) = delete;
    BasicDeviceForm& operator=(const BasicDeviceForm&) = delete;

    gui::Form& GetForm() { return form_; }
    // Copies the record and shows it.
    void SetDevice(const Device& device);
    const Device& GetDevice() const { return device_; }
    // OK: the controls into the record; false (record unchanged) when a control is refused.
    bool Store(wxString* message = nullptr, int* badId = nullptr);

    static const wxArrayString& TypeChoices();
    static wxString InputLabel(int type);
    static wxString OutputLabel(int type);

private:
    int SelectedType() const;
    // A row's value as loaded, to tell whether the user changed it.
    bool Changed(int id, const gui::FieldValue& v) const;
    gui::FormRow& AddSpin(int id, const char* label, long min, long max, std::function<long(const Device&)> get,
                 std::function<void(Device&, long)> set);

    Device device_;
    gui::Form form_;
    std::map<int, wxString> loaded_;
};

using DeviceForm = BasicDeviceForm<CIODevice>;
using QX5DeviceForm = BasicDeviceForm<CQX5IODevice>;

}  // namespace ctrlconfig
