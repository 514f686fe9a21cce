// Symbol tables and their manager: rows, captions, pages, lookup, usage recounts, the symbol
// section of the project file and the import of the system symbol file.
#include "model/symbol_tab_mrg.h"

#include "base/app_folders.h"
#include "base/atomic_file.h"
#include "base/text.h"
#include "model/document_observer.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"

#include <algorithm>

namespace {
// 16 MiB (16,777,216 bytes), the size bound given to ReadWholeFile for the system symbol file.
const size_t kMaxSymbolFile = 16u << 20;
}

// ---- CSymbolTable -------------------------------------------------------------------------

CSymbolTable::CSymbolTable(CSymbolTabMrg* manager, int number, bool system)
    : system_(system), number_(number), manager_(manager) {
    // Runs in the body because AppendEmptySymbols uses manager_, which must be set first. A system
    // table starts without rows and gets them from RebuildSystemTable.
    if (!system_) AppendEmptySymbols(kNewTableRows);
}

void CSymbolTable::AppendEmptySymbols(int n) {
    if (manager_ != nullptr) manager_->InvalidateSymbolIndex();
    for (int i = 0; i < n; ++i) symbols_.push_back(std::make_unique<CSymbol>());
}

// The manager's index holds plain pointers to the symbols, so it has to be dropped whenever
// symbols are destroyed.
void CSymbolTable::DeleteSymbols() {
    if (manager_ != nullptr) manager_->InvalidateSymbolIndex();
    symbols_.clear();
}

// The caller may change the rows through this reference, so the index is dropped on every call,
// even for a mere look. Code that only reads should take the const overload. Do not keep the
// reference over a FindSymbol call and change rows afterwards: the lookup may have built the index
// again.
CSymbolList& CSymbolTable::Symbols() {
    if (manager_ != nullptr) manager_->InvalidateSymbolIndex();
    return symbols_;
}

// The old rows go first, and on a failure the rows read so far stay in the table. The two kinds of
// failure differ in *passed: it is set when the count is above mostSymbols, and left alone when
// the input is short or the count negative.
bool CSymbolTable::Read(CByteReader& in, ProjectLimit* passed, int32_t mostSymbols) {
    DeleteSymbols();
    wxString name;
    int32_t count;
    if (!ReadText511(in, &name) || !in.I32LE(&count) || count < 0) return false;
    if (count > mostSymbols) {
        if (passed != nullptr) *passed = ProjectLimit::kSymbols;
        return false;
    }
    // The name is taken over only once the count has been accepted, so a refused header leaves the
    // old name.
    name_ = name;
    for (int32_t i = 0; i < count; ++i) {
        auto s = std::make_unique<CSymbol>();
        // Each record is at least 12 bytes; a count the input cannot hold fails at the first
        // short record instead of allocating for it.
        if (!s->Read(in)) return false;
        symbols_.push_back(std::move(s));
    }
    return true;
}

bool CSymbolTable::Write(CByteWriter& out) const {
    WriteText511(out, name_);
    out.I32LE(static_cast<int32_t>(symbols_.size()));
    for (const auto& s : symbols_)
        if (!s->Write(out)) return false;
    return true;
}

// A plain scan by exact, case-sensitive match. Unlike the manager's FindSymbol, it accepts "" and
// then returns the first row without an address.
CSymbol* CSymbolTable::FindByAddress(const wxString& text) const {
    for (const auto& s : symbols_)
        if (s->GetAddress() == text) return s.get();
    return nullptr;
}

// Call this once per full recount. A pending count of 3 becomes usage 3 and pending 0; a second
// call without a recount would set the usage to 0 and show the symbol as unused.
void CSymbolTable::CommitUsage() {
    for (auto& s : symbols_) s->CommitUsage();
}

// Not const, because table 0 gets its fixed name here. User table 2 gives "用户定义2(USR2)" without a
// name and "Pump(USR2)" when named "Pump"; table 0 gives "POU符号(SYS1)".
wxString CSymbolTable::GetCaption() {
    wxString base;
    if (number_ != 0) {
        base.Printf("USR%d", number_);
    } else {
        name_ = U8("POU符号");
        base = "SYS1";
    }
    if (name_.empty()) return wxString::Format(U8("用户定义%d(%s)"), number_, base);
    return wxString::Format("%s(%s)", name_, base);
}

// Opens nothing itself: it sends the document's observers an event with the table and the activate
// flag. Without a manager or document it does nothing.
void CSymbolTable::Show(bool activate) {
    CLadderDoc* doc = manager_ != nullptr ? manager_->GetDocument() : nullptr;
    if (doc == nullptr) return;
    DocumentEvent event{DocumentChange::ShowSymbolTable};
    event.table = this;
    event.value = activate ? 1 : 0;
    doc->Notify(event);
}

