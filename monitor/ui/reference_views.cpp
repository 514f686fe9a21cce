/*
 * Connects the reference managers and windows of the open project to the compile, the project tree
 * and the document events. Calls about cross references or charts go to the two managers held here
 * by value; a window is looked up by name through ViewHost and created only when it is missing and
 * a frame was given. The status manager is given this object for its window calls, so the
 * destructor must cut that link first. Memory table calls pass to an optional provider, and
 * without one they do nothing or return empty results.
 */
#include "monitor/ui/reference_views.h"

#include "ladderview/ui/view_host.h"
#include "model/ladder_doc.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/symbol_tab_mrg.h"
#include "monitor/ui/cross_ref_view.h"
#include "monitor/ui/status_view.h"
#include "monitor/ui/symbol_view.h"
#include "transfer/control_memory.h"

#include <wx/aui/tabmdi.h>

CReferenceViews::CReferenceViews(wxAuiMDIParentFrame* frame, const MenuKit& menus)
    : frame_(frame), menus_(menus), cross_(nullptr), status_(nullptr) {
    status_.SetViews(this);
}

CReferenceViews::~CReferenceViews() {
    // Cut before Clear, so that the chart manager cannot reach ShowChart or CloseView on an object
    // that is being destroyed.
    status_.SetViews(nullptr);
    // Windows still open must not call back into managers that are going.
    if (auto* window = dynamic_cast<CCrossWorkTabFrame*>(cross_.GetWindow())) window->BindManager(nullptr);
    cross_.SetWindow(nullptr);
    status_.Clear();
}

void CReferenceViews::UseDocument(CLadderDoc* document) { cross_.SetDocument(document); }

void CReferenceViews::OnDocumentChanged(CLadderDoc& document, const DocumentEvent& event) {
    switch (event.change) {
    case DocumentChange::ReferencesInvalidated:
        // The document is set before the validity, so the manager already points to the sender's
        // document when it acts on the change.
        UseDocument(&document);
        cross_.SetValid(false);
        break;
    case DocumentChange::OnlineDataReset:
        UseDocument(&document);
        status_.Reset();
        break;
    // The window closes while the contents are being deleted; the document pointer is dropped only
    // at ContentsDeleted, once they are gone.
    case DocumentChange::ContentsDeleting: cross_.CloseWindow(); break;
    case DocumentChange::ReferencesCleared: status_.Clear(); break;
    case DocumentChange::ContentsDeleted: UseDocument(nullptr); break;
    case DocumentChange::ShowSymbolTable: ShowSymbolTable(event.table, event.value != 0); break;
    default: break;
    }
}

void CReferenceViews::ApplyOptions(CLadderDoc* document) {
    if (document == nullptr) return;
    // Hands back the value the manager already has: the call is made for its effect on the window,
    // not to change the validity.
    cross_.SetValid(cross_.IsValid());
    if (CSymbolTabMrg* symbols = document->GetSymbolTabMrg()) symbols->RefreshPages(7);
}

// ---- compile output ----------------------------------------------------------------------------

void CReferenceViews::ClearCrossReferences() {
    UseDocument(ProjectHost().GetDocument());
    cross_.ClearReferences();
}

void CReferenceViews::ClearUsageRows() { cross_.ClearUsageRows(); }

void CReferenceViews::AddCrossReferences(const CCrossRefList& entries) { cross_.AddReferences(entries); }

void CReferenceViews::SetCrossReferenceValid(std::vector<wxString>&) {
    // The list handed over is the compiled document's, which the manager files from.
    cross_.SetValid(true);
}

void CReferenceViews::MarkUsedOperands(const std::vector<wxString>& usedOperands) {
    // memory_ may be unset or may return null; in both cases the marks are dropped without an
    // error.
    if (CControlMemory* memory = memory_ ? memory_() : nullptr) memory->MarkUsedOperands(usedOperands);
}

// ---- project tree ------------------------------------------------------------------------------

