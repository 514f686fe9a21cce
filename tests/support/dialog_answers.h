// Modal dialogs answered in window tests without running their loops: every dialog shown while the
// hook is registered goes to one answer function (Cancel when there is none), and its type is noted.
// Usage: rstest::DialogAnswers d; d.answer = [](wxDialog* x) { return wxID_OK; }; d.Register(); ...
#pragma once

#include "gui/widgets/message_box.h"
#include "support/screen_shot.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace rstest {

class DialogAnswers : public wxModalDialogHook {
public:
    std::function<int(wxDialog*)> answer;
    std::vector<std::string> shown;  // the dialogs' types, in order

    template <class T>
    bool Saw() const {
        return std::find(shown.begin(), shown.end(), typeid(T).name()) != shown.end();
    }

protected:
    int Enter(wxDialog* dialog) override {
        shown.push_back(typeid(*dialog).name());
        return answer ? answer(dialog) : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// OK to a message box, Yes to a question, OK to any other dialog.
inline int Agree(wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
    if (auto* box = dynamic_cast<CMessageBox*>(dialog))
        return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
    return wxID_OK;
}

// Shows a dialog the hook holds, saves its picture and gives the answer.
inline int Pictured(wxDialog* dialog, const char* shot, int answer) {
    dialog->Show();
    dialog->Layout();
    EXPECT_TRUE(SaveWindowShot(dialog, shot)) << shot;
    return answer;
}

// The first window of type T below parent, depth first.
template <class T>
T* FindDescendant(wxWindow* parent) {
    for (wxWindow* w : parent->GetChildren()) {
        if (T* t = dynamic_cast<T*>(w)) return t;
        if (T* t = FindDescendant<T>(w)) return t;
    }
    return nullptr;
}

}  // namespace rstest
