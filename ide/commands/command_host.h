// What the project and controller commands need of the main window: the project it owns, its
// controller type and flags, the status texts and output pages, the views, the dialogs that
// choose something, and posted commands. The main window implements it; tests fake it. Messages
// and questions go through the user prompt (base/user_prompt.h).
#pragma once

#include "compiler/compile_pipeline.h"

#include <wx/string.h>

#include "link/controller_access.h"

#include <cstddef>
#include <cstdint>

class CLadderDoc;
class CladderInfo;
class CLadderSrcMrg;

// The descriptive fields of a project's header that the properties dialog shows and edits.
struct ProjectProperties {
    wxString location;
    int64_t created = 0;    // seconds since 1970
    int64_t lastSaved = 0;  // 0: never saved
    wxString version;
    wxString author;
    wxString company;
    wxString comment;
    wxString ioConfigFile;
};

class ICommandHost : public IControllerAccessHost {
public:
    virtual ~ICommandHost() = default;

    // The open project (null when none) and its creation on demand.
    virtual CLadderDoc* GetDocument() = 0;
    virtual CLadderDoc& CreateDocument() = 0;
    virtual void DeleteDocument() = 0;
    // The controller type the window holds; setting it also shows its name.
    int GetCpuType() const override = 0;
    virtual void SetControllerType(int cpuType) = 0;
    // Title: the application name, then " - " and the name when there is one.
    virtual void SetTitle(const wxString& name) = 0;

    // The window's source image manager and its parameter work buffer (filled by an upload).
    virtual CLadderSrcMrg& GetSourceManager() = 0;
    virtual const uint8_t* GetWorkBuffer(size_t* size) = 0;

    // Flags the worker threads read.
    virtual bool IsDebugging() const = 0;
    virtual void SetDebugging(bool on) = 0;
    virtual bool IsOnline() const = 0;
    virtual void SetOnline(bool on) = 0;
    // The drawing kit's two monitor flags.
    virtual void SetDrawKitMonitoring(bool on) {}

    // Status bar: state field 7, link message field 1, the link indicator and the button tip.
    virtual void SetStateText(const wxString& text) {}
    virtual void SetLinkMessage(const wxString& text) {}
    virtual void SetLinkIndicator(bool up) {}
    virtual void SetLinkToolTip(const wxString& text) {}
    // Empties the fields that describe the open project: CPU type, block and edit position.
    virtual void ClearProjectStatus() {}

    // Output bar: the message page (time-stamped) and the compile page.
    virtual void OutputMessage(const wxString& text) {}
    virtual void OutputCompileMessage(const wxString& text) {}
    virtual void ClearCompilePage() {}
    // Where a project compile reports: the compile page and the cross reference.
    virtual CompileOutputs GetCompileOutputs() { return CompileOutputs(); }
    // Warnings and errors of the commands (the standard log target in the window).
    void ReportWarning(const wxString& text) override = 0;
    virtual void ReportError(const wxString& text) = 0;
    // Busy cursor and the busy-information window of controller steps.
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
    virtual void BeginBusyInfo(const wxString& text) {}
    virtual void EndBusyInfo() {}
    // Waits (the clock of tests does not sleep).
    virtual void Sleep(int ms) {}

    // Posts a menu command to the window (runs after the current command).
    virtual void PostCommand(int id) = 0;
    // Posts it with its integer after ms, once: a later call before it went replaces it.
    virtual void PostCommandLater(int id, int value, int ms) = 0;

    // Views.
    virtual void ShowWelcome() {}
    // The memory, status, cross reference and symbol windows, each opened when not open yet.
    virtual void ShowDiagnosticViews() {}
    virtual void CloseWelcome() {}
    virtual void RebuildTrees() {}
    // The ladder view's shown block takes the keys.
    virtual void FocusLadderView() {}
    virtual void CloseIOConfigView() {}
    // The block of the active child window ("ld" tab or "mon" page), else null.
    virtual CladderInfo* GetActiveBlock() { return nullptr; }
    // Starts the monitor thread; false when it cannot be created.
    virtual bool StartMonitorThread() { return false; }
    virtual void StopMonitorThread() {}

    // Recent projects (index 0 is the newest).
    virtual wxString GetRecentProject(size_t index) const { return wxString(); }
    virtual void AddRecentProject(const wxString& path) {}
    virtual void RemoveRecentProject(size_t index) {}

    // Dialogs; each answers false for Cancel and leaves its outputs alone then.
    virtual bool AskNewProjectType(int* cpuType) = 0;
    // A masked text entry; false for Cancel. The answer is never logged.
    bool AskPassword(const wxString& message, const wxString& caption, wxString* answer) override = 0;
    // The download objects (bit set of link/download_selection.h); 0 for Cancel or nothing.
    virtual int ChooseDownloadObjects(bool forced) = 0;
    virtual bool EditProjectPassword(wxString* password) = 0;
    virtual bool EditProperties(ProjectProperties* properties) = 0;
    virtual bool ChooseControllerType(int current, int* chosen) = 0;
    virtual void EditLinkSettings() {}
    // A folder for exported files; empty for Cancel.
    virtual wxString ChooseFolder(const wxString& title) { return wxString(); }
};

// A busy cursor for the life of the object.
class CCommandBusy {
public:
    explicit CCommandBusy(ICommandHost& host) : host_(host) { host_.BeginBusy(); }
    ~CCommandBusy() { host_.EndBusy(); }
    CCommandBusy(const CCommandBusy&) = delete;
    CCommandBusy& operator=(const CCommandBusy&) = delete;

private:
    ICommandHost& host_;
};
