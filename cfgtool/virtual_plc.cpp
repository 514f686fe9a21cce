// The configuration tool's connected-device state.
#include "cfgtool/virtual_plc.h"

namespace cfgtool {

// Turns a model index into its display name and builds the program's one CvirtualPlc on the first
// GetVirtualPlc call, passing ModelNameOf to its constructor as a function pointer.
wxString ModelNameOf(int index) {
    static const char* const kNames[] = {"Brisk-14", "Brisk-26", "Brisk-32", "Brisk-40", "Corvo-14",
                                         "Corvo-26", "Corvo-32", "Corvo-40", "QX5-28",   "QX5-V10"};
    if (index < 0 || index >= static_cast<int>(sizeof kNames / sizeof kNames[0])) return "Unknow Device";
    return kNames[index];
}

CvirtualPlc& GetVirtualPlc() {
    static CvirtualPlc plc(ModelNameOf);
    return plc;
}

}  // namespace cfgtool
