/*
 * Asks for a value to write to an operand and closes with OK only once the text parses. SetOperand
 * fills the type list and must run before the dialog is shown; OnOK then combines the radio
 * buttons, the chosen type and the entry text into a stored value. A refused entry starts a
 * warning that a one-shot timer keeps going, and ShowMessage paints whichever state the blink is
 * in. Enter and Esc typed in the entry take the same paths as the two buttons.
 */
#include "monitor/ui/input_val_dlg.h"

#include "base/text.h"
#include "model/element_param.h"
#include "model/operand.h"
#include "model/operand_kind.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(MyDataInputTextCtrl, wxTextCtrl)
    EVT_CHAR(MyDataInputTextCtrl::OnChar)
wxEND_EVENT_TABLE()

MyDataInputTextCtrl::MyDataInputTextCtrl(CInputValDlg* dialog, wxWindowID id, const wxSize& size)
    : wxTextCtrl(dialog, id, "", wxDefaultPosition, size, wxTE_PROCESS_ENTER, wxDefaultValidator, "text"),
      dialog_(dialog) {}

bool MyDataInputTextCtrl::ParseValue(const wxString& text, uint32_t* value, int dataType, int base) {
    // The leading :: selects the free function; without it the name would find this member, whose
    // parameters come in another order.
    return ::ParseValue(text, dataType, base, value);
}

void MyDataInputTextCtrl::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // The control asks for Enter with wxTE_PROCESS_ENTER, so it has to pass the closing keys on
    // itself. Every other key is skipped, because the native control needs it to insert text.
    if ((key == WXK_RETURN || key == WXK_ESCAPE || key == WXK_NUMPAD_ENTER) && dialog_)
        dialog_->OnChar(event);
    else
        event.Skip();
}

wxBEGIN_EVENT_TABLE(CInputValDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CInputValDlg::OnOK)
    EVT_BUTTON(wxID_CANCEL, CInputValDlg::OnCancel)
    EVT_CHAR(CInputValDlg::OnChar)
    EVT_TIMER(CInputValDlg::ID_BLINK, CInputValDlg::OnBlinkTimer)
wxEND_EVENT_TABLE()

CInputValDlg::CInputValDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog"), blinkTimer_(this, ID_BLINK) {
    // The layout comes first: it creates the controls and fits the dialog's size, which the
    // centring depends on.
    BuildLayout();
    for (int t = 0; t < kInputDataTypeCount; ++t)
        offered_.push_back(t);
    CentreOverParent(*this);
}

CInputValDlg::~CInputValDlg() { blinkTimer_.Stop(); }

