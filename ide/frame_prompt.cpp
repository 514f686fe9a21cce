// Message boxes and file choosers of the main window.
#include "ide/frame_prompt.h"

#include "gui/widgets/message_box.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

void CFramePrompt::ShowError(const wxString& text, const wxString& caption) {
    ShowMessageBox(text, caption, wxOK | wxICON_EXCLAMATION, parent_);
}

void CFramePrompt::ShowMessage(const wxString& text, const wxString& caption) {
    ShowMessageBox(text, caption, wxOK | wxICON_INFORMATION, parent_);
}

bool CFramePrompt::AskOkCancel(const wxString& text, const wxString& caption) {
    // Only wxOK counts as consent; every other result is false.
    return ShowMessageBox(text, caption, wxOK | wxCANCEL | wxICON_QUESTION, parent_) == wxOK;
}

bool CFramePrompt::AskYesNo(const wxString& text, const wxString& caption) {
    return ShowMessageBox(text, caption, wxYES_NO | wxICON_QUESTION, parent_) == wxYES;
}

IUserPrompt::Answer CFramePrompt::AskYesNoCancel(const wxString& text, const wxString& caption) {
    // Whatever is neither yes nor no falls to the default and counts as cancel, so an unexpected
    // result never passes for an answer.
    switch (ShowMessageBox(text, caption, wxYES_NO | wxCANCEL | wxICON_QUESTION, parent_)) {
    case wxYES: return kYes;
    case wxNO: return kNo;
    default: return kCancel;
    }
}

wxString CFramePrompt::ChooseFileToOpen(const wxString& title, const wxString& folder,
                                      const wxString& wildcard) {
    // The two empty strings are the suggested name and the default extension. Cancelling returns
    // an empty string, which callers must test for before using the path.
    return wxFileSelector(title, folder, wxEmptyString, wxEmptyString, wildcard,
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent_);
}

wxString CFramePrompt::ChooseFileToSave(const wxString& title, const wxString& folder,
                                      const wxString& name, const wxString& wildcard) {
    // The chooser itself asks before an existing file is taken, so a returned path may name a file
    // the user agreed to overwrite; empty means cancelled.
    return wxFileSelector(title, folder, name, wxEmptyString, wildcard,
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent_);
}

wxString CFramePrompt::ChooseFolder(const wxString& title, const wxString& folder) {
    // Empty when the user cancels.
    return wxDirSelector(title, folder, wxDD_DEFAULT_STYLE, wxDefaultPosition, parent_);
}
