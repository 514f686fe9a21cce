// The main window's side of the ladder views: it creates the ladder and instruction-list work
// windows, opens blocks in them for the model, routes the project tree's commands, and runs the
// options dialog, the block-view commands and compiling.
#include "ide/main_frame.h"

#include "base/busy.h"
#include "compiler/compile_pipeline.h"
#include "editor/ui/ladder_tabs.h"
#include "editor/ui/mnemonic_view.h"
#include "editor/ui/option_dlg.h"
#include "editor/ui/stl80_dlg.h"
#include "editor/ui/workspace.h"
#include "gui/core/command_ids.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/menus.h"
#include "gui/widgets/child_frame.h"
#include "ide/frame_monitor.h"
#include "ide/output_bar.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/symbol_tab_mrg.h"
#include "model/symbol_table.h"
#include "monitor/ui/ladder_debug_canvas.h"
#include "monitor/ui/reference_views.h"
#include "monitor/ui/symbol_view.h"

#include <wx/filehistory.h>
#include <wx/menu.h>

#include <memory>

namespace {

void SetPageBitmap(wxAuiMDIParentFrame* frame, wxWindow* child, int image) {
    wxAuiNotebook* notebook = frame->GetNotebook();
    const int page = notebook ? notebook->GetPageIndex(child) : wxNOT_FOUND;
    if (page != wxNOT_FOUND) notebook->SetPageBitmap(page, GetBuiltinBitmap(image));
}

}  // namespace

wxWindow* CMainFrame::GetActiveChildFrame() const { return GetActiveChild(); }

wxAuiMDIChildFrame* CMainFrame::CreateLadderView() {
    // The online view of a monitored block is made here: the editor's tabs know it only as a view.
    IOnlineLadderHost& host = *monitorViews_;
    auto online = [&host](wxWindow* splitter, const wxSize& size) -> ILadderMonitorView* {
        return new CLadderDebugCanvas(splitter, wxDefaultPosition, size, host);
    };
    auto* child = new CLadderWorkTabFram(this, wxID_ANY, wxString::FromUTF8("Ladder View 梯形图"), wxDefaultPosition,
                                         wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE, online);
    SetPageBitmap(this, child, 21);
    child->ShowMenuBar(CreateLadderMenuBar(Menus()), recentProjects_);
    return child;
}

wxAuiMDIChildFrame* CMainFrame::CreateStlView() {
    auto* child = new CMonWorkTabFrame(this, wxID_ANY, wxString::FromUTF8("STL View 指令表"));
    SetPageBitmap(this, child, 22);
    child->ShowMenuBar(CreateWorkViewMenuBar(Menus()), recentProjects_);
    return child;
}

void CMainFrame::ShowBlockInLadderView(CladderInfo* block, bool activate) { ::ShowBlockInLadderView(block, activate); }

void CMainFrame::ShowBlockInMnemonicView(CladderInfo* block, bool activate) {
    ::ShowBlockInMnemonicView(block, activate);
}

CladderInfo* CMainFrame::GetLadderViewBlock() const { return ::GetLadderViewBlock(); }

CladderInfo* CMainFrame::GetMnemonicViewBlock() const { return ::GetMnemonicViewBlock(); }

CladderInfo* CMainFrame::GetShownBlock(BlockView view) const {
    return view == BlockView::Ladder ? GetLadderViewBlock() : GetMnemonicViewBlock();
}

void CMainFrame::NotifyLadderWorkWindow(int code) {
    if (CLadderWorkTabFram* window = GetLadderWorkWindow(false)) window->OnBlockNotify(code);
}

void CMainFrame::PopupFileMenu(wxWindow* window, const wxPoint& where) {
    if (window == nullptr) return;
    std::unique_ptr<wxMenu> menu(CreateFileMenu(Menus()));
    window->PopupMenu(menu.get(), where);
    // The recent-projects list lets go of the popup's submenu before the popup goes.
    wxMenuItem* recent = menu->FindItem(CMD_RECENT_FILES_MENU);
    if (recent && recent->GetSubMenu() && recentProjects_) recentProjects_->RemoveMenu(recent->GetSubMenu());
}

void CMainFrame::PostToFrame(const wxEvent& event) { wxQueueEvent(this, event.Clone()); }

void CMainFrame::OnProjectTreeCommand(wxCommandEvent& event) {
    if (workspace_ != nullptr) workspace_->GetProjectTree()->OnCommand(event);
}

