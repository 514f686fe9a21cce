// What a compile reaches outside the model: the compile and message pages of the output bar,
// the cross reference (entries, usage rows, valid flag) and the usage marks of the controller
// memory image. The main window installs an implementation; without one every call does
// nothing, and tests install a recorder.
#pragma once

#include <wx/string.h>

#include <vector>

#include "model/cross_ref.h"

class ICompileHost {
public:
    virtual ~ICompileHost() = default;
    virtual void OutputCompileMessage(const wxString& line) {}
    virtual void OutputMessage(const wxString& line) {}
    // Cross reference: empties the entries and the usage rows at the start of a project compile.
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

// The host in force: the one installed last, or a default that does nothing.
ICompileHost& CompileHost();
// Installs a host (null restores the default); returns the previous one (null for the default).
ICompileHost* SetCompileHost(ICompileHost* host);

class CScopedCompileHost {
public:
    explicit CScopedCompileHost(ICompileHost* host) : previous_(SetCompileHost(host)) {}
    ~CScopedCompileHost() { SetCompileHost(previous_); }
    CScopedCompileHost(const CScopedCompileHost&) = delete;
    CScopedCompileHost& operator=(const CScopedCompileHost&) = delete;

private:
    ICompileHost* previous_;
};
