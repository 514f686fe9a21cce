/*
 * Connects the memory tables, the memory window and the online ladder view to the main window, the
 * live controller memory and the link. Document events create and drop the table manager, and the
 * table methods do nothing or return empty results while there is none. Operand reads hold the
 * control memory's live lock for the length of one read. A page that monitors gets a holder, owned
 * here and lent to the link as a raw pointer, so it must be unregistered before it is freed.
 * Tables pass through the reference interface as untyped pointers, which are checked against the
 * manager before they are cast.
 */
#include "ide/frame_monitor.h"

#include "base/text.h"
#include "editor/ui/workspace.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/menus.h"
#include "ide/commands/controller_commands.h"
#include "ide/main_frame.h"
#include "link/rs232.h"
#include "model/document_observer.h"
#include "monitor/ui/memory_table.h"
#include "monitor/ui/memory_view.h"
#include "transfer/control_memory.h"

CFrameMonitor::CFrameMonitor(CMainFrame& frame) : frame_(frame) {
}

CFrameMonitor::~CFrameMonitor() {
    // The window is going away with the frame: the tables only let go of their pages.
    tables_.reset();
    // The link was given raw pointers to these holders, and the map frees them once this body
    // ends, so they are taken back first.
    if (CRS232* link = frame_.GetLinkObject()) {
        for (const auto& holder : liveHolders_)
            link->UnregisterMonitorHolder(holder.second.get());
    }
}

void CFrameMonitor::OnDocumentEvent(const DocumentEvent& event) {
    switch (event.change) {
        case DocumentChange::OnlineDataReset:
            if (tables_)
                tables_->Clear();
            // The new manager is built before the assignment frees the old one, so both exist for
            // a moment; the old one is already cleared by then.
            tables_ = std::make_unique<CMemroyTabMrg>(frame_.GetDocument(), *this);
            tables_->Reset();
            break;
        case DocumentChange::ContentsDeleted:
        case DocumentChange::LoadFailed:
            if (tables_) {
                tables_->Clear();
                // The pointer stays null until the next OnlineDataReset, which is how the table
                // methods below know that there is nothing to work on.
                tables_.reset();
            }
            break;
        default:
            break;
    }
}

void CFrameMonitor::ToggleMemoryView() {
    if (wxAuiMDIChildFrame* window = FindChildFrame("memory")) {
        // Without force, the window's close handler may veto this and keep it open.
        window->Close(false);
        return;
    }
    if (!tables_ || tables_->GetCount() == 0)
        return;
    tables_->ShowAll(tables_->GetTable(0));
    // Looked up afresh, since the search at the top found no window.
    ActivateChildFrame(FindChildFrame("memory"));
}

int CFrameMonitor::GetCpuType() const { return frame_.GetCpuType(); }
const CControlMemory* CFrameMonitor::GetControlMemory() const { return frame_.GetControlMemory(); }
wxAuiMDIChildFrame* CFrameMonitor::FindChildFrame(const wxString& name) const { return frame_.FindChildFrame(name); }
void CFrameMonitor::ActivateChildFrame(wxWindow* child) { frame_.ActivateChildFrame(child); }
wxWindow* CFrameMonitor::GetActiveChildFrame() const { return frame_.GetActiveChildFrame(); }

CMemoryWorkTabFrame* CFrameMonitor::CreateMemoryView() {
    auto* child = new CMemoryWorkTabFrame(&frame_, *this, MainWindowActions(), wxID_ANY, U8("Memory View 内存表"), wxPoint(-1, -1),
                                          wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE);
    if (wxAuiNotebook* notebook = frame_.GetNotebook()) {
        // A child that is not a page of the notebook gives wxNOT_FOUND and simply gets no bitmap.
        const int page = notebook->GetPageIndex(child);
        if (page != wxNOT_FOUND)
            notebook->SetPageBitmap(page, GetBuiltinBitmap(57));
    }
    const MenuKit menus = frame_.Menus();
    child->ShowMenuBar(CreateWorkViewMenuBar(menus), menus.History());
    return child;
}

void CFrameMonitor::SetTreeItemText(void* item, const wxString& text) {
    CWorkSpace* workspace = frame_.GetWorkspace();
    if (workspace && workspace->GetProjectTree() && item)
        workspace->GetProjectTree()->SetItemText(wxTreeItemId(item), text);
}

