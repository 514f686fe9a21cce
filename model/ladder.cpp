// A block's network list: insert, delete, replace, number, lay out, navigate, and the network
// list stream of the project file.
#include "model/ladder.h"

#include "model/comment_box.h"
#include "model/element.h"
#include "model/ladder_info.h"
#include "model/rung.h"

#include <algorithm>

// Keeps a block's networks as an ordered list of raw pointers that it owns: networks enter as
// unique_ptrs that are released into the list, and leave by being reported to the block through
// Forget and then deleted. Position in the list, stored number and vertical position are separate
// things. An edit changes the position at once, while numbers follow in RenumberRungs and
// coordinates in LayoutRungs, which some edits call themselves and others leave to the caller.
// Lookups by number therefore tolerate stale numbers. Read rebuilds the whole list from a stream,
// and Write and StreamSize must stay in step with each other.
CLadder::CLadder(CladderInfo* block) : kind_(block != nullptr ? block->GetKind() : 0), block_(block) {}

CLadder::~CLadder() { Clear(); }

void CLadder::Clear() {
    compile_.Clear();
    for (CRung* r : rungs_) {
        Forget(r);
        delete r;
    }
    rungs_.clear();
    blockSymbols_.clear();
}

// Must run before the delete, while the pointer is still valid, so that the block can drop what it
// holds on this network. Without a block it does nothing.
void CLadder::Forget(const CRung* rung) {
    if (block_ != nullptr) block_->ForgetRung(rung);
}

CRung* CLadder::GetRung(int index) const {
    return index >= 0 && index < GetRungCount() ? rungs_[index] : nullptr;
}

int CLadder::IndexOfRung(const CRung* rung) const {
    if (rung == nullptr) return -1;
    auto it = std::find(rungs_.begin(), rungs_.end(), rung);
    return it == rungs_.end() ? -1 : static_cast<int>(it - rungs_.begin());
}

// An unknown or null network gives index -1, so GetRung receives -2 and returns null, as it does
// for the first network.
CRung* CLadder::GetPrevRung(CRung* rung) const { return GetRung(IndexOfRung(rung) - 1); }

CRung* CLadder::GetNextRung(CRung* rung) const {
    int i = IndexOfRung(rung);
    // The check is needed here: an unknown network has index -1, and -1 + 1 would wrongly yield
    // the first network.
    return i < 0 ? nullptr : GetRung(i + 1);
}

bool CLadder::AppendRungs(int n) {
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<CRung>(this);
        r->InitNew();
        rungs_.push_back(r.release());
    }
    LayoutRungs();
    return true;
}

// On return element points to the first cell of the outermost new network, so the caller's cursor
// moves there. With n of 0 or less it stays unchanged.
void CLadder::InsertRungs(CElement*& element, int where, int n) {
    if (element == nullptr) return;
    CRung* ref = element->GetRung();
    const int p = IndexOfRung(ref);
    if (p < 0) return;
    // The insertion index stays fixed during the loop, so each new network pushes the earlier ones
    // down. With p = 2 and n = 3, inserting after fills indexes 3 to 5 and the first one created
    // ends at 5; inserting before fills 2 to 4 and the last one created sits at 2.
    const int at = where == 1 ? p + 1 : p;
    CRung* farthest = nullptr;
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<CRung>(this);
        r->InitNew();
        rungs_.insert(rungs_.begin() + at, r.get());
        // After: the first one ends up farthest below; before: the last one farthest above.
        if (where != 1 || i == 0) farthest = r.get();
        r.release();
    }
    if (farthest != nullptr) element = farthest->GetElementAt(0, 0);
    LayoutRungs();
}

// Puts the list, in its own order, in front of the element's network. The networks are taken by
// value, so they are destroyed when the element has no place in this block.
bool CLadder::InsertRungList(CElement*& element, std::vector<std::unique_ptr<CRung>> rungs) {
    if (element == nullptr) return false;
    int p = IndexOfRung(element->GetRung());
    if (p < 0) return false;
    bool inserted = false;
    for (auto& r : rungs) {
        if (!r) continue;
        // Only the new networks get numbers. Two networks inserted at index 2 become 3 and 4,
        // while the one they pushed to index 4 keeps its old number until RenumberRungs.
        r->SetNumber(p + 1);
        rungs_.insert(rungs_.begin() + p, r.release());
        ++p;
        inserted = true;
    }
    // A list that is empty or holds only nulls leaves the modified flag alone, yet the call still
    // returns true.
    if (inserted) SetModified(true);
    LayoutRungs();
    return true;
}

