// Enable and check rules of the main window's menu and tool commands, as a plain function of the
// window's state, so menus and tools follow project, monitor and link changes without refreshes.
#pragma once

#include "gui/core/action_table.h"

#include <wx/string.h>

#include <set>

// The main window's state as the update handlers see it.
struct CommandState {
    bool projectOpen = false;
    bool modified = false;          // the open project has unsaved changes
    bool stored = false;            // saved to or opened from a file since created or uploaded
    bool monitoring = false;        // the main window is in online-monitor mode
    bool linkOpen = false;          // the link object reports an open link
    bool online = false;            // the main window's own link flag
    wxString activeChild;           // window name of the active document window ("" for none)
    bool drawKitMonitoring = false; // monitoring flag of the element-drawing kit
    std::set<wxString> openChildren;  // window names of the open document windows
    bool browsePaneShown = true;
    bool outputPaneShown = true;
    bool showNetworkSymbolTable = true;  // display switch of tool 6117
    bool showNetworkComment = true;      // display switch of tool 6118
    bool hasProjectTree = false;         // the workspace's project tree takes 6080 to 6096
    bool userSymbolTableInFront = false; // the symbol window's page in front shows a user table
};

using CommandUpdate = ActionUpdate;

// True when the main window decides the state of this id. Ids it does not decide are left to the
// active document window (undo, clipboard, find) or to the project tree (6079 to 6096), or have no
// update rule and stay enabled.
bool HasCommandRule(int id);

// The state of a command the main window decides; for other ids an enabled, unchecked update.
CommandUpdate GetCommandUpdate(int id, const CommandState& state);

// Window name of the child that a view command (6039 to 6046) toggles; empty for other ids.
wxString ViewWindowName(int id);

// True while the ladder view is active and not in monitor drawing: the ladder editing commands.
bool IsLadderEditing(const CommandState& state);
