// The configuration a simulated RTU holds from its start, as every real device holds one: the
// blocks a document of its machine type writes for an image, stored as the device keeps them.
// A test that reads from the device before writing to it then reads what a device sends.
#pragma once

#include "base/byte_order.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/param_transfer.h"
#include "tests/sim/sim_rtu.h"

namespace cfgtest {

// A new document's image with input filter times of the device's own (codes 1 to 7, then 1).
inline ConfigImage DeviceOwnConfiguration() {
    ConfigImage image = MakeDefaultConfigImage();
    for (size_t i = 0; i < 8; ++i) image.At(ConfigImage::kInputFilter)[i] = static_cast<uint8_t>(i % 7 + 1);
    return image;
}

// Stores in the RTU every block of a machine-type document encoded from the image. The working
// image, the open document and its machine description are as they were after.
inline void DeviceHolds(CSimRtu& rtu, const wxString& machine, const ConfigImage& image) {
    ConfigDoc* open = GetCurrentConfigDoc();
    const ConfigImage working = GetConfigImage();
    {
        ConfigDoc doc(machine);
        SetCurrentConfigDoc(&doc);
        GetConfigImage() = image;
        ParamRequestList list;
        BuildAllParamRequests(list, false);
        rtu.With([&](SimRtuState& s) {
            for (const auto& r : list) {
                // Data bytes: the id, the operation, the block byte, then the block.
                s.params[{GetU32LE(r->data), r->data[5]}].assign(r->data + 6, r->data + r->quantity);
            }
            return 0;
        });
        SetCurrentConfigDoc(open);
    }
    GetConfigImage() = working;
    if (open) LoadMachineDescription(open->GetMachineType());
}

}  // namespace cfgtest
