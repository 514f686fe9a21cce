// The five tool bars of Rungsmith, made from their item tables: the main and element tool bars
// are filled into a ready tool bar, the controller, display and memory-table tool bars are
// created with their parent. Every operation ends by realising the tool bar. The tools take their
// texts and pictures from the program's action table.
#pragma once

#include <wx/gdicmn.h>

class IActionInfoSource;
class wxToolBar;
class wxWindow;
struct ToolTable;

// A flat tool bar without divider (id -1, name "toolbar"), horizontal unless vertical is set.
wxToolBar* NewToolBar(wxWindow* parent, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, bool vertical = false);

// The main frame's four tool bars, ready to dock: bitmap size 16 x 16, filled and realised.
wxToolBar* CreateMainToolBar(wxWindow* parent, const IActionInfoSource& actions);     // pane "tb1", "Big Toolbar"
wxToolBar* CreateElementToolBar(wxWindow* parent, const IActionInfoSource& actions);  // pane "tb2", "Toolbar 2"
// Presses the display tools after the frame's two display switches.
void SetDisplayToolStates(wxToolBar* displayToolBar, bool showBlockTitle, bool showCommentTable);

void MainToolBarLayout(wxToolBar* toolBar, const IActionInfoSource& actions);
void ElementToolBarLayout(wxToolBar* toolBar, const IActionInfoSource& actions);
wxToolBar* CreateControllerToolBar(wxWindow* parent, const IActionInfoSource& actions);
wxToolBar* CreateDisplayToolBar(wxWindow* parent, const IActionInfoSource& actions);     // 6118 pressed
wxToolBar* CreateDebugTableToolBar(wxWindow* parent, const IActionInfoSource& actions);  // memory table window

// Adds the tools of a table (no realising).
void AddTools(wxToolBar* toolBar, const ToolTable& table, const IActionInfoSource& actions);