// The page lets go of the table, but page_ stays set so that ClosePage can still reach the page.
void CSymbolTable::DetachPage() {
    if (page_ != nullptr) page_->SetSymbolTable(nullptr);
}

void CSymbolTable::ClosePage() {
    if (page_ == nullptr) return;
    page_->RequestClose();
    page_ = nullptr;
}

void CSymbolTable::NotifyPage(int code) {
    if (page_ != nullptr) page_->Notify(code);
}

void CSymbolTable::NotifyModified(bool flag) {
    if (manager_ != nullptr) manager_->SetModified(flag);
}

// ---- CSymbolTabMrg ------------------------------------------------------------------------

CSymbolTabMrg::~CSymbolTabMrg() = default;

// Goes in before the first higher number: 2 added to 0, 1, 3 lands before 3. This order decides
// which of two equal addresses FindSymbol returns and the order of tables in the file.
void CSymbolTabMrg::Insert(std::unique_ptr<CSymbolTable> table) {
    auto at = std::find_if(tables_.begin(), tables_.end(), [&](const std::unique_ptr<CSymbolTable>& t) {
        return t->GetNumber() > table->GetNumber();
    });
    tables_.insert(at, std::move(table));
    InvalidateSymbolIndex();
}

// Pages are not detached here as they are in Clear, so no page may still be showing one of the old
// tables.
void CSymbolTabMrg::Reset() {
    tables_.clear();
    InvalidateSymbolIndex();
    Insert(std::make_unique<CSymbolTable>(this, 0, true));
    Insert(std::make_unique<CSymbolTable>(this, 1, false));
}

void CSymbolTabMrg::Clear() {
    // Pages must let go of their tables before the tables are destroyed.
    CloseAllPages();
    tables_.clear();
    InvalidateSymbolIndex();
}

// The link is cut on both sides, page to table and table to page, before the observers get one
// event for all pages.
void CSymbolTabMrg::CloseAllPages() {
    for (auto& t : tables_) {
        t->DetachPage();
        t->SetPage(nullptr);
    }
    if (doc_ != nullptr) doc_->Notify(DocumentChange::SymbolPagesClosed);
}

void CSymbolTabMrg::ShowTable(CSymbolTable* table) {
    for (auto& t : tables_) t->Show(false);
    if (table != nullptr) table->Show(true);
    // Comes after the Show calls, so that a page attached to the system table by then is given the
    // rebuilt rows.
    RebuildSystemTable();
}

CSymbolTable* CSymbolTabMrg::AddTable() {
    CSymbolList rows;
    for (int i = 0; i < CSymbolTable::kNewTableRows; ++i) rows.push_back(std::make_unique<CSymbol>());
    return AddTable(std::move(rows), wxString());
}

// The sum matches CSymbolTable::StreamSize: name, 4 bytes of row count, then the rows. An unnamed
// table with five empty rows asks for 4 + 4 + 5 * 12 = 68 bytes. The check precedes any change, so
// a refusal leaves the tables as they were.
CSymbolTable* CSymbolTabMrg::AddTable(CSymbolList rows, const wxString& name) {
    int64_t bytes = static_cast<int64_t>(Text511Size(name)) + 4;
    for (const auto& s : rows) bytes += static_cast<int64_t>(s->StreamSize());
    if (!RoomFor(1, static_cast<int64_t>(rows.size()), bytes)) return nullptr;
    auto t = std::make_unique<CSymbolTable>(this, GetFreeNumber(), false);
    // Replaces the empty rows the constructor added; those are freed with the parameter.
    t->Symbols().swap(rows);
    t->SetName(name);
    CSymbolTable* raw = t.get();
    Insert(std::move(t));
    return raw;
}

// Tables, symbols and payload are tested in that order and only the first limit passed is
// reported. Reaching a limit exactly is allowed. An amount of zero or less skips its test, so an
// edit that frees bytes goes through even in a project already over the payload limit.
bool CSymbolTabMrg::RoomFor(int tables, int64_t symbols, int64_t bytes) const {
    ProjectLimit passed = ProjectLimit::kNone;
    if (tables > 0 && CountUserTables() + tables > kMaxSymbolTables) {
        passed = ProjectLimit::kSymbolTables;
    } else if (symbols > 0 && CountUserSymbols() + symbols > kMaxProjectSymbols) {
        passed = ProjectLimit::kSymbols;
    } else if (bytes > 0 && doc_ != nullptr &&
               doc_->PayloadSize() + static_cast<uint64_t>(bytes) > kMaxProjectPayload) {
        passed = ProjectLimit::kPayload;
    }
    if (passed == ProjectLimit::kNone) return true;
    ShowLimitRefusal(passed);
    return false;
}

