// What the device configuration window does to its document's list, without the window: the row
// texts, add, insert before, edit and delete by row, the enable rules of Save and Set Active, and
// storing the file name in the project.
#pragma once

#include "ctrlconfig/io_device_doc.h"

#include <array>

class CLadderDoc;

namespace ctrlconfig {

// The five cells of a device's row: type, controller, address, inputs, outputs.
template <class Device>
std::array<wxString, 5> DeviceRowTexts(const Device& device);

// Appends a copy and marks the document modified.
template <class Device>
void AddDevice(BasicIODeviceDoc<Device>& doc, const Device& device);
// Inserts a copy before the device at index; false (nothing changes) when there is none.
template <class Device>
bool InsertDevice(BasicIODeviceDoc<Device>& doc, int index, const Device& device);
// Replaces the device at index; false when there is none.
template <class Device>
bool UpdateDevice(BasicIODeviceDoc<Device>& doc, int index, const Device& device);
// Deletes the device at index and marks the document modified. A row without a device (the list
// view out of step) gets the document marked modified too, and false: the view reloads.
template <class Device>
bool DeleteDevice(BasicIODeviceDoc<Device>& doc, int index);

template <class Device>
bool CanSave(const BasicIODeviceDoc<Device>& doc) {
    return doc.IsModified();
}
template <class Device>
bool CanSetActive(const BasicIODeviceDoc<Device>& doc) {
    return doc.GetDocumentSaved();
}

// Makes the document's file the project's device configuration file; false without a project.
bool SetActiveDeviceConfiguration(const wxString& fileName, CLadderDoc* project);

}  // namespace ctrlconfig
