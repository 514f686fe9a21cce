// The five tool bars of Rungsmith, made from their item tables: the main and element tool bars
// are filled into a ready tool bar, the controller, display and memory-table tool bars are
// created with their parent. Every operation ends by realising the tool bar.
#pragma once

#include <wx/gdicmn.h>

class wxToolBar;
class wxWindow;
struct ToolTable;

// A flat tool bar without divider (id -1, name "toolbar"), horizontal unless vertical is set.
wxToolBar* NewToolBar(wxWindow* parent, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, bool vertical = false);

// The main frame's four tool bars, ready to dock: bitmap size 16 x 16, filled and realised.
wxToolBar* CreateMainToolBar(wxWindow* parent);       // pane "tb1", "Big Toolbar"
wxToolBar* CreateElementToolBar(wxWindow* parent);    // pane "tb2", "Toolbar 2"
// Presses the display tools after the frame's two display switches.
void SetDisplayToolStates(wxToolBar* displayToolBar, bool showBlockTitle, bool showCommentTable);

void MainToolBarLayout(wxToolBar* toolBar);
void ElementToolBarLayout(wxToolBar* toolBar);
wxToolBar* CreateControllerToolBar(wxWindow* parent);
wxToolBar* CreateDisplayToolBar(wxWindow* parent);       // 6118 pressed
wxToolBar* CreateDebugTableToolBar(wxWindow* parent);    // memory table window

class IActionInfoSource;
// Adds the tools of a table (no realising), their texts and pictures from the action table
// (Rungsmith's main window when none is given).
void AddTools(wxToolBar* toolBar, const ToolTable& table, const IActionInfoSource* actions = nullptr);
