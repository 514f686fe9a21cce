// A program's user prompt: message boxes and file choosers over its main window.
#pragma once

#include "base/user_prompt.h"

class wxWindow;

// What differs between the programs' boxes and choosers.
struct PromptStyle {
    long messageIcon = 0;   // icon of ShowMessage
    long questionIcon = 0;  // icon of the Yes/No questions
    // Extension the save chooser gives a name typed without one (empty: none); a wildcard of one
    // pattern ("*.ctxt") gives its own instead.
    wxString saveExtension;
};

class CWindowPrompt : public IUserPrompt {
public:
    explicit CWindowPrompt(wxWindow* parent, PromptStyle style) : parent_(parent), style_(std::move(style)) {}
    void SetParent(wxWindow* parent) { parent_ = parent; }

    void ShowError(const wxString& text, const wxString& caption) override;
    void ShowMessage(const wxString& text, const wxString& caption) override;
    bool AskOkCancel(const wxString& text, const wxString& caption) override;
    bool AskYesNo(const wxString& text, const wxString& caption) override;
    Answer AskYesNoCancel(const wxString& text, const wxString& caption) override;
    wxString ChooseFileToOpen(const wxString& title, const wxString& folder, const wxString& wildcard) override;
    wxString ChooseFileToSave(const wxString& title, const wxString& folder, const wxString& name,
                              const wxString& wildcard) override;
    wxString ChooseFolder(const wxString& title, const wxString& folder) override;

    // The extension ChooseFileToSave gives a bare name for this wildcard.
    wxString SaveExtensionFor(const wxString& wildcard) const;

private:
    wxWindow* parent_;
    PromptStyle style_;
};
