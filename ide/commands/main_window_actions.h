// The action table of Rungsmith's main window: every command id its menus, tool bars, popups and
// worker threads raise, with its texts, pictures, route, update rule and handler. The main window
// implements IMainWindowCommands; the table calls its members.
#pragma once

#include "gui/core/action_table.h"
#include "ide/commands/command_rules.h"

class IMainWindowCommands {
public:
    virtual ~IMainWindowCommands() = default;

    // Project and file.
    virtual void OnNewProject(const wxCommandEvent& event) = 0;
    virtual void OnOpenProject(const wxCommandEvent& event) = 0;
    virtual void OnCloseProject(const wxCommandEvent& event) = 0;
    virtual void OnSaveProject(const wxCommandEvent& event) = 0;
    virtual void OnSaveProjectAs(const wxCommandEvent& event) = 0;
    virtual void OnExportMemoryMap(const wxCommandEvent& event) = 0;
    virtual void OnSaveTextFile(const wxCommandEvent& event) = 0;
    virtual void OnProperties(const wxCommandEvent& event) = 0;
    virtual void OnProjectPassword(const wxCommandEvent& event) = 0;
    virtual void OnPrintSetup(const wxCommandEvent& event) = 0;
    virtual void OnRecentProject(const wxCommandEvent& event) = 0;  // 5051..5059
    virtual void OnExit(const wxCommandEvent& event) = 0;
    virtual void OnDeleteComments(const wxCommandEvent& event) = 0;
    virtual void OnCompileCurrentLadder(const wxCommandEvent& event) = 0;
    virtual void OnCompileProject(const wxCommandEvent& event) = 0;
    // View, tools and help.
    virtual void OnOptions(const wxCommandEvent& event) = 0;
    virtual void OnStatementListTool(const wxCommandEvent& event) = 0;
    virtual void OnShowBlockViews(const wxCommandEvent& event) = 0;  // 6043 ladder, 6044 instruction list
    virtual void OnShowMemoryView(const wxCommandEvent& event) = 0;  // 6041
    virtual void OnShowReferenceView(const wxCommandEvent& event) = 0;  // 6039, 6040, 6042
    virtual void OnToggleDeviceWindow(const wxCommandEvent& event) = 0;  // 6045
    virtual void OnToggleBrowsePane(const wxCommandEvent& event) = 0;
    virtual void OnToggleOutputPane(const wxCommandEvent& event) = 0;
    virtual void OnToggleCommentTable(const wxCommandEvent& event) = 0;
    virtual void OnToggleBlockTitle(const wxCommandEvent& event) = 0;
    virtual void OnLaunchConfigTool(const wxCommandEvent& event) = 0;
    virtual void OnDiagnostics(const wxCommandEvent& event) = 0;  // 6065, 6077
    virtual void OnShowWelcome(const wxCommandEvent& event) = 0;
    virtual void OnHelp(const wxCommandEvent& event) = 0;
    virtual void OnAbout(const wxCommandEvent& event) = 0;
    // The symbol window's table commands: 6120 new table, 6121 the system symbols, 6123 delete
    // the table in front.
    virtual void OnSymbolTableCommand(const wxCommandEvent& event) = 0;
    // Controller.
    virtual void OnRun(const wxCommandEvent& event) = 0;
    virtual void OnStop(const wxCommandEvent& event) = 0;
    virtual void OnMonitor(const wxCommandEvent& event) = 0;
    virtual void OnDownload(const wxCommandEvent& event) = 0;
    virtual void OnUpload(const wxCommandEvent& event) = 0;
    virtual void OnPowerOnReset(const wxCommandEvent& event) = 0;
    virtual void OnCommSettings(const wxCommandEvent& event) = 0;
    virtual void OnGoOnline(const wxCommandEvent& event) = 0;
    virtual void OnGoOffline(const wxCommandEvent& event) = 0;  // also the threads' 6073
    virtual void OnControllerType(const wxCommandEvent& event) = 0;
    virtual void OnSystemBlock(const wxCommandEvent& event) = 0;  // 6115, from the workspace
    // Posted notices.
    virtual void OnMonitorCycle(const wxCommandEvent& event) = 0;  // 6000
    virtual void OnRunStateNotice(const wxCommandEvent& event) = 0;  // 6074
    virtual void OnLinkStateNotice(const wxCommandEvent& event) = 0;  // 6114
};

using MainWindowActionTable = ActionTable<IMainWindowCommands, CommandState>;

// The table, in event-table order (the first row holding an id wins).
const MainWindowActionTable& MainWindowActions();

// Ids the main window's menus and tools raise that no action is bound to (printing, clearing the
// controller, the unused view and tool-bar items and ids). The window issues them disabled.
bool IsMainWindowCommandWithoutAction(int id);