// Numbers 0, 1, 3 give 2. The system table put in by Reset or Read holds 0, which keeps that
// number from going to a user table.
int CSymbolTabMrg::GetFreeNumber() const {
    for (int n = 0;; ++n) {
        bool taken = std::any_of(tables_.begin(), tables_.end(),
                                 [n](const std::unique_ptr<CSymbolTable>& t) { return t->GetNumber() == n; });
        if (!taken) return n;
    }
}

bool CSymbolTabMrg::DeleteTable(CSymbolTable* table) {
    int i = IndexOf(table);
    if (i < 0) return false;
    // The page drops its table before it is asked to close, so closing does not work on a table
    // about to be destroyed. After the erase the caller's pointer is dangling.
    table->DetachPage();
    table->ClosePage();
    tables_.erase(tables_.begin() + i);
    InvalidateSymbolIndex();
    return true;
}

int CSymbolTabMrg::IndexOf(const CSymbolTable* table) const {
    for (size_t i = 0; i < tables_.size(); ++i)
        if (tables_[i].get() == table) return static_cast<int>(i);
    return -1;
}

CSymbolTable* CSymbolTabMrg::GetTable(int index) const {
    return index >= 0 && index < GetTableCount() ? tables_[index].get() : nullptr;
}

CSymbolTable* CSymbolTabMrg::GetSystemTable() const {
    for (const auto& t : tables_)
        if (t->IsSystemTable()) return t.get();
    return nullptr;
}

// Symbols without an address are left out, so HasSymbolAddresses needs only to see whether the
// index is empty. Rows are read through the const overload, since the other one would drop the
// index.
void CSymbolTabMrg::BuildIndex() const {
    index_.clear();
    for (const auto& t : tables_) {
        if (t->IsSystemTable()) continue;
        // The first symbol of an address, in table and row order, is the one that counts.
        for (const auto& s : static_cast<const CSymbolTable&>(*t).Symbols())
            if (!s->GetAddress().empty()) index_.emplace(s->GetAddress(), s.get());
    }
    indexValid_ = true;
}

bool CSymbolTabMrg::HasSymbolAddresses() const {
    if (!indexValid_) BuildIndex();
    return !index_.empty();
}

CSymbol* CSymbolTabMrg::FindSymbol(const wxString& text) const {
    if (text.empty()) return nullptr;
    // One pass over all symbols per change instead of one per operand looked up.
    if (!indexValid_) BuildIndex();
    auto it = index_.find(text);
    // A hit is compared with the symbol's current address. If a row indexed under "I0.0" now reads
    // "I0.1", the index is rebuilt and another row with "I0.0", or null, is returned. A miss gets
    // no such check, so code that changes an address must have the index dropped, as Symbols()
    // does.
    if (it != index_.end() && it->second->GetAddress() == text) return it->second;
    // An address changed in place since the index was built: build it again.
    if (it != index_.end()) {
        BuildIndex();
        it = index_.find(text);
        return it != index_.end() ? it->second : nullptr;
    }
    return nullptr;
}

void CSymbolTabMrg::RebuildSystemTable() {
    CSymbolTable* sys = GetSystemTable();
    if (sys == nullptr) return;
    // Emptied before the document check, so without a document the table ends up with no rows.
    sys->DeleteSymbols();
    if (doc_ == nullptr) return;
    CladderManager* blocks = doc_->GetLadderManager();
    if (blocks != nullptr) {
        blocks->ForEachBlock([sys](CladderInfo* b) {
            sys->Symbols().push_back(std::make_unique<CSymbol>(b->GetName(), b->GetBlockId(), wxString()));
        });
    }
    // Handing the page its table again lets it take up the new rows, as the old symbols no longer
    // exist.
    if (sys->GetPage() != nullptr) sys->GetPage()->SetSymbolTable(sys);
}

void CSymbolTabMrg::RefreshPages(int code) {
    for (auto& t : tables_) t->NotifyPage(code);
}

// The system table is skipped: its symbols keep their initial usage of 1, whereas a commit with
// nothing pending would turn them to 0 and show every named block as unused.
void CSymbolTabMrg::CommitUsage() {
    for (auto& t : tables_)
        if (!t->IsSystemTable()) t->CommitUsage();
    RefreshPages(2);
}

