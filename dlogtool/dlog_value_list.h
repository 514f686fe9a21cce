// The logged values of a data-log file, one per value in record order: the def name
// ("def<descriptor>.<element>"), the value name (the memory address, e.g. "VW100") and the type.
#pragma once

#include "dlogtool/dlog_file.h"

#include <wx/string.h>

#include <vector>

struct DlogValueInfo {
    wxString defName;
    wxString valueName;
    int dataType = 0;
};

using DlogValueList = std::vector<DlogValueInfo>;

// The value name of element j of a descriptor ("err" where the memory and data type have no
// address form).
wxString DlogValueName(const DlogChannelDescriptor& d, int element);

// Builds the value list from the descriptors of a checked header.
DlogValueList BuildDlogValueList(const DlogFileHeader& header);
