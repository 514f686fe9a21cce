// Message boxes and file choosers over the window the user works in.
#include "gui/widgets/window_prompt.h"

#include "gui/widgets/message_box.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

// Turns each notice or question into one ShowMessageBox call and each chooser into a wxWidgets
// selector call. The parent is looked up again through Parent() on every call, so a box follows
// the window in use at that moment. Icons and the default save extension come from the PromptStyle
// given at construction. Questions count only the exact affirmative answer as consent, and a
// cancelled chooser yields an empty string.
void CWindowPrompt::ShowError(const wxString& text, const wxString& caption) {
    ShowMessageBox(text, caption, wxOK | wxICON_EXCLAMATION, Parent());
}

void CWindowPrompt::ShowMessage(const wxString& text, const wxString& caption) {
    ShowMessageBox(text, caption, wxOK | style_.messageIcon, Parent());
}

bool CWindowPrompt::AskOkCancel(const wxString& text, const wxString& caption) {
    return ShowMessageBox(text, caption, wxOK | wxCANCEL | wxICON_QUESTION, Parent()) == wxOK;
}

bool CWindowPrompt::AskYesNo(const wxString& text, const wxString& caption) {
    return ShowMessageBox(text, caption, wxYES_NO | style_.questionIcon, Parent()) == wxYES;
}

// No is the default button here, so a stray Enter keeps the existing file.
bool CWindowPrompt::AskReplace(const wxString& text, const wxString& caption) {
    return ShowMessageBox(text, caption, wxYES_NO | wxNO_DEFAULT | style_.questionIcon, Parent()) == wxYES;
}

IUserPrompt::Answer CWindowPrompt::AskYesNoCancel(const wxString& text, const wxString& caption) {
    switch (ShowMessageBox(text, caption, wxYES_NO | wxCANCEL | style_.questionIcon, Parent())) {
    case wxYES: return kYes;
    case wxNO: return kNo;
    // Whatever is neither Yes nor No, such as closing the box, counts as Cancel.
    default: return kCancel;
    }
}

wxString CWindowPrompt::ChooseFileToOpen(const wxString& title, const wxString& folder, const wxString& wildcard) {
    return wxFileSelector(title, folder, wxString(), wxString(), wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, Parent());
}

wxString CWindowPrompt::SaveExtensionFor(const wxString& wildcard) const {
    // An empty style extension switches the feature off, even for a single-pattern wildcard.
    if (style_.saveExtension.empty()) return wxString();
    // The search starts after the leading "*.", so "*.ctxt" gives "ctxt", while "*.*" and
    // "*.a;*.b" hit a stop character and fall back to the style's extension.
    if (wildcard.StartsWith("*.") && wildcard.find_first_of(";|*", 2) == wxString::npos) return wildcard.Mid(2);
    return style_.saveExtension;
}

wxString CWindowPrompt::ChooseFileToSave(const wxString& title, const wxString& folder, const wxString& name,
                                         const wxString& wildcard) {
    // No overwrite prompt: GTK's own question replaces the file on Enter; the caller asks its own.
    return wxFileSelector(title, folder, name, SaveExtensionFor(wildcard), wildcard, wxFD_SAVE, Parent());
}

wxString CWindowPrompt::ChooseFolder(const wxString& title, const wxString& folder) {
    return wxDirSelector(title, folder, wxDD_DEFAULT_STYLE, wxDefaultPosition, Parent());
}