void CInputValDlg::BuildLayout() {
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* labels = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (const char* text : {"地址(Address)", "数量类型(Data type)", "值(Value)"}) {
        auto* label = new wxStaticText(this, wxID_ANY, U8(text), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
        labels->Add(label, 1, wxALIGN_RIGHT | wxALL, 5);
    }
    address_ = new wxTextCtrl(this, ID_ADDRESS, "", wxDefaultPosition, wxSize(150, -1), wxTE_READONLY);
    type_ = new wxComboBox(this, ID_TYPE, "", wxDefaultPosition, wxSize(150, -1), 0, nullptr, wxCB_DROPDOWN);
    entry_ = new MyDataInputTextCtrl(this, ID_VALUE, wxSize(150, -1));
    fields->Add(address_, 1, wxALL, 5);
    fields->Add(type_, 1, wxALL, 5);
    fields->Add(entry_, 1, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    row->Add(labels, 0, wxEXPAND | wxALL, 5);
    row->Add(fields, 0, wxALL, 5);
    row->Add(buttons, 0, wxALL, 5);
    main->Add(row, 0, wxALIGN_CENTER | wxALL, 5);

    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, "Input Type");
    // GTK radio groups always hold a selection: a hidden first button stands for "none chosen".
    none_ = new wxRadioButton(group->GetStaticBox(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    none_->Hide();
    none_->SetValue(true);
    hex_ = new wxRadioButton(group->GetStaticBox(), ID_HEX, "HEX", wxDefaultPosition, wxSize(80, -1));
    dec_ = new wxRadioButton(group->GetStaticBox(), ID_DEC, "DEC", wxDefaultPosition, wxSize(80, -1));
    octal_ = new wxRadioButton(group->GetStaticBox(), ID_OCTAL, "Octal", wxDefaultPosition, wxSize(80, -1));
    bin_ = new wxRadioButton(group->GetStaticBox(), ID_BIN, "BIN", wxDefaultPosition, wxSize(80, -1));
    for (wxRadioButton* b : {hex_, dec_, octal_, bin_})
        group->Add(b, 0, wxALL, 5);
    main->Add(group, 0, wxALIGN_CENTER | wxALL, 5);
    main->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(300, -1)), 0, wxALIGN_CENTER | wxALL, 5);
    // The line breaks make the fit reserve height for a message of several lines, so later texts
    // have room.
    message_ = new wxStaticText(this, wxID_ANY, "\n\n", wxDefaultPosition, wxSize(420, -1));
    main->Add(message_, 0, wxALIGN_CENTER | wxALL, 5);
    main->Add(20, 10);
    // Remembered before the first warning, so ShowMessage can go back to it after red.
    defaultColour_ = message_->GetForegroundColour();
    SetSizerAndFit(main);
}

void CInputValDlg::SetOperand(const CElementParam* operand) {
    operand_ = operand;
    if (!operand)
        return;
    address_->ChangeValue(operand->GetText());
    const int width = GetOperandKindWidth(operand->GetKind());
    // A width outside 1 to 4 is treated as 4: a width of 2 asks for the types of 2, while 0 or 8
    // asks for those of 4.
    offered_ = GetOfferedInputDataTypes(width >= 1 && width <= 4 ? width : 4);
    int own = GetParamDataType(operand->GetParamType());
    if (std::find(offered_.begin(), offered_.end(), own) == offered_.end())
        own = offered_.empty() ? IDT_BOOL : offered_.back();
    operandType_ = own;
    type_->Clear();
    for (int t : offered_)
        type_->Append(GetInputDataTypeName(t));
    // The type is looked up again because it may just have been replaced. Its place in offered_
    // equals its row in the combo box, as both were filled in the same order.
    const auto at = std::find(offered_.begin(), offered_.end(), own);
    if (at != offered_.end())
        type_->SetSelection(static_cast<int>(at - offered_.begin()));
    entry_->SetFocus();
    ShowMessage();
}

// The combo box is editable, so its text is compared with the offered names instead of trusting a
// selection index. Typing a name in full therefore works, and any other text gives -1, which OnOK
// refuses.
int CInputValDlg::ChosenDataType() const {
    const wxString text = type_->GetValue();
    for (int t : offered_)
        if (GetInputDataTypeName(t) == text)
            return t;
    return -1;
}

wxString CInputValDlg::GetMessageText() const { return message_->GetLabel(); }

void CInputValDlg::ShowMessage() {
    // Colour and text both come from the blink state, so each change to that state must be
    // followed by a call here.
    message_->SetForegroundColour(blink_.IsRed() ? warningColour_ : defaultColour_);
    message_->SetLabel(blink_.IsRunning() ? blink_.Text(operandType_) : GetInputRangeText(operandType_));
    message_->Refresh();
}

void CInputValDlg::OnOK(wxCommandEvent&) {
    // With the hidden button still selected all four flags are false, and InputBase decides the
    // base for that case.
    const int base = InputBase(hex_->GetValue(), bin_->GetValue(), dec_->GetValue(), octal_->GetValue());
    const int type = ChosenDataType();
    uint32_t value = 0;
    // The type is tested first, so a -1 never reaches the parser. value_ changes only on success
    // and keeps its former value after a refused entry.
    if (type >= 0 && MyDataInputTextCtrl::ParseValue(entry_->GetValue(), &value, type, base)) {
        value_ = value;
        blinkTimer_.Stop();
        SetReturnCode(wxID_OK);
        EndDialog(wxID_OK);
        return;
    }
    // The dialog stays open and the entry text is left as typed for correction. Another refused OK
    // starts the blink again and re-arms the same timer.
    blink_.Start();
    blinkTimer_.StartOnce(WriteValueBlink::kTickMs);
    ShowMessage();
}

void CInputValDlg::OnCancel(wxCommandEvent&) {
    blinkTimer_.Stop();
    SetReturnCode(wxID_CANCEL);
    EndDialog(wxID_CANCEL);
}

void CInputValDlg::OnBlinkTimer(wxTimerEvent&) {
    // The timer fires once per start, so it is re-armed only while Tick asks for more. The message
    // is redrawn after the last tick as well, which brings back the normal text.
    if (blink_.Tick())
        blinkTimer_.StartOnce(WriteValueBlink::kTickMs);
    ShowMessage();
}

void CInputValDlg::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // The handlers ignore their event, so a bare one is enough to reuse the button's path.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        OnOK(ok);
    } else if (key == WXK_ESCAPE) {
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        OnCancel(cancel);
    } else {
        event.Skip();
    }
}
