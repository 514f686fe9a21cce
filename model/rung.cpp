// Rows, columns and networks: grid editing, layout, symbol lists, the analysis tables, the
// online power-flow pass and the network stream.
#include "model/rung.h"

#include "base/byte_order.h"
#include "model/comment_box.h"
#include "model/gbk_text.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_settings.h"
#include "model/ladder_symbol_tab.h"
#include "model/symbol_tab_mrg.h"

#include <algorithm>
#include <climits>

// Implements the ladder grid: a network owns its columns and rows, each row owns its cells, and a
// cell is tied to the column of the same index. Editing methods therefore change columns and every
// row together, and patch the vertical link flags of the cells next to the change. Reading
// measures the stream first, then places columns, rows and cells in the network's arena. The
// analysis tables hold plain pointers to cells, so code that deletes cells drops the column arrays
// first. For the online pass the column arrays must be built first, then the net table, then the
// states updated.
static_assert(alignof(CRow) <= CElementArena::kAlign && alignof(CColInfo) <= CElementArena::kAlign,
              "rows and columns are placed in a network's arena");

namespace {

// Bytes passed over between the version and the column count of a version 1 stream.
constexpr size_t kVersion1Skip = 1026;
// The smallest cell record: a 2-byte kind and the 3 bytes after it, as MeasureArena walks them.
constexpr size_t kElementHeadSize = 5;

// Linear search by pointer identity, not by content; -1 when the item is not in the list.
template <typename T>
int IndexIn(const std::vector<T*>& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item) return static_cast<int>(i);
    return -1;
}

// Any index outside the list gives null, so callers may pass i + 1 or a failed lookup's -1 without
// a check of their own.
template <typename T>
T* At(const std::vector<T*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}

int ContactWidth() { return GetLadderDrawSettings().contactWidth; }

// Must count the way the arena does, head included and rounded up, or the block reserved in
// CRung::Read would not fit what is placed in it.
size_t ArenaObjectSize(size_t size) { return CElementArena::Rounded(size + CArenaObject::kHead); }

// What a network read from in places in its arena: columns, rows, cells and their operands. The
// records are walked ahead without decoding; a short or malformed stream measures what it has
// (the read itself then refuses it).
size_t MeasureArena(CByteReader in, int columns, int rows) {
    // The reader came in by value, so walking it here leaves the caller's position at the first
    // column record.
    size_t bytes = static_cast<size_t>(columns) * ArenaObjectSize(sizeof(CColInfo)) +
                   static_cast<size_t>(rows) * ArenaObjectSize(sizeof(CRow));
    if (!in.Skip(static_cast<size_t>(columns) * 8)) return bytes;
    for (int r = 0; r < rows; ++r) {
        int32_t count = 0;
        if (!in.I32LE(&count) || count < 0 || count > kMaxRungColumns) return bytes;
        for (int c = 0; c < count; ++c) {
            bytes += ArenaObjectSize(sizeof(CElement));
            uint16_t kind = 0;
            // The kind is big-endian although the counts around it are little-endian. An unknown
            // kind ends the walk, because its operand count, and so the start of the next cell,
            // cannot be told.
            if (!in.U16BE(&kind) || !in.Skip(3) || !CElement::IsStorableKind(kind)) return bytes;
            const int operands = GetInstructionOperandCount(kind);
            if (operands <= 0) continue;
            // A cell's operands are counted as one array with a single rounding and without the
            // object head that cells, rows and columns get.
            bytes += CElementArena::Rounded(sizeof(CElementParam) * static_cast<size_t>(operands));
            for (int i = 0; i < operands; ++i) {
                const uint8_t* text = nullptr;
                uint32_t length = 0;
                if (!in.View32(kOperandTextMax, &text, &length)) return bytes;
            }
        }
    }
    return bytes;
}

}  // namespace

// ---- CColInfo ----

CColInfo::CColInfo(int width, const CColInfo* previous) : width_(width) { PlaceAfter(previous); }

// Columns stand edge to edge: a first column 100 wide covers 60 to 160, so the next one starts at
// 160. A later change of width does not move the columns to its right; LayoutColumns does that.
void CColInfo::PlaceAfter(const CColInfo* previous) {
    x_ = previous ? previous->GetRight() : kFirstColumnX;
}

int CColInfo::GetRight() const {
    // x and width may come from a damaged file: saturate rather than overflow.
    const int64_t right = static_cast<int64_t>(x_) + width_;
    // For x = 2147483600 and width 100 the sum is 2147483700, which is returned as 2147483647.
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, right)));
}

// Both values go through locals, so a record cut short leaves the column unchanged.
bool CColInfo::Read(CByteReader& in) {
    int32_t x = 0, w = 0;
    if (!in.I32LE(&x) || !in.I32LE(&w)) return false;
    x_ = x;
    width_ = w;
    return true;
}

