/*
 * Turns the operands a compile used into byte and bit usage maps, and keeps the list of operand
 * uses with the texts that show it. Operands are sorted into buckets by area prefix, each mapped
 * bucket fills rows found or added by key, and the sorted rows are appended area by area. Filing
 * takes the matched operands out of the list it is given. Setting the manager's valid flag fills
 * its maps first and then has a bound window bind again; references arrive through a pending entry
 * that must be committed.
 */
#include "monitor/cross_tab_mrg.h"

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/rung.h"

namespace {

// The order matters: BuildUsageRows chooses by index, giving byte and bit rows to 0 to 4, 10 and
// 11 and element numbers to 5 to 9. AC at 12 is filed but gives no rows.
const CrossArea kAreas[kCrossAreaCount] = {
    {"I", "IB", "IW", "ID"},     {"Q", "QB", "QW", "QD"},     {"M", "MB", "MW", "MD"},
    {"S", "SB", "SW", "SD"},     {"L", "LB", "LW", "LD"},     {"T", "T", "T", "T"},
    {"C", "C", "C", "C"},        {"HC", "HC", "HC", "HC"},    {"AIW", "AIW", "AIW", "AIW"},
    {"AQW", "AQW", "AQW", "AQW"}, {"SM", "SMB", "SMW", "SMD"}, {"V", "VB", "VW", "VD"},
    {"AC", "AC", "AC", "AC"},
};

using Bucket = std::vector<wxString>;

// The decimal number at the start of `text`; false when it starts with no digit or is too long.
bool ReadNumber(const wxString& text, int* value) {
    int v = 0;
    size_t n = 0;
    for (; n < text.length() && text[n] >= '0' && text[n] <= '9'; ++n) {
        if (n >= 9) return false;
        v = v * 10 + static_cast<int>(text[n] - '0');
    }
    if (n == 0) return false;
    *value = v;
    return true;
}

wxString RowLabel(const wxString& text) { return wxString::Format("%-6s", text); }

// The returned reference lasts only until the next row is added to the same list, since push_back
// may move the rows. The label is used only for a new row.
CCrossByteBit& FindOrAdd(CCrossByteBitList& rows, int key, const wxString& label) {
    for (CCrossByteBit& row : rows)
        if (row.key == key) return row;
    CCrossByteBit row;
    row.key = key;
    row.label = label;
    rows.push_back(row);
    return rows.back();
}

CCrossByteBit& ByteRow(CCrossByteBitList& rows, const char* prefix, int r) {
    return FindOrAdd(rows, r, RowLabel(wxString::Format("%s%d", prefix, r * 10)));
}

void SortByKey(CCrossByteBitList& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CCrossByteBit& a, const CCrossByteBit& b) { return a.key < b.key; });
}

void Append(CCrossByteBitList& to, const CCrossByteBitList& rows) { to.insert(to.end(), rows.begin(), rows.end()); }

// Takes the entries that start with `prefix` out of the bucket, in order, with the prefix removed.
std::vector<wxString> TakePrefixed(Bucket& bucket, const char* prefix) {
    std::vector<wxString> taken;
    Bucket rest;
    const wxString p(prefix);
    for (const wxString& text : bucket) {
        if (text.StartsWith(p))
            taken.push_back(text.Mid(p.length()));
        else
            rest.push_back(text);
    }
    bucket.swap(rest);
    return taken;
}

// Marks `width` bytes from address a with `letter`, spilling into the next row.
void MarkBytes(CCrossByteBitList& rows, const char* bytePrefix, int a, int width, char letter) {
    const int r = a / 10;
    const int k = a % 10;
    CCrossByteBit& row = ByteRow(rows, bytePrefix, r);
    for (int i = k; i < k + width && i < 10; ++i) row.cells[i] = letter;
    // For VD8, k is 8 and width is 4: cells 8 and 9 are marked above, cells 0 and 1 of the next
    // row here. Adding that row may invalidate the reference row, so it must not be used from here
    // on.
    if (k + width > 10) {
        CCrossByteBit& next = ByteRow(rows, bytePrefix, r + 1);
        for (int i = 0; i < k + width - 10; ++i) next.cells[i] = letter;
    }
}

// Wide forms go first, so a narrower use overwrites the letter of a wider one. The bare bit prefix
// goes last because it matches the other forms too: V would also take VD4.
void BuildByteAndBit(Bucket& bucket, const CrossArea& area, CCrossByteBitList& byteRows, CCrossByteBitList& bitRows) {
    CCrossByteBitList bytes;
    CCrossByteBitList bits;
    const struct {
        const char* prefix;
        int width;
        char letter;
    } steps[] = {{area.dword, 4, 'D'}, {area.word, 2, 'W'}, {area.byte, 1, 'B'}};
    for (const auto& step : steps) {
        for (const wxString& rest : TakePrefixed(bucket, step.prefix)) {
            int a = 0;
            if (ReadNumber(rest, &a)) MarkBytes(bytes, area.byte, a, step.width, step.letter);
        }
    }
    for (const wxString& rest : TakePrefixed(bucket, area.bit)) {
        // "<byte>.<bit>": anything else names no bit and is left out.
        const int point = rest.Find('.');
        if (point == wxNOT_FOUND || static_cast<size_t>(point) + 2 != rest.length()) continue;
        const wxChar last = rest.Last();
        if (last < '0' || last > '7') continue;
        int a = 0;
        if (!ReadNumber(rest.Left(point), &a) || !rest.Left(point).IsNumber()) continue;
        CCrossByteBit& byteRow = ByteRow(bytes, area.byte, a / 10);
        // Keeps what the byte's cell showed before this bit. For VB10 and V10.3 that is B: the
        // byte cell becomes b, bit cell 3 becomes b and the other seven show B. A second bit of
        // the byte finds b here and leaves the other cells alone.
        const char had = byteRow.cells[a % 10];
        byteRow.cells[a % 10] = 'b';
        CCrossByteBit& bitRow = FindOrAdd(bits, a, RowLabel(wxString::Format("%s%d.0", area.bit, a)));
        bitRow.cells[last - '0'] = 'b';
        if (had != 'b')
            for (int i = 0; i < 8; ++i)
                if (bitRow.cells[i] != 'b') bitRow.cells[i] = had;
    }
    SortByKey(bytes);
    SortByKey(bits);
    Append(byteRows, bytes);
    Append(bitRows, bits);
}

