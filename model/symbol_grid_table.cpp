// The grid model of one symbol table.
#include "model/symbol_grid_table.h"

#include "base/text.h"
#include "model/gbk_text.h"
#include "model/symbol_tab_mrg.h"

#include <algorithm>

// The cell methods reach a symbol through here, so a null table or a row outside the list gives
// null instead of a read past the vector. The fetch uses the table's non-const Symbols(), which
// drops the manager's address index; that is why an address changed by SetValue is found by the
// next lookup.
CSymbol* CSymbolGridTable::At(int row) const {
    if (table_ == nullptr || row < 0 || row >= GetNumberRows()) return nullptr;
    return table_->Symbols()[row].get();
}

int CSymbolGridTable::GetNumberRows() const {
    return table_ != nullptr ? static_cast<int>(table_->Symbols().size()) : 0;
}

wxString CSymbolGridTable::GetValue(int row, int col) const {
    const CSymbol* s = At(row);
    if (s == nullptr) return wxString();
    switch (col) {
        case 2: return s->GetAddress();
        case 3: return s->GetSymbol();
        case 4: return s->GetComment();
        default: return wxString();
    }
}

namespace {

wxString Trimmed(const wxString& text) {
    wxString v = text;
    v.Trim(true).Trim(false);
    return v;
}

}  // namespace

// The text is trimmed and upper-cased as SetValue stores it, so the result is the real difference
// in size. Typing "i0.0 " into an empty address cell gives "I0.0": 4 length bytes and 4 characters
// against 4 bytes for the empty text, a growth of 4.
int64_t CSymbolGridTable::GrowthOf(int row, int col, const wxString& text) const {
    if (col < 2 || col > 4) return 0;
    const wxString v = col == 2 ? Trimmed(text).Upper() : Trimmed(text);
    const int64_t before = static_cast<int64_t>(Text511Size(GetValue(row, col)));
    return static_cast<int64_t>(Text511Size(v)) - before;
}

bool CSymbolGridTable::RoomFor(int64_t rows, int64_t bytes) const {
    // A table without a manager belongs to no project, so no limit applies to it.
    const CSymbolTabMrg* manager = table_ != nullptr ? table_->GetManager() : nullptr;
    return manager == nullptr || manager->RoomFor(0, rows, bytes);
}

void CSymbolGridTable::SetValue(int row, int col, const wxString& text) {
    CSymbol* s = At(row);
    if (s == nullptr || table_->IsSystemTable()) return;
    const wxString v = Trimmed(text);
    // Text equal to the stored one skips the check, so confirming an unchanged cell is not
    // refused.
    if (col >= 2 && col <= 4 && v != GetValue(row, col) && !CheckStorableText(v)) return;
    if (!RoomFor(0, GrowthOf(row, col, text))) return;
    bool stored = false;
    if (col == 2 && v != s->GetAddress()) {
        // Compared before upper-casing, as the grid always did: "I0.0" typed again is no change.
        s->SetAddress(v.Upper());
        stored = true;
    } else if (col == 3 && v != s->GetSymbol()) {
        s->SetSymbol(v);
        stored = true;
    } else if (col == 4 && v != s->GetComment()) {
        s->SetComment(v);
        stored = true;
    }
    // Reached with stored set only on a change, because NotifyModified recounts the usage of the
    // user symbols and refreshes the pages.
    if (stored) table_->NotifyModified(true);
}

bool CSymbolGridTable::CanGetValueAs(int, int col, const wxString& type) const {
    if (type == "string") return true;
    if (type == "bool") return col == 0 || col == 1;
    return false;
}

bool CSymbolGridTable::GetValueAsBool(int row, int col) const {
    const CSymbol* s = At(row);
    if (s == nullptr) return false;
    if (col == 0) return s->IsMarked();
    if (col == 1) return s->IsUnused();
    return false;
}

bool CSymbolGridTable::InsertRows(int position, int count) {
    // Rows go in before an existing row; an empty table takes row 0. Adding after the last row
    // is AppendRows' work.
    const int rows = GetNumberRows();
    if (table_ == nullptr || count < 0 || position < 0 || (position >= rows && !(position == 0 && rows == 0)))
        return false;
    // An empty symbol still takes 12 bytes, its three length prefixes, so 5 rows ask for 60. The
    // product is formed in 64 bits, so a large count does not overflow.
    if (!RoomFor(count, count * static_cast<int64_t>(CSymbol().StreamSize()))) return false;
    CSymbolList& list = table_->Symbols();
    for (int i = 0; i < count; ++i) list.insert(list.begin() + position, std::make_unique<CSymbol>());
    // The listener hears of the rows before NotifyModified refreshes the pages, so the grid's row
    // count can match the table by then.
    if (listener_ != nullptr) listener_->RowsInserted(position, count);
    table_->NotifyModified(true);
    return true;
}

bool CSymbolGridTable::AppendRows(int count) {
    if (table_ == nullptr || count < 0) return false;
    if (!RoomFor(count, count * static_cast<int64_t>(CSymbol().StreamSize()))) return false;
    table_->AppendEmptySymbols(count);
    if (listener_ != nullptr) listener_->RowsAppended(count);
    table_->NotifyModified(true);
    return true;
}

bool CSymbolGridTable::DeleteRows(int position, int count) {
    if (table_ == nullptr || position < 0 || position >= GetNumberRows() || count < 0) return false;
    CSymbolList& list = table_->Symbols();
    // The end is clipped to the list: with 5 rows, position 3 and count 4 give min(5, 7) = 5, so 2
    // rows go. Adding as size_t keeps a huge count from overflowing int.
    const size_t end = std::min(list.size(), static_cast<size_t>(position) + static_cast<size_t>(count));
    const int removed = static_cast<int>(end - static_cast<size_t>(position));
    list.erase(list.begin() + position, list.begin() + static_cast<std::ptrdiff_t>(end));
    // The grid drops as many rows as it is told: only those that went.
    if (listener_ != nullptr) listener_->RowsDeleted(position, removed);
    table_->NotifyModified(true);
    return true;
}

wxString CSymbolGridTable::GetColLabelValue(int col) const {
    switch (col) {
        case 2: return U8("地址");
        case 3: return U8("符号");
        case 4: return U8("注释");
        default: return wxString();
    }
}