int CFrameMonitor::GetOperandBit(int kind, int address) const {
    const CControlMemory* memory = frame_.GetControlMemory();
    if (!memory)
        return 0;
    // Held until the bit has been read; without control memory the answer is 0, the same as for a
    // cleared bit.
    std::lock_guard<std::mutex> lock(memory->LiveLock());
    return memory->GetBit(kind, address);
}

int32_t CFrameMonitor::GetOperandValue(const CElementParam& operand) const {
    const CControlMemory* memory = frame_.GetControlMemory();
    if (!memory)
        return 0;
    std::lock_guard<std::mutex> lock(memory->LiveLock());
    return memory->GetOperandValue(operand);
}

wxString CFrameMonitor::FormatOperandValue(const CElementParam& operand) const {
    const CControlMemory* memory = frame_.GetControlMemory();
    wxString text;
    if (!memory)
        return text;
    // The lock spans the whole formatting, so writes made under the same lock cannot change the
    // operand halfway through its text.
    std::lock_guard<std::mutex> lock(memory->LiveLock());
    memory->FormatOperandValue(text, operand);
    return text;
}

void CFrameMonitor::ShowLiveBytes(const void* page, int offset, int count) {
    CRS232* link = frame_.GetLinkObject();
    if (!link)
        return;
    // A reference into the map: the first call for a page fills the empty slot, later calls reuse
    // the same holder, whose address stays the same as the map grows.
    std::unique_ptr<MonitorHolder>& holder = liveHolders_[page];
    if (!holder)
        holder = std::make_unique<MonitorHolder>();
    // Replaces the earlier range instead of adding to it: a page that showed {100, 16} and now
    // shows {200, 16} is left with {200, 16} alone.
    holder->ranges = {{offset, count}};
    holder->owner = const_cast<void*>(page);
    link->RegisterMonitorHolder(holder.get());
}

void CFrameMonitor::HideLiveBytes(const void* page) {
    auto it = liveHolders_.find(page);
    if (it == liveHolders_.end())
        return;
    // Must come before the erase, which frees the holder the link was given.
    if (CRS232* link = frame_.GetLinkObject())
        link->UnregisterMonitorHolder(it->second.get());
    liveHolders_.erase(it);
}

CRS232* CFrameMonitor::GetLink() const { return frame_.GetLinkObject(); }

bool CFrameMonitor::CheckControllerType() {
    ControllerCommands* commands = frame_.GetControllerCommands();
    // Without controller commands the check counts as passed.
    return !commands || commands->CheckControllerType(true);
}

std::vector<IReferenceTables::Entry> CFrameMonitor::MemoryTables() const {
    std::vector<Entry> entries;
    // The null test sits in the loop condition, so without a manager the list comes back empty.
    for (size_t i = 0; tables_ && i < tables_->GetCount(); ++i)
        entries.push_back({tables_->GetTable(i), tables_->GetTable(i)->GetCaption()});
    return entries;
}

void* CFrameMonitor::NewMemoryTable() { return tables_ ? tables_->NewTable() : nullptr; }

void CFrameMonitor::DeleteMemoryTable(void* table) {
    // Contains is asked before the cast, so a pointer that is not one of the current tables is
    // ignored.
    if (tables_ && tables_->Contains(table))
        tables_->DeleteTable(static_cast<CMemoryTable*>(table));
}

void CFrameMonitor::ShowMemoryTables(void* selected) {
    if (!tables_)
        return;
    // An unknown selection becomes null, and the tables are still shown.
    tables_->ShowAll(tables_->Contains(selected) ? static_cast<CMemoryTable*>(selected) : nullptr);
}

void CFrameMonitor::SetMemoryTableNode(void* table, void* nodeId) {
    if (tables_ && tables_->Contains(table))
        static_cast<CMemoryTable*>(table)->SetTreeItem(nodeId);
}

// Accepts a pointer to something other than a table too, and answers that with an empty string.
wxString CFrameMonitor::CaptionOf(void* object) const {
    if (tables_ && tables_->Contains(object))
        return static_cast<CMemoryTable*>(object)->GetCaption();
    return wxString();
}
