// The common base of the main window's document windows (views, welcome page): an AUI child
// frame that, as it goes away, stops the recent-projects list from maintaining the "Most Recent
// Files" submenu of its own menu bar.
#pragma once

#include <wx/aui/aui.h>

class wxFileHistory;
class wxMenuBar;

// Looks up item 4919 in the first menu of the bar and, when it holds a submenu, removes that
// submenu from the list. Nothing for a null bar or list, or a bar without the item.
void DetachRecentProjectsMenu(wxMenuBar* bar, wxFileHistory* history);

// The parent's document window of that name that is not being deleted; null when there is none.
wxAuiMDIChildFrame* FindNamedChildFrame(const wxAuiMDIParentFrame& parent, const wxString& name);
// Brings one of the parent's document windows to the front; nothing for any other window.
void ActivateChildFrameOf(const wxAuiMDIParentFrame& parent, wxWindow* child);

class CChildFrame : public wxAuiMDIChildFrame {
public:
    CChildFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos, const wxSize& size, long style, const wxString& name);
    ~CChildFrame() override;

    // Shows the menu bar; its "Most Recent Files" submenu follows the list (may be null), which
    // lets go of it when the window goes.
    void ShowMenuBar(wxMenuBar* bar, wxFileHistory* recentProjects);

#ifdef __WXGTK__
    // A document window is a notebook page, not a top-level window: realising it must not treat
    // its widget as one (GTK would warn about the resize grip of a window it does not have).
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif

private:
    wxFileHistory* recentProjects_ = nullptr;
};
