// The format table's save dialog.
#include "dlogtool/ui/format_save_dlg.h"

#include "base/user_prompt.h"
#include "gui/widgets/text_entry_dialog.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

}  // namespace

wxBEGIN_EVENT_TABLE(sdformatsavedlg, wxDialog)
    EVT_BUTTON(sdformatsavedlg::ID_RENAME, sdformatsavedlg::OnRename)
    EVT_BUTTON(wxID_OK, sdformatsavedlg::OnOk)
wxEND_EVENT_TABLE()

sdformatsavedlg::sdformatsavedlg(wxWindow* owner, const wxString& deviceName, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(owner, id, title, pos, size, style), form_(deviceName) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* device = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr("Device Name"));
    name_ = new wxTextCtrl(device->GetStaticBox(), ID_NAME, form_.DeviceName(), wxDefaultPosition, wxSize(200, -1),
                           wxTE_READONLY);
    device->Add(name_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    device->Add(new wxButton(device->GetStaticBox(), ID_RENAME, Tr("ReName...")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    top->Add(device, 0, wxEXPAND | wxALL, 8);

    wxStaticBoxSizer* mode = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Save Mode"));
    byRecordCount_ = new wxRadioButton(mode->GetStaticBox(), ID_BY_RECORD_COUNT, Tr("By Record Count"),
                                       wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    byMaxCount_ = new wxRadioButton(mode->GetStaticBox(), ID_BY_MAX_COUNT, Tr("By MaxCount"));
    byRecordCount_->SetValue(true);
    mode->Add(byRecordCount_, 0, wxALL, 6);
    mode->Add(byMaxCount_, 0, wxALL, 6);
    top->Add(mode, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, Tr("OK")), 0, wxALL, 6);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, Tr("Cancel")), 0, wxALL, 6);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 6);

    SetSizer(top);
    SetMinSize(wxSize(std::min(size.GetWidth(), 400), -1));
    Fit();
    // Shown at once at its own size: held back for the manager's border sizes, it was first laid
    // out a few pixels high, below what its buttons need.
    CentreOverParent(*this);
}

void sdformatsavedlg::OnRename(wxCommandEvent&) {
    // A cancelled box answers an empty text, which OK then refuses.
    const wxString answer =
        AskTextFromUser(Tr("Enter an new device name to save."), Tr("Text input"), form_.DeviceName(), this);
    form_.Rename(answer);
    name_->SetValue(form_.DeviceName());
}

void sdformatsavedlg::OnOk(wxCommandEvent&) {
    form_.SetMode(byMaxCount_->GetValue() ? CFormatSaveForm::kByMaxCount : CFormatSaveForm::kByRecordCount);
    wxString message;
    if (!form_.Validate(&message)) {
        UserPrompt().ShowError(message, GetTitle());
        // The name field is read-only: the message sends the user to "ReName...".
        if (wxWindow* rename = FindWindow(ID_RENAME)) rename->SetFocus();
        return;
    }
    // Ends a modal run, or hides the dialog when it was shown without one.
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
