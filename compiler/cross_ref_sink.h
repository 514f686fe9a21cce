// Where a project compile files its reference data: the cross reference (entries, usage rows,
// valid flag) and the usage marks of the controller memory image. The main window implements it;
// the compile gets a pointer (null: the data are dropped), and tests record it.
#pragma once

#include <wx/string.h>

#include <vector>

#include "model/cross_ref.h"

class ICrossRefSink {
public:
    virtual ~ICrossRefSink() = default;
    // Empties the entries and the usage rows at the start of a project compile.
    virtual void ClearCrossReferences() {}
    virtual void ClearUsageRows() {}
    // Entries of one compiled network.
    virtual void AddCrossReferences(const CCrossRefList& entries) {}
    // After a fully successful project compile: rebuilds the usage rows from the sorted list and
    // takes every text it files out of the list.
    virtual void SetCrossReferenceValid(std::vector<wxString>& usedOperands) {}
    // Marks the operands of the list as used in the controller memory image.
    virtual void MarkUsedOperands(const std::vector<wxString>& usedOperands) {}
};
