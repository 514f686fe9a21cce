// Message boxes and file choosers.
#include "cfgtool/ui/wx_user_prompt.h"

#include "gui/widgets/message_box.h"

#include <wx/filedlg.h>

// Puts each question of the tool into a box or file dialog owned by parent_, and turns the
// toolkit's button ids into the bool or Answer the caller tests. The two file choosers return an
// empty string when the user cancels, so callers test for that before they use the path.
void WxUserPrompt::ShowError(const wxString& text, const wxString& caption) {
    ShowMessageBox(text, caption, wxOK | wxICON_EXCLAMATION, parent_);
}

void WxUserPrompt::ShowMessage(const wxString& text, const wxString& caption) {
    ShowMessageBox(text, caption, wxOK, parent_);
}

bool WxUserPrompt::AskOkCancel(const wxString& text, const wxString& caption) {
    return ShowMessageBox(text, caption, wxOK | wxCANCEL | wxICON_QUESTION, parent_) == wxOK;
}

bool WxUserPrompt::AskYesNo(const wxString& text, const wxString& caption) {
    return ShowMessageBox(text, caption, wxYES_NO | wxICON_EXCLAMATION, parent_) == wxYES;
}

IUserPrompt::Answer WxUserPrompt::AskYesNoCancel(const wxString& text, const wxString& caption) {
    switch (ShowMessageBox(text, caption, wxYES_NO | wxCANCEL | wxICON_EXCLAMATION, parent_)) {
    case wxYES: return kYes;
    case wxNO: return kNo;
    // Cancel lands here with any result other than yes or no, so an unexpected one counts as
    // backing out.
    default: return kCancel;
    }
}

wxString WxUserPrompt::ChooseFileToOpen(const wxString& title, const wxString& folder, const wxString& wildcard) {
    return wxFileSelector(title, folder, wxString(), wxString(), wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent_);
}

wxString WxUserPrompt::ChooseFileToSave(const wxString& title, const wxString& folder, const wxString& name,
                                        const wxString& wildcard) {
    // The default extension is the wildcard's own ("*.ctxt" saves .ctxt files, not .cfg ones).
    wxString extension = "cfg";
    // Only one plain pattern lends its ending: "*.ctxt" gives "ctxt". "*.cfg;*.bak", "*.*" or a
    // filter with "|" keeps "cfg".
    if (wildcard.StartsWith("*.") && wildcard.find_first_of(";|*", 2) == wxString::npos) extension = wildcard.Mid(2);
    return wxFileSelector(title, folder, name, extension, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent_);
}
