// One operand of a ladder element: its parameter type, the text the user typed and its parsed
// kind and value, with the error flag of the last validation.
#pragma once

#include <wx/string.h>

#include <cstdint>

class CElement;

class CElementParam {
public:
    // A new operand with the type's default text, validated.
    CElementParam(int paramType, CElement* owner);
    // An operand read back with its stored text, validated: the same state as a new operand whose
    // text is then replaced and validated again, without parsing the default text first.
    CElementParam(int paramType, CElement* owner, wxString text);
    // A copy of source owned by owner, validated again.
    CElementParam(const CElementParam& source, CElement* owner);
    ~CElementParam() = default;
    CElementParam(const CElementParam&) = delete;
    CElementParam& operator=(const CElementParam&) = delete;

    // Parses the text for the project's CPU type; then the label-number and subroutine checks.
    void Validate();
    bool IsConstant() const;
    // For an operand of a CALL element: error exactly when no subroutine has the value's
    // number. Any other owner: the flag unchanged. Returns the error flag.
    bool CheckCallTarget();

    const wxString& GetText() const { return text_; }
    // Replaces the text; the owner validates afterwards.
    void SetText(const wxString& text) { text_ = text; }

    int GetParamType() const { return paramType_; }
    int GetKind() const { return kind_; }
    int32_t GetValue() const { return value_; }
    bool HasError() const { return error_ != 0; }
    CElement* GetOwner() const { return owner_; }
    void SetOwner(CElement* owner) { owner_ = owner; }

private:
    int32_t paramType_;
    int32_t kind_;
    int32_t value_ = 0;
    uint8_t error_ = 0;
    wxString text_;
    CElement* owner_;
};
