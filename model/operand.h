// Operand parameter types (which operand kinds an instruction's operand slot accepts, and its
// data type), the operand parser that turns a text into kind and address or constant value for a
// CPU type, default operand texts and the text form of real values.
#pragma once

#include "model/operand_kind.h"

#include <wx/string.h>

#include <cstdint>

// Data types of the parameter types.
namespace DataType {
constexpr int BIT = 0;
constexpr int U8 = 1;
constexpr int S8 = 2;  // used by no parameter type
constexpr int U16 = 3;
constexpr int S16 = 4;
constexpr int U32 = 5;
constexpr int S32 = 6;
constexpr int REAL = 7;
}  // namespace DataType

constexpr int kParamTypeCount = 30;
constexpr int kAnyOperandParamType = 29;

// Result codes of ParseOperand; callers test only for zero.
namespace ParseResult {
constexpr int OK = 0;
constexpr int NOT_ASCII = 1;
constexpr int EMPTY = 2;
constexpr int BAD_CONSTANT = 4;
constexpr int BLANK = 5;
constexpr int CONSTANT_RANGE = 6;
constexpr int BAD_ADDRESS = 8;
constexpr int NO_KIND = 9;
constexpr int BAD_TYPE = 10;
}  // namespace ParseResult

// Data type of a parameter type; DataType::BIT for a type outside 0..29.
int GetParamDataType(int type);
// The accepted operand kinds of a parameter type in order, ended by OPK_NONE; an empty list
// (just OPK_NONE) for a type outside 0..29.
const int* GetParamTypeKinds(int type);
bool IsKindAcceptedByParamType(int type, int kind);

// Parses text for a CPU type and a parameter type. On 0 the text is replaced by its canonical
// form and value and kind are set. On failure the text is unchanged; kind is unchanged after a
// failed address and holds the constant kind of the data type after a failed constant.
int ParseOperand(wxString& text, int cpuType, int paramType, int32_t* value, int* kind);
// True when ParseOperand with the any-operand type accepts the text (same effects).
bool IsOperandTextValid(wxString& text, int cpuType, int32_t* value, int* kind);
// Default text of the type's accepted kind at index; false (placeholder text) when the type has
// no kind there.
bool GetDefaultOperandText(wxString* text, int paramType, int index, int* kind);
// "%g" of the value with ".0" added when the text has no point.
wxString FormatRealText(double value);
