// The ladder view: the work window "ld" in the main window's document area, its notebook with one
// tab per open program block (tabs at the bottom), and the tab that shows its block in the editor
// canvas or, while the project is monitored, in the monitor canvas. The work window routes the
// edit commands to the selected tab and closes tabs the program model asks it to close; a tab
// click selects the same block in the instruction-list view when that is open.
#pragma once

#include "ladderview/ui/block_tabs.h"
#include "ladderview/ui/ladder_tab_views.h"
#include "gui/widgets/child_frame.h"
#include "model/ladder_info.h"

#include <wx/aui/auibook.h>
#include <wx/panel.h>

#include <functional>

class CLadderCanvas;
class CMySplitterWindow;
class wxDialog;

class CLadderTabFrame : public wxPanel, public IBlockPage, public ILadderBlockTab {
public:
    CLadderTabFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                    LadderMonitorViewMaker monitorViews = {});
    ~CLadderTabFrame() override;

    CladderInfo* GetBlock() const override { return block_; }
    CLadder* GetLadder() const { return block_ ? block_->GetLadder() : nullptr; }
    CLadderCanvas* GetEditorCanvas() const { return canvas_; }
    ILadderMonitorView* GetMonitorCanvas() const { return monitor_; }
    void UpdateLayout();

    // IBlockPage.
    void SetBlock(CladderInfo* block) override { block_ = block; }
    void SwitchView(int code) override;
    void SelectElement(CElement* element) override;
    void RequestClose() override;

private:
    void OnEditCommand(wxCommandEvent& event);
    void OnClipboardCommand(wxCommandEvent& event);
    void OnUpdateClipboard(wxUpdateUIEvent& event);
    void OnConsume(wxCommandEvent& event) {}
    void OnClose(wxCloseEvent& event) {}
    void OnChildFocus(wxChildFocusEvent& event);
    void OnSize(wxSizeEvent& event);
    void ToMonitor();
    void ToEditor();

    CMySplitterWindow* splitter_ = nullptr;
    CLadderCanvas* canvas_ = nullptr;
    ILadderMonitorView* monitor_ = nullptr;
    CladderInfo* block_ = nullptr;
    LadderMonitorViewMaker monitorViews_;

    friend class CLadderWorkTabFram;
    wxDECLARE_EVENT_TABLE();
};

class LadderwxAuiNotebook : public wxAuiNotebook {
public:
    LadderwxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

private:
    void OnPageChanging(wxAuiNotebookEvent& event);
    void OnTabRightDown(wxAuiNotebookEvent& event);
    // Selects the clicked page here and its block in the instruction-list view; false when the
    // event came from the notebook's own selection.
    bool FollowClick(wxAuiNotebookEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class CLadderWorkTabFram : public CChildFrame {
public:
    CLadderWorkTabFram(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_FRAME_STYLE, LadderMonitorViewMaker monitorViews = {});
    ~CLadderWorkTabFram() override;

    void CreateNotebook();
    LadderwxAuiNotebook* GetNotebook() const { return notebook_; }
    CLadderTabFrame* ShowBlock(CladderInfo* block, bool activate);
    CLadderTabFrame* GetCurrentTab() const;
    // 14: the program was modified; 15: the project's views are closing; others repaint.
    void OnBlockNotify(int code);

    // The find dialog (Find and Replace open it); the dialog clears the slot when it goes.
    wxDialog* GetFindDialog() const { return findDialog_; }

private:
    void OnSize(wxSizeEvent& event);
    void OnNotebookEvent(wxAuiNotebookEvent& event) {}
    void OnClosePage(wxCommandEvent& event);
    void OnForwardToTab(wxCommandEvent& event);
    void OnClipboardCommand(wxCommandEvent& event);
    void OnUpdateClipboard(wxUpdateUIEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnConsumeUpdate(wxUpdateUIEvent& event) {}

    LadderwxAuiNotebook* notebook_ = nullptr;
    wxDialog* findDialog_ = nullptr;
    // Makes the online view of each tab; without one the tabs stay in the editor.
    LadderMonitorViewMaker monitorViews_;

    wxDECLARE_EVENT_TABLE();
};

// The work window "ld" of the main window, created and shown when missing; null without a host.
CLadderWorkTabFram* GetLadderWorkWindow(bool create);
// Opens the block in the ladder view (the model's ShowInLadderView).
void ShowBlockInLadderView(CladderInfo* block, bool activate);
// Gives the keys to the ladder view's shown block, the editor's or the online view's canvas.
void FocusLadderView();
// The block of the ladder view's selected tab, or null.
CladderInfo* GetLadderViewBlock();
