/*
 * Shows the CLF2500 commands as a report list and lets the user change the poll time of one
 * command in a modal dialog. The list reads the page's base text into the model before it fills
 * the rows and again before it describes a row for editing, so both show register numbers for the
 * same base. The dialog works on its own copy of the poll time; the list puts the confirmed value
 * into a copied record and hands that to the model's Replace.
 */
#include "cfgtool/channels/ui/clf_list.h"

#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgclfcmdedit, wxDialog);

bool dlgclfcmdedit::Create(const wxString& description, int pollTime, wxWindow* parent, wxWindowID id) {
    pollTime_ = pollTime;
    // The dialog is built in two steps, default construction and then Create. When Create returns
    // false here poll_ is still null, so the dialog must not be shown.
    if (!wxDialog::Create(parent, id, wxGetTranslation("CLF2500 communication edit"), wxDefaultPosition,
                          wxSize(400, 300)))
        return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("cmd Description"));
    group->Add(new wxTextCtrl(group->GetStaticBox(), kClfDescriptionId, description, wxDefaultPosition, wxSize(400, 120),
                              wxTE_MULTILINE | wxTE_READONLY),
               1, wxEXPAND | wxALL, 5);
    top->Add(group, 1, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("pool time")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The limits 10 to 10000 keep the value well inside uint16_t, to which EditRow casts it.
    poll_ = new wxSpinCtrl(this, kClfPollId, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 10, 10000,
                           pollTime);
    row->Add(poll_, 0, wxALL, 5);
    row->Add(new wxStaticText(this, wxID_ANY, "(ms)"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, wxGetTranslation("OK")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, wxGetTranslation("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizerAndFit(top);
    // A handler bound at run time is tried before wxDialog's own OK handling, so OnOk sees the
    // button first.
    Bind(wxEVT_BUTTON, &dlgclfcmdedit::OnOk, this, wxID_OK);
    CentreOverParent(*this);
    return true;
}

void dlgclfcmdedit::OnOk(wxCommandEvent& event) {
    // The value is saved before Skip passes the event on to wxDialog, which then closes the
    // dialog. After a cancel pollTime_ keeps the value given to Create.
    pollTime_ = poll_->GetValue();
    event.Skip();
}

clfListCtrl::clfListCtrl(ClfCmdListModel* commands, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                         const wxSize& size, long style)
    : ReportListCtrl(parent, id, commands, pos, size, style), commands_(commands) {}

void clfListCtrl::FillList() {
    if (base_) commands_->SetBaseText(base_->GetValue());
    ReportListCtrl::FillList();
}

bool clfListCtrl::EditRow(size_t row) {
    const ClfCmdRecord* cmd = commands_->RowAt(static_cast<long>(row));
    // A row outside the model or a command whose kind is not 0 cannot be edited; false tells the
    // caller that nothing changed.
    if (!cmd || cmd->kind != 0) return false;
    if (base_) commands_->SetBaseText(base_->GetValue());
    dlgclfcmdedit dialog;
    if (!dialog.Create(ClfEditText(*cmd, commands_->Base()), cmd->pollTime, this)) return false;
    if (dialog.ShowModal() != wxID_OK) return false;
    // Only the poll time differs in the copy, and a cancelled dialog returns before this point, so
    // the model changes through Replace alone.
    ClfCmdRecord edited = *cmd;
    edited.pollTime = static_cast<uint16_t>(dialog.PollTime());
    return commands_->Replace(static_cast<long>(row), edited);
}

bool clfListCtrl::RunCustom(int id) {
    // False for any other id reports the command as not handled here.
    if (id != kMenuClfAddAll) return false;
    commands_->AddAll();
    return true;
}
