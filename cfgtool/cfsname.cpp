// Device data-log file records.
#include "cfgtool/cfsname.h"

#include "base/byte_order.h"

void Cfsname::Set(const uint8_t* entry) {
    number = static_cast<uint32_t>(entry[0]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[2];
    size = GetU32LE(entry + 3);
}

wxString Cfsname::GetName() const {
    wxString name;
    // The shift takes the highest nibble first, so 0x240131 becomes "240131"; a nibble above 9
    // gives a character after '9', 0xA for instance ':'.
    for (int shift = 20; shift >= 0; shift -= 4) name += static_cast<wxChar>('0' + ((number >> shift) & 0xF));
    return name;
}

wxString Cfsname::GetFolder() const { return "20" + GetName().Left(4); }
