/*
 * Gives the program one replaceable object for messages and questions, held in an atomic pointer
 * that starts at a fallback printing to stderr. UserPrompt() reads the pointer and SetUserPrompt()
 * swaps it. ChooseFileToSaveAsking runs on whichever prompt was in force when it was called,
 * pairing the file chooser with a question before a file is replaced.
 */
#include "base/user_prompt.h"

#include <wx/filename.h>

#include <atomic>
#include <cstdio>

namespace {

// Nobody can answer here, so the replies are the declining ones: false, kCancel or an empty path,
// the last of which also ends the loop in ChooseFileToSaveAsking.
class DefaultPrompt : public IUserPrompt {
public:
    void ShowError(const wxString& text, const wxString& caption) override { Print(text, caption); }
    void ShowMessage(const wxString& text, const wxString& caption) override { Print(text, caption); }
    bool AskOkCancel(const wxString& text, const wxString& caption) override {
        Print(text, caption);
        return false;
    }
    bool AskYesNo(const wxString& text, const wxString& caption) override {
        Print(text, caption);
        return false;
    }
    Answer AskYesNoCancel(const wxString& text, const wxString& caption) override {
        Print(text, caption);
        return kCancel;
    }
    wxString ChooseFileToOpen(const wxString&, const wxString&, const wxString&) override { return wxString(); }
    wxString ChooseFileToSave(const wxString&, const wxString&, const wxString&, const wxString&) override {
        return wxString();
    }

private:
    static void Print(const wxString& text, const wxString& caption) {
        std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(caption.utf8_str()),
                     static_cast<const char*>(text.utf8_str()));
    }
};

DefaultPrompt g_default;
std::atomic<IUserPrompt*> g_prompt{&g_default};

}  // namespace

IUserPrompt& UserPrompt() { return *g_prompt.load(); }

IUserPrompt* SetUserPrompt(IUserPrompt* prompt) {
    IUserPrompt* old = g_prompt.exchange(prompt ? prompt : &g_default);
    // Null stands for the fallback, so handing the result back to SetUserPrompt restores the
    // earlier state.
    return old == &g_default ? nullptr : old;
}

wxString ChooseFileToSaveAsking(const wxString& title, const wxString& folder, const wxString& name,
                                const wxString& wildcard, const wxString& question, const wxString& caption,
                                wxString (*pathOf)(const wxString& chosen)) {
    IUserPrompt& prompt = UserPrompt();
    wxString proposedFolder = folder, proposedName = name;
    for (;;) {
        const wxString chosen = prompt.ChooseFileToSave(title, proposedFolder, proposedName, wildcard);
        if (chosen.empty()) return wxString();
        const wxString path = pathOf ? pathOf(chosen) : chosen;
        // The check is on the path pathOf made, since that is the one returned to the caller;
        // question is a format string that receives it.
        if (!wxFileName::Exists(path) || prompt.AskReplace(wxString::Format(question, path), caption)) return path;
        // After a refusal the chooser reopens with the name as picked, not as pathOf changed it,
        // so pathOf starts afresh on the next choice.
        const wxFileName picked(chosen);
        proposedFolder = picked.GetPath();
        proposedName = picked.GetFullName();
    }
}