// Eight bytes, x and then width. The cast to unsigned keeps the bit pattern, so a negative value
// reads back as it was.
bool CColInfo::Write(CByteWriter& out) const {
    uint8_t bytes[8];
    PutU32LE(bytes, static_cast<uint32_t>(x_));
    PutU32LE(bytes + 4, static_cast<uint32_t>(width_));
    out.Bytes(bytes, sizeof bytes);
    return true;
}

// ---- CRow ----

CRow::CRow(CRung* network) : network_(network) {}

CRow::~CRow() { Clear(); }

// The network's column arrays may point at these cells, so they are dropped before the cells are
// deleted. An empty row leaves them alone.
void CRow::Clear() {
    if (network_ && !cells_.empty()) network_->ClearColumnArrays();
    for (CElement* c : cells_) delete c;
    cells_.clear();
}

// Zero without a network, which makes Read refuse a row holding any cells before it would use the
// network pointer.
int CRow::GetColumnCount() const { return network_ ? network_->GetColumnCount() : 0; }

// Replaces all cells with empty, unlinked ones bound to the network's columns by index, and puts
// the row height back to its base without a symbol band.
void CRow::Rebuild(int count) {
    Clear();
    for (int i = 0; i < count; ++i)
        cells_.push_back(new CElement(ElementKind::EMPTY, this,
                                      network_ ? network_->GetColumn(i) : nullptr, 0));
    symbolBand_ = 0;
    baseHeight_ = kRowBaseHeight;
}

// Takes its cell count from the network, so the columns must exist first. With 7 columns, cells 0
// to 5 become wires and cell 6 the NOP; with a single column that one cell gets both the rail
// links and the NOP.
bool CRow::FillWithWires() {
    const int n = GetColumnCount();
    Rebuild(n);
    for (int i = 0; i < n; ++i) cells_[i]->SetKind(ElementKind::WIRE);
    if (n > 0) {
        cells_[0]->SetLinkFlags(LinkFlag::BOTH);
        cells_[n - 1]->SetKind(ElementKind::NOP);
    }
    return true;
}

// The neighbours are found through the row's place in the network, so the row must already be in
// the row list; otherwise no links are taken over. If cell 3 above has DOWN, the new cell 3 gets
// UP, and the wire still has a partner.
bool CRow::ResetEmpty() {
    const int n = GetColumnCount();
    Rebuild(n);
    const CRow* above = network_ ? network_->GetPrevRow(this) : nullptr;
    const CRow* below = network_ ? network_->GetNextRow(this) : nullptr;
    for (int i = 0; i < n; ++i) {
        if (i == 0) {
            // Cell 0 stands on the left rail and is linked both ways whatever the neighbours hold.
            cells_[0]->SetLinkFlags(LinkFlag::BOTH);
            continue;
        }
        const CElement* a = above ? above->GetElement(i) : nullptr;
        const CElement* b = below ? below->GetElement(i) : nullptr;
        if (a && (a->GetLinkFlags() & LinkFlag::DOWN)) cells_[i]->AddLinkFlags(LinkFlag::UP);
        if (b && (b->GetLinkFlags() & LinkFlag::UP)) cells_[i]->AddLinkFlags(LinkFlag::DOWN);
    }
    return true;
}

// Cells are bound to this network's columns by index, so InitFromRow creates one column per source
// cell before calling this. Heights are reset, not copied.
bool CRow::CopyFrom(const CRow* source) {
    if (!source) return ResetEmpty();
    Clear();
    for (size_t i = 0; i < source->cells_.size(); ++i) {
        const CElement* s = source->cells_[i];
        CElement* c = new CElement(s->GetKind(), this,
                                   network_ ? network_->GetColumn(static_cast<int>(i)) : nullptr,
                                   s->GetLinkFlags());
        c->CopyParams(s);
        cells_.push_back(c);
    }
    symbolBand_ = 0;
    baseHeight_ = kRowBaseHeight;
    return true;
}

// Call this while the row is still in the network, since the neighbours are looked up by its
// position. A cell linked only upwards ends a wire, so the cell above loses its DOWN flag, and
// likewise below. A cell with both flags carries the wire through: the neighbours keep theirs and
// meet once the row is gone.
void CRow::UnlinkNeighbours() {
    if (!network_) return;
    CRow* above = network_->GetPrevRow(this);
    CRow* below = network_->GetNextRow(this);
    for (size_t i = 1; i < cells_.size(); ++i) {
        const int flags = cells_[i]->GetLinkFlags() & LinkFlag::BOTH;
        if (flags == LinkFlag::UP && above) {
            if (CElement* a = above->GetElement(static_cast<int>(i))) a->ClearLinkFlags(LinkFlag::DOWN);
        } else if (flags == LinkFlag::DOWN && below) {
            if (CElement* b = below->GetElement(static_cast<int>(i))) b->ClearLinkFlags(LinkFlag::UP);
        }
    }
}

