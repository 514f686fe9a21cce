#include "base/user_prompt.h"

#include <atomic>
#include <cstdio>

namespace {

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
    return old == &g_default ? nullptr : old;
}
