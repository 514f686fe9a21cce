// What the ladder view ("ld") and the instruction-list view ("mon") share: pages that close
// themselves through their notebook and bring their work window to the front, a notebook whose
// tab clicks follow the other view, and a work window with one page per open block.
#pragma once

#include <wx/aui/auibook.h>

class CladderInfo;
class IBlockPage;

// The flat tab art of every work window's notebook.
class wxAuiMyWorkTabArt : public wxAuiSimpleTabArt {
public:
    wxAuiTabArt* Clone() override { return new wxAuiMyWorkTabArt(*this); }
};

// The notebook style and tab height of the work windows.
long WorkNotebookStyle();
constexpr int kWorkTabHeight = 17;

// Posts CMD_CLOSE_PAGE for the page to its parent (the notebook's work window).
void PostClosePage(wxWindow* page);
// Activates the named work window when it is not the active document window.
void ActivateWorkWindow(const char* name);
// Sets the work notebook's art and tab height.
void DressWorkNotebook(wxAuiNotebook* notebook);
// The page a user's tab click names, or null when the notebook raised the event itself (a
// page selected by the program: following it would make the two views select each other for
// ever) or the page is not the notebook's.
wxWindow* ClickedPage(wxAuiNotebook& notebook, wxAuiNotebookEvent& event);
// Selects the page when it is in the notebook; false when it is not.
bool SelectExistingPage(wxAuiNotebook* notebook, wxWindow* page, bool activate);
// Adds a new page for the block, binds it and lets the block know it.
void AddBlockPage(wxAuiNotebook* notebook, wxWindow* window, IBlockPage* page, CladderInfo* block,
                  bool (CladderInfo::*attach)(IBlockPage*));
// The selected page, or null.
wxWindow* SelectedPage(const wxAuiNotebook* notebook);
// Unbinds and deletes the page that CMD_CLOSE_PAGE names; false when it is not in the notebook.
bool DeleteClosedPage(wxAuiNotebook* notebook, wxCommandEvent& event);