void CLadder::InsertRungAt(std::unique_ptr<CRung> rung, int number) {
    if (!rung || number <= 0) return;
    // Numbers count from 1, and one past the end appends: number 9 in a list of 4 gives index 4.
    // Neither numbering nor layout is updated here.
    size_t at = std::min(static_cast<size_t>(number - 1), rungs_.size());
    rungs_.insert(rungs_.begin() + at, rung.release());
}

void CLadder::InsertRungFromRow(CRung* after, CRow* row) {
    const int p = IndexOfRung(after);
    auto r = std::make_unique<CRung>(this);
    if (!r->InitFromRow(row)) return;
    // A null or unknown predecessor means the new network goes to the end.
    rungs_.insert(p < 0 ? rungs_.end() : rungs_.begin() + p + 1, r.release());
    LayoutRungs();
}

void CLadder::DeleteRung(CRung* rung) {
    const int i = IndexOfRung(rung);
    if (i >= 0) {
        rungs_.erase(rungs_.begin() + i);
        Forget(rung);
        delete rung;
    }
    LayoutRungs();
}

bool CLadder::DeleteRungByNumber(int number) {
    CRung* r = FindRungByNumber(number);
    if (r == nullptr) return false;
    rungs_.erase(rungs_.begin() + IndexOfRung(r));
    Forget(r);
    delete r;
    return true;
}

// Works by list position, not by stored number. With 5 networks, firstNumber 3 and n 4 give first
// = 2 and last = 5, so the range is cut at the end of the list. Numbers and layout are left as
// they were.
void CLadder::DeleteRungs(int firstNumber, int n) {
    const int first = firstNumber - 1;
    if (first < 0 || first >= GetRungCount() || n <= 0) return;
    const int last = std::min(GetRungCount(), first + n);
    for (int i = first; i < last; ++i) {
        Forget(rungs_[i]);
        delete rungs_[i];
    }
    rungs_.erase(rungs_.begin() + first, rungs_.begin() + last);
}

bool CLadder::ReplaceRung(int number, std::unique_ptr<CRung> rung) {
    CRung* old = FindRungByNumber(number);
    if (old == nullptr || !rung) return false;
    const int i = IndexOfRung(old);
    // The replacement takes over the number as well as the position, so later lookups by that
    // number find it. Layout is left to the caller.
    rung->SetNumber(old->GetNumber());
    rungs_[i] = rung.release();
    Forget(old);
    delete old;
    return true;
}

CRung* CLadder::FindRungByNumber(int number) const {
    // When numbers match positions this answers without a search. After an edit they may differ,
    // hence the scan below, which returns the first match in list order.
    CRung* guess = GetRung(number - 1);
    if (guess != nullptr && guess->GetNumber() == number) return guess;
    for (CRung* r : rungs_)
        if (r->GetNumber() == number) return r;
    return nullptr;
}

CElement* CLadder::GetElementAt(int number, int row, int column) const {
    CRung* r = FindRungByNumber(number);
    return r != nullptr ? r->GetElementAt(row, column) : nullptr;
}

namespace {

CElement* ElementInRow(CRow* row, int column) {
    if (row == nullptr || row->GetElementCount() == 0) return nullptr;
    // A shorter row answers with its last element: column 7 in a row of 4 elements gives the
    // element at 3.
    if (column < row->GetElementCount()) return row->GetElement(column);
    return row->GetElement(row->GetElementCount() - 1);
}

}  // namespace

// Steps one row up or down in the same column, crossing into the neighbouring network at the edge
// of this one. Returns null past the first or last network.
CElement* CLadder::GetElementBeside(CElement* element, bool above) const {
    if (element == nullptr) return nullptr;
    CRow* row = element->GetRow();
    CRung* rung = element->GetRung();
    if (row == nullptr || rung == nullptr) return nullptr;
    const int c = row->IndexOf(element);
    if (c < 0) return nullptr;
    CRow* target = above ? rung->GetPrevRow(row) : rung->GetNextRow(row);
    if (target == nullptr) {
        CRung* next = above ? GetPrevRung(rung) : GetNextRung(rung);
        if (next != nullptr) target = above ? next->GetLastRow() : next->GetFirstRow();
    }
    return ElementInRow(target, c);
}

void CLadder::RenumberRungs() {
    for (size_t i = 0; i < rungs_.size(); ++i) rungs_[i]->SetNumber(static_cast<int>(i) + 1);
}

