/*
 * Edits Modbus master commands in a modal dialog and puts the accepted ones into a channel's
 * command list. The list hands the dialog a local MbmCmdRecord; the dialog turns it into text and
 * choice fields, shows the rows that the selected function needs, and writes the record back only
 * when OK passes validation. The list then inserts or replaces the row from that local record, so
 * Cancel never touches the model. Area choices work by index, so the order in which they are
 * filled matters throughout.
 */
#include "cfgtool/channels/ui/mbm_list.h"

#include "base/user_prompt.h"
#include "cfgtool/value_parsers.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlg_mbmcmd, wxDialog);

namespace {

// Appends in area order from 0, so an item's index is its area number. Clear also drops the
// selection, so a caller that refills a list must select again.
void FillAreas(wxChoice* choice, int count) {
    choice->Clear();
    for (int i = 0; i < count; ++i) choice->Append(MbmAreaName(static_cast<unsigned>(i)));
}

}  // namespace

bool dlg_mbmcmd::Create(MbmCmdRecord* record, wxWindow* parent, wxWindowID id) {
    record_ = record;
    if (!wxDialog::Create(parent, id, wxGetTranslation("dlg_mbmcmd"), wxDefaultPosition, wxSize(400, 300),
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL))
        return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    grid_ = new wxFlexGridSizer(2, 5, 5);
    // Takes the label by reference so that each row can leave its label in a member for later
    // hiding or relabelling. The slave and function rows share a throwaway local, because nothing
    // changes their labels afterwards.
    auto row = [this](wxStaticText*& label, const char* text, wxWindow* control) {
        label = new wxStaticText(this, wxID_ANY, wxGetTranslation(text));
        grid_->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid_->Add(control, 0, wxEXPAND);
    };
    const wxSize field(160, -1);
    wxStaticText* label = nullptr;
    row(label, wxTRANSLATE("Slave ID:"), slave_ = new wxTextCtrl(this, kMbmSlaveId, wxString(), wxDefaultPosition, field));
    function_ = new wxChoice(this, kMbmFunctionId);
    // The item index doubles as the function number given to ModbusFunctionName and to the layout
    // code, so items must stay in order 0 to 8.
    for (int i = 0; i <= 8; ++i) function_->Append(ModbusFunctionName(i));
    row(label, wxTRANSLATE("Fuction:"), function_);
    row(addressLabel_, wxTRANSLATE("Address:"), address_ = new wxTextCtrl(this, kMbmAddressId, wxString(), wxDefaultPosition, field));
    row(quantityLabel_, wxTRANSLATE("Quantity:"), quantity_ = new wxTextCtrl(this, kMbmQuantityId, wxString(), wxDefaultPosition, field));
    row(areaLabel_, wxTRANSLATE("Save to:"), area_ = new wxChoice(this, kMbmAreaId));
    row(valueLabel_, wxTRANSLATE("Val:"), value_ = new wxTextCtrl(this, kMbmValueId, wxString(), wxDefaultPosition, field));
    row(area2Label_, wxTRANSLATE("Read form:"), area2_ = new wxChoice(this, kMbmArea2Id));
    row(value2Label_, wxTRANSLATE("Val:"), value2_ = new wxTextCtrl(this, kMbmValue2Id, wxString(), wxDefaultPosition, field));
    row(scanLabel_, wxTRANSLATE("Scan(ms):"), scan_ = new wxTextCtrl(this, kMbmScanId, wxString(), wxDefaultPosition, field));
    FillAreas(area_, kMbmConstArea);
    FillAreas(area2_, kMbmAreaCount);
    top->Add(grid_, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, wxGetTranslation("OK")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, wxGetTranslation("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);

    // The order matters here. The layout reads the function and may append "Const" to the first
    // area list, and ShowFields then checks the stored area against that list's length. Showing
    // the fields first would leave a constant area unselected.
    const MbmEditorFields fields = MbmFieldsFromRecord(*record_);
    function_->SetSelection(fields.function);
    LayoutForFunction(fields.function);
    ShowFields(fields);
    function_->Bind(wxEVT_CHOICE, &dlg_mbmcmd::OnFunction, this);
    area_->Bind(wxEVT_CHOICE, &dlg_mbmcmd::OnArea, this);
    Bind(wxEVT_BUTTON, &dlg_mbmcmd::OnOk, this, wxID_OK);
    CentreOverParent(*this);
    return true;
}

// Hides label and control together through the sizer, so that a hidden row takes no space once
// Layout runs.
void dlg_mbmcmd::ShowRow(wxWindow* label, wxWindow* control, bool show) {
    grid_->Show(label, show);
    grid_->Show(control, show);
}

void dlg_mbmcmd::LayoutForFunction(int fn) {
    const MbmEditorLayout l = MbmLayoutFor(fn);
    // Must be read before FillAreas, which clears the list and its selection.
    const int kept = MbmAreaAfterLayout(area_->GetSelection(), fn);
    FillAreas(area_, kMbmConstArea);
    // The list holds areas 0 to kMbmConstArea - 1 at this point, so "Const" lands exactly on index
    // kMbmConstArea.
    if (l.areaConst) area_->Append("Const");
    area_->SetSelection(kept);
    ShowRow(quantityLabel_, quantity_, l.quantity);
    areaLabel_->SetLabel(wxGetTranslation(l.areaLabel));
    valueLabel_->SetLabel(wxGetTranslation(MbmValueLabel(fn, kept)));
    ShowRow(area2Label_, area2_, l.second);
    ShowRow(value2Label_, value2_, l.second);
    area2Label_->SetLabel(wxGetTranslation(l.second ? l.secondLabel : wxString(wxTRANSLATE("Read form:"))));
    Layout();
    // Resizes the dialog to the rows now visible, so it shrinks or grows with the function.
    GetSizer()->Fit(this);
}

MbmEditorFields dlg_mbmcmd::Fields() const {
    MbmEditorFields f;
    f.function = function_->GetSelection();
    f.slave = slave_->GetValue();
    f.address = address_->GetValue();
    f.quantity = quantity_->GetValue();
    f.value = value_->GetValue();
    f.value2 = value2_->GetValue();
    f.scan = scan_->GetValue();
    f.area = area_->GetSelection();
    f.area2 = area2_->GetSelection();
    return f;
}

// Uses ChangeValue, which unlike SetValue sends no text event. Call it after LayoutForFunction,
// since the area check and the value label depend on the function's lists.
void dlg_mbmcmd::ShowFields(const MbmEditorFields& f) {
    slave_->ChangeValue(f.slave);
    address_->ChangeValue(f.address);
    // An empty quantity or value leaves the control's present text alone, whereas slave, address
    // and scan are overwritten even when empty.
    if (!f.quantity.empty()) quantity_->ChangeValue(f.quantity);
    if (!f.value.empty()) value_->ChangeValue(f.value);
    if (!f.value2.empty()) value2_->ChangeValue(f.value2);
    scan_->ChangeValue(f.scan);
    // An index past the end becomes -1, no selection. For example, area kMbmConstArea in a list
    // without "Const" equals the item count and is therefore not selected.
    area_->SetSelection(f.area < static_cast<int>(area_->GetCount()) ? f.area : -1);
    area2_->SetSelection(f.area2);
    valueLabel_->SetLabel(wxGetTranslation(MbmValueLabel(function_->GetSelection(), area_->GetSelection())));
}

bool dlg_mbmcmd::StoreFields(MbmField* refused) { return record_ && MbmFieldsToRecord(Fields(), record_, refused); }

wxWindow* dlg_mbmcmd::FieldWindow(MbmField field) const {
    switch (field) {
    case MbmField::Slave: return slave_;
    case MbmField::Function: return function_;
    case MbmField::Address: return address_;
    case MbmField::Quantity: return quantity_;
    case MbmField::Area: return area_;
    case MbmField::Value: return value_;
    case MbmField::Area2: return area2_;
    case MbmField::Value2: return value2_;
    case MbmField::Scan: return scan_;
    case MbmField::None: break;
    }
    return nullptr;
}

void dlg_mbmcmd::OnFunction(wxCommandEvent& event) {
    LayoutForFunction(function_->GetSelection());
    event.Skip();
}

void dlg_mbmcmd::OnArea(wxCommandEvent& event) {
    valueLabel_->SetLabel(wxGetTranslation(MbmValueLabel(function_->GetSelection(), area_->GetSelection())));
    event.Skip();
}

// Skipping the event lets wxDialog's own OK handling end the modal loop with wxID_OK. Returning
// without Skip is what keeps the dialog open after a refusal.
void dlg_mbmcmd::OnOk(wxCommandEvent& event) {
    MbmField refused = MbmField::None;
    if (StoreFields(&refused)) {
        event.Skip();
        return;
    }
    // The dialog stays open: the user is told which field and what it takes, and corrects it there.
    UserPrompt().ShowError(MbmRefusalText(Fields(), refused), GetTitle());
    if (wxWindow* field = FieldWindow(refused)) {
        field->SetFocus();
        // The refused field may be a choice, which has no text to select; the cast leaves it with
        // focus only.
        if (auto* text = dynamic_cast<wxTextCtrl*>(field)) text->SelectAll();
    }
}

mbmListCtrl::mbmListCtrl(MbmCmdListModel* commands, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                         const wxSize& size, long style)
    : ReportListCtrl(parent, id, commands, pos, size, style), commands_(commands) {}

bool mbmListCtrl::AddRow(size_t at) {
    // Declared before the dialog, which keeps a pointer to it, so the record outlives the dialog.
    MbmCmdRecord cmd = NewMbmCommand();
    dlg_mbmcmd dialog;
    if (!dialog.Create(&cmd, this)) return false;
    if (dialog.ShowModal() != wxID_OK) return false;
    commands_->InsertAt(at, cmd);
    return true;
}

bool mbmListCtrl::EditRow(size_t row) {
    const MbmCmdRecord* current = commands_->RowAt(static_cast<long>(row));
    if (!current) return false;
    // The dialog writes into this copy, and the row is looked up again by index in Replace, so the
    // model's pointer is not used after the modal loop.
    MbmCmdRecord copy = *current;
    dlg_mbmcmd dialog;
    if (!dialog.Create(&copy, this)) return false;
    if (dialog.ShowModal() != wxID_OK) return false;
    return commands_->Replace(static_cast<long>(row), copy);
}
