// The main window's user prompt: message boxes and file choosers over the window. The window owns
// it and installs it as the program's prompt.
#pragma once

#include "base/user_prompt.h"

class wxWindow;

class CFramePrompt : public IUserPrompt {
public:
    explicit CFramePrompt(wxWindow* parent) : parent_(parent) {}

    void ShowError(const wxString& text, const wxString& caption) override;
    void ShowMessage(const wxString& text, const wxString& caption) override;
    bool AskOkCancel(const wxString& text, const wxString& caption) override;
    bool AskYesNo(const wxString& text, const wxString& caption) override;
    Answer AskYesNoCancel(const wxString& text, const wxString& caption) override;
    wxString ChooseFileToOpen(const wxString& title, const wxString& folder,
                              const wxString& wildcard) override;
    wxString ChooseFileToSave(const wxString& title, const wxString& folder,
                              const wxString& name, const wxString& wildcard) override;
    wxString ChooseFolder(const wxString& title, const wxString& folder) override;

private:
    wxWindow* parent_;
};
