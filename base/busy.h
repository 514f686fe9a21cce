// The busy cursor (with a busy box when a text is given) of a program's main window, for long
// steps of the logic. The main window implements it; objects that run long steps get a pointer,
// which may be null when there is no window.
#pragma once

#include <wx/string.h>

class IBusyIndicator {
public:
    virtual ~IBusyIndicator() = default;
    // Shows the busy cursor; a non-empty text also shows a busy box with it. Calls nest.
    virtual void BeginBusy(const wxString& text) = 0;
    virtual void EndBusy() = 0;
};

// Busy for the life of the object; does nothing for a null indicator.
class CBusyScope {
public:
    explicit CBusyScope(IBusyIndicator* busy, const wxString& text = wxString()) : busy_(busy) {
        if (busy_ != nullptr) busy_->BeginBusy(text);
    }
    ~CBusyScope() {
        if (busy_ != nullptr) busy_->EndBusy();
    }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    IBusyIndicator* busy_;
};