void CSymbolTabMrg::SetModified(bool flag) {
    if (doc_ == nullptr) return;
    doc_->SetModified(flag);
    CladderManager* blocks = doc_->GetLadderManager();
    // Has to come before CommitUsage, which takes over the pending counts and resets them to zero.
    if (blocks != nullptr) blocks->RefreshSymbolLists();
    CommitUsage();
    RefreshPages(2);
    if (blocks != nullptr) blocks->NotifyViews(9);
}

// Starts from an empty system table, which RebuildSystemTable fills later. Tables read completely
// before a failure stay in the manager; the one that failed is discarded.
bool CSymbolTabMrg::Read(CByteReader& in, ProjectLimit* passed) {
    tables_.clear();
    InvalidateSymbolIndex();
    Insert(std::make_unique<CSymbolTable>(this, 0, true));
    uint8_t reserved;
    int32_t count;
    if (!in.U8(&reserved) || !in.I32LE(&count) || count < 0) return false;
    // A count above the limit skips the loop, so no table is read.
    ProjectLimit limit = count > kMaxSymbolTables ? ProjectLimit::kSymbolTables : ProjectLimit::kNone;
    int32_t symbols = 0;
    for (int32_t i = 1; i <= count && limit == ProjectLimit::kNone; ++i) {
        auto t = std::make_unique<CSymbolTable>(this, i, false);
        // A table stating more symbols than the project has room left for is refused at its count,
        // before any of them is read.
        if (!t->Read(in, &limit, kMaxProjectSymbols - symbols)) {
            // No limit was named, so the input was short or malformed and *passed stays untouched.
            if (limit == ProjectLimit::kNone) return false;
            break;
        }
        symbols += static_cast<int32_t>(static_cast<const CSymbolTable&>(*t).Symbols().size());
        Insert(std::move(t));
    }
    if (limit == ProjectLimit::kNone) return true;
    if (passed != nullptr) *passed = limit;
    return false;
}

// Has to agree with Write byte for byte, as does the sum in AddTable; the 4 is the row count.
size_t CSymbolTable::StreamSize() const {
    size_t bytes = Text511Size(name_) + 4;
    for (const auto& s : symbols_) bytes += s->StreamSize();
    return bytes;
}

size_t CSymbolTabMrg::StreamSize() const {
    // The reserved byte and the table count. After Reset the section takes 5 + 68 = 73 bytes.
    size_t bytes = 1 + 4;
    for (const auto& t : tables_)
        if (!t->IsSystemTable()) bytes += t->StreamSize();
    return bytes;
}

int CSymbolTabMrg::CountUserTables() const {
    return static_cast<int>(std::count_if(tables_.begin(), tables_.end(),
                                          [](const std::unique_ptr<CSymbolTable>& t) { return !t->IsSystemTable(); }));
}

int64_t CSymbolTabMrg::CountUserSymbols() const {
    int64_t n = 0;
    for (const auto& t : tables_)
        if (!t->IsSystemTable()) n += static_cast<int64_t>(static_cast<const CSymbolTable&>(*t).Symbols().size());
    return n;
}

bool CSymbolTabMrg::Write(CByteWriter& out) const {
    // The system table is neither counted nor written, and the count must equal the tables that
    // follow, since Read relies on it.
    int32_t users = 0;
    for (const auto& t : tables_)
        if (!t->IsSystemTable()) ++users;
    out.U8(0);
    out.I32LE(users);
    for (const auto& t : tables_) {
        if (t->IsSystemTable()) continue;
        if (!t->Write(out)) return false;
    }
    return true;
}

wxString GetSystemSymbolFilePath() { return JoinPath(GetProgramFolder(), "RungsmithSymbols.sym"); }

CSymbolTable* ImportSystemSymbolFile(CSymbolTabMrg* manager, const wxString& path) {
    ByteVector bytes;
    if (manager == nullptr || !ReadWholeFile(path, &bytes, kMaxSymbolFile)) return nullptr;
    // The file's table comes in whole or not at all.
    CSymbolTable read(nullptr, 0, false);
    CByteReader in(bytes);
    // Read removes the constructor's empty rows first, so a file that fails at its start still
    // leads to a table, one without rows.
    read.Read(in);  // a partly read table stays, as the import always kept it
    CSymbolList rows;
    rows.swap(read.Symbols());
    // The name stored in the file is dropped for this fixed one. The room check in AddTable covers
    // all rows together, so a refusal adds none of them.
    return manager->AddTable(std::move(rows), U8("系统符号"));
}
