// Reads of the controller memory image of the open project, for the online states of ladder
// elements. The image belongs to the link; the main window answers from it.
#pragma once

#include <wx/string.h>

#include <cstdint>

class CElementParam;

class IOperandValues {
public:
    virtual ~IOperandValues() = default;
    // A bit operand (0 or 1); 0 without an image.
    virtual int GetOperandBit(int kind, int address) const { return 0; }
    // An operand's current value (16-bit values of data type 4 sign-extended, reals as their 32
    // bits); 0 without an image.
    virtual int32_t GetOperandValue(const CElementParam& operand) const { return 0; }
    // The value as display text in the operand's format; empty without an image.
    virtual wxString FormatOperandValue(const CElementParam& operand) const { return wxString(); }
};
