// What the ladder and instruction-list views, the workspace and the options dialog need of the
// main window: its document windows by name, the status-bar position, the monitor flag, its File
// menu as a popup and posting commands to it. The main window implements it; without one the views work
// alone (tests) and these calls do nothing.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxAuiMDIChildFrame;
class wxEvent;
class wxWindow;

class ILadderViewHost {
public:
    virtual ~ILadderViewHost() = default;

    // The document window of that name ("ld", "mon", "cross", ...), or null.
    virtual wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const { return nullptr; }
    // Brings the document window's page to the front (nothing for null).
    virtual void ActivateChildFrame(wxWindow* child) {}
    virtual wxWindow* GetActiveChildFrame() const { return nullptr; }
    // New ladder ("ld") and instruction-list ("mon") work windows with their menu bars.
    virtual wxAuiMDIChildFrame* CreateLadderView() { return nullptr; }
    virtual wxAuiMDIChildFrame* CreateStlView() { return nullptr; }

    // Status-bar fields 3 and 4: the network number (-1 none) and the row and column code.
    virtual void ShowEditPosition(int network, int row, int column) {}
    // True while the main window monitors the controller.
    virtual bool IsMonitoring() const { return false; }
    // True while a command of the main window waits for the controller: the windows beside it
    // refuse what changes the project, as its own commands do, until that command has returned.
    virtual bool IsWaitingForLink() const { return false; }
    // Shows the main window's File menu as a popup over the window at that point of it
    // (wxDefaultPosition: at the mouse); returns when the popup has closed.
    virtual void PopupFileMenu(wxWindow* window, const wxPoint& where) {}
    // Queues an event to the main window.
    virtual void PostToFrame(const wxEvent& event) {}
};

ILadderViewHost& ViewHost();
// Installs the main window (null restores the default); returns the previous one.
ILadderViewHost* SetLadderViewHost(ILadderViewHost* host);
