// The reference views of the open project in the main window: the cross reference and the
// status charts with their managers, and the symbol table window. The main window owns one,
// hands it every document event, gives it to the project compile as the cross reference output
// and to the project tree as its provider of charts and the cross reference.
#pragma once

#include "compiler/cross_ref_sink.h"
#include "gui/ui/menus.h"
#include "ladderview/reference_tables.h"
#include "model/document_observer.h"
#include "monitor/cross_tab_mrg.h"
#include "monitor/status_tab_mrg.h"

#include <functional>

class CControlMemory;
class CSymbolTable;
class wxAuiMDIParentFrame;

class CReferenceViews : public ICrossRefSink, public IReferenceTables, public IStatusChartViews {
public:
    // The windows it makes build their menu bars from the menus.
    CReferenceViews(wxAuiMDIParentFrame* frame, const MenuKit& menus);
    ~CReferenceViews() override;
    CReferenceViews(const CReferenceViews&) = delete;
    CReferenceViews& operator=(const CReferenceViews&) = delete;

    // The memory image that takes the usage marks of a compile (may give null).
    void SetMemoryImage(std::function<CControlMemory*()> memory) { memory_ = std::move(memory); }
    // The memory tables of the project tree are served by another provider (null: none).
    void SetMemoryTables(IReferenceTables* tables) { memoryTables_ = tables; }

    CCrossTabMrg& GetCrossTabMrg() { return cross_; }
    CStatusTabMrg& GetStatusTabMrg() { return status_; }

    // The main window passes on every event of its document.
    void OnDocumentChanged(CLadderDoc& document, const DocumentEvent& event);
    // Options accepted: the cross reference window and the symbol pages take the new colours.
    void ApplyOptions(CLadderDoc* document);

    // ICrossRefSink.
    void ClearCrossReferences() override;
    void ClearUsageRows() override;
    void AddCrossReferences(const CCrossRefList& entries) override;
    void SetCrossReferenceValid(std::vector<wxString>& usedOperands) override;
    void MarkUsedOperands(const std::vector<wxString>& usedOperands) override;

    // IReferenceTables.
    std::vector<Entry> StatusCharts() const override;
    std::vector<Entry> MemoryTables() const override;
    void* NewStatusChart(int* position) override;
    void DeleteStatusChart(void* chart) override;
    void ShowStatusCharts(void* selected) override;
    void* NewMemoryTable() override;
    void DeleteMemoryTable(void* table) override;
    void ShowMemoryTables(void* selected) override;
    void SetMemoryTableNode(void* table, void* nodeId) override;
    wxString CaptionOf(void* object) const override;
    void ShowCrossReference() override;

    // IStatusChartViews.
    void ShowChart(CStatusTable* chart, bool select) override;
    void CloseView() override;

    // Shows a symbol table in the "symbol" window (created when missing).
    void ShowSymbolTable(CSymbolTable* table, bool select);

private:
    void UseDocument(CLadderDoc* document);

    wxAuiMDIParentFrame* frame_;
    MenuKit menus_;
    CCrossTabMrg cross_;
    CStatusTabMrg status_;
    std::function<CControlMemory*()> memory_;
    IReferenceTables* memoryTables_ = nullptr;
};
