// A program's user prompt: message boxes and file choosers over the window the user works in
// (the topmost modal dialog, else the active window), the main window when none shows.
#pragma once

#include "base/user_prompt.h"
#include "gui/widgets/prompt_parent.h"

#include <wx/window.h>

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
    // mainWindow: where boxes come up when no window of the program shows.
    explicit CWindowPrompt(wxWindow* mainWindow, PromptStyle style)
        : mainWindow_(mainWindow), style_(std::move(style)) {}
    void SetMainWindow(wxWindow* mainWindow) { mainWindow_ = mainWindow; }

    void ShowError(const wxString& text, const wxString& caption) override;
    void ShowMessage(const wxString& text, const wxString& caption) override;
    bool AskOkCancel(const wxString& text, const wxString& caption) override;
    bool AskYesNo(const wxString& text, const wxString& caption) override;
    bool AskReplace(const wxString& text, const wxString& caption) override;
    Answer AskYesNoCancel(const wxString& text, const wxString& caption) override;
    wxString ChooseFileToOpen(const wxString& title, const wxString& folder, const wxString& wildcard) override;
    wxString ChooseFileToSave(const wxString& title, const wxString& folder, const wxString& name,
                              const wxString& wildcard) override;
    wxString ChooseFolder(const wxString& title, const wxString& folder) override;

    // The extension ChooseFileToSave gives a bare name for this wildcard.
    wxString SaveExtensionFor(const wxString& wildcard) const;
    // The window the next box comes up over.
    wxWindow* Parent() const { return tracker_.ParentFor(mainWindow_); }

private:
    wxWeakRef<wxWindow> mainWindow_;
    PromptStyle style_;
    CPromptParentTracker tracker_;
};
