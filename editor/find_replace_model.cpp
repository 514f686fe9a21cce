// Find and replace rules.
#include "editor/find_replace_model.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "model/block_edit.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"

// ---- histories ------------------------------------------------------------------------------

void FindHistory::Add(const wxString& text) {
    // The old entry for the same text goes before the new one is inserted, so a repeated search
    // moves its text to the front. The comparison ignores letter case: adding "m0.1" after "M0.1"
    // leaves one entry, spelled "m0.1".
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const wxString& item) { return item.IsSameAs(text, false); }),
                 items_.end());
    items_.insert(items_.begin(), text);
    // Insertion is at the front, so the cut at 15 drops the oldest text.
    if (items_.size() > kFindHistoryMax) items_.resize(kFindHistoryMax);
}

// Feeds the list through Add from back to front, so the first item is added last and ends up
// first. Items that differ just in letter case collapse into one, with the spelling nearest the
// front winning.
void FindHistory::Assign(const std::vector<wxString>& items) {
    items_.clear();
    for (auto it = items.rbegin(); it != items.rend(); ++it) Add(*it);
}

// A function-local static: built on first use and shared by every caller.
FindHistory& SharedFindHistory() {
    static FindHistory history;
    return history;
}

FindHistory& SharedReplaceHistory() {
    static FindHistory history;
    return history;
}

// ---- search ---------------------------------------------------------------------------------

namespace {

// The stored pointer is compared with the blocks the manager lists and is not dereferenced, so it
// may belong to a block that has been deleted. A null document, manager or block counts as not
// found.
bool BlockInDocument(const CladderInfo* block, CLadderDoc* document) {
    CladderManager* manager = document ? document->GetLadderManager() : nullptr;
    if (manager == nullptr || block == nullptr) return false;
    bool found = false;
    manager->ForEachBlock([&](CladderInfo* b) { found = found || b == block; });
    return found;
}

}  // namespace

bool FindReplaceModel::Search(const wxString& text, CLadderDoc* document) {
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty()) return false;
    // The history and findText_ are updated before the document is looked at, so a text typed
    // without a project is remembered for a later Refresh.
    SharedFindHistory().Add(trimmed);
    findText_ = trimmed;
    if (document == nullptr || document->GetLadderManager() == nullptr) return false;
    ClearResults();
    document->FindElements(results_, trimmed);
    searched_ = true;
    return true;
}

// Runs the last search again, which renumbers the rows. When that search cannot run, the old
// results are filtered by DropInvalid instead.
void FindReplaceModel::Refresh(CLadderDoc* document) {
    if (editing_) return;  // the notice of our own replacement: the results stay
    if (!findText_.empty() && document != nullptr && Search(findText_, document)) return;
    DropInvalid(document);
}

void FindReplaceModel::ClearResults() {
    results_.clear();
    searched_ = false;
}

// The pointer leads into results_ and stops being usable once a search, ClearResults or
// DropInvalid changes the list.
const CCrossRefObj* FindReplaceModel::GetResult(int row) const {
    if (row < 0 || row >= GetCount()) return nullptr;
    return &results_[row];
}

// With three results, cursor row 0 gives 1, while rows 2, -1 and 7 all give 0.
int FindReplaceModel::NextRow(int cursorRow) const {
    if (results_.empty()) return -1;
    if (cursorRow >= 0 && cursorRow < GetCount() - 1) return cursorRow + 1;
    return 0;
}

// The checks run from the outside in, because the stored pointers may be stale. The block must be
// found in the document before its ladder is read, and the network must be found in that ladder
// before ContainsElement is called on it. Reordering them could follow a pointer to a deleted
// object.
bool FindReplaceModel::IsValid(int row, CLadderDoc* document) const {
    const CCrossRefObj* r = GetResult(row);
    if (r == nullptr || r->element == nullptr || r->network == nullptr) return false;
    if (!BlockInDocument(r->blockInfo, document)) return false;
    CLadder* ladder = r->blockInfo->GetLadder();
    if (ladder == nullptr) return false;
    const CRungList& rungs = ladder->Rungs();
    if (std::find(rungs.begin(), rungs.end(), r->network) == rungs.end()) return false;
    return r->network->ContainsElement(r->element);
}

// The kept results stay in their order, but rows after a dropped one move up, so row numbers held
// by a caller are outdated when the return value is above 0.
int FindReplaceModel::DropInvalid(CLadderDoc* document) {
    CCrossRefList kept;
    for (int i = 0; i < GetCount(); ++i)
        if (IsValid(i, document)) kept.push_back(results_[i]);
    const int dropped = GetCount() - static_cast<int>(kept.size());
    results_.swap(kept);
    return dropped;
}

// ---- replacing ------------------------------------------------------------------------------

bool FindReplaceModel::SetOperand(CCrossRefObj& result, const wxString& text) {
    // The element is used without a null check, so callers run IsValid on the row first. An
    // operand index outside the element's parameters is refused.
    CElement* e = result.element;
    if (result.operandIndex < 0 || result.operandIndex >= e->GetParamCount()) return false;
    e->SetParamText(result.operandIndex, text);
    wxString stored;
    // The text is read back from the element, so the result row shows the operand as the element
    // stores it and not as it was typed.
    if (e->GetParamText(result.operandIndex, &stored)) result.text = stored;
    return true;
}

// Called while editing_ is still true, so a Refresh caused by the notice to the views returns
// early. Otherwise it would search for the old text and the rows just replaced would vanish from
// the list. The document must not be null.
void FindReplaceModel::Finish(CLadderDoc* document) {
    document->SetModified(true);
    if (CladderManager* manager = document->GetLadderManager()) manager->NotifyViews(1);
}

