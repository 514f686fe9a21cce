// Names of the logged values from the channel descriptors.
#include "dlogtool/dlog_value_list.h"

#include "dlogtool/dlog_types.h"

namespace {

// Address letter of a bit memory for byte, word and double-word values.
const char kWidthLetter[3] = {'B', 'W', 'D'};

}  // namespace

wxString DlogValueName(const DlogChannelDescriptor& d, int element) {
    int size = DlogDataTypeSize(d.dataType);
    if (size == 0) return "err";
    int width = size == 1 ? 0 : size == 2 ? 1 : 2;
    switch (d.memoryType) {
        case kDlogMemIB:
        case kDlogMemQB:
        case kDlogMemMB:
        case kDlogMemVB: {
            // "IB", "QB", "MB", "VB" become "IW"/"ID" … with the address stepping by the size.
            wxString prefix = DlogMemoryTypeName(d.memoryType).Left(1) + kWidthLetter[width];
            return wxString::Format("%s%d", prefix, d.start + element * size);
        }
        case kDlogMemAIW:
        case kDlogMemAQW:
        case kDlogMemTIM:
        case kDlogMemCNT:
            // Word areas address whole words, counted one by one.
            if (width != 1) return "err";
            return wxString::Format("%s%d", DlogMemoryTypeName(d.memoryType), d.start + element);
        case kDlogMemConst:
            return wxString::Format("const%d", d.start + element);
        default:
            return "err";
    }
}

DlogValueList BuildDlogValueList(const DlogFileHeader& header) {
    DlogValueList list;
    for (int i = 0; i < header.DescriptorCount(); ++i) {
        DlogChannelDescriptor d = header.Descriptor(i);
        for (int j = 0; j < d.count; ++j) {
            DlogValueInfo v;
            v.defName = wxString::Format("def%d.%d", i, j);
            v.valueName = DlogValueName(d, j);
            v.dataType = d.dataType;
            list.push_back(v);
        }
    }
    return list;
}
