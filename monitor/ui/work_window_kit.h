// Pieces the reference work windows share: their notebook set-up, the grid look of a page, the
// page's focus rule (a page that takes the focus makes its work window the active child) and the
// posted close of a page.
#pragma once

#include "ladderview/ui/block_tabs.h"

#include <wx/aui/auibook.h>
#include <wx/grid.h>

class wxAuiMDIChildFrame;

// Tabs at the bottom, split and move, scroll and list buttons, no border, no close buttons,
// the work windows' tab art and tab height.
void SetUpWorkNotebook(wxAuiNotebook* notebook);
// The work window takes its notebook's page events, so that they never reach the main window's
// own notebook of work windows.
void KeepNotebookEvents(wxWindow* workWindow);
// Want-chars and raised border are given at creation; this sets the 11 point fixed-pitch font,
// the cell background, the label height and switches off dragging rows, columns, cells and the
// grid size.
void SetUpReferenceGrid(wxGrid* grid);
// Makes the work window the main window's active child when it is not.
void ActivateWorkWindow(wxAuiMDIChildFrame* window);
// Closing a page through its notebook (PostClosePage) is the ladder views' own step.
