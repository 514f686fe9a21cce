// The splitter of the ladder and instruction-list tabs.
#include "gui/widgets/splitter_window.h"

// Splitter that redraws its panes while the sash moves and routes four kinds of sash event, from
// any id, through a single handler that consumes none of them.
wxIMPLEMENT_CLASS(CMySplitterWindow, wxSplitterWindow);
wxBEGIN_EVENT_TABLE(CMySplitterWindow, wxSplitterWindow)
    EVT_SPLITTER_SASH_POS_CHANGED(wxID_ANY, CMySplitterWindow::OnSashEvent)
    EVT_SPLITTER_SASH_POS_CHANGING(wxID_ANY, CMySplitterWindow::OnSashEvent)
    EVT_SPLITTER_DCLICK(wxID_ANY, CMySplitterWindow::OnSashEvent)
    EVT_SPLITTER_UNSPLIT(wxID_ANY, CMySplitterWindow::OnSashEvent)
wxEND_EVENT_TABLE()

CMySplitterWindow::CMySplitterWindow(wxWindow* parent)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxSP_3D | wxSP_LIVE_UPDATE | wxCLIP_CHILDREN, "splitter") {}

// Without Skip the event would count as handled here and would not travel on to parent windows.
void CMySplitterWindow::OnSashEvent(wxSplitterEvent& event) { event.Skip(); }