// Layout returns the y at which the next network starts, so the networks must be laid out from top
// to bottom.
void CLadder::LayoutRungs() {
    int y = 0;
    for (CRung* r : rungs_) {
        r->SetY(y);
        y = r->Layout();
    }
}

bool CLadder::ContainsElement(const CElement* element) const {
    return std::any_of(rungs_.begin(), rungs_.end(), [element](CRung* r) { return r->ContainsElement(element); });
}

void CLadder::SetModified(bool flag) {
    if (block_ != nullptr) block_->SetModified(flag);
}

void CLadder::ClearComments() {
    for (CRung* r : rungs_) r->GetComment()->SetText(wxString());
}

void CLadder::RefreshSymbolLists(bool full) {
    for (CRung* r : rungs_) r->RefreshSymbolList(full);
}

void CLadder::UpdateOnlineStates() {
    for (CRung* r : rungs_) r->UpdateOnlineStates();
}

void CLadder::FindElements(CCrossRefList& results, const wxString& text) {
    // Brings the numbers in line with list order before the search, since earlier edits may have
    // left them stale.
    RenumberRungs();
    CrossRefContext context;
    context.block = block_ != nullptr ? block_->GetNumber() : 0;
    context.blockInfo = block_;
    for (CRung* r : rungs_) r->FindOperandUses(results, text, context);
}

// Replaces the current content even when it fails: networks read before the error, including the
// one that failed, stay in the list.
bool CLadder::Read(CByteReader& in, int /*subVersion*/, ProjectReadBudget* budget) {
    Clear();
    ProjectReadBudget own;
    if (budget == nullptr) budget = &own;
    uint32_t n;
    if (!in.U32LE(&n)) return false;
    if (n > budget->networks) {
        budget->passed = ProjectLimit::kNetworks;
        return false;
    }
    // The allowance is taken from the caller's budget, so several blocks read with the same budget
    // share one limit. A null budget gets a fresh one for this call.
    budget->networks -= n;
    bool ok = true;
    int y = 0;
    for (uint32_t i = 0; i < n && ok; ++i) {
        // A count the stream cannot hold ends at the first network that fails to read.
        auto r = std::make_unique<CRung>(this);
        ok = r->Read(in, &budget->passed);
        // Laid out while its rows are still in the cache, as LayoutRungs would.
        r->SetY(y);
        y = r->Layout();
        rungs_.push_back(r.release());
    }
    if (!ok) return false;
    uint32_t m;
    if (!in.U32LE(&m)) return false;
    // Every record takes at least 12 bytes: a count the stream cannot hold fails at its first
    // short record.
    const uint32_t records = m / 2 + m % 2;
    for (uint32_t i = 0; i < records; ++i) {
        auto s = std::make_unique<CSymbol>();
        if (!s->Read(in)) return false;
        blockSymbols_.push_back(std::move(s));
    }
    return true;
}

bool CLadder::Write(CByteWriter& out) const {
    out.U32LE(static_cast<uint32_t>(rungs_.size()));
    for (CRung* r : rungs_)
        if (!r->Write(out)) return false;
    out.U32LE(static_cast<uint32_t>(blockSymbols_.size()));
    for (size_t i = 0; i < blockSymbols_.size(); i += 2)
        if (!blockSymbols_[i]->Write(out)) return false;
    return true;
}

size_t CLadder::StreamSize() const {
    // The two 4-byte counts that Write puts before the networks and before the symbols.
    size_t bytes = 4 + 4;
    for (const CRung* r : rungs_) bytes += r->StreamSize();
    for (size_t i = 0; i < blockSymbols_.size(); i += 2) bytes += blockSymbols_[i]->StreamSize();
    return bytes;
}

// An empty image stands for a null network or a failed write, and RungFromImage turns it back into
// null.
ByteVector CLadder::RungImage(CRung* rung) const {
    ByteVector image;
    if (rung == nullptr) return image;
    CByteWriter out(&image);
    if (!rung->Write(out)) image.clear();
    return image;
}

// The new network is created for this ladder but not placed in its list; the caller owns it until
// it is handed to a method such as ReplaceRung or InsertRungAt.
std::unique_ptr<CRung> CLadder::RungFromImage(const ByteVector& image) {
    if (image.empty()) return nullptr;
    auto r = std::make_unique<CRung>(this);
    CByteReader in(image);
    if (!r->Read(in)) return nullptr;
    return r;
}
