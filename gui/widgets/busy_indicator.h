// The busy cursor and busy boxes of a program's main window: a frame forwards its IBusyIndicator
// calls here, so both programs show long steps alike.
#pragma once

#include "base/busy.h"

#include <memory>
#include <vector>

class wxBusyInfo;
class wxWindow;

class CWindowBusyIndicator : public IBusyIndicator {
public:
    explicit CWindowBusyIndicator(wxWindow* parent);
    ~CWindowBusyIndicator() override;
    CWindowBusyIndicator(const CWindowBusyIndicator&) = delete;
    CWindowBusyIndicator& operator=(const CWindowBusyIndicator&) = delete;

    void BeginBusy(const wxString& text) override;
    // Unmatched calls do nothing.
    void EndBusy() override;

private:
    wxWindow* parent_;
    std::vector<std::unique_ptr<wxBusyInfo>> boxes_;  // one per BeginBusy; null without text
};
