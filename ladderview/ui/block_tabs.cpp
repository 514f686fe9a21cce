// The work windows' shared page, notebook and window steps.
#include "ladderview/ui/block_tabs.h"

#include "ladderview/ui/view_host.h"
#include "gui/core/command_ids.h"
#include "model/ladder_info.h"

#include <wx/aui/tabmdi.h>

// Carries a block's page through its life in a tabbed work window. AddBlockPage inserts and binds
// it, SelectExistingPage finds it again, and closing takes two steps: PostClosePage queues a
// command that carries the page pointer, and DeleteClosedPage unbinds and deletes the page which
// that command names.
long WorkNotebookStyle() {
    return wxAUI_NB_BOTTOM | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
           wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER;
}

void PostClosePage(wxWindow* page) {
    wxWindow* parent = page != nullptr ? page->GetParent() : nullptr;
    if (parent == nullptr) return;
    wxCommandEvent close(wxEVT_MENU, CMD_CLOSE_PAGE);
    close.SetClientData(page);
    close.SetEventObject(page);
    // Queued rather than sent, so a page can ask for its own closing from inside one of its
    // handlers without being deleted under it.
    wxPostEvent(parent->GetEventHandler(), close);
}

void ActivateWorkWindow(const char* name) {
    ILadderViewHost& host = ViewHost();
    wxWindow* window = host.FindChildFrame(name);
    if (window != nullptr && host.GetActiveChildFrame() != window) host.ActivateChildFrame(window);
}

void DressWorkNotebook(wxAuiNotebook* notebook) {
    notebook->SetArtProvider(new wxAuiMyWorkTabArt);
    notebook->SetTabCtrlHeight(kWorkTabHeight);
}

wxWindow* ClickedPage(wxAuiNotebook& notebook, wxAuiNotebookEvent& event) {
    if (event.GetEventObject() == &notebook) return nullptr;
    auto* tabs = dynamic_cast<wxAuiTabCtrl*>(event.GetEventObject());
    if (tabs == nullptr) return nullptr;
    // The selection counts within the clicked tab strip, and a split notebook has several strips,
    // so the index is turned into a window before the notebook is asked.
    wxWindow* page = tabs->GetWindowFromIdx(event.GetSelection());
    return page != nullptr && notebook.GetPageIndex(page) != wxNOT_FOUND ? page : nullptr;
}

// With activate false this only tests whether the page is present.
bool SelectExistingPage(wxAuiNotebook* notebook, wxWindow* page, bool activate) {
    const int index = page != nullptr ? notebook->GetPageIndex(page) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) return false;
    if (activate) notebook->SetSelection(index);
    return true;
}

void AddBlockPage(wxAuiNotebook* notebook, wxWindow* window, IBlockPage* page, CladderInfo* block,
                  bool (CladderInfo::*attach)(IBlockPage*)) {
    notebook->AddPage(window, block->GetName(), false);
    page->SetBlock(block);
    (block->*attach)(page);
}

wxWindow* SelectedPage(const wxAuiNotebook* notebook) {
    if (notebook == nullptr) return nullptr;
    const int index = notebook->GetSelection();
    return index == wxNOT_FOUND ? nullptr : notebook->GetPage(index);
}

bool DeleteClosedPage(wxAuiNotebook* notebook, wxCommandEvent& event) {
    auto* window = static_cast<wxWindow*>(event.GetClientData());
    if (window == nullptr || notebook == nullptr) return false;
    const int index = notebook->GetPageIndex(window);
    // A second close command for a page already deleted stops here, before the pointer is
    // dereferenced.
    if (index == wxNOT_FOUND) return false;
    // Unbinding has to come first, as DeletePage destroys the window.
    if (auto* page = dynamic_cast<IBlockPage*>(window)) page->SetBlock(nullptr);
    notebook->DeletePage(index);
    return true;
}
