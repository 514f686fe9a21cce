// The project's program blocks: creation under the first free number, deletion, new contents,
// the block list stream and the fan-out of document-wide operations.
#include "model/ladder_manager.h"

#include "base/busy.h"
#include "model/document_observer.h"
#include "model/ladder_doc.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"

#include <algorithm>

namespace {

// Restores the ascending number order that the header promises for each list. Only the owning
// pointers move, so raw CladderInfo pointers held elsewhere stay valid.
void SortByNumber(CladderInfoList& list) {
    std::stable_sort(list.begin(), list.end(), [](const std::unique_ptr<CladderInfo>& a, const std::unique_ptr<CladderInfo>& b) {
        return a->GetNumber() < b->GetNumber();
    });
}

// Scans the whole list instead of searching by order, because ReadList calls it while the list is
// still in stream order.
bool HasNumber(const CladderInfoList& list, int number) {
    return std::any_of(list.begin(), list.end(),
                       [number](const std::unique_ptr<CladderInfo>& b) { return b->GetNumber() == number; });
}

}  // namespace

CladderManager::~CladderManager() = default;

// Null for an unknown kind is how CreateBlock, AddBlock, DeleteBlock and FindBlock recognise an
// invalid kind.
CladderInfoList* CladderManager::ListOf(int kind) {
    switch (kind) {
        case kBlockMain: return &main_;
        case kBlockSubroutine: return &sbr_;
        case kBlockInterrupt: return &int_;
        default: return nullptr;
    }
}

const CladderInfoList* CladderManager::ListOf(int kind) const {
    return const_cast<CladderManager*>(this)->ListOf(kind);
}

CladderInfo* CladderManager::CreateBlock(int kind) {
    if (ListOf(kind) == nullptr) return nullptr;
    return AddBlock(std::make_unique<CladderInfo>(kind, this));
}

// Takes ownership at once: on every null return the block is destroyed with the parameter, so the
// caller must not use an earlier raw pointer to it. Any number the block already had is
// overwritten.
CladderInfo* CladderManager::AddBlock(std::unique_ptr<CladderInfo> block) {
    if (!block) return nullptr;
    CladderInfoList* list = ListOf(block->GetKind());
    if (list == nullptr) return nullptr;
    const int limit = GetBlockCapacity(block->GetKind());
    // Finds the lowest gap. With 0, 1 and 3 taken the loop stops at 2; with all numbers below the
    // limit taken it reaches the limit and the add is refused.
    int number = 0;
    while (number < limit && HasNumber(*list, number)) ++number;
    if (number >= limit) return nullptr;
    block->SetNumber(number);
    // Fetched before the move empties the unique_ptr; the sort below moves pointers, not blocks,
    // so it is still good to return.
    CladderInfo* raw = block.get();
    list->push_back(std::move(block));
    SortByNumber(*list);
    if (doc_ != nullptr && doc_->GetSymbolTabMrg() != nullptr) doc_->GetSymbolTabMrg()->RebuildSystemTable();
    return raw;
}

// The pointer is looked up by identity, not by number, so a block of another manager is refused.
// After true the block is gone and the caller's pointer dangles.
bool CladderManager::DeleteBlock(CladderInfo* block) {
    if (block == nullptr) return false;
    CladderInfoList* list = ListOf(block->GetKind());
    if (list == nullptr) return false;
    auto it = std::find_if(list->begin(), list->end(),
                           [block](const std::unique_ptr<CladderInfo>& b) { return b.get() == block; });
    if (it == list->end()) return false;
    // Must come before the erase, since the pages hold plain pointers to the block and have to let
    // go while it still exists.
    block->DetachViews();
    list->erase(it);
    // Anything that still points into the block (find results) hears of it at once.
    Notify(DocumentEvent{DocumentChange::ProgramModified});
    if (doc_ != nullptr && doc_->GetSymbolTabMrg() != nullptr) {
        CSymbolTabMrg* symbols = doc_->GetSymbolTabMrg();
        symbols->RebuildSystemTable();
        RefreshSymbolLists();
        symbols->RefreshPages(2);
    }
    return true;
}

