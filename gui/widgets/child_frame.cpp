// Document windows' common base: the recent-projects submenu leaves the list with the window.
#include "gui/widgets/child_frame.h"

#include "gui/core/command_ids.h"

#include <wx/filehistory.h>
#include <wx/menu.h>

// Ties a recent-projects list to a document window's menu bar while the window lives, and finds or
// selects document windows through the parent's notebook. ShowMenuBar stores the list without
// owning it, and the destructor hands it to DetachRecentProjectsMenu, so the list must still exist
// when the window goes. The two notebook functions keep no state.
void DetachRecentProjectsMenu(wxMenuBar* bar, wxFileHistory* history) {
    if (!bar || !history || bar->GetMenuCount() == 0)
        return;
    wxMenu* first = bar->GetMenu(0);
    // FindItem also looks inside submenus, but the item must stay somewhere under the first menu
    // to be found.
    wxMenuItem* item = first ? first->FindItem(CMD_RECENT_FILES_MENU) : nullptr;
    if (item && item->GetSubMenu())
        history->RemoveMenu(item->GetSubMenu());
}

CChildFrame::CChildFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxAuiMDIChildFrame() {
    // Made in two steps, so that the window's own realise handler already applies.
    Create(parent, id, title, pos, size, style, name);
}

// Runs before the base destructor, while the bar and its submenu still exist; a list that kept the
// submenu would later update a deleted menu.
CChildFrame::~CChildFrame() { DetachRecentProjectsMenu(GetMenuBar(), recentProjects_); }

void CChildFrame::ShowMenuBar(wxMenuBar* bar, wxFileHistory* recentProjects) {
    SetMenuBar(bar);
    recentProjects_ = recentProjects;
}

wxAuiMDIChildFrame* FindNamedChildFrame(const wxAuiMDIParentFrame& parent, const wxString& name) {
    wxAuiNotebook* notebook = parent.GetNotebook();
    for (size_t i = 0; notebook && i < notebook->GetPageCount(); ++i) {
        wxWindow* page = notebook->GetPage(i);
        if (page && page->GetName() == name && !page->IsBeingDeleted())
            return dynamic_cast<wxAuiMDIChildFrame*>(page);
    }
    return nullptr;
}

void ActivateChildFrameOf(const wxAuiMDIParentFrame& parent, wxWindow* child) {
    wxAuiNotebook* notebook = parent.GetNotebook();
    const int page = notebook && child ? notebook->GetPageIndex(child) : wxNOT_FOUND;
    if (page != wxNOT_FOUND) notebook->SetSelection(static_cast<size_t>(page));
}
