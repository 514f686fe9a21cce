// Tool bars of the main window and of the memory table window.
#include "gui/ui/toolbars.h"

#include "base/text.h"
#include "gui/core/action_table.h"
#include "gui/core/command_ids.h"
#include "gui/core/menu_tables.h"
#include "gui/ui/menus.h"

#include <wx/toolbar.h>

wxToolBar* NewToolBar(wxWindow* parent, const wxPoint& pos, const wxSize& size, bool vertical) {
    const long style = wxTB_FLAT | wxTB_NODIVIDER | (vertical ? wxTB_VERTICAL : wxTB_HORIZONTAL);
    return new wxToolBar(parent, wxID_ANY, pos, size, style, "toolbar");
}

// The tools are appended behind those already present, and the caller must call Realize afterwards
// for them to be laid out.
void AddTools(wxToolBar* toolBar, const ToolTable& table, const IActionInfoSource& actions) {
    for (size_t i = 0; i < table.count; ++i) {
        const ToolRow& row = table.rows[i];
        if (row.kind == ToolRowKind::Separator) {
            toolBar->AddSeparator();
            // A separator needs no lookup in the action table.
            continue;
        }
        const ResolvedTool tool = ResolveToolRow(row, actions);
        const wxItemKind kind = tool.check ? wxITEM_CHECK : wxITEM_NORMAL;
        // A null text becomes an empty string. The empty disabled picture leaves it to wxWidgets
        // to derive the greyed look from the normal one.
        toolBar->AddTool(row.id, tool.label ? U8(tool.label) : wxString(), ResolveBitmap(tool.bitmap), wxNullBitmap,
                         kind, tool.shortHelp ? U8(tool.shortHelp) : wxString(),
                         tool.longHelp ? U8(tool.longHelp) : wxString());
    }
}

void MainToolBarLayout(wxToolBar* toolBar, const IActionInfoSource& actions) {
    AddTools(toolBar, kMainToolBar, actions);
    toolBar->Realize();
}

void ElementToolBarLayout(wxToolBar* toolBar, const IActionInfoSource& actions) {
    // Margins are set before the tools are added, since they affect how the tools are placed.
    toolBar->SetMargins(2, 2);
    AddTools(toolBar, kElementToolBar, actions);
    toolBar->Realize();
}

wxToolBar* CreateMainToolBar(wxWindow* parent, const IActionInfoSource& actions) {
    wxToolBar* toolBar = NewToolBar(parent);
    // The bitmap size has to be known before the tools are laid out, so it is set ahead of the
    // layout call, which ends in Realize.
    toolBar->SetToolBitmapSize(wxSize(16, 16));
    MainToolBarLayout(toolBar, actions);
    return toolBar;
}

wxToolBar* CreateElementToolBar(wxWindow* parent, const IActionInfoSource& actions) {
    wxToolBar* toolBar = NewToolBar(parent);
    toolBar->SetToolBitmapSize(wxSize(16, 16));
    ElementToolBarLayout(toolBar, actions);
    return toolBar;
}

void SetDisplayToolStates(wxToolBar* displayToolBar, bool showBlockTitle, bool showCommentTable) {
    // ToggleTool sets the given state instead of flipping it, so repeating a call with the same
    // switches changes nothing. It sends no tool event, so the frame's command handlers do not
    // run.
    displayToolBar->ToggleTool(CMD_TOGGLE_BLOCK_TITLE, showBlockTitle);
    displayToolBar->ToggleTool(CMD_TOGGLE_COMMENT_TABLE, showCommentTable);
}

wxToolBar* CreateControllerToolBar(wxWindow* parent, const IActionInfoSource& actions) {
    wxToolBar* toolBar = NewToolBar(parent);
    toolBar->SetToolBitmapSize(wxSize(16, 16));
    AddTools(toolBar, kControllerToolBar, actions);
    toolBar->Realize();
    return toolBar;
}

wxToolBar* CreateDisplayToolBar(wxWindow* parent, const IActionInfoSource& actions) {
    wxToolBar* toolBar = NewToolBar(parent);
    toolBar->SetToolBitmapSize(wxSize(16, 16));
    AddTools(toolBar, kDisplayToolBar, actions);
    // The tool must exist before it can be pressed, so this follows AddTools. The comment table
    // tool is not touched here; SetDisplayToolStates sets both.
    toolBar->ToggleTool(CMD_TOGGLE_BLOCK_TITLE, true);
    toolBar->Realize();
    return toolBar;
}

wxToolBar* CreateDebugTableToolBar(wxWindow* parent, const IActionInfoSource& actions) {
    wxToolBar* toolBar = NewToolBar(parent, wxPoint(4, 4), wxSize(20, 20));
    toolBar->SetToolBitmapSize(wxSize(16, 16));
    AddTools(toolBar, kDebugTableToolBar, actions);
    // Realize comes before the size is reset, because the best size depends on the tools laid out.
    toolBar->Realize();
    // The 20 x 20 size only places it; like a native tool bar it takes the height its tools
    // need, so a sizer of the table window does not clip it.
    toolBar->SetInitialSize(wxDefaultSize);
    return toolBar;
}