bool CladderManager::NewContents() {
    CBusyScope busy(Busy());
    // The main list holds one block, so once this succeeds the loop's own main request returns
    // null and is skipped.
    if (CladderInfo* main = CreateBlock(kBlockMain)) main->CreateLadder();
    for (int kind : {kBlockMain, kBlockSubroutine, kBlockInterrupt}) {
        CladderInfo* b = CreateBlock(kind);
        if (b != nullptr) b->CreateLadder();
    }
    return true;
}

// Appends blocks under their stored numbers, unlike AddBlock, which assigns new ones. Blocks read
// before a failure stay in the list.
bool CladderManager::ReadList(CByteReader& in, int kind, int subVersion, ProjectReadBudget* budget) {
    CladderInfoList* list = ListOf(kind);
    int32_t count;
    if (!in.I32LE(&count) || count < 0) return false;
    // The count is checked before any block is built. A surplus of main blocks fails without
    // naming a limit, while the other two kinds record theirs in the shared budget.
    if (count > GetBlockCapacity(kind)) {
        if (kind != kBlockMain)
            budget->passed = kind == kBlockSubroutine ? ProjectLimit::kSubroutines : ProjectLimit::kInterrupts;
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto block = std::make_unique<CladderInfo>(kind, this);
        if (!block->Read(in, subVersion, budget)) return false;
        // A number outside the kind's range or met twice would break vector tables and lookups.
        if (block->GetNumber() >= GetBlockCapacity(kind) || HasNumber(*list, block->GetNumber())) return false;
        list->push_back(std::move(block));
    }
    SortByNumber(*list);
    return true;
}

bool CladderManager::Read(CByteReader& in, int subVersion, ProjectLimit* passed) {
    // The blocks share one budget of networks.
    ProjectReadBudget budget;
    bool ok;
    if (subVersion == 0) {
        ok = false;
        if (CladderInfo* main = CreateBlock(kBlockMain)) {
            // The list is read while still detached and handed to the main block only on success;
            // after a failure the main block remains, without networks from this stream.
            auto ladder = std::make_unique<CLadder>(main);
            ok = ladder->Read(in, subVersion, &budget);
            if (!ok) {
                ladder->Clear();
            } else {
                // An empty stored list still yields one network, as a newly created block has.
                if (ladder->GetRungCount() == 0) ladder->AppendRungs(1);
                main->SetLadder(std::move(ladder));
            }
        }
    } else {
        // Subroutines, interrupt blocks, then main: the same order as Write, which the stream
        // depends on because nothing in it marks the kind. The first failing list stops the rest.
        ok = ReadList(in, kBlockSubroutine, subVersion, &budget) &&
             ReadList(in, kBlockInterrupt, subVersion, &budget) && ReadList(in, kBlockMain, subVersion, &budget);
    }
    // Written only on failure, so after a successful read the caller's variable keeps its old
    // value.
    if (!ok && passed != nullptr) *passed = budget.passed;
    return ok;
}

size_t CladderManager::StreamSize() const {
    size_t bytes = 0;
    for (const CladderInfoList* list : {&sbr_, &int_, &main_}) {
        // The 32-bit block count that Write puts before each list, present even when the list is
        // empty.
        bytes += 4;
        for (const auto& b : *list) bytes += b->StreamSize();
    }
    return bytes;
}

uint32_t CladderManager::CountNetworks() const {
    uint32_t n = 0;
    for (const CladderInfoList* list : {&sbr_, &int_, &main_})
        for (const auto& b : *list)
            if (b->GetLadder() != nullptr) n += static_cast<uint32_t>(b->GetLadder()->GetRungCount());
    return n;
}

ProjectLimit CladderManager::PassedLimit() const {
    // Limits are inclusive: a project exactly at the maximum passes, one network more does not.
    // The project-wide counts are tested before the walk through single networks, so they win when
    // several limits are passed.
    if (CountNetworks() > kMaxProjectNetworks) return ProjectLimit::kNetworks;
    if (static_cast<int>(sbr_.size()) > GetBlockCapacity(kBlockSubroutine)) return ProjectLimit::kSubroutines;
    if (static_cast<int>(int_.size()) > GetBlockCapacity(kBlockInterrupt)) return ProjectLimit::kInterrupts;
    for (const CladderInfoList* list : {&sbr_, &int_, &main_})
        for (const auto& b : *list)
            if (const CLadder* ladder = b->GetLadder())
                for (const CRung* r : ladder->Rungs()) {
                    const ProjectLimit passed = r->PassedLimit();
                    if (passed != ProjectLimit::kNone) return passed;
                }
    return ProjectLimit::kNone;
}