CElement* CRow::GetFirstElement() const { return cells_.empty() ? nullptr : cells_.front(); }
CElement* CRow::GetLastElement() const { return cells_.empty() ? nullptr : cells_.back(); }
CElement* CRow::GetElement(int i) const { return At(cells_, i); }
int CRow::IndexOf(const CElement* cell) const { return IndexIn(cells_, cell); }

// Null for the first cell and also for a cell that is not in this row.
CElement* CRow::GetPrevElement(const CElement* cell) const {
    const int i = IndexOf(cell);
    return i > 0 ? cells_[i - 1] : nullptr;
}

CElement* CRow::GetNextElement(const CElement* cell) const {
    const int i = IndexOf(cell);
    return i >= 0 ? At(cells_, i + 1) : nullptr;
}

void CRow::InsertElementAt(int i, CElement* cell) {
    if (!cell) return;
    // Out-of-range positions are clamped: -3 inserts at the front, and anything past the end
    // appends.
    if (i < 0) i = 0;
    if (i > static_cast<int>(cells_.size())) i = static_cast<int>(cells_.size());
    cells_.insert(cells_.begin() + i, cell);
}

void CRow::DeleteElementAt(int i) {
    if (i < 0 || i >= static_cast<int>(cells_.size())) return;
    if (network_) network_->ClearColumnArrays();
    delete cells_[i];
    cells_.erase(cells_.begin() + i);
}

// Link flags do not count: a row holding nothing but vertical wires through empty cells is blank,
// which is why RemoveBlankRows has to mend links.
bool CRow::IsBlank() const {
    for (const CElement* c : cells_)
        if (c->GetKind() != ElementKind::EMPTY && c->GetKind() != ElementKind::BOX_FILL) return false;
    return true;
}

// Starts at column 1 because cell 0 has its UP flag from the left rail and would make nearly any
// row match.
bool CRow::HasLinkOrContinuation() const {
    for (size_t i = 1; i < cells_.size(); ++i)
        if ((cells_[i]->GetLinkFlags() & LinkFlag::UP) || IsContinuationCellKind(cells_[i]->GetKind()))
            return true;
    return false;
}

// Prefers the column, whose right edge is saturated; the cell's own x and width serve only when it
// has no column.
int CRow::GetRightEdge() const {
    const CElement* last = GetLastElement();
    if (!last) return 0;
    return last->GetColumn() ? last->GetColumn()->GetRight() : last->GetColumnX() + last->GetColumnWidth();
}

void CRow::SetTopBelow(const CRow* previous) {
    top_ = previous ? previous->top_ + previous->GetHeight() : 0;
}

void CRow::CollectOperands(std::vector<wxString>& list) const {
    for (const CElement* c : cells_) c->CollectOperands(list);
}

bool CRow::ContainsElement(const CElement* cell) const { return IndexOf(cell) >= 0; }

// Sets only the column of the context; the row has to be set by the caller, as
// CRung::FindOperandUses does.
void CRow::FindOperandUses(CCrossRefList& list, const wxString& text, CrossRefContext& context) {
    for (size_t i = 0; i < cells_.size(); ++i) {
        context.column = static_cast<int>(i);
        cells_[i]->FindOperandUses(list, text, context);
    }
}

bool CRow::Read(CByteReader& in, CElementArena* arena) {
    Clear();
    int32_t count = 0;
    if (!in.I32LE(&count)) return false;
    // Every cell stands in a column of the network and takes at least its head in the stream.
    if (count < 0 || count != GetColumnCount() ||
        static_cast<size_t>(count) > in.Remaining() / kElementHeadSize)
        return false;
    cells_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        CColInfo* column = network_->GetColumn(i);
        // With an arena the cell is placed in the network's block, otherwise on the heap; Clear
        // deletes both kinds the same way.
        CElement* cell = arena ? new (*arena) CElement(ElementKind::EMPTY, this, column, LinkFlag::BOTH)
                               : new CElement(ElementKind::EMPTY, this, column, LinkFlag::BOTH);
        const bool ok = cell->Read(in, arena);
        // Stored before the result is checked, so a half-read cell is already owned by the row and
        // goes with it.
        cells_.push_back(cell);
        if (!ok) return false;
    }
    return true;
}

// The 4 bytes are the cell count. This sum must stay in step with Write.
size_t CRow::StreamSize() const {
    size_t bytes = 4;
    for (const CElement* c : cells_) bytes += c->StreamSize();
    return bytes;
}

bool CRow::Write(CByteWriter& out) const {
    out.I32LE(static_cast<int32_t>(cells_.size()));
    for (const CElement* c : cells_)
        if (!c->Write(out)) return false;
    return true;
}

// ---- CRung ----

CRung::CRung(CLadder* block)
    : block_(block),
      symbolTab_(this),
      comment_(kCommentWidth),
      header_(this) {}

