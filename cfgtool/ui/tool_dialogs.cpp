// New-configuration and options dialogs.
#include "cfgtool/ui/tool_dialogs.h"

#include "cfgtool/app_settings.h"
#include "cfgtool/machine_choices.h"
#include "cfgtool/tool_command_ids.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

// Builds two small modal dialogs around a read-only combo box and an OK/Cancel row. A free
// function runs each one: it creates the dialog on the stack, shows it, and reads the combo box
// only after OK. The machine choice goes back to the caller, while the language goes to
// StoreLanguage. The controls exist only after the constructor that takes a parent; a
// default-constructed dialog has a null combo box.
wxIMPLEMENT_DYNAMIC_CLASS(dlg_fileNew, wxDialog);
wxIMPLEMENT_DYNAMIC_CLASS(qx5OptionsDialog, wxDialog);

namespace {

wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

wxSizer* OkCancelRow(wxWindow* parent) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeLabelButton(parent, wxID_OK, Tr("OK")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(MakeLabelButton(parent, wxID_CANCEL, Tr("Cancel")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return row;
}

}  // namespace

dlg_fileNew::dlg_fileNew(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style) {
    // The base class was default-constructed, so the extra style is in place before Create makes
    // the window. It stops command events of the controls at the dialog instead of passing them to
    // the parent's handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Create(parent, id, title, pos, size, style, "dialog");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, kToolStaticLabel, Tr("Select:"), wxDefaultPosition, wxDefaultSize, 0, "staticText"),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    machines_ = new wxComboBox(this, kToolMachineCombo, wxString(), wxDefaultPosition, wxSize(200, -1), 0, nullptr,
                               wxCB_READONLY, wxDefaultValidator, "comboBox");
    row->Add(machines_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row, 0, wxALL, 5);
    top->Add(OkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    FillMachineChoice(machines_);
    // Fits the dialog to its content and makes that its least size, so the 400 × 300 default of
    // the constructor does not last. Centring comes after this because it needs the final size.
    top->SetSizeHints(this);
    Fit();
    CentreOverParent(*this);
}

wxString dlg_fileNew::GetMachineType() const { return machines_ ? machines_->GetValue() : wxString(); }

qx5OptionsDialog::qx5OptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    Create(parent, id, title, pos, size, style, "dialog");
    CreateControls();
    GetSizer()->SetSizeHints(this);
    CentreOverParent(*this);
}

void qx5OptionsDialog::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    language_ = new wxComboBox(this, kToolLanguageCombo, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxCB_READONLY, wxDefaultValidator, "comboBox");
    language_->SetName("WxComboBoxLanguage");
    row->Add(language_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxStaticText(this, kToolStaticLabel, Tr("Language of User Interface (must restart)"),
                              wxDefaultPosition, wxDefaultSize, 0, "staticText"),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(OkCancelRow(this), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The rows go in before any SetValue: a read-only combo box ignores a text that is not among
    // its choices.
    for (int r = 0; r < kLanguageRows; ++r) language_->Append(LanguageText(r));
    language_->SetValue(LanguageText(kLanguageSystem));
}

// A stored text that matches no row leaves the selection from CreateControls, the system language.
void qx5OptionsDialog::LoadSettings() { language_->SetValue(ReadStoredLanguage()); }

void ShowOptionsDialog(wxWindow* parent) {
    qx5OptionsDialog dialog(parent, wxID_ANY, wxGetTranslation("qx5OptionsDialog"));
    dialog.LoadSettings();
    if (dialog.ShowModal() == wxID_OK) StoreLanguage(dialog.LanguageCombo()->GetValue());
}

wxString ChooseMachineTypeDialog(wxWindow* parent) {
    dlg_fileNew dialog(parent, wxID_ANY, wxGetTranslation("dlg_fileNew"));
    // Cancel and OK without a selection both give the empty string, so a caller cannot tell them
    // apart.
    return dialog.ShowModal() == wxID_OK ? dialog.GetMachineType() : wxString();
}