// Stops at the first block that fails, leaving the bytes already written in the output.
bool CladderManager::Write(CByteWriter& out) const {
    for (const CladderInfoList* list : {&sbr_, &int_, &main_}) {
        out.I32LE(static_cast<int32_t>(list->size()));
        for (const auto& b : *list)
            if (!b->Write(out)) return false;
    }
    return true;
}

// The callback must not add or delete blocks, as that would invalidate the iteration over the
// lists.
void CladderManager::ForEachBlock(const std::function<void(CladderInfo*)>& fn) const {
    for (const CladderInfoList* list : {&main_, &int_, &sbr_})
        for (const auto& b : *list) fn(b.get());
}

void CladderManager::ForEachBlockSearchOrder(const std::function<void(CladderInfo*)>& fn) const {
    for (const CladderInfoList* list : {&main_, &sbr_, &int_})
        for (const auto& b : *list) fn(b.get());
}

CladderInfo* CladderManager::FindBlock(int kind, int number) const {
    const CladderInfoList* list = ListOf(kind);
    if (list == nullptr) return nullptr;
    for (const auto& b : *list)
        if (b->GetNumber() == number) return b.get();
    return nullptr;
}

void CladderManager::NotifyViews(int code) {
    ForEachBlock([code](CladderInfo* b) { b->NotifyView(code); });
}

void CladderManager::ShowAllInLadderView(CladderInfo* block) {
    CBusyScope busy(Busy());
    // Every block is shown without activation first, and the chosen one is activated last so that
    // it ends up in front.
    ForEachBlock([](CladderInfo* b) { b->ShowInLadderView(false); });
    // Without a given block, the one shown in the instruction-list view is taken, so switching
    // views keeps the user's place; failing that, the first main block.
    if (block == nullptr && doc_ != nullptr) block = doc_->GetShownBlock(BlockView::Mnemonic);
    if (block == nullptr && !main_.empty()) block = main_.front().get();
    if (block != nullptr) block->ShowInLadderView(true);
}

void CladderManager::ShowAllInMnemonicView(CladderInfo* block) {
    CBusyScope busy(Busy());
    ForEachBlock([](CladderInfo* b) { b->ShowInMnemonicView(false); });
    if (block == nullptr && doc_ != nullptr) block = doc_->GetShownBlock(BlockView::Ladder);
    if (block == nullptr && !main_.empty()) block = main_.front().get();
    if (block != nullptr) block->ShowInMnemonicView(true);
}

void CladderManager::CloseAllViews() {
    CBusyScope busy(Busy());
    // Sent before the pages are detached, so observers hear of it while the pages are still bound
    // to their blocks.
    Notify(DocumentEvent{DocumentChange::BlockViewsClosing});
    ForEachBlock([](CladderInfo* b) { b->DetachViews(); });
}

void CladderManager::DeleteAllComments() {
    ForEachBlock([](CladderInfo* b) { b->ClearComments(); });
    // Follows the clearing, so views that react to the code find the comments already gone.
    NotifyViews(8);
    SetModified(true);
}

void CladderManager::UpdateOnlineStates() {
    ForEachBlock([](CladderInfo* b) { b->UpdateOnlineStates(); });
}

void CladderManager::RefreshSymbolLists() {
    ForEachBlock([](CladderInfo* b) { b->RefreshSymbolLists(true); });
}

void CladderManager::FindElements(CCrossRefList& results, const wxString& text) {
    ForEachBlockSearchOrder([&](CladderInfo* b) { b->FindElements(results, text); });
}

// Observers are told of a program change whichever flag is passed; only the document receives the
// flag itself.
void CladderManager::SetModified(bool flag) {
    Notify(DocumentEvent{DocumentChange::ProgramModified});
    if (doc_ != nullptr) doc_->SetModified(flag);
}

IBusyIndicator* CladderManager::Busy() const { return doc_ != nullptr ? doc_->GetBusyIndicator() : nullptr; }

void CladderManager::Notify(const DocumentEvent& event) {
    if (doc_ != nullptr) doc_->Notify(event);
}
