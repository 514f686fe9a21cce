/*
 * Keeps a project's memory tables and ties each one to the notebook page that displays it. A table
 * holds its settings and a weak link to its page, while the page holds a raw pointer back, so that
 * back pointer has to be cleared before a table is deleted. The manager owns the tables through
 * unique_ptr. The memory window is not stored but looked up by name through the host when it is
 * needed.
 */
#include "monitor/ui/memory_table.h"

#include "gui/core/command_ids.h"
#include "model/ladder_doc.h"
#include "monitor/ui/data_set_dlg.h"
#include "monitor/ui/memory_view.h"
#include "monitor/ui/memory_view_host.h"

#include <algorithm>

namespace {

CMemoryWorkTabFrame* FindMemoryWindow(IMemoryViewHost& host) {
    return dynamic_cast<CMemoryWorkTabFrame*>(host.FindChildFrame("memory"));
}

}  // namespace

CMemoryTable::CMemoryTable(CMemroyTabMrg* manager, const MemoryTableSettings& settings)
    : manager_(manager), settings_(settings) {}

CMemoryTable::~CMemoryTable() {
    // The page may have been given another table meanwhile, so its pointer is cleared only while
    // it still names this one.
    if (CMemoryTabFrame* page = GetPage())
        if (page->GetTable() == this)
            page->SetTable(nullptr);
}

wxString CMemoryTable::GetCaption() const { return FormatMemoryTableCaption(settings_); }

void CMemoryTable::SetPage(CMemoryTabFrame* page) { page_ = page; }

CMemoryTabFrame* CMemoryTable::GetPage() const { return page_.get(); }

// Only the stored values change here; the caller follows with RefreshCaption and a rebuild of the
// page's grid to make them visible.
void CMemoryTable::SetSettings(int memoryType, int start, int count, MemoryDataLength dataLength,
                               MemoryDisplayType displayType) {
    settings_.memoryType = memoryType;
    settings_.start = start;
    settings_.count = count;
    settings_.dataLength = dataLength;
    settings_.displayType = displayType;
}

CMemoryTabFrame* CMemoryTable::Show(bool activate) {
    CMemoryWorkTabFrame* window = FindMemoryWindow(manager_->GetHost());
    if (!window)
        window = manager_->GetHost().CreateMemoryView();
    return window ? window->ShowTable(this, activate) : nullptr;
}

void CMemoryTable::DetachPage() {
    if (CMemoryTabFrame* page = GetPage())
        page->SetTable(nullptr);
}

void CMemoryTable::ClosePage() {
    CMemoryTabFrame* page = GetPage();
    if (!page)
        return;
    DetachPage();
    if (wxWindow* parent = page->GetParent()) {
        wxCommandEvent close(wxEVT_MENU, CMD_CLOSE_PAGE);
        // The event is queued and carries the page as a bare pointer, so the receiver has to find
        // it among its pages before using it. The table may be deleted by then.
        close.SetClientData(page);
        wxPostEvent(parent, close);
    }
    page_ = nullptr;
}

void CMemoryTable::RefreshCaption() {
    if (CMemoryWorkTabFrame* window = FindMemoryWindow(manager_->GetHost()))
        window->UpdateCaption(this);
    if (treeItem_)
        manager_->GetHost().SetTreeItemText(treeItem_, GetCaption());
}

// ---- CMemroyTabMrg

CMemroyTabMrg::CMemroyTabMrg(CLadderDoc* document, IMemoryViewHost& host) : document_(document), host_(host) {}

CMemroyTabMrg::~CMemroyTabMrg() {
    for (auto& table : tables_)
        table->DetachPage();
}

void CMemroyTabMrg::Reset() {
    tables_.clear();
    AddTable(MemoryTableSettings{});
}

CMemoryTable* CMemroyTabMrg::AddTable(const MemoryTableSettings& settings) {
    // Each table is a separate heap object, so the returned pointer stays valid when the vector
    // grows.
    tables_.push_back(std::make_unique<CMemoryTable>(this, settings));
    return tables_.back().get();
}

CMemoryTable* CMemroyTabMrg::NewTable() {
    const int cpuType = document_ ? document_->GetCpuType() : host_.GetCpuType();
    CDataSetDlg1 dialog(nullptr, cpuType);
    if (dialog.ShowModal() != wxID_OK)
        return nullptr;
    MemoryTableSettings settings;
    settings.memoryType = dialog.GetMemoryType();
    settings.start = dialog.GetStart();
    settings.count = dialog.GetCount();
    settings.dataLength = dialog.GetDataLength();
    settings.displayType = dialog.GetDisplayType();
    return AddTable(settings);
}

// Compares addresses only, so even a pointer to a table already deleted can be passed.
bool CMemroyTabMrg::Contains(const void* table) const {
    return std::any_of(tables_.begin(), tables_.end(),
                       [table](const std::unique_ptr<CMemoryTable>& t) { return t.get() == table; });
}

void CMemroyTabMrg::DeleteTable(CMemoryTable* table) {
    if (!table)
        return;
    table->DetachPage();
    table->ClosePage();
    // Erasing from the list deletes the table through its unique_ptr; a table outside the list is
    // deleted directly, so it must come from new.
    auto it = std::find_if(tables_.begin(), tables_.end(),
                           [table](const std::unique_ptr<CMemoryTable>& t) { return t.get() == table; });
    if (it != tables_.end())
        tables_.erase(it);
    else
        delete table;
}

void CMemroyTabMrg::ShowAll(CMemoryTable* table) {
    for (auto& t : tables_)
        t->Show(false);
    if (table)
        table->Show(true);
}

void CMemroyTabMrg::CloseWindow() {
    CMemoryWorkTabFrame* window = FindMemoryWindow(host_);
    for (auto& table : tables_)
        table->DetachPage();
    if (window)
        window->Close(false);
}

void CMemroyTabMrg::Clear() {
    CloseWindow();
    while (!tables_.empty()) {
        // ClosePage has work only where the page outlived Close, as the weak link is otherwise
        // already null.
        tables_.front()->ClosePage();
        tables_.erase(tables_.begin());
    }
}
