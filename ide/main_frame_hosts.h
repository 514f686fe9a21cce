// The main window as the project and controller commands see it (dialogs, status texts, busy
// windows, the document it owns), as the link sees it (controller state, posted link events,
// progress dialogs) and as the program transfers see it (memory image, parameter buffer, source
// image length).
#pragma once

#include "ide/commands/command_host.h"
#include "ladderview/ui/view_host.h"
#include "link/link_host.h"
#include "model/project_host.h"
#include "model/text_metrics.h"
#include "transfer/transfer_host.h"

#include <memory>

// Gives other modules narrow interfaces to the main window, so that they work with it without
// knowing CMainFrame. Four small adapters each keep a reference to the one frame, and a call on an
// interface ends in that frame. Since they share it, a document made or a state set through one
// adapter is what the others find there. The frame has to outlive them, as a reference can be
// neither empty nor pointed elsewhere. The only other state kept here is the busy window of the
// link adapter.
class CMainFrame;
class wxBusyInfo;

class CFrameCommandHost : public ICommandHost {
public:
    explicit CFrameCommandHost(CMainFrame& frame) : frame_(frame) {}

    // A pointer, because the frame can be without a project; CreateDocument returns a reference,
    // so its caller has nothing to test.
    CLadderDoc* GetDocument() override;
    CLadderDoc& CreateDocument() override;
    void DeleteDocument() override;
    int GetCpuType() const override;
    void SetControllerType(int cpuType) override;
    void SetTitle(const wxString& name) override;
    CLadderSrcMrg& GetSourceManager() override;
    // The bytes are read-only for the caller, and their number comes back through size.
    const uint8_t* GetWorkBuffer(size_t* size) override;
    bool IsDebugging() const override;
    void SetDebugging(bool on) override;
    bool IsOnline() const override;
    void SetOnline(bool on) override;
    void SetDrawKitMonitoring(bool on) override;
    void SetStateText(const wxString& text) override;
    void SetLinkMessage(const wxString& text) override;
    void SetLinkIndicator(bool up) override;
    void SetLinkToolTip(const wxString& text) override;
    void ClearProjectStatus() override;
    void OutputMessage(const wxString& text) override;
    void OutputCompileMessage(const wxString& text) override;
    void ClearCompilePage() override;
    CompileOutputs GetCompileOutputs() override;
    void ReportWarning(const wxString& text) override;
    void ReportError(const wxString& text) override;
    // Begin and end calls come in pairs, here and for the busy window with a text below; a path
    // that leaves early still owes the end call.
    void BeginBusy() override;
    void EndBusy() override;
    void BeginBusyInfo(const wxString& text) override;
    void EndBusyInfo() override;
    void Sleep(int ms) override;
    void PostCommand(int id) override;
    void PostCommandLater(int id, int value, int ms) override;
    void ShowWelcome() override;
    // The frame's method of this name opens only the views that are not open yet, because the
    // handlers it goes through close a view that is already there.
    void ShowDiagnosticViews() override;
    void CloseWelcome() override;
    void RebuildTrees() override;
    void FocusLadderView() override;
    // Returns nothing, so a caller cannot learn from it whether the window stayed open; the
    // frame's CloseIOConfigFrame does report that.
    void CloseIOConfigView() override;
    CladderInfo* GetActiveBlock() override;
    bool StartMonitorThread() override;
    void StopMonitorThread() override;
    wxString GetRecentProject(size_t index) const override;
    void AddRecentProject(const wxString& path) override;
    void RemoveRecentProject(size_t index) override;
    // The answer comes in two parts: the bool tells whether the user went through with it, the
    // pointer receives the choice. The other dialogs with an output pointer follow the same
    // pattern.
    bool AskNewProjectType(int* cpuType) override;
    bool AskPassword(const wxString& message, const wxString& caption, wxString* answer) override;
    int ChooseDownloadObjects(bool forced) override;
    bool EditProjectPassword(wxString* password) override;
    bool EditProperties(ProjectProperties* properties) override;
    bool ChooseControllerType(int current, int* chosen) override;
    void EditLinkSettings() override;
    wxString ChooseFolder(const wxString& title) override;

private:
    CMainFrame& frame_;
};

// The main window as the model sees it: the open project and its CPU type, the display switches,
// the clipboard, the beep and the text metrics of the comment formatter.
class CFrameProjectHost : public IProjectHost, public ITextMetrics {
public:
    explicit CFrameProjectHost(CMainFrame& frame) : frame_(frame) {}

    int GetCpuType() const override;
    // Const covers the adapter only: the frame is held by reference, so the document handed out
    // can still be changed.
    CLadderDoc* GetDocument() const override;
    bool ShowNetworkComment() const override;
    bool ShowNetworkSymbolTable() const override;
    bool ClipboardHasLadderData() const override;
    void Beep() override;
    int GetLineHeight() const override;
    int GetTextWidth(const wxString& text) const override;

private:
    CMainFrame& frame_;
};

// The main window as the ladder views, the workspace and the options dialog see it.
class CFrameViewHost : public ILadderViewHost {
public:
    explicit CFrameViewHost(CMainFrame& frame) : frame_(frame) {}

    // The frame looks its windows up by short names such as "ld" for the ladder view and "mon" for
    // the instruction list, and callers test the result for null.
    wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const override;
    void ActivateChildFrame(wxWindow* child) override;
    wxWindow* GetActiveChildFrame() const override;
    wxAuiMDIChildFrame* CreateLadderView() override;
    wxAuiMDIChildFrame* CreateStlView() override;
    void ShowEditPosition(int network, int row, int column) override;
    bool IsMonitoring() const override;
    bool IsWaitingForLink() const override;
    void PopupFileMenu(wxWindow* window, const wxPoint& where) override;
    // The frame queues a clone of the event, so a temporary may be passed and the handler runs
    // later, from the event loop.
    void PostToFrame(const wxEvent& event) override;

private:
    CMainFrame& frame_;
};

// One object serves both the link and the program transfers, so a transfer and the link it runs
// over report to the same frame.
class CFrameLinkHost : public ILinkHost, public ITransferHost {
public:
    explicit CFrameLinkHost(CMainFrame& frame) : frame_(frame) {}
    // Defined out of line because wxBusyInfo is only declared here, and the unique_ptr needs the
    // complete type to delete it.
    ~CFrameLinkHost() override;

    IDeviceState* GetDeviceState() override;
    CControlMemory* GetControlMemory() override;
    uint8_t* GetParameterBuffer(size_t* size) override;
    size_t GetSourceImageLength() override;
    void PostLinkEvent(int command, int value, const wxString& text) override;
    // The pointer returned is the handle for the two calls below: ShowProgressFailure may come in
    // between, EndProgress comes last.
    IProgress* BeginProgress(const wxString& title, const wxString& message, int maximum,
                             bool canCancel) override;
    void ShowProgressFailure(IProgress* progress, const wxString& text, const wxString& title) override;
    void EndProgress(IProgress* progress) override;

private:
    CMainFrame& frame_;
    // A wxBusyInfo shows its window for as long as it lives, so resetting this pointer takes the
    // window down.
    std::unique_ptr<wxBusyInfo> busy_;
};
