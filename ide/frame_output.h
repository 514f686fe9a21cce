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

private:
    COutPut* bar_ = nullptr;
};
