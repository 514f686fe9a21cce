// What the logic asks of the user, without a window: messages, questions, file choosers and
// progress. The main window of each program implements it; tests install a fake. Until a window
// installs one, questions are answered with Cancel/No and messages go to standard error.
#pragma once

#include <wx/string.h>

class IUserPrompt {
public:
    enum Answer { kYes, kNo, kCancel };

    virtual ~IUserPrompt() = default;
    // Error with OK and an exclamation icon.
    virtual void ShowError(const wxString& text, const wxString& caption) = 0;
    // Warning or information with OK.
    virtual void ShowMessage(const wxString& text, const wxString& caption) = 0;
    // OK/Cancel question; true on OK.
    virtual bool AskOkCancel(const wxString& text, const wxString& caption) = 0;
    // Yes/No question; true on Yes.
    virtual bool AskYesNo(const wxString& text, const wxString& caption) = 0;
    // Yes/No question whose Yes replaces a file: No is the default answer, so Enter keeps the file.
    virtual bool AskReplace(const wxString& text, const wxString& caption) { return AskYesNo(text, caption); }
    // Yes/No/Cancel, as save prompts ask.
    virtual Answer AskYesNoCancel(const wxString& text, const wxString& caption) = 0;
    // File choosers; an empty path when the user cancels. The save chooser asks nothing about a
    // file there (a chooser's own question replaces it on Enter): the caller asks, with AskReplace
    // or ChooseFileToSaveAsking.
    virtual wxString ChooseFileToOpen(const wxString& title, const wxString& folder,
                                      const wxString& wildcard) = 0;
    virtual wxString ChooseFileToSave(const wxString& title, const wxString& folder,
                                      const wxString& name, const wxString& wildcard) = 0;
    // Folder chooser starting in folder; an empty path when the user cancels (or no window can ask).
    virtual wxString ChooseFolder(const wxString& title, const wxString& folder) { return wxString(); }
};

// Progress of a long step. Update returns false when the user asked to cancel.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual bool Update(int percent, const wxString& text) = 0;
    // True once the user has asked to cancel, also between two updates (a Cancel pressed while
    // the step waits).
    virtual bool WasCancelled() const { return false; }
    // Makes room for a text that a later Update will show, so the box does not cut it.
    virtual void Reserve(const wxString& /*text*/) {}
};

// The save chooser, then for a file that is there under the path chosen (pathOf makes the path
// of a name chosen: the extension the caller adds), the question whether to replace it, made from
// question ("%s" the path) with No its default; No goes back to the chooser. The path to write,
// or an empty one when the user cancels.
wxString ChooseFileToSaveAsking(const wxString& title, const wxString& folder, const wxString& name,
                                const wxString& wildcard, const wxString& question, const wxString& caption,
                                wxString (*pathOf)(const wxString& chosen) = nullptr);

// The prompt in force for this process (never null).
IUserPrompt& UserPrompt();
// Installs a prompt (null restores the default); returns the previous one.
IUserPrompt* SetUserPrompt(IUserPrompt* prompt);