CRung::~CRung() {
    // Deleting a row calls back into the network to clear its column arrays, so the rows have to
    // go here, while the members still exist.
    DeleteRowsAndColumns();
    columnArrays_.clear();
    FreeLogicTree();
}

// Resets both pointers, so a second call does nothing.
void CRung::FreeLogicTree() {
    if (logicTree_ && logicTreeDeleter_) logicTreeDeleter_(logicTree_);
    logicTree_ = nullptr;
    logicTreeDeleter_ = nullptr;
}

void CRung::SetLogicTree(CLDRung* root, LogicTreeDeleter deleter) {
    // Setting the same tree again only replaces the deleter; freeing first would leave the network
    // holding a deleted tree.
    if (root == logicTree_) {
        logicTreeDeleter_ = deleter;
        return;
    }
    FreeLogicTree();
    logicTree_ = root;
    logicTreeDeleter_ = deleter;
}

// Rows go before columns, since cells refer to their columns. Arena memory is not handed back
// here; Read resets the arena once nothing in it is in use.
void CRung::DeleteRowsAndColumns() {
    // The column arrays point at cells of the rows.
    columnArrays_.clear();
    for (CRow* r : rows_) delete r;
    rows_.clear();
    for (CColInfo* c : columns_) delete c;
    columns_.clear();
}

// Empties only the grid and its column arrays; comment, header element and symbol list stay.
void CRung::Clear() { DeleteRowsAndColumns(); }

bool CRung::InitNew() {
    Clear();
    const LadderDrawSettings& s = GetLadderDrawSettings();
    for (int i = 0; i < 7; ++i)
        columns_.push_back(new CColInfo(i < 6 ? s.contactWidth : s.coilWidth,
                                        columns_.empty() ? nullptr : columns_.back()));
    // The columns are complete by now, as FillWithWires makes one cell for each of them.
    CRow* row = new CRow(this);
    rows_.push_back(row);
    row->FillWithWires();
    return true;
}

// The row must not belong to this network, because Clear deletes this network's rows before the
// source is read.
bool CRung::InitFromRow(const CRow* row) {
    if (!row) return false;
    Clear();
    for (const CElement* c : row->Elements())
        columns_.push_back(new CColInfo(c->GetWidth(), columns_.empty() ? nullptr : columns_.back()));
    CRow* copy = new CRow(this);
    rows_.push_back(copy);
    copy->CopyFrom(row);
    return true;
}

CElement* CRung::GetElementAt(int row, int column) const {
    const CRow* r = GetRow(row);
    return r ? r->GetElement(column) : nullptr;
}

CColInfo* CRung::GetColumn(int i) const { return At(columns_, i); }
int CRung::IndexOfColumn(const CColInfo* column) const { return IndexIn(columns_, column); }
CRow* CRung::GetRow(int i) const { return At(rows_, i); }
int CRung::IndexOfRow(const CRow* row) const { return IndexIn(rows_, row); }

CRow* CRung::GetPrevRow(const CRow* row) const {
    const int i = IndexOfRow(row);
    return i > 0 ? rows_[i - 1] : nullptr;
}

CRow* CRung::GetNextRow(const CRow* row) const {
    const int i = IndexOfRow(row);
    return i >= 0 ? At(rows_, i + 1) : nullptr;
}

void CRung::InsertRows(CElement* cell, bool after, int count) {
    if (!cell || !cell->GetRow()) return;
    const int rowIndex = IndexOfRow(cell->GetRow());
    if (rowIndex < 0) return;
    const int pos = rowIndex + (after ? 1 : 0);
    for (int n = 0; n < count; ++n) {
        CRow* row = new CRow(this);
        // Every new row goes in at the same position, so each one pushes the earlier ones down. It
        // is inserted before ResetEmpty so that its neighbours can be found. With two rows put
        // into a running wire, the first gets UP and DOWN, and the second, now above it, finds
        // DOWN above and UP below and gets both as well.
        rows_.insert(rows_.begin() + pos, row);
        row->ResetEmpty();
        // A box spanning the insert point grows by the new row.
        const CElement* last = row->GetLastElement();
        const CElement* below = last ? last->GetVerticalNeighbour(false) : nullptr;
        if (below && IsContinuationCellKind(below->GetKind())) {
            CElement* fill = row->GetLastElement();
            fill->SetKind(ElementKind::BOX_FILL);
        }
    }
    if (block_) block_->LayoutRungs();
}

// Moves the caller's cell to the same column of the row above, or of the row below when the top
// row goes, so it never points at a deleted cell.
void CRung::DeleteRow(CElement*& cell) {
    if (!cell || !cell->GetRow()) return;
    CRow* row = cell->GetRow();
    const int rowIndex = IndexOfRow(row);
    if (rowIndex < 0) return;
    const int column = row->IndexOf(cell);
    // The only row is refilled with wires instead of removed. That replaces its cells, so the
    // cursor is fetched again by column index.
    if (rows_.size() == 1) {
        row->FillWithWires();
        cell = row->GetElement(column);
        return;
    }
    CRow* neighbour = rowIndex > 0 ? rows_[rowIndex - 1] : rows_[rowIndex + 1];
    cell = neighbour->GetElement(column);
    // Has to run before the erase, while the row can still find its neighbours.
    row->UnlinkNeighbours();
    columnArrays_.clear();
    rows_.erase(rows_.begin() + rowIndex);
    delete row;
}