std::vector<IReferenceTables::Entry> CReferenceViews::StatusCharts() const {
    std::vector<Entry> entries;
    for (int i = 0; i < status_.GetCount(); ++i) {
        CStatusTable* chart = status_.GetTable(i);
        // The chart's address serves as the opaque handle that later comes back to
        // DeleteStatusChart, ShowStatusCharts or CaptionOf.
        entries.push_back({chart, chart->GetCaption()});
    }
    return entries;
}

std::vector<IReferenceTables::Entry> CReferenceViews::MemoryTables() const {
    return memoryTables_ != nullptr ? memoryTables_->MemoryTables() : std::vector<Entry>();
}

void* CReferenceViews::NewStatusChart(int* position) {
    CStatusTable* chart = status_.NewTable();
    if (position != nullptr) *position = status_.IndexOf(chart);
    return chart;
}

void CReferenceViews::DeleteStatusChart(void* chart) { status_.DeleteTable(static_cast<CStatusTable*>(chart)); }

void CReferenceViews::ShowStatusCharts(void* selected) {
    auto* chart = static_cast<CStatusTable*>(selected);
    // A handle that the manager does not list becomes null, so ShowAll gets either a listed chart
    // or no selection.
    if (chart != nullptr && status_.IndexOf(chart) < 0) chart = nullptr;
    status_.ShowAll(chart);
    // Looked up only after ShowAll, because ShowChart can create the window when it is missing.
    ViewHost().ActivateChildFrame(ViewHost().FindChildFrame("status"));
}

void* CReferenceViews::NewMemoryTable() { return memoryTables_ != nullptr ? memoryTables_->NewMemoryTable() : nullptr; }

void CReferenceViews::DeleteMemoryTable(void* table) {
    if (memoryTables_ != nullptr) memoryTables_->DeleteMemoryTable(table);
}

void CReferenceViews::ShowMemoryTables(void* selected) {
    if (memoryTables_ != nullptr) memoryTables_->ShowMemoryTables(selected);
}

void CReferenceViews::SetMemoryTableNode(void* table, void* nodeId) {
    if (memoryTables_ != nullptr) memoryTables_->SetMemoryTableNode(table, nodeId);
}

wxString CReferenceViews::CaptionOf(void* object) const {
    // Charts are tried first and compared by address alone, so the object may be a handle of
    // either kind; what matches no chart goes to the memory table provider.
    for (int i = 0; i < status_.GetCount(); ++i)
        if (status_.GetTable(i) == object) return status_.GetTable(i)->GetCaption();
    return memoryTables_ != nullptr ? memoryTables_->CaptionOf(object) : wxString();
}

void CReferenceViews::ShowCrossReference() {
    wxAuiMDIChildFrame* window = ViewHost().FindChildFrame("cross");
    if (window == nullptr && frame_ != nullptr) {
        CCrossWorkTabFrame* created = CreateCrossRefView(frame_, menus_);
        // Manager and window are linked in both directions here, and the destructor undoes both
        // links.
        cross_.SetWindow(created);
        created->BindManager(&cross_);
        window = created;
    }
    ViewHost().ActivateChildFrame(window);
}

// ---- status window -----------------------------------------------------------------------------

void CReferenceViews::ShowChart(CStatusTable* chart, bool select) {
    auto* window = dynamic_cast<CStatusWorkTabFrame*>(ViewHost().FindChildFrame("status"));
    // Without a frame no window can be made, and the request is dropped.
    if (window == nullptr && frame_ != nullptr) window = CreateStatusView(frame_, menus_);
    if (window != nullptr) window->ShowTable(chart, select);
}

void CReferenceViews::CloseView() {
    if (wxAuiMDIChildFrame* window = ViewHost().FindChildFrame("status")) window->Close();
}

// ---- symbol window -----------------------------------------------------------------------------

void CReferenceViews::ShowSymbolTable(CSymbolTable* table, bool select) {
    if (table == nullptr) return;
    auto* window = dynamic_cast<CSymbolWorkTabFrame*>(ViewHost().FindChildFrame("symbol"));
    if (window == nullptr && frame_ != nullptr) window = CreateSymbolView(frame_, menus_);
    if (window != nullptr) window->ShowTable(table, select);
}
