// The user prompt of the configuration tool's windows: message boxes and file choosers.
#pragma once

#include "base/user_prompt.h"

// Implements the prompt interface over a window it only borrows: the pointer is kept, never
// deleted, and becomes the parent of each box and chooser opened afterwards.
class wxWindow;

class WxUserPrompt : public IUserPrompt {
public:
    explicit WxUserPrompt(wxWindow* parent = nullptr) : parent_(parent) {}
    // Nothing clears the pointer when the window goes, so set another parent or null before the
    // present one is destroyed.
    void SetParent(wxWindow* parent) { parent_ = parent; }

    void ShowError(const wxString& text, const wxString& caption) override;
    void ShowMessage(const wxString& text, const wxString& caption) override;
    bool AskOkCancel(const wxString& text, const wxString& caption) override;
    bool AskYesNo(const wxString& text, const wxString& caption) override;
    Answer AskYesNoCancel(const wxString& text, const wxString& caption) override;
    wxString ChooseFileToOpen(const wxString& title, const wxString& folder, const wxString& wildcard) override;
    wxString ChooseFileToSave(const wxString& title, const wxString& folder, const wxString& name,
                              const wxString& wildcard) override;

private:
    wxWindow* parent_;
};
