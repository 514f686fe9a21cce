// The instruction-list view: the work window "mon" beside the ladder view, with one page per open
// program block showing the instruction list of the block's last compilation. Its tab clicks
// select the same block in the ladder view when that is open; closing its last page closes it.
#pragma once

#include "gui/widgets/child_frame.h"
#include "model/ladder_info.h"

#include <wx/aui/auibook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

class CMySplitterWindow;

class CMnemonicCanvas : public wxTextCtrl {
public:
    CMnemonicCanvas(wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
};

class CMnemonicTabFrame : public wxPanel, public IBlockPage {
public:
    CMnemonicTabFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CMnemonicTabFrame() override;

    CladderInfo* GetBlock() const { return block_; }
    CMnemonicCanvas* GetCanvas() const { return canvas_; }
    // The block's instruction-list lines, each followed by a line feed.
    void RefreshText();

    // IBlockPage: binding the page (again, after a compilation) rebuilds its text.
    void SetBlock(CladderInfo* block) override;
    void RequestClose() override;

private:
    void OnChildFocus(wxChildFocusEvent& event);
    void OnSize(wxSizeEvent& event);

    CMySplitterWindow* splitter_ = nullptr;
    CMnemonicCanvas* canvas_ = nullptr;
    CladderInfo* block_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

class MonwxAuiNotebook : public wxAuiNotebook {
public:
    MonwxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

private:
    void OnPageChanging(wxAuiNotebookEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class CMonWorkTabFrame : public CChildFrame {
public:
    CMonWorkTabFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_FRAME_STYLE);

    void CreateNotebook();
    MonwxAuiNotebook* GetNotebook() const { return notebook_; }
    CMnemonicTabFrame* ShowBlock(CladderInfo* block, bool activate);
    CMnemonicTabFrame* GetCurrentPage() const;

private:
    void OnSize(wxSizeEvent& event);
    void OnNotebookEvent(wxAuiNotebookEvent& event) {}
    void OnClosePage(wxCommandEvent& event);
    void OnConsume(wxCommandEvent& event) {}
    void OnConsumeUpdate(wxUpdateUIEvent& event) {}

    MonwxAuiNotebook* notebook_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The work window "mon", created when missing and asked for; null without a host.
CMonWorkTabFrame* GetMnemonicWorkWindow(bool create);
// Opens the block in the instruction-list view (the model's ShowInMnemonicView).
void ShowBlockInMnemonicView(CladderInfo* block, bool activate);
// The block of the instruction-list view's selected page, or null.
CladderInfo* GetMnemonicViewBlock();
