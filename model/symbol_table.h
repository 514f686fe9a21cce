// One symbol table: table 0 is the system table (one entry per program block, not editable),
// tables 1 and up are the user's. The table keeps its rows and the view page that shows it.
#pragma once

#include "model/project_limits.h"
#include "model/symbol.h"

#include <memory>
#include <vector>

class CSymbolTable;
class CSymbolTabMrg;

// What a symbol view page offers the table it shows; the page is a window of the views.
class ISymbolTablePage {
public:
    virtual ~ISymbolTablePage() = default;
    // Binds the page's grid to the table; null drops the grid table.
    virtual void SetSymbolTable(CSymbolTable* table) = 0;
    // 2 repaint the values, 7 bind the table again; other codes do nothing.
    virtual void Notify(int code) = 0;
    // Asks the page's notebook to close the page (posted, so the caller may still use it).
    virtual void RequestClose() = 0;
};

using CSymbolList = std::vector<std::unique_ptr<CSymbol>>;

class CSymbolTable {
public:
    static constexpr int kNewTableRows = 5;

    // A user table starts with five empty symbols, the system table with none.
    CSymbolTable(CSymbolTabMrg* manager, int number, bool system);
    virtual ~CSymbolTable() = default;
    CSymbolTable(const CSymbolTable&) = delete;
    CSymbolTable& operator=(const CSymbolTable&) = delete;

    // Deletes the rows, then reads name, count and symbols; false at the first short or malformed
    // field (a failing symbol is discarded, those before it stay) and for a count above
    // mostSymbols, refused before any symbol is read, with ProjectLimit::kSymbols in *passed when
    // given.
    bool Read(CByteReader& in, ProjectLimit* passed = nullptr, int32_t mostSymbols = kMaxProjectSymbols);
    bool Write(CByteWriter& out) const;
    size_t StreamSize() const;

    void DeleteSymbols();
    // First symbol whose address equals text exactly, or null.
    CSymbol* FindByAddress(const wxString& text) const;
    void CommitUsage();

    void SetName(const wxString& name) { name_ = name; }
    const wxString& GetName() const { return name_; }
    bool IsSystemTable() const { return system_; }
    int GetNumber() const { return number_; }
    // "用户定义%d(USR%d)", "name(USR%d)"; the system table is named "POU符号" and reads POU符号(SYS1).
    wxString GetCaption();

    // Shows the table in the symbol view (created when missing); activate selects its page.
    void Show(bool activate);
    void SetPage(ISymbolTablePage* page) { page_ = page; }
    ISymbolTablePage* GetPage() const { return page_; }
    void DetachPage();
    void ClosePage();
    void NotifyPage(int code);
    void NotifyModified(bool flag);

    CSymbolTabMrg* GetManager() const { return manager_; }
    // The rows for changing: the manager's lookup index is rebuilt after it.
    CSymbolList& Symbols();
    const CSymbolList& Symbols() const { return symbols_; }
    void AppendEmptySymbols(int n);

private:
    bool system_;
    int number_;
    wxString name_;
    ISymbolTablePage* page_ = nullptr;
    CSymbolTabMrg* manager_;
    CSymbolList symbols_;
};