// T37 marks cell 7 of the row with key 3, labelled T30. These areas are mapped by number alone and
// get no bit rows.
void BuildElementNumbers(Bucket& bucket, const CrossArea& area, CCrossByteBitList& byteRows) {
    CCrossByteBitList rows;
    for (const wxString& rest : TakePrefixed(bucket, area.byte)) {
        int a = 0;
        if (!ReadNumber(rest, &a)) continue;
        ByteRow(rows, area.byte, a / 10).cells[a % 10] = 'Y';
    }
    SortByKey(rows);
    Append(byteRows, rows);
}

}  // namespace

const CrossArea& GetCrossArea(int index) { return kAreas[std::clamp(index, 0, kCrossAreaCount - 1)]; }

void BuildUsageRows(std::vector<wxString>& used, CCrossByteBitList& byteRows, CCrossByteBitList& bitRows) {
    Bucket buckets[kCrossAreaCount];
    // SM first, so that SM operands are not taken for S operands.
    buckets[kCrossAreaSM] = TakePrefixed(used, kAreas[kCrossAreaSM].bit);
    // TakePrefixed cut SM off; it is put back because BuildByteAndBit looks for the full prefixes
    // SMD, SMW, SMB and SM.
    for (wxString& text : buckets[kCrossAreaSM]) text = kAreas[kCrossAreaSM].bit + text;
    for (int i = 0; i < kCrossAreaCount; ++i) {
        Bucket taken = TakePrefixed(used, kAreas[i].bit);
        for (wxString& text : taken) buckets[i].push_back(kAreas[i].bit + text);
    }
    for (int i = 0; i <= 4; ++i) BuildByteAndBit(buckets[i], kAreas[i], byteRows, bitRows);
    for (int i = 5; i <= 9; ++i) BuildElementNumbers(buckets[i], kAreas[i], byteRows);
    BuildByteAndBit(buckets[10], kAreas[10], byteRows, bitRows);
    BuildByteAndBit(buckets[11], kAreas[11], byteRows, bitRows);
}

CCrossTabMrg::CCrossTabMrg(CLadderDoc* document) : document_(document) {}

CCrossTabMrg::~CCrossTabMrg() = default;

void CCrossTabMrg::SetValid(bool valid) {
    if (!valid && !valid_) return;
    valid_ = valid;
    BuildUsageRows();
    if (window_ != nullptr) window_->BindManager(this);
}

// Starts from a blank entry and drops one not yet committed. The pointer leads to a member that
// the next call reuses, so the entry must be filled before CommitRef, which stores a copy.
CCrossRefObj* CCrossTabMrg::NewRef() {
    pendingRef_ = CCrossRefObj();
    pending_ = true;
    return &pendingRef_;
}

void CCrossTabMrg::CommitRef() {
    if (!pending_) return;
    references_.push_back(pendingRef_);
    pending_ = false;
}

void CCrossTabMrg::AddReferences(const CCrossRefList& entries) {
    for (const CCrossRefObj& entry : entries) {
        *NewRef() = entry;
        CommitRef();
    }
}

void CCrossTabMrg::ClearReferences() {
    references_.clear();
    pending_ = false;
}

// The operands behind these rows left the document's list when they were filed, so the rows cannot
// be built again until that list is filled anew.
void CCrossTabMrg::ClearUsageRows() {
    byteRows_.clear();
    bitRows_.clear();
}

void CCrossTabMrg::BuildUsageRows() {
    if (document_ != nullptr) ::BuildUsageRows(document_->GetUsedOperands(), byteRows_, bitRows_);
}

void CCrossTabMrg::CloseWindow() {
    if (window_ != nullptr) {
        SetValid(false);
        ICrossRefWindow* window = window_;
        // Cleared before the window closes, so a call back into CloseWindow finds none bound. The
        // lists are emptied last because SetValid above can add rows.
        window_ = nullptr;
        window->CloseView();
    }
    ClearReferences();
    ClearUsageRows();
}

wxString CrossReferenceColumnLabel(int column) {
    switch (column) {
    case 0: return U8("Element元件");
    case 1: return U8("程序块");
    case 2: return U8("位置");
    case 3: return U8("符号表述");
    default: return wxString();
    }
}

wxString CrossReferenceCellText(const CCrossRefObj& ref, int column) {
    switch (column) {
    case 0: return ref.text;
    case 1:
        if (ref.blockInfo == nullptr) return wxString();
        return wxString::Format("%s:(%s)", ref.blockInfo->GetName(), ref.blockInfo->GetBlockId());
    case 2:
        // Row and column are stored from 0 and shown from 1; a reference without a network shows
        // number 0.
        return wxString::Format(U8("块%d, 行%d,列%d"), ref.network != nullptr ? ref.network->GetNumber() : 0, ref.row + 1,
                                ref.column + 1);
    case 3: return ref.element != nullptr ? GetElementKindDescription(ref.element->GetKind()) : wxString();
    default: return wxString();
    }
}

wxString CrossUsageColumnLabel(int column, int columns) {
    if (column < 0 || column >= columns) return wxString();
    return wxString::Format("+%d", columns - 1 - column);
}
