// The action table of the configuration tool's main window: every command id its menus, buttons,
// tree popup and polling thread raise, with its texts, picture, enable rule and handler. The
// rules are plain functions of the document and link state, evaluated on every user-interface
// update; they read flags only and never touch the device. The main window implements
// IToolCommands; the table calls its members.
#pragma once

#include "gui/core/action_table.h"

#include <vector>

struct ToolCommandState {
    bool docOpen = false;
    bool modified = false;      // the open document has unsaved changes
    bool online = false;        // the link reported a connection (the online flag)
    bool linkOpen = false;      // the link object's open flag
    int downAllEn = 0;          // of the current machine description
    bool logAreaShown = true;   // the log area under the page book
    bool sdFileTool = false;    // the program has a data-log viewer
    std::vector<int> pageCommands;  // the menu commands the program's pages carry out

    bool PagesCarry(int id) const;
};

class IToolCommands {
public:
    virtual ~IToolCommands() = default;

    // File.
    virtual void OnNew(const wxCommandEvent& event) = 0;
    virtual void OnOpen(const wxCommandEvent& event) = 0;
    virtual void OnOpenUpload(const wxCommandEvent& event) = 0;
    virtual void OnCloseFile(const wxCommandEvent& event) = 0;
    virtual void OnSave(const wxCommandEvent& event) = 0;
    virtual void OnSaveAs(const wxCommandEvent& event) = 0;
    virtual void OnFirmware(const wxCommandEvent& event) = 0;
    virtual void OnExit(const wxCommandEvent& event) = 0;  // the menu item and the button
    // Controller and link.
    virtual void OnRun(const wxCommandEvent& event) = 0;
    virtual void OnStop(const wxCommandEvent& event) = 0;
    virtual void OnReset(const wxCommandEvent& event) = 0;
    virtual void OnWriteAll(const wxCommandEvent& event) = 0;
    virtual void OnReadAll(const wxCommandEvent& event) = 0;
    virtual void OnRunningInfo(const wxCommandEvent& event) = 0;
    virtual void OnDownloadItem(const wxCommandEvent& event) = 0;
    virtual void OnUploadItem(const wxCommandEvent& event) = 0;
    virtual void OnCommSettings(const wxCommandEvent& event) = 0;
    virtual void OnOnline(const wxCommandEvent& event) = 0;
    virtual void OnOffline(const wxCommandEvent& event) = 0;  // also posted by the polling thread
    // Tools, help, log area and page book.
    virtual void OnOptions(const wxCommandEvent& event) = 0;
    virtual void OnSdFileTool(const wxCommandEvent& event) = 0;
    virtual void OnInfoOutBar(const wxCommandEvent& event) = 0;
    virtual void OnAbout(const wxCommandEvent& event) = 0;
    virtual void OnClearLog(const wxCommandEvent& event) = 0;
    virtual void OnClearText(const wxCommandEvent& event) = 0;
    virtual void OnSelectPage(const wxCommandEvent& event) = 0;  // kToolSelectPageFirst..Last
    // The commands the program's pages carry out ("Synchronize time", "Read SOE Rec", ...).
    virtual void OnPageCommand(const wxCommandEvent& event) = 0;
    // Posted notices: the polling thread's state read and the link's connection.
    virtual void OnLinkState(const wxCommandEvent& event) = 0;
    virtual void OnDeviceLinked(const wxCommandEvent& event) = 0;
};

using ToolActionTable = ActionTable<IToolCommands, ToolCommandState>;

// The table (the first row holding an id wins).
const ToolActionTable& ToolActions();
