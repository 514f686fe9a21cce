// A user prompt for tests: records every message and answers from a queue (default answers when
// the queue is empty). Install it with ScopedPrompt.
#pragma once

#include "base/user_prompt.h"

#include <deque>
#include <string>
#include <vector>

namespace rstest {

class FakePrompt : public IUserPrompt {
public:
    struct Shown {
        std::string kind;  // "error", "message", "okcancel", "yesno", "yesnocancel", "open", "save", "folder"
        wxString text;
        wxString caption;
        bool noDefault = false;  // a Yes/No question whose default answer is No
    };

    void ShowError(const wxString& t, const wxString& c) override { shown.push_back({"error", t, c}); }
    void ShowMessage(const wxString& t, const wxString& c) override { shown.push_back({"message", t, c}); }
    bool AskOkCancel(const wxString& t, const wxString& c) override {
        shown.push_back({"okcancel", t, c});
        return NextBool(defaultOk);
    }
    bool AskYesNo(const wxString& t, const wxString& c) override {
        shown.push_back({"yesno", t, c});
        return NextBool(defaultOk);
    }
    bool AskReplace(const wxString& t, const wxString& c) override {
        shown.push_back({"yesno", t, c, true});
        return NextBool(defaultOk);
    }
    Answer AskYesNoCancel(const wxString& t, const wxString& c) override {
        shown.push_back({"yesnocancel", t, c});
        if (answers.empty()) return defaultAnswer;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    wxString ChooseFileToOpen(const wxString& t, const wxString&, const wxString& wildcard) override {
        shown.push_back({"open", t, wxString()});
        wildcards.push_back(wildcard);
        return NextPath();
    }
    wxString ChooseFileToSave(const wxString& t, const wxString&, const wxString&, const wxString& wildcard) override {
        shown.push_back({"save", t, wxString()});
        wildcards.push_back(wildcard);
        return NextPath();
    }

    wxString ChooseFolder(const wxString& t, const wxString&) override {
        shown.push_back({"folder", t, wxString()});
        return NextPath();
    }

    std::deque<Answer> answers;  // answers for Yes/No/Cancel and, as kYes/kNo, for OK/Cancel and Yes/No
    std::deque<wxString> paths;  // answers of the file and folder choosers
    bool defaultOk = true;
    Answer defaultAnswer = kNo;
    std::vector<Shown> shown;
    std::vector<wxString> wildcards;  // the file choosers' filters, in order

    // What was shown, "kind: text" a line each.
    std::string Transcript() const {
        std::string text;
        for (const Shown& s : shown) text += s.kind + ": " + std::string(s.text.utf8_str()) + "\n";
        return text;
    }

private:
    bool NextBool(bool def) {
        if (answers.empty()) return def;
        Answer a = answers.front();
        answers.pop_front();
        return a == kYes;
    }
    wxString NextPath() {
        if (paths.empty()) return wxString();
        wxString p = paths.front();
        paths.pop_front();
        return p;
    }
};

class ScopedPrompt {
public:
    explicit ScopedPrompt(IUserPrompt* p) : old_(SetUserPrompt(p)) {}
    ~ScopedPrompt() { SetUserPrompt(old_); }

private:
    IUserPrompt* old_;
};

}  // namespace rstest
