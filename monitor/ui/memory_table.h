// Memory tables: what one page of the memory monitor shows, its link to the page and to the
// project tree item, and the manager that holds a project's tables (never stored in the file).
#pragma once

#include "monitor/memory_types.h"

#include <wx/string.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class CLadderDoc;
class CMemoryTabFrame;
class CMemroyTabMrg;
class IMemoryViewHost;

class CMemoryTable {
public:
    CMemoryTable(CMemroyTabMrg* manager, const MemoryTableSettings& settings);
    virtual ~CMemoryTable();

    // "VB0:100".
    wxString GetCaption() const;
    // Shows the table's page in the "memory" window (made when missing); null without a window.
    CMemoryTabFrame* Show(bool activate);
    // The page shows no table any more; the table keeps the page.
    void DetachPage();
    // Unlinks the page and has the memory window close it.
    void ClosePage();
    // Brings the tab text and the tree item text up to date.
    void RefreshCaption();

    // The page link clears itself when the page goes away.
    void SetPage(CMemoryTabFrame* page);
    CMemoryTabFrame* GetPage() const;
    void SetTreeItem(void* item) { treeItem_ = item; }
    void* GetTreeItem() const { return treeItem_; }
    CMemroyTabMrg* GetManager() const { return manager_; }
    void SetSettings(int memoryType, int start, int count, MemoryDataLength dataLength,
                     MemoryDisplayType displayType);
    const MemoryTableSettings& GetSettings() const { return settings_; }

private:
    wxWeakRef<CMemoryTabFrame> page_;
    void* treeItem_ = nullptr;
    CMemroyTabMrg* manager_;
    MemoryTableSettings settings_;
};

class CMemroyTabMrg {
public:
    // The host serves the tables' pages and tree items.
    CMemroyTabMrg(CLadderDoc* document, IMemoryViewHost& host);
    virtual ~CMemroyTabMrg();
    CMemroyTabMrg(const CMemroyTabMrg&) = delete;
    CMemroyTabMrg& operator=(const CMemroyTabMrg&) = delete;

    // The list becomes exactly the default table (VB0:100, 8 bits, Signed).
    void Reset();
    // Asks for a table with the settings dialog and appends it; null on Cancel.
    CMemoryTable* NewTable();
    // Appends a table with these settings (what NewTable does after OK).
    CMemoryTable* AddTable(const MemoryTableSettings& settings);
    // Closes its page and deletes it (also when it is not in the list).
    void DeleteTable(CMemoryTable* table);
    // Every table gets a page; the given table's page is selected.
    void ShowAll(CMemoryTable* table);
    // Detaches every table from its page and closes the memory window.
    void CloseWindow();
    // Closes the window and deletes every table.
    void Clear();

    CLadderDoc* GetDocument() const { return document_; }
    IMemoryViewHost& GetHost() const { return host_; }
    size_t GetCount() const { return tables_.size(); }
    CMemoryTable* GetTable(size_t index) const { return index < tables_.size() ? tables_[index].get() : nullptr; }
    // True when the table is one of the list (a pointer from outside is checked before use).
    bool Contains(const void* table) const;

private:
    CLadderDoc* document_;
    IMemoryViewHost& host_;
    std::vector<std::unique_ptr<CMemoryTable>> tables_;
};