void CMainFrame::OnProjectTreeUpdate(wxUpdateUIEvent& event) {
    if (workspace_ != nullptr) workspace_->GetProjectTree()->OnUpdateCommand(event);
}

void CMainFrame::OnOptions(const wxCommandEvent&) {
    if (!RunOptionsDialog(this)) return;
    if (referenceViews_) referenceViews_->ApplyOptions(doc_.get());
}

void CMainFrame::OnStatementListTool(const wxCommandEvent&) { RunStl80Dlg(this); }

void CMainFrame::OnShowBlockViews(const wxCommandEvent& event) {
    const wxString name = event.GetId() == CMD_VIEW_LADDER ? "ld" : "mon";
    if (wxAuiMDIChildFrame* window = FindChildFrame(name)) {
        window->Close(false);
        return;
    }
    CladderManager* manager = doc_ ? doc_->GetLadderManager() : nullptr;
    if (manager == nullptr) return;
    if (event.GetId() == CMD_VIEW_LADDER) {
        manager->ShowAllInLadderView(nullptr);
        ActivateChildFrame(FindChildFrame("ld"));
    } else {
        manager->ShowAllInMnemonicView(nullptr);
        ActivateChildFrame(FindChildFrame("mon"));
    }
}


// Closes the view's window when it is open; otherwise shows the cross reference, every status
// chart, or every symbol table with the first user table selected.
void CMainFrame::OnShowReferenceView(const wxCommandEvent& event) {
    const int id = event.GetId();
    const wxString name = id == CMD_VIEW_SYMBOL ? "symbol" : id == CMD_VIEW_CROSS ? "cross" : "status";
    if (wxAuiMDIChildFrame* window = FindChildFrame(name)) {
        window->Close(false);
        return;
    }
    if (!doc_ || !referenceViews_) return;
    if (id == CMD_VIEW_CROSS) {
        referenceViews_->ShowCrossReference();
    } else if (id == CMD_VIEW_STATUS) {
        referenceViews_->ShowStatusCharts(nullptr);
    } else if (CSymbolTabMrg* symbols = doc_->GetSymbolTabMrg(); symbols && symbols->GetTableCount() > 0) {
        // Every table gets its page, as from the project tree; the first user table is in front.
        symbols->ShowTable(symbols->GetTable(symbols->GetTableCount() > 1 ? 1 : 0));
    }
    ActivateChildFrame(FindChildFrame(name));
}

CSymbolTable* CMainFrame::SymbolTableInFront() const {
    auto* symbols = dynamic_cast<CSymbolWorkTabFrame*>(FindChildFrame("symbol"));
    CSymbolTabFrame* page = symbols ? symbols->GetSelectedPage() : nullptr;
    return page ? page->GetSymbolTable() : nullptr;
}

// The symbol window's table commands do what the project tree's do, so the tree keeps one node
// per table.
void CMainFrame::OnSymbolTableCommand(const wxCommandEvent& event) {
    if (!doc_ || !workspace_)
        return;
    TreeCtrlBrow* tree = workspace_->GetProjectTree();
    switch (event.GetId()) {
    case CMD_SYMBOL_NEW_TABLE: tree->AddSymbolTable(false); break;
    case CMD_SYMBOL_SYSTEM_TABLE: tree->AddSymbolTable(true); break;
    case CMD_SYMBOL_DELETE_TABLE:
        if (CSymbolTable* table = SymbolTableInFront(); table && !table->IsSystemTable())
            tree->DeleteSymbolTable(table);
        break;
    default: break;
    }
}

void CMainFrame::ShowDiagnosticViews() {
    if (!doc_)
        return;
    if (!FindChildFrame("memory"))
        OnShowMemoryView(wxCommandEvent(wxEVT_MENU, CMD_VIEW_MEMORY));
    for (int id : {CMD_VIEW_STATUS, CMD_VIEW_CROSS, CMD_VIEW_SYMBOL})
        if (!FindChildFrame(id == CMD_VIEW_STATUS ? "status" : id == CMD_VIEW_CROSS ? "cross" : "symbol"))
            OnShowReferenceView(wxCommandEvent(wxEVT_MENU, id));
}

void CMainFrame::OnShowMemoryView(const wxCommandEvent&) {
    if (monitorViews_)
        monitorViews_->ToggleMemoryView();
}
