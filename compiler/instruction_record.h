// One instruction-list line as the emission hands it to the code buffer: the element it comes
// from, its position in the logic (load, OR, AND, output, block and stack lines), its operands
// already parsed into kinds and values, and the nesting state before the line.
#pragma once

#include <wx/string.h>

class CElement;
struct CompileContext;

// Expression kinds of a line.
enum ExpressionKind {
    kExprLoad = 0,
    kExprOr = 1,
    kExprAnd = 2,
    kExprOutput = 3,
    kExprAndBlock = 4,
    kExprOrBlock = 5,
    kExprPush = 6,  // MPS
    kExprPop = 7,   // MPP
    kExprRead = 8,  // MPR
};

struct InstructionRecord {
    static constexpr int kMaxOperands = 16;

    const CElement* element = nullptr;
    int exprKind = 0;
    int operandCount = 0;
    int subroutineNumber = 0;
    int elementKind = 0;  // 400 for every subroutine-call element
    int operandKinds[kMaxOperands] = {};
    int operandValues[kMaxOperands] = {};
    int branchDepth = 0;
    int mcsDepth = 0;
    int cpuType = 0;
    CompileContext* context = nullptr;
    wxString lineText;

    // Operand accessors; an index outside the record's operands reads as 0 (and not constant).
    bool IsConstant(int i) const;
    // The constant itself, or the operand's byte offset in the controller memory image.
    int Value(int i) const;
    // The operand value as parsed (timer and counter numbers).
    int RawValue(int i) const;
    int BitNumber(int i) const;
    // Data addresses of the byte that holds a bit operand (edge detection copies).
    int DataAddress(int i) const;
    int DataAddress2(int i) const;

private:
    bool InRange(int i) const { return i >= 0 && i < kMaxOperands && i < operandCount; }
};
