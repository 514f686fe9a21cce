/*
 * Lets the user pick a memory type, an address range and how the values are shown. The settings
 * live in form_ and the controls reflect them: a handler for a type, display or length choice
 * passes the selection to the form and calls Mirror, which writes the form's state back to the
 * controls. The spin and check box handlers update the form without mirroring. OK reads the fields
 * once more and closes the dialog only when the form accepts them.
 */
#include "monitor/ui/data_set_dlg.h"

#include "base/text.h"
#include "gui/widgets/message_box.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Controls with a fixed id are handled here; the spin controls and the hide check box are created
// with wxID_ANY and bound in BuildLayout instead.
wxBEGIN_EVENT_TABLE(CDataSetDlg1, wxDialog)
    EVT_BUTTON(wxID_OK, CDataSetDlg1::OnOK)
    EVT_RADIOBOX(CDataSetDlg1::ID_DISPLAY, CDataSetDlg1::OnDisplayType)
    EVT_RADIOBOX(CDataSetDlg1::ID_LENGTH, CDataSetDlg1::OnDataLength)
    EVT_CHOICE(CDataSetDlg1::ID_TYPE, CDataSetDlg1::OnType)
wxEND_EVENT_TABLE()

CDataSetDlg1::CDataSetDlg1(wxWindow* parent, int cpuType, const MemoryRangeSettings* settings,
                           const MemoryTypeDefaults* override)
    : wxDialog(parent, wxID_ANY, U8("内存设定"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      form_(cpuType, settings, override) {
    // The controls have to exist before Mirror can fill them, and centring needs the size that
    // BuildLayout has fitted.
    BuildLayout();
    Mirror();
    CentreOverParent(*this);
}

void CDataSetDlg1::BuildLayout() {
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxFlexGridSizer(2, 0, 0);
    auto label = [&](const char* text) {
        column->Add(new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxSize(65, -1), wxALIGN_RIGHT),
                    0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };
    label("Type ");
    typeChoice_ = new wxChoice(this, ID_TYPE, wxDefaultPosition, wxSize(80, -1));
    column->Add(typeChoice_, 0, wxALL, 5);
    label("Addr Start");
    // These limits are only a start; Mirror puts in the form's own before the constructor ends.
    startSpin_ = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(120, -1), wxSP_ARROW_KEYS, 0, 100, 0);
    column->Add(startSpin_, 0, wxALL, 5);
    label("Addr End");
    endSpin_ = new wxSpinCtrl(this, wxID_ANY, "1", wxDefaultPosition, wxSize(120, -1), wxSP_ARROW_KEYS, 1, 100, 1);
    column->Add(endSpin_, 0, wxALL, 5);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    hideBox_ = new wxCheckBox(this, wxID_ANY, "Hide Address in Cell");
    aliasBox_ = new wxCheckBox(this, wxID_ANY, "Show Alias Colums");
    checks->Add(hideBox_, 0, wxALL, 5);
    checks->Add(aliasBox_, 0, wxALL, 5);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(column, 0, wxALL, 0);
    left->Add(checks, 0, wxLEFT, 30);
    upper->Add(left, 0, wxALL, 5);

    // The picked index is cast straight to MemoryDisplayType, so the captions must keep the order
    // of that enum; the lengths below depend on MemoryDataLength in the same way.
    const wxString displays[] = {"Signed", "Unsigned", "HEX", "Binary", "Float"};
    displayBox_ = new wxRadioBox(this, ID_DISPLAY, "display type", wxDefaultPosition, wxDefaultSize,
                                 WXSIZEOF(displays), displays, 1, wxRA_SPECIFY_COLS);
    upper->Add(displayBox_, 0, wxALL, 5);
    const wxString lengths[] = {"bool(1bit)", "8bit", "16bit", "32bit"};
    lengthBox_ = new wxRadioBox(this, ID_LENGTH, "datalen", wxDefaultPosition, wxDefaultSize,
                                WXSIZEOF(lengths), lengths, 1, wxRA_SPECIFY_COLS);
    upper->Add(lengthBox_, 0, wxALL, 5);
    main->Add(upper, 0, wxALL, 5);

    main->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(350, -1)), 0, wxEXPAND | wxALL, 5);

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    rangeText_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(260, 50), wxTE_MULTILINE | wxTE_READONLY);
    lower->Add(rangeText_, 1, wxALL, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    lower->Add(buttons, 0, wxALL, 0);
    main->Add(lower, 0, wxEXPAND | wxALL, 5);

    // Arrow clicks and typing arrive as different events, so both are bound.
    startSpin_->Bind(wxEVT_SPINCTRL, &CDataSetDlg1::OnSpin, this);
    endSpin_->Bind(wxEVT_SPINCTRL, &CDataSetDlg1::OnSpin, this);
    startSpin_->Bind(wxEVT_TEXT, &CDataSetDlg1::OnSpinText, this);
    endSpin_->Bind(wxEVT_TEXT, &CDataSetDlg1::OnSpinText, this);
    hideBox_->Bind(wxEVT_CHECKBOX, &CDataSetDlg1::OnHideAddress, this);
    SetSizerAndFit(main);
}

