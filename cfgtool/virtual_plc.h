// The configuration tool's record of the connected device (the link's `CvirtualPlc`, naming the
// device types of the RTU family) and the one instance of the program.
#pragma once

#include "link/virtual_plc.h"

namespace cfgtool {

// Name of a model index of the device's type table; "Unknow Device" outside it.
wxString ModelNameOf(int index);

// The one instance of the program.
CvirtualPlc& GetVirtualPlc();

}  // namespace cfgtool
