/*
 * Helpers that give notebooks and grids of work windows a common set-up and bring a work window to
 * the front. They keep no state of their own; each acts on the window it is handed.
 */
#include "monitor/ui/work_window_kit.h"

#include "ladderview/ui/block_tabs.h"
#include "ladderview/ui/view_host.h"
#include "gui/core/command_ids.h"

#include <wx/aui/tabmdi.h>

void SetUpWorkNotebook(wxAuiNotebook* notebook) { DressWorkNotebook(notebook); }

void KeepNotebookEvents(wxWindow* workWindow) {
    // Page events are command events and climb the parent chain while unhandled; an empty handler
    // that never calls Skip() ends the climb at this window.
    for (const auto& type : {wxEVT_AUINOTEBOOK_PAGE_CHANGED, wxEVT_AUINOTEBOOK_PAGE_CHANGING,
                             wxEVT_AUINOTEBOOK_PAGE_CLOSE, wxEVT_AUINOTEBOOK_PAGE_CLOSED})
        workWindow->Bind(type, [](wxAuiNotebookEvent&) {});
}

void SetUpReferenceGrid(wxGrid* grid) {
    grid->SetDefaultCellFont(wxFont(11, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    grid->SetDefaultCellBackgroundColour(grid->GetBackgroundColour());
    grid->SetColLabelSize(22);
    grid->EnableDragRowSize(false);
    grid->EnableDragColMove(false);
    grid->EnableDragGridSize(false);
    grid->EnableDragCell(false);
    grid->SetCellHighlightPenWidth(1);
    grid->SetCellHighlightROPenWidth(1);
}

void ActivateWorkWindow(wxAuiMDIChildFrame* window) {
    if (window != nullptr && ViewHost().GetActiveChildFrame() != window) ViewHost().ActivateChildFrame(window);
}
