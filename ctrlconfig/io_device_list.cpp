// List operations of the device configuration window.
#include "ctrlconfig/io_device_list.h"

#include "model/ladder_doc.h"

namespace ctrlconfig {

namespace {
// With three devices, 0 to 2 pass while -1 and 3 fail; an empty list refuses every index.
template <class Device>
bool Holds(const BasicIODeviceDoc<Device>& doc, int index) {
    return index >= 0 && static_cast<size_t>(index) < doc.GetDevices().size();
}
}  // namespace

template <class Device>
std::array<wxString, 5> DeviceRowTexts(const Device& d) {
    return {d.GetTypeName(), d.GetControllerText(), d.GetIPAddressText(), d.GetInputsText(), d.GetOutputsText()};
}

// Stores a copy that the list owns, so the caller's device stays independent. It also works on an
// empty list, where InsertDevice refuses.
template <class Device>
void AddDevice(BasicIODeviceDoc<Device>& doc, const Device& device) {
    doc.GetDevices().push_back(std::make_unique<Device>(device));
    doc.Modify(true);
}

template <class Device>
bool InsertDevice(BasicIODeviceDoc<Device>& doc, int index, const Device& device) {
    if (!Holds(doc, index))
        return false;
    auto& list = doc.GetDevices();
    // The new device goes before the one at index: at 1 of three, the old 1 and 2 become 2 and 3.
    // Index 3 was refused above, so appending is left to AddDevice.
    list.insert(list.begin() + index, std::make_unique<Device>(device));
    doc.Modify(true);
    return true;
}

template <class Device>
bool UpdateDevice(BasicIODeviceDoc<Device>& doc, int index, const Device& device) {
    if (!Holds(doc, index))
        return false;
    // Overwrites the stored object in place, so pointers to it stay valid.
    doc.GetDevices()[static_cast<size_t>(index)]->CopyFrom(device);
    doc.Modify(true);
    return true;
}

template <class Device>
bool DeleteDevice(BasicIODeviceDoc<Device>& doc, int index) {
    const bool held = Holds(doc, index);
    if (held) {
        auto& list = doc.GetDevices();
        // Destroys the device and moves later ones down by one, so indexes held past this point
        // must be adjusted.
        list.erase(list.begin() + index);
    }
    doc.Modify(true);
    return held;
}

bool SetActiveDeviceConfiguration(const wxString& fileName, CLadderDoc* project) {
    if (!project)
        return false;
    project->SetIOConfigFile(fileName);
    return true;
}

// A new list template needs its line here to be linkable from other source files.
#define RS_DEVICE_LIST(D)                                                              \
    template std::array<wxString, 5> DeviceRowTexts<D>(const D&);                     \
    template void AddDevice<D>(BasicIODeviceDoc<D>&, const D&);                       \
    template bool InsertDevice<D>(BasicIODeviceDoc<D>&, int, const D&);               \
    template bool UpdateDevice<D>(BasicIODeviceDoc<D>&, int, const D&);               \
    template bool DeleteDevice<D>(BasicIODeviceDoc<D>&, int);
RS_DEVICE_LIST(CIODevice)
RS_DEVICE_LIST(CQX5IODevice)
#undef RS_DEVICE_LIST

}  // namespace ctrlconfig
