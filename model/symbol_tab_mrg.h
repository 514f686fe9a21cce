// The project's symbol tables: the system table 0 (rebuilt from the program blocks) and the user
// tables in number order; symbol lookup by operand text, usage recounts and the symbol section
// of the project file.
#pragma once

#include "model/symbol_table.h"

#include <wx/hashmap.h>

#include <unordered_map>

class CLadderDoc;

class CSymbolTabMrg {
public:
    explicit CSymbolTabMrg(CLadderDoc* document) : doc_(document) {}
    ~CSymbolTabMrg();
    CSymbolTabMrg(const CSymbolTabMrg&) = delete;
    CSymbolTabMrg& operator=(const CSymbolTabMrg&) = delete;

    // The defaults of a new project: the system table and user table 1 with five empty rows.
    void Reset();
    // Unbinds the pages and deletes every table (project closed).
    void Clear();
    void CloseAllPages();
    // Shows every table's page, activates the given one, then rebuilds the system table.
    void ShowTable(CSymbolTable* table);
    // A new user table under the lowest free number, in number order, with five empty rows or
    // the given ones; null when the project has no room for another table and its rows (the user
    // is told which limit).
    CSymbolTable* AddTable();
    CSymbolTable* AddTable(CSymbolList rows, const wxString& name);
    // Whether the user tables take `tables` more tables and `symbols` more symbols, and the
    // project `bytes` more payload. Otherwise the user is told the limit it would pass; false.
    bool RoomFor(int tables, int64_t symbols, int64_t bytes) const;
    int GetFreeNumber() const;
    // Closes the table's page and deletes it; false when the table is not here.
    bool DeleteTable(CSymbolTable* table);
    int IndexOf(const CSymbolTable* table) const;
    // First symbol of the user tables (in number order) whose address equals text; null for "".
    // Looked up in an index by address, which any change to the tables' rows drops.
    CSymbol* FindSymbol(const wxString& text) const;
    void InvalidateSymbolIndex() const { indexValid_ = false; }
    // Whether any symbol of the user tables has an address.
    bool HasSymbolAddresses() const;
    // One entry per program block: address the display name, symbol the identifier.
    void RebuildSystemTable();
    void RefreshPages(int code);
    void CommitUsage();
    // Marks the project modified and recounts the usage of every symbol.
    void SetModified(bool flag);

    // The symbol section: a reserved byte, the user table count and the user tables. Reading
    // renumbers the user tables 1..N in stored order; false at the first short or malformed part,
    // and for more than kMaxSymbolTables tables or kMaxProjectSymbols symbols in all, which is
    // then named in *passed when given: reading stops at the count that passes a limit.
    bool Read(CByteReader& in, ProjectLimit* passed = nullptr);
    bool Write(CByteWriter& out) const;
    size_t StreamSize() const;
    // User tables, and the symbols of all of them together.
    int CountUserTables() const;
    int64_t CountUserSymbols() const;

    int GetTableCount() const { return static_cast<int>(tables_.size()); }
    CSymbolTable* GetTable(int index) const;
    CSymbolTable* GetSystemTable() const;
    CLadderDoc* GetDocument() const { return doc_; }

private:
    void Insert(std::unique_ptr<CSymbolTable> table);
    void BuildIndex() const;

    CLadderDoc* doc_;
    std::vector<std::unique_ptr<CSymbolTable>> tables_;
    mutable std::unordered_map<wxString, CSymbol*, wxStringHash, wxStringEqual> index_;
    mutable bool indexValid_ = false;
};

// Reads the system symbol file (one table record) into a new user table named "系统符号". Null
// when the file is missing or cannot be read, and (the user told which limit) when the project
// has no room for the table; a table whose record failed part-way keeps what was read.
CSymbolTable* ImportSystemSymbolFile(CSymbolTabMrg* manager, const wxString& path);
// The system symbol file in the program folder.
wxString GetSystemSymbolFilePath();
