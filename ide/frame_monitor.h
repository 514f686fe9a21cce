// The main window's side of the online monitor views: the project's memory tables (made afresh
// with every new or opened project, emptied when it closes), the memory window, the online
// ladder view's writes through the link, and the project tree's memory-table items.
#pragma once

#include "ladderview/reference_tables.h"
#include "model/operand_values.h"
#include "monitor/ui/ladder_debug_canvas.h"
#include "monitor/ui/memory_view_host.h"

#include <map>
#include <memory>

class CMainFrame;
class CMemroyTabMrg;
struct MonitorHolder;
struct DocumentEvent;

class CFrameMonitor : public IMemoryViewHost,
                      public IOnlineLadderHost,
                      public IReferenceTables,
                      public IOperandValues {
public:
    explicit CFrameMonitor(CMainFrame& frame);
    ~CFrameMonitor() override;

    // The document's new, opened and closed contents.
    void OnDocumentEvent(const DocumentEvent& event);
    CMemroyTabMrg* GetMemoryTables() const { return tables_.get(); }
    // The view command: closes an open memory window, else shows every table.
    void ToggleMemoryView();

    // IMemoryViewHost.
    int GetCpuType() const override;
    const CControlMemory* GetControlMemory() const override;
    wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const override;
    void ActivateChildFrame(wxWindow* child) override;
    wxWindow* GetActiveChildFrame() const override;
    CMemoryWorkTabFrame* CreateMemoryView() override;
    void SetTreeItemText(void* item, const wxString& text) override;
    void ShowLiveBytes(const void* page, int offset, int count) override;
    void HideLiveBytes(const void* page) override;

    // IOnlineLadderHost.
    CRS232* GetLink() const override;
    bool CheckControllerType() override;

    // IOperandValues: the live image, read under its lock.
    int GetOperandBit(int kind, int address) const override;
    int32_t GetOperandValue(const CElementParam& operand) const override;
    wxString FormatOperandValue(const CElementParam& operand) const override;

    // IReferenceTables: the memory tables.
    std::vector<Entry> MemoryTables() const override;
    void* NewMemoryTable() override;
    void DeleteMemoryTable(void* table) override;
    void ShowMemoryTables(void* selected) override;
    void SetMemoryTableNode(void* table, void* nodeId) override;
    wxString CaptionOf(void* object) const override;

private:
    CMainFrame& frame_;
    std::unique_ptr<CMemroyTabMrg> tables_;
    // What each monitoring memory page shows, registered with the link.
    std::map<const void*, std::unique_ptr<MonitorHolder>> liveHolders_;
};
