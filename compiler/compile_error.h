// Compile errors: the code and element a block's last compile recorded, and the fixed table of
// 21 messages the user sees for the codes.
#pragma once

#include <wx/string.h>

class CElement;
class CLadder;
class CRung;

enum CompileErrorCode {
    kCompileOk = 0,
    kErrMissingOutput = 1,
    kErrMultipleLines = 2,
    kErrShortCircuit = 3,
    kErrOutputBranches = 4,
    kErrReversePowerFlow = 5,
    kErrDirectOutConditional = 6,
    kErrOutputWithoutCondition = 7,
    kErrOpenCircuit = 8,
    kErrNoPower = 9,
    kErrUnknown = 10,
    kErrLdBlocksOver = 11,
    kErrLdBlocksUnder = 12,
    kErrMcrWithoutMcs = 13,
    kErrMcsNesting = 14,
    kErrMpsNesting = 15,
    kErrMprWithoutMps = 16,
    kErrMppWithoutMps = 17,
    kErrEdgePosition = 18,
    kErrLabel = 19,
    kErrParameter = 20,
};

class CCompileError {
public:
    CCompileError() = default;
    CCompileError(int code, CElement* element) : code_(code), element_(element) {}
    virtual ~CCompileError() = default;

    void Clear() {
        code_ = 0;
        element_ = nullptr;
    }
    void SetError(int code, CElement* element) {
        code_ = code;
        element_ = element;
    }
    int GetCode() const { return code_; }
    CElement* GetElement() const { return element_; }
    // The table text of the code; any code outside 0..20 gives the text of code 10.
    wxString GetMessage() const { return GetCompileErrorMessage(code_); }

    static wxString GetCompileErrorMessage(int code);

private:
    int code_ = 0;
    CElement* element_ = nullptr;  // not owned: it belongs to the block's networks
};

// The block's record as the last compile left it.
CCompileError GetCompileError(const CLadder& ladder);
// Replaces the block's record.
void SetCompileError(CLadder& ladder, int code, CElement* element);
// The element is the first element (column 0) of the network's first row; none without a
// network or row.
void SetCompileErrorAtRung(CLadder& ladder, int code, CRung* rung);
// The first element of the network's first row, or null.
CElement* GetFirstElementOfRung(CRung* rung);
