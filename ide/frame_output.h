// The main window's output: lines for the message and compile pages of its output bar. The frame
// owns it and hands it to what reports (its commands, the link's polling thread).
#pragma once

#include "base/message_output.h"

class COutPut;

class CFrameOutput : public IMessageOutput {
public:
    // The bar the lines go to (null: none); the bar empties the slot when it goes.
    void UseBar(COutPut* bar);
    COutPut* GetBar() const { return bar_; }

    void OutputMessage(const wxString& text) override;         // any thread; time-stamped, message page
    void OutputCompileMessage(const wxString& text) override;  // compile page, unchanged
    void OutputCompileError(const wxString& text) override;    // the same, kept in view
    void ReportError(const wxString& text) override;           // ShowErrorBox, as an error
    // After the user's cut of the window's wait (Off line, the close) the failure of the command
    // that waited goes to the message page as ended by the user, with no box: true then.
    bool NotedAsUserCut(const wxString& text);

private:
    COutPut* bar_ = nullptr;
};

// The caption an error or a warning for the user carries: "<program> Error" or "<program> Warning".
wxString ReportCaption(bool warning);

// Shows an error or a warning in the program's own box, through the prompt in force; from another
// thread it is handed to the GUI thread. Errors of the link and its transfers come this way, never
// through the toolkit's log box.
void ShowErrorBox(const wxString& text, const wxString& caption);
