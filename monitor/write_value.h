// The write-value entry: data types of the value, their range texts, parsing of the user's entry
// in a chosen base, and the warning blink after a refused OK. Parsing ignores the user's locale.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

// Index of the data type choice; the same numbers as an operand's parameter data type.
enum InputDataType : int {
    IDT_BOOL = 0,
    IDT_8UCHAR = 1,
    IDT_8CHAR = 2,
    IDT_16UINT = 3,
    IDT_16INT = 4,
    IDT_32DUINT = 5,
    IDT_32DINT = 6,
    IDT_32FLOAT = 7,
};
constexpr int kInputDataTypeCount = 8;

// "BOOL" … "32FLOAT"; empty outside 0..7.
wxString GetInputDataTypeName(int type);
// The range text shown for a data type; empty outside 0..7.
wxString GetInputRangeText(int type);
// Bytes a value of the type occupies (a BOOL fits any operand).
int GetInputDataTypeSize(int type);
// The data types whose value fits an operand of `width` bytes (1, 2 or 4), in choice order; a
// wider type would be cut when sent, so it is not offered.
std::vector<int> GetOfferedInputDataTypes(int width);

// The entry in the base (2, 8, 10 or 16) as a value of the data type; false when the entry does
// not parse, overflows or lies outside the type's range (value untouched then).
bool ParseValue(const wxString& text, int dataType, int base, uint32_t* value);

// Base of the radio buttons: HEX before BIN before DEC before Octal; decimal when none is set.
int InputBase(bool hex, bool bin, bool dec, bool octal);

// The message text's blink after a refused OK: nine ticks of 300 ms, red throughout, the range
// text for the first two ticks, then the error text and the range text in turn, and finally the
// range text in the default colour.
class WriteValueBlink {
public:
    static constexpr int kTickMs = 300;
    static constexpr int kTicks = 9;

    // OK refused: (re)start the one-shot tick and turn the text red; the count goes on.
    void Start();
    // The tick elapsed: false when the blink is over (no further tick then).
    bool Tick();

    bool IsRunning() const { return running_; }
    bool IsRed() const { return red_; }
    bool ShowsError() const { return showError_; }
    int Counter() const { return counter_; }
    // The text to show for an operand of the data type.
    wxString Text(int dataType) const;

    static wxString ErrorText();

private:
    int counter_ = kTicks;
    bool running_ = false;
    bool red_ = false;
    bool showError_ = false;
};