void CRung::InsertColumns(CElement* cell, bool after, int count) {
    if (!cell || !cell->GetRow() || IndexOfRow(cell->GetRow()) < 0) return;
    const int column = cell->GetColumnIndex();
    if (column < 0 || column >= GetColumnCount()) return;
    // Nothing may be added behind the last column, so inserting after it turns into inserting
    // before it and the last cell stays last.
    if (cell->IsLastInRow()) after = false;
    const int insertAt = column + (after ? 1 : 0);
    for (int n = 0; n < count; ++n) {
        // Starts at the first-column position for now; LayoutColumns at the end gives all columns
        // their x.
        CColInfo* col = new CColInfo(ContactWidth(), nullptr);
        columns_.insert(columns_.begin() + insertAt, col);
        for (CRow* row : rows_) {
            // The cell at the cursor's column index before this insert: the cursor cell itself
            // when inserting after it, the column inserted last when inserting before.
            CElement* c = row->GetElement(column);
            if (!c) continue;
            // An empty cell is extended by an empty one and anything else by a wire, so a
            // connected path stays connected.
            CElement* added = new CElement(
                c->GetKind() == ElementKind::EMPTY ? ElementKind::EMPTY : ElementKind::WIRE, row, col, 0);
            // Vertical links move to the cell added on the left. Before column 0 this hands the
            // rail links to the new first cell; inserting after a cell leaves its links where they
            // are.
            if (!after) {
                added->SetLinkFlags(c->GetLinkFlags());
                c->SetLinkFlags(0);
            }
            row->InsertElementAt(insertAt, added);
        }
    }
    LayoutColumns(false);
}

// The last column is never removed, only emptied, with a beep. Otherwise the caller's cell moves
// to its right neighbour before anything is deleted.
void CRung::DeleteColumn(CElement*& cell) {
    if (!cell || !cell->GetRow() || IndexOfRow(cell->GetRow()) < 0) return;
    const int c = cell->GetColumnIndex();
    if (c < 0) return;
    if (cell->IsLastInRow()) {
        for (CRow* row : rows_) {
            if (CElement* e = row->GetElement(c)) {
                e->Clear();
                e->SetLinkFlags(0);
            }
        }
        ProjectHost().Beep();
        return;
    }
    CElement* next = cell->GetRow()->GetNextElement(cell);
    cell = next;
    // With just two columns left the first is emptied, not removed. Row 0 gets a wire there, so
    // the rail stays connected to the last cell, and the cursor goes to that wire.
    if (c == 0 && next && next->IsLastInRow()) {
        for (size_t r = 0; r < rows_.size(); ++r) {
            CElement* e = rows_[r]->GetElement(0);
            if (!e) continue;
            e->Clear();
            if (r == 0) {
                e->SetReserved(0);
                e->SetKind(ElementKind::WIRE);
                cell = e;
            }
        }
        return;
    }
    columnArrays_.clear();
    for (CRow* row : rows_) {
        CElement* e = row->GetElement(c);
        CElement* right = row->GetElement(c + 1);
        // The right-hand cell takes over the links of the deleted one: with UP on the deleted cell
        // and DOWN on its neighbour, the neighbour ends with both.
        if (right && e) right->AddLinkFlags(e->GetLinkFlags());
        row->DeleteElementAt(c);
    }
    delete columns_[c];
    columns_.erase(columns_.begin() + c);
}