void CDataSetDlg1::Mirror() {
    // The list is rebuilt each time, which loses the selection; it is set again only if the form's
    // index names an item.
    typeChoice_->Clear();
    for (const MemoryTypeItem& item : form_.TypeItems())
        typeChoice_->Append(item.name);
    if (form_.TypeSelection() >= 0 && form_.TypeSelection() < static_cast<int>(typeChoice_->GetCount()))
        typeChoice_->SetSelection(form_.TypeSelection());
    const SpinState& start = form_.StartSpin();
    const SpinState& end = form_.EndSpin();
    // The range goes in before the value, because a spin control holds its value within its
    // limits: 500 would not be kept under the starting limit of 100.
    startSpin_->SetRange(start.min, start.max);
    startSpin_->SetValue(start.value);
    endSpin_->SetRange(end.min, end.max);
    endSpin_->SetValue(end.value);
    rangeText_->ChangeValue(form_.RangeText());
    hideBox_->SetValue(form_.HideAddressBox());
    displayBox_->SetSelection(form_.DisplayTypeSelection());
    lengthBox_->SetSelection(form_.DataLengthSelection());
    // The whole box is switched first and then its single lengths, so those the form rules out end
    // up disabled. While the boxes are disabled the single lengths are left alone.
    displayBox_->Enable(form_.BoxesEnabled());
    lengthBox_->Enable(form_.BoxesEnabled());
    if (form_.BoxesEnabled())
        for (int i = 0; i < kMemoryDataLengthCount; ++i)
            lengthBox_->Enable(i, form_.IsDataLengthEnabled(static_cast<MemoryDataLength>(i)));
}

void CDataSetDlg1::SetRange(int memoryType, int start, int count) {
    form_.SetRange(memoryType, start, count);
    Mirror();
}

void CDataSetDlg1::OnType(wxCommandEvent& event) {
    // The form decides what else changes with the type, so all controls are refilled, not just
    // this one.
    form_.ChooseType(typeChoice_->GetSelection());
    Mirror();
    event.Skip();
}

void CDataSetDlg1::OnDisplayType(wxCommandEvent& event) {
    form_.ChooseDisplayType(static_cast<MemoryDisplayType>(displayBox_->GetSelection()));
    Mirror();
    event.Skip();
}

void CDataSetDlg1::OnDataLength(wxCommandEvent& event) {
    form_.ChooseDataLength(static_cast<MemoryDataLength>(lengthBox_->GetSelection()));
    Mirror();
    event.Skip();
}

void CDataSetDlg1::OnSpin(wxSpinEvent& event) {
    // One handler serves both spin controls; the sender decides which end of the range changes.
    if (event.GetEventObject() == startSpin_)
        form_.SetStart(startSpin_->GetValue());
    else
        form_.SetEnd(endSpin_->GetValue());
    event.Skip();
}

void CDataSetDlg1::OnSpinText(wxCommandEvent& event) {
    // Both ends are passed on, whichever field was typed in. Nothing is mirrored here, since
    // setting the field's value would interfere with the typing.
    form_.SetStart(startSpin_->GetValue());
    form_.SetEnd(endSpin_->GetValue());
    event.Skip();
}

void CDataSetDlg1::OnHideAddress(wxCommandEvent& event) {
    form_.SetHideAddress(hideBox_->GetValue());
    event.Skip();
}

void CDataSetDlg1::OnOK(wxCommandEvent& event) {
    // The fields are read again so that the form judges what is on screen, even if a last edit
    // sent no event.
    form_.SetStart(startSpin_->GetValue());
    form_.SetEnd(endSpin_->GetValue());
    form_.SetHideAddress(hideBox_->GetValue());
    wxString message;
    if (form_.Accept(&message)) {
        event.Skip();  // the standard handling ends the dialog with OK
        return;
    }
    // Without Skip the dialog stays open with its entries, and the user can correct them.
    ShowMessageBox(message, MemoryRangeForm::RangeErrorTitle(), wxOK | wxICON_ERROR, this);
}
