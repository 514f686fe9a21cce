// Data-log source list and source dialog.
#include "cfgtool/functions/ui/dlog_sources_ui.h"

#include "gui/widgets/title_width.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

// Edits data-log sources through a modal dialog and the list that opens it. The list hands the
// dialog a private copy of a record; the dialog loads it into a form object, keeps the format
// choice in step with the memory type, and writes the record when the form accepts the fields.
// Only after OK does the list append or replace the row in the model, so a cancelled edit leaves
// the model as it was. FillDataFormatChoice fills the format names while the dialog is built;
// later refills take them from the form.
void FillDataFormatChoice(wxChoice* choice, int memoryType) {
    if (!choice || !IsDlogMemoryType(memoryType)) return;
    choice->Clear();
    for (int f : AllowedDataFormats(memoryType)) choice->Append(DlogDataFormatNames[f]);
}

bool Dlg_userdef::Create(DlogSourceRecord* record, wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style) {
    // The window has to exist before child controls can be made on it; if that fails, record_ is
    // left as it was.
    if (!wxDialog::Create(parent, id, title, pos, size, style)) return false;
    record_ = record;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("datalog src"));
    wxWindow* boxWin = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 5, 10);
    grid->AddGrowableCol(1);
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(boxWin, wxID_ANY, wxGetTranslation(text)), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(wxTRANSLATE("Format:"));
    format_ = new wxChoice(boxWin, wxID_ANY);
    grid->Add(format_, 1, wxEXPAND);
    label(wxTRANSLATE("MenoryType:"));
    wxArrayString types;
    // Entry t of the list is memory type t, so a selection index can be passed to and from the
    // form without a lookup.
    for (int t = 0; t < DlogSourceForm::kOfferedMemoryTypes; ++t) types.push_back(DlogMemoryTypeNames[t]);
    memoryType_ = new wxChoice(boxWin, wxID_ANY, wxDefaultPosition, wxDefaultSize, types);
    grid->Add(memoryType_, 1, wxEXPAND);
    label(wxTRANSLATE("Menory Address:"));
    address_ = new wxTextCtrl(boxWin, wxID_ANY);
    grid->Add(address_, 1, wxEXPAND);
    label(wxTRANSLATE("Quantity:"));
    quantity_ = new wxTextCtrl(boxWin, wxID_ANY);
    grid->Add(quantity_, 1, wxEXPAND);
    box->Add(grid, 1, wxALL | wxEXPAND, 5);
    top->Add(box, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, wxGetTranslation("OK")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, wxGetTranslation("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER);

    // Without a record the form keeps its defaults, and ReadControls returns false, so the OK
    // button does not close the dialog.
    if (record_) form_.Load(*record_);
    address_->ChangeValue(form_.AddressText());
    quantity_->ChangeValue(form_.QuantityText());
    // A stored type outside the offered ones leaves the choice without a selection instead of
    // indexing past its entries.
    if (form_.MemoryType() >= 0 && form_.MemoryType() < DlogSourceForm::kOfferedMemoryTypes)
        memoryType_->SetSelection(form_.MemoryType());
    FillDataFormatChoice(format_, form_.MemoryType());
    if (form_.FormatSelection() != wxNOT_FOUND) format_->SetStringSelection(form_.FormatText());

    Bind(wxEVT_CHOICE, &Dlg_userdef::OnMemoryTypeChanged, this);
    Bind(wxEVT_BUTTON, &Dlg_userdef::OnOk, this, wxID_OK);
    SetSizerAndFit(top);
    // The fitted size becomes the minimum, so the resize border cannot shrink the dialog until
    // fields are hidden.
    SetMinSize(GetSize());
    WidenForTitle(this);  // the fields alone are narrower than "datalog source define"
    CentreOverParent(*this);
    return true;
}

// Leaves out the memory type, which the callers hand over separately because the allowed formats
// depend on it.
void Dlg_userdef::SyncForm() {
    form_.SetAddressText(address_->GetValue());
    form_.SetQuantityText(quantity_->GetValue());
    form_.SetFormatText(format_->GetStringSelection());
}

void Dlg_userdef::OnMemoryTypeChanged(wxCommandEvent& event) {
    // Command events propagate from both choices to the dialog, so the format choice's events
    // arrive here too and are passed on.
    if (event.GetEventObject() != memoryType_) {
        event.Skip();
        return;
    }
    // The format shown is handed over before the type changes, and the names are fetched
    // afterwards for the new type. The selection is restored by name, since the same format can
    // have another index in the new list.
    form_.SetFormatText(format_->GetStringSelection());
    form_.SetMemoryType(memoryType_->GetSelection());
    format_->Clear();
    for (const wxString& name : form_.FormatNames()) format_->Append(name);
    if (!form_.FormatText().empty()) format_->SetStringSelection(form_.FormatText());
}

bool Dlg_userdef::ReadControls() {
    SyncForm();
    // Normally the two agree, because the choice's event has already updated the form. A selection
    // set from code raises no event, and this catches it.
    if (memoryType_->GetSelection() != form_.MemoryType()) form_.SetMemoryType(memoryType_->GetSelection());
    form_.SetFormatText(format_->GetStringSelection());
    return record_ && form_.Read(record_);
}

void Dlg_userdef::OnOk(wxCommandEvent&) {
    if (ReadControls()) EndModal(wxID_OK);  // otherwise it stays open
}

dlogcmdListCtrl::dlogcmdListCtrl(DlogSourceListModel* sources, wxWindow* page, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
    : ReportListCtrl(page, id, sources, pos, size, style), sources_(sources) {}

bool dlogcmdListCtrl::EditRecord(DlogSourceRecord* record) {
    Dlg_userdef dialog;
    if (!dialog.Create(record, this, Dlg_userdef::kDialogId, wxGetTranslation("datalog source define"))) return false;
    // The fields are read again after the dialog: a dialog closed with OK by other means than its
    // button is still checked.
    return dialog.ShowModal() == wxID_OK && dialog.ReadControls();
}

// The position is ignored: a new source is handed to Append once the dialog has been confirmed.
bool dlogcmdListCtrl::AddRow(size_t) {
    if (!sources_->CanAdd()) return false;
    DlogSourceRecord record;  // VB, uint_16, address 0, quantity 1
    if (!EditRecord(&record)) return false;
    sources_->Append(record);
    return true;
}

bool dlogcmdListCtrl::EditRow(size_t row) {
    const DlogSourceRecord* current = sources_->RowAt(static_cast<long>(row));
    if (!current) return false;
    DlogSourceRecord copy = *current;
    if (!EditRecord(&copy)) return false;
    return sources_->Replace(static_cast<long>(row), copy);
}

bool dlogcmdListCtrl::RunCustom(int id) {
    if (id != kDlogSourceSort) return false;
    // The sort command uses the model's column-click path, for column 0.
    return sources_->ClickColumn(0);
}