// Unlike DeleteRow, this can leave a network without any rows. The index stays put after a removal
// because the next row slides into it. The block is marked modified only when something was
// removed.
void CRung::RemoveBlankRows() {
    bool removed = false;
    for (size_t i = 0; i < rows_.size();) {
        if (rows_[i]->IsBlank()) {
            // The rows around a removed row become neighbours. A vertical link between them is
            // drawn only where the removed row's cell carries the wire on through (both flags);
            // elsewhere their facing flags end in the removed row, and left alone they would
            // pair up into a link that the picture does not show.
            CRow* above = i > 0 ? rows_[i - 1] : nullptr;
            CRow* below = i + 1 < rows_.size() ? rows_[i + 1] : nullptr;
            const CElementList& cells = rows_[i]->Elements();
            // Column 0 is left out, as its flags belong to the left rail.
            for (size_t c = 1; c < cells.size(); ++c) {
                if ((cells[c]->GetLinkFlags() & LinkFlag::BOTH) == LinkFlag::BOTH) continue;
                if (CElement* a = above ? above->GetElement(static_cast<int>(c)) : nullptr)
                    a->ClearLinkFlags(LinkFlag::DOWN);
                if (CElement* b = below ? below->GetElement(static_cast<int>(c)) : nullptr)
                    b->ClearLinkFlags(LinkFlag::UP);
            }
            columnArrays_.clear();
            delete rows_[i];
            rows_.erase(rows_.begin() + i);
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed && block_) block_->SetModified(true);
}

// Runs left to right, because each x is derived from the column before it. With reset, every
// column gets the contact width, the last one included; without it, widths are kept.
void CRung::LayoutColumns(bool reset) {
    const CColInfo* previous = nullptr;
    for (CColInfo* col : columns_) {
        if (reset) col->SetWidth(ContactWidth());
        col->PlaceAfter(previous);
        previous = col;
    }
}

// With top 0, a comment 40 high and two rows of 50, the rows start at 40 and 90, the symbol band
// at 140, and the result is 140 plus the band's height.
int CRung::Layout() {
    int y = top_;
    comment_.SetPosition(63, y);
    y += comment_.GetHeight();
    for (CRow* row : rows_) {
        row->SetY(y);
        y += row->GetHeight();
    }
    symbolTab_.SetTop(y);
    return y + symbolTab_.GetHeight();
}

// The right edge of the last column, so the 60 units before the first column are included; 3000
// stands in when there are no columns.
int CRung::GetWidth() const {
    if (columns_.empty()) return 3000;
    return columns_.back()->GetRight();
}

int CRung::GetRowsHeight() const {
    int h = 0;
    for (const CRow* r : rows_) h += r->GetHeight();
    return h;
}

// Not const because it also stores the rows' height. The sum has the same parts as Layout, without
// the top offset.
int CRung::GetHeight() {
    rowsHeight_ = GetRowsHeight();
    return comment_.GetHeight() + rowsHeight_ + symbolTab_.GetHeight();
}

int CRung::GetFirstRowTop() const { return rows_.empty() ? -1 : rows_.front()->GetY(); }

int CRung::GetSymbolTabHeight() const { return symbolTab_.GetHeight(); }

void CRung::CollectOperands(std::vector<wxString>& list) const {
    for (const CRow* r : rows_) r->CollectOperands(list);
}

// Rebuilds the list of operand texts that name a symbol and adjusts the symbols' usage. A partial
// refresh first takes back the counts of the old list, then adds the new ones and refreshes the
// pages. A full one skips the taking back and the pages, and records its additions as pending.
// Without a document or symbol table nothing changes.
void CRung::RefreshSymbolList(bool full) {
    CLadderDoc* doc = ProjectHost().GetDocument();
    CSymbolTabMrg* symbols = doc ? doc->GetSymbolTabMrg() : nullptr;
    if (!symbols) return;
    if (!full)
        for (const wxString& s : symbolList_)
            if (CSymbol* sym = symbols->FindSymbol(s)) sym->AdjustUsage(false);
    // Cleared only after the old counts are taken back, since the list is the sole record of what
    // this network had counted.
    symbolList_.clear();
    // No symbol names an address: no operand can name one.
    if (!symbols->HasSymbolAddresses()) {
        if (!full) symbols->RefreshPages(2);
        return;
    }
    // Operand texts that name a symbol, looked at in place and looked up first, so only those
    // are sorted and counted once: this runs for every network of a project being opened.
    struct Used {
        // Points at the text inside the cell, so the grid must not change until the list has been
        // filled.
        const wxString* text;
        CSymbol* symbol;
    };
    std::vector<Used> used;
    for (const CRow* r : rows_)
        for (const CElement* e : r->Elements())
            for (const CElementParam* p : e->Params())
                if (!p->HasError() && !p->IsConstant() && !p->GetText().empty())
                    if (CSymbol* sym = symbols->FindSymbol(p->GetText())) used.push_back({&p->GetText(), sym});
    // Sorting puts equal texts side by side, which unique needs. Operands B, A, B become A, B, and
    // each symbol is counted once per network.
    std::sort(used.begin(), used.end(), [](const Used& a, const Used& b) { return *a.text < *b.text; });
    used.erase(std::unique(used.begin(), used.end(), [](const Used& a, const Used& b) { return *a.text == *b.text; }),
               used.end());
    symbolList_.reserve(used.size());
    for (const Used& u : used) {
        CSymbol* sym = u.symbol;
        symbolList_.push_back(*u.text);
        if (full)
            sym->AdjustPendingUsage(true);
        else
            sym->AdjustUsage(true);
    }
    if (!full) symbols->RefreshPages(2);
}

// Turns rows into columns: entry [i][j] is the cell in column i of row j. The first row sets the
// width. UpdateOnlineStates and AddCrossReferences use j as the row number, which holds because
// rows have equal cell counts.
void CRung::BuildColumnArrays() {
    columnArrays_.clear();
    const CRow* first = GetFirstRow();
    const int n = first ? first->GetElementCount() : 0;
    columnArrays_.resize(n);
    for (const CRow* row : rows_)
        for (int i = 0; i < n; ++i)
            if (CElement* c = row->GetElement(i)) columnArrays_[i].push_back(c);
}

// Needs the column arrays and the net ids already set on the cells. Each id is kept once in order
// of first sight: cells with nets 1-2 and 2-3 give 1, 2, 3. The flags run parallel to the ids and
// start cleared.
void CRung::BuildNetTable() {
    netIds_.clear();
    netFlags_.clear();
    auto add = [this](int id) {
        if (std::find(netIds_.begin(), netIds_.end(), id) == netIds_.end()) netIds_.push_back(id);
    };
    for (const CElementList& column : columnArrays_)
        for (const CElement* c : column) {
            add(c->GetLeftNetId());
            add(c->GetRightNetId());
        }
    netFlags_.assign(netIds_.size(), 0);
}

void CRung::ClearNetFlags() { std::fill(netFlags_.begin(), netFlags_.end(), 0); }

// An id that is not in the table is ignored, and IsNetEnergised then reports it as dead.
void CRung::SetNetEnergised(int id) {
    const auto it = std::find(netIds_.begin(), netIds_.end(), id);
    if (it != netIds_.end()) netFlags_[it - netIds_.begin()] = 1;
}

bool CRung::IsNetEnergised(int id) const {
    const auto it = std::find(netIds_.begin(), netIds_.end(), id);
    return it != netIds_.end() && netFlags_[it - netIds_.begin()] != 0;
}

// Works column by column from the left, so all outputs of one column have reached their nets
// before the next column reads them.
void CRung::UpdateOnlineStates() {
    ClearNetFlags();
    bool rail;
    // A master control element alone decides the rail; the stage element counts only without one,
    // and with neither the rail is live.
    if (masterControl_)
        rail = masterControl_->GetState();
    else
        rail = !stage_ || stage_->IsStageBitSet();
    if (rail) SetNetEnergised(1);
    for (size_t i = 0; i < columnArrays_.size(); ++i) {
        for (size_t j = 0; j < columnArrays_[i].size(); ++j) {
            CElement* c = columnArrays_[i][j];
            bool in;
            if (i == 0) {
                in = IsNetEnergised(1);
            } else if (c->GetLinkFlags() & LinkFlag::BOTH) {
                in = IsNetEnergised(c->GetLeftNetId());
            } else {
                const CElement* left = j < columnArrays_[i - 1].size() ? columnArrays_[i - 1][j] : nullptr;
                in = left && left->GetPowerOut();
            }
            // Stored before EvaluateState is called, so the state is worked out with this pass's
            // input in place.
            c->SetPowerIn(in);
            const bool state = c->EvaluateState();
            // A NOT passes its state on alone, so it can give power with no input; other kinds
            // need both, so input on with state off gives off.
            const bool out = c->GetKind() == ElementKind::NOT ? state : in && state;
            c->SetPowerOut(out);
            // Flags are only ever set during the pass, so one live branch is enough to energise a
            // shared net.
            if (out) SetNetEnergised(c->GetRightNetId());
        }
    }
}

// Walks the column arrays and so reports nothing until BuildColumnArrays has run; FindOperandUses
// goes through the rows and does not depend on them.
void CRung::AddCrossReferences(CCrossRefList& refs, CrossRefContext& context) {
    for (size_t i = 0; i < columnArrays_.size(); ++i)
        for (size_t j = 0; j < columnArrays_[i].size(); ++j) {
            context.row = static_cast<int>(j);
            context.column = static_cast<int>(i);
            columnArrays_[i][j]->AddCrossReferences(refs, context);
        }
}

void CRung::FindOperandUses(CCrossRefList& list, const wxString& text, CrossRefContext& context) {
    for (size_t r = 0; r < rows_.size(); ++r) {
        context.row = static_cast<int>(r);
        rows_[r]->FindOperandUses(list, text, context);
    }
}

// The header element counts as part of the network although it is in no row.
bool CRung::ContainsElement(const CElement* cell) const {
    if (cell == &header_) return true;
    for (const CRow* r : rows_)
        if (r->ContainsElement(cell)) return true;
    return false;
}

// Old contents go first, so a failed read does not bring them back; what was read up to the
// failure stays in the lists, owned by the network.
bool CRung::Read(CByteReader& in, ProjectLimit* passed) {
    DeleteRowsAndColumns();
    uint16_t version = 0;
    if (!in.U16LE(&version) || version == 0) return false;
    int32_t columns = 0, rows = 0, reserved = 0;
    if (version == 1) {
        if (!in.Skip(kVersion1Skip) || !in.I32LE(&columns) || !in.I32LE(&rows)) return false;
    } else if (!in.I32LE(&columns) || !in.I32LE(&rows) || !in.I32LE(&reserved)) {
        return false;
    }
    // Checked before the size test, so a network too large for the program is reported by its
    // limit. If both counts are too high, columns are named.
    if (columns > kMaxRungColumns || rows > kMaxRungRows) {
        if (passed != nullptr) *passed = columns > kMaxRungColumns ? ProjectLimit::kColumns : ProjectLimit::kRows;
        return false;
    }
    // Each column takes 8 bytes and each row at least its 4-byte count.
    if (columns < 0 || rows < 0 || static_cast<size_t>(columns) * 8 + static_cast<size_t>(rows) * 4 > in.Remaining())
        return false;
    storedColumns_ = columns;
    storedRows_ = rows;
    reserved_ = reserved;
    // Nothing of the old contents is left in the arena; one block for all the network places.
    arena_.Reset();
    // MeasureArena gets a copy of the reader, so the real read still starts at the first column.
    arena_.Reserve(MeasureArena(in, columns, rows));
    columns_.reserve(static_cast<size_t>(columns));
    rows_.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < columns; ++i) {
        CColInfo* col = new (arena_) CColInfo(ContactWidth(), columns_.empty() ? nullptr : columns_.back());
        // Listed before its record is read, so a failure leaves it owned; the read then replaces
        // the provisional x and width.
        columns_.push_back(col);
        if (!col->Read(in)) return false;
    }
    for (int i = 0; i < rows; ++i) {
        CRow* row = new (arena_) CRow(this);
        rows_.push_back(row);
        if (!row->Read(in, &arena_)) return false;
    }
    if (version >= 3) {
        // The header record carries no operands.
        CElement header(this);
        header.SetKind(ElementKind::EMPTY);
        // Read into a temporary and copied only when accepted, so a refused record leaves the
        // header element untouched.
        if (!header.Read(in) || header.GetKind() >= kFirstInstructionKind) return false;
        header_.SetKind(header.GetKind());
        header_.SetLinkFlags(header.GetLinkFlags());
        header_.SetReserved(header.GetReserved());
    }
    if (version >= 4) {
        uint32_t length = 0;
        if (!in.U32LE(&length) || length > in.Remaining()) return false;
        // A length beyond the remaining stream has failed above as damage; here the bytes exist
        // but pass the limit, so the limit is named.
        if (length > kMaxRungCommentBytes) {
            if (passed != nullptr) *passed = ProjectLimit::kCommentBytes;
            return false;
        }
        // Taken before Skip, which moves the position past the comment.
        const char* bytes = reinterpret_cast<const char*>(in.Current());
        if (!in.Skip(length)) return false;
        comment_.SetText(GbkBytesToText(bytes, length));
    }
    return true;
}

