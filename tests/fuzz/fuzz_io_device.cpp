// The remote I/O device file as the device configuration window opens it, then its rows as the
// list shows them and the file as saving writes it. The first byte chooses the list: even the
// generic I/O list, odd the QX5 remote I/O list.
#include "fuzz_support.h"
#include "ctrlconfig/io_device_doc.h"
#include "ctrlconfig/io_device_list.h"

namespace {

template <class Device>
void OpenAndShow(const wxString& path) {
    ctrlconfig::BasicIODeviceDoc<Device> doc;
    doc.OnOpenDocument(path);
    for (const auto& device : doc.GetDevices()) {
        ctrlconfig::DeviceRowTexts(*device);
        device->GetInputStartText();
        device->GetOutputStartText();
        for (int i = 0; i < 4; ++i) device->GetIPPartText(i);
    }
    ctrlconfig::FormatDeviceFile(doc.GetDevices(), path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    if (size < 1) return 0;
    const wxString path = rsfuzz::WriteInput("devices.txt", data + 1, size - 1);
    if (data[0] & 1)
        OpenAndShow<ctrlconfig::CQX5IODevice>(path);
    else
        OpenAndShow<ctrlconfig::CIODevice>(path);
    return 0;
}
