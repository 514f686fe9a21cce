// The splitter of the ladder and instruction-list tabs: live update, and sash events left to the
// splitter's own handling.
#pragma once

#include <wx/splitter.h>

class CMySplitterWindow : public wxSplitterWindow {
public:
    explicit CMySplitterWindow(wxWindow* parent);

private:
    void OnSashEvent(wxSplitterEvent& event);

    wxDECLARE_CLASS(CMySplitterWindow);
    wxDECLARE_EVENT_TABLE();
};
