// The write-value dialog of the online ladder view: the operand, a data type, an input base and
// the value; OK is refused with a blinking warning until the entry parses in the chosen type.
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdint>
#include <vector>

#include "monitor/write_value.h"

class CElementParam;
class CInputValDlg;
class wxComboBox;
class wxRadioButton;
class wxStaticText;

// The value entry: Enter and Esc go to the dialog as OK and Cancel.
class MyDataInputTextCtrl : public wxTextCtrl {
public:
    MyDataInputTextCtrl(CInputValDlg* dialog, wxWindowID id, const wxSize& size);

    // The entry in the base as a value of the data type; false when it does not parse or fit.
    static bool ParseValue(const wxString& text, uint32_t* value, int dataType, int base);

private:
    void OnChar(wxKeyEvent& event);

    CInputValDlg* dialog_;
    wxDECLARE_EVENT_TABLE();
};

class CInputValDlg : public wxDialog {
public:
    enum {
        ID_BIN = 10000, ID_OCTAL = 10001, ID_DEC = 10002, ID_HEX = 10003,
        ID_ADDRESS = 10004, ID_VALUE = 10005, ID_TYPE = 10006, ID_BLINK = 9999,
    };

    CInputValDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~CInputValDlg() override;

    // Shows the operand and offers the data types that fit its width, its own type selected.
    void SetOperand(const CElementParam* operand);
    // The parsed value (valid after OK); its bytes go out least significant first.
    uint32_t GetValue() const { return value_; }

    // Enter and Esc from the value entry.
    void OnChar(wxKeyEvent& event);

    // For tests: the message text and whether it blinks red.
    wxString GetMessageText() const;
    bool IsWarning() const { return blink_.IsRed(); }
    const WriteValueBlink& GetBlink() const { return blink_; }

private:
    void BuildLayout();
    // The data type the choice names; -1 when its text matches no offered entry.
    int ChosenDataType() const;
    void ShowMessage();
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnBlinkTimer(wxTimerEvent& event);

    wxTimer blinkTimer_;
    WriteValueBlink blink_;
    wxColour warningColour_ = *wxRED;
    wxColour defaultColour_;
    wxTextCtrl* address_ = nullptr;
    wxComboBox* type_ = nullptr;
    MyDataInputTextCtrl* entry_ = nullptr;
    wxRadioButton* none_ = nullptr;
    wxRadioButton* hex_ = nullptr;
    wxRadioButton* bin_ = nullptr;
    wxRadioButton* dec_ = nullptr;
    wxRadioButton* octal_ = nullptr;
    wxStaticText* message_ = nullptr;
    std::vector<int> offered_;
    int operandType_ = IDT_16INT;
    uint32_t value_ = 0;
    const CElementParam* operand_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