// Not const because it records the counts it stores.
bool CRung::Write(CByteWriter& out) {
    storedColumns_ = GetColumnCount();
    storedRows_ = GetRowCount();
    // 2 bytes of version and three 4-byte values: columns, rows and the reserved value.
    uint8_t head[14];
    PutU16LE(head, kStreamVersion);
    PutU32LE(head + 2, static_cast<uint32_t>(storedColumns_));
    PutU32LE(head + 6, static_cast<uint32_t>(storedRows_));
    PutU32LE(head + 10, static_cast<uint32_t>(reserved_));
    out.Bytes(head, sizeof head);
    for (const CColInfo* c : columns_)
        if (!c->Write(out)) return false;
    for (const CRow* r : rows_)
        if (!r->Write(out)) return false;
    if (!header_.Write(out)) return false;
    WriteGbkString32(out, comment_.GetText(), kMaxRungCommentBytes);
    return true;
}

// Must match Write byte for byte: a network of 7 columns has 14 + 56 = 70 bytes before its rows,
// header and comment.
size_t CRung::StreamSize() const {
    size_t bytes = 14 + 8 * columns_.size() + header_.StreamSize() + GbkString32Size(comment_.GetText(), kMaxRungCommentBytes);
    for (const CRow* r : rows_) bytes += r->StreamSize();
    return bytes;
}

// Rows are tested before columns here, while Read names columns first when both are passed.
ProjectLimit CRung::PassedLimit() const {
    if (GetRowCount() > kMaxRungRows) return ProjectLimit::kRows;
    if (GetColumnCount() > kMaxRungColumns) return ProjectLimit::kColumns;
    // Comments are kept as they were typed; only their stored bytes count.
    const wxString& text = comment_.GetText();
    // GBK takes at most two bytes per character, so a text whose doubled length fits cannot pass
    // the limit and the costlier size is not worked out. The 4 taken off is the length prefix.
    if (text.length() * 2 > kMaxRungCommentBytes && GbkString32Size(text) - 4 > kMaxRungCommentBytes)
        return ProjectLimit::kCommentBytes;
    return ProjectLimit::kNone;
}
