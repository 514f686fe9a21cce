/*
 * Pairs the busy cursor with an optional message box on a stack: BeginBusy pushes an entry,
 * EndBusy pops the newest, and the destructor ends those left.
 */
#include "gui/widgets/busy_indicator.h"

#include <wx/busyinfo.h>
#include <wx/utils.h>

CWindowBusyIndicator::CWindowBusyIndicator(wxWindow* parent) : parent_(parent) {}

CWindowBusyIndicator::~CWindowBusyIndicator() {
    while (!boxes_.empty())
        EndBusy();
}

void CWindowBusyIndicator::BeginBusy(const wxString& text) {
    wxBeginBusyCursor();
    boxes_.push_back(text.empty() ? nullptr : std::make_unique<wxBusyInfo>(text, parent_));
}

void CWindowBusyIndicator::EndBusy() {
    if (boxes_.empty())
        return;
    boxes_.pop_back();
    wxEndBusyCursor();
}