namespace {

// One undoable edit per block: every network touched is saved before its first change.
class BlockEdits {
public:
    // Returns the block's edit, creating it on first use. With ten results in two blocks,
    // ReplaceAll opens two edits, so each block gets a single one for the whole run.
    CBlockEdit& For(CladderInfo* block) {
        auto it = edits_.find(block);
        if (it == edits_.end())
            it = edits_.emplace(block, std::make_unique<CBlockEdit>(block, BlockChangeKind::kRung)).first;
        return *it->second;
    }
    // Commits the edits block by block and empties the map, so a later For would open a new edit.
    void Commit() {
        for (auto& entry : edits_) entry.second->Commit();
        edits_.clear();
    }

private:
    std::map<CladderInfo*, std::unique_ptr<CBlockEdit>> edits_;
};

}  // namespace

bool FindReplaceModel::Replace(int row, const wxString& text, CLadderDoc* document) {
    if (!IsValid(row, document)) return false;
    CCrossRefObj& r = results_[row];
    editing_ = true;
    BlockEdits edits;
    // The network is saved before SetOperand touches it, since the undo data has to hold the old
    // operand.
    edits.For(r.blockInfo).SaveRung(r.network, r.element);
    const bool set = SetOperand(r, text);
    edits.Commit();
    SharedReplaceHistory().Add(text);
    Finish(document);
    editing_ = false;
    return set;
}

// Results are checked one at a time inside the loop and invalid ones are skipped but stay in the
// list. Without a document IsValid fails for each row, so nothing is set and the count is 0.
int FindReplaceModel::ReplaceAll(const wxString& text, CLadderDoc* document) {
    editing_ = true;
    BlockEdits edits;
    int count = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (!IsValid(i, document)) continue;
        CCrossRefObj& r = results_[i];
        edits.For(r.blockInfo).SaveRung(r.network, r.element);
        if (SetOperand(r, text)) ++count;
    }
    edits.Commit();
    SharedReplaceHistory().Add(text);
    if (document != nullptr) Finish(document);
    editing_ = false;
    return count;
}

bool FindReplaceModel::IsReplaceableContact(int kind) {
    return kind == ElementKind::CONTACT_NO || kind == ElementKind::CONTACT_NC || kind == ElementKind::CONTACT_P ||
           kind == ElementKind::CONTACT_N;
}

bool FindReplaceModel::ContactReplace(int row, int newKind, CLadderDoc* document) {
    if (!IsValid(row, document) || !IsReplaceableContact(newKind)) return false;
    CCrossRefObj& r = results_[row];
    // The found element must itself be one of the four contact kinds; a result on a coil or a box
    // is left alone.
    if (!IsReplaceableContact(r.element->GetKind())) return false;
    editing_ = true;
    BlockEdits edits;
    edits.For(r.blockInfo).SaveRung(r.network, r.element);
    // The contact keeps its operand: every one of these kinds takes one bit operand.
    const wxString operand = r.text;
    r.element->SetKind(newKind);
    // The operand was copied from the result beforehand because the parameters are reset for the
    // new kind here; SetOperand then puts it back.
    r.element->ResetParams();
    SetOperand(r, operand);
    edits.Commit();
    Finish(document);
    editing_ = false;
    return true;
}

int FindReplaceModel::ContactReplaceAll(int selectedKind, int newKind, CLadderDoc* document) {
    if (!IsReplaceableContact(newKind)) return 0;
    editing_ = true;
    BlockEdits edits;
    int count = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (!IsValid(i, document)) continue;
        CCrossRefObj& r = results_[i];
        const int kind = r.element->GetKind();
        if (!IsReplaceableContact(kind)) continue;
        // With kind 20 selected and 21 as the new kind, contacts of kind 20 change and those of 24
        // stay. Selecting 21 with new kind 21 changes nothing, while 203 takes every replaceable
        // contact.
        const bool change = selectedKind == kAllContactKinds || (selectedKind != newKind && kind == selectedKind);
        if (!change) continue;
        edits.For(r.blockInfo).SaveRung(r.network, r.element);
        const wxString operand = r.text;
        r.element->SetKind(newKind);
        r.element->ResetParams();
        SetOperand(r, operand);
        ++count;
    }
    edits.Commit();
    // A run that changed no contact neither marks the document modified nor redraws the views.
    if (count > 0 && document != nullptr) Finish(document);
    editing_ = false;
    return count;
}

// ---- enabling and texts ---------------------------------------------------------------------

bool FindReplaceModel::CanReplace(const wxString& replaceText, const wxString& pageFindText, bool monitoring) const {
    // The replacement is compared, letter case included, with the find text now on the page, which
    // may differ from the text last searched.
    return !replaceText.empty() && !monitoring && !results_.empty() && replaceText != pageFindText;
}

bool FindReplaceModel::CanContactReplace(int row, int newKind, bool monitoring, CLadderDoc* document) const {
    // IsValid comes first because the result and its element are dereferenced below without
    // further checks.
    if (!searched_ || monitoring || !IsValid(row, document)) return false;
    const CCrossRefObj* r = GetResult(row);
    const int kind = r->element->GetKind();
    return IsReplaceableContact(kind) && kind != newKind;
}

bool FindReplaceModel::CanContactReplaceAll(bool monitoring, CLadderDoc* document) const {
    // One valid, replaceable contact is enough, so the scan stops at the first.
    if (!searched_ || monitoring) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (IsValid(i, document) && IsReplaceableContact(results_[i].element->GetKind())) return true;
    return false;
}

wxString FindReplaceModel::FoundText(int count) { return wxString::Format(U8("找到%d个元件"), count); }

wxString FindReplaceModel::ChangedText(int count) { return wxString::Format(U8("修改了%d个元件"), count); }
