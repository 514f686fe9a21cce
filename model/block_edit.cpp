// The edit path of a block: undo recording, the modified mark and the change notice of every
// edit, and the structural edits built on it.
#include "model/block_edit.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "model/element.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/project_file.h"
#include "model/rung.h"

#include <algorithm>

CBlockEdit::CBlockEdit(CladderInfo* block, BlockChangeKind kind, UndoMode undo) : block_(block), undo_(undo) {
    change_.kind = kind;
}

// The snapshot is created on first use, so an edit that records no step leaves it null and
// HasUndoSteps() stays false.
UndoSnapshot& CBlockEdit::Snapshot() {
    if (!snapshot_) snapshot_ = std::make_unique<UndoSnapshot>();
    return *snapshot_;
}

// The range for the listeners is gathered before the undo mode is looked at, so an edit without
// undo still reports which networks it touched. The call must come before the change, as the image
// is taken from the network as it stands.
void CBlockEdit::SaveRung(CRung* rung, const CElement* cursor) {
    if (block_ == nullptr || rung == nullptr) return;
    // A second image in the same edit would hold a half-changed network, so only the first is
    // kept.
    if (std::find(saved_.begin(), saved_.end(), rung) != saved_.end()) return;
    saved_.push_back(rung);
    // Zero means no network noted yet; after that the lowest number wins. Saving network 5 and
    // then 3 gives firstRung 3 and rungCount 2.
    if (change_.firstRung == 0 || rung->GetNumber() < change_.firstRung) change_.firstRung = rung->GetNumber();
    ++change_.rungCount;
    if (undo_ != kRecordUndo) return;
    auto step = std::make_unique<UndoStep>(UndoStep::kReplaceRung);
    block_->CaptureRungImage(step.get(), rung);
    step->SetTargetNumber(rung->GetNumber());
    if (cursor != nullptr && cursor->GetRung() == rung)
        step->SetPosition(cursor->GetRowIndex(), cursor->GetColumnIndex());
    // A network that does not write has no image to restore: the edit goes on without undo.
    if (step->GetImageLength() > 0) {
        // The raw pointer is taken before the move below empties the unique_ptr. Only edits of
        // kind kRung that record undo fill images_, so only they are checked against the limits in
        // Commit() and can be taken back.
        if (change_.kind == BlockChangeKind::kRung) images_.push_back({rung, step.get()});
        Snapshot().AddStep(std::move(step));
    }
}

// One step covers the whole run: its number is the count and its target the first network. Three
// networks inserted from number 5 give number 3, target 5. The range is set outright, not
// accumulated as in SaveRung().
void CBlockEdit::SaveInsertion(int first, int count, const CElement* cursor) {
    if (block_ == nullptr || count <= 0) return;
    change_.firstRung = first;
    change_.rungCount = count;
    if (undo_ != kRecordUndo) return;
    auto step = std::make_unique<UndoStep>(UndoStep::kRemoveRungs);
    step->SetNumber(count);
    step->SetTargetNumber(first);
    UndoSnapshot& s = Snapshot();
    s.AddStep(std::move(step));
    if (cursor != nullptr && cursor->GetRung() != nullptr)
        s.SetPosition(cursor->GetRung()->GetNumber(), cursor->GetRowIndex(), cursor->GetColumnIndex());
}

bool CBlockEdit::SaveSelection() {
    if (block_ == nullptr) return false;
    // Building the snapshot also sorts the selection by number, which is why front() below gives
    // the lowest one. The range must not be read before this call.
    std::unique_ptr<UndoSnapshot> selection = block_->BuildSelectionSnapshot();
    if (!selection) return false;
    change_.rungCount = static_cast<int>(block_->Selection().size());
    change_.firstRung = block_->Selection().front()->GetNumber();
    if (undo_ != kRecordUndo) return true;
    // Only the steps are carried over into this edit's own snapshot; the temporary one is dropped
    // with its emptied pointers.
    for (auto& step : selection->Steps()) Snapshot().AddStep(std::move(step));
    return true;
}

void CBlockEdit::SavePasted(int number) {
    if (block_ == nullptr) return;
    if (change_.firstRung == 0 || number < change_.firstRung) change_.firstRung = number;
    ++change_.rungCount;
    if (undo_ != kRecordUndo) return;
    auto step = std::make_unique<UndoStep>(UndoStep::kDeleteRung);
    step->SetNumber(number);
    // Unlike SaveInsertion(), the step's number here is the network's own number. The last pasted
    // is undone first: for networks pasted as 4, 5 and 6, removing 6 before 5 and 4 keeps the
    // remaining numbers right.
    Snapshot().InsertStep(std::move(step));
}

// Runs after the change, comparing the saved images with the networks' present stream sizes. The
// first network past a limit of its own decides the answer.
ProjectLimit CBlockEdit::PassedByChange() const {
    // Networks changed in place: their own limits, and the payload when they grew.
    size_t before = 0, after = 0;
    for (const Saved& s : images_) {
        const ProjectLimit passed = s.rung->PassedLimit();
        if (passed != ProjectLimit::kNone) return passed;
        before += s.step->GetImage().size();
        after += s.rung->StreamSize();
    }
    // An edit that shrinks the networks or keeps their size passes even in a project already over
    // its payload limit, so the user can still work it back down.
    if (after <= before) return ProjectLimit::kNone;
    const CladderManager* manager = block_->GetManager();
    const CLadderDoc* doc = manager != nullptr ? manager->GetDocument() : nullptr;
    return doc != nullptr && doc->PayloadSize() > kMaxProjectPayload ? ProjectLimit::kPayload : ProjectLimit::kNone;
}

// Relies on the steps in snapshot_, to which images_ only points, so it must run before the
// snapshot is released. Listeners are notified although the edit failed, because cells they knew
// may have been replaced while reading back.
void CBlockEdit::TakeBack() {
    // Each network reads its image back into itself, so the network objects the caller holds
    // stay; cells of theirs may not.
    for (const Saved& s : images_) {
        CByteReader in(s.step->GetImage());
        s.rung->Read(in);
    }
    if (block_->GetLadder() != nullptr) block_->GetLadder()->LayoutRungs();
    block_->ForgetLostElements();
    block_->NotifyChanged(change_);
}

bool CBlockEdit::Commit() {
    if (block_ == nullptr) return false;
    const ProjectLimit passed = images_.empty() ? ProjectLimit::kNone : PassedByChange();
    if (passed != ProjectLimit::kNone) {
        TakeBack();
        snapshot_.reset();
        block_ = nullptr;
        // The message comes last, when the networks are restored and the edit is closed.
        ShowLimitRefusal(passed);
        return false;
    }
    if (undo_ == kRecordUndo && HasUndoSteps()) block_->PushUndo(std::move(snapshot_));
    snapshot_.reset();
    // Rows and columns an edit removed may have held the remembered elements.
    block_->ForgetLostElements();
    // The mark is set before the notice, so a listener that asks already finds the block modified.
    block_->SetModified(true);
    block_->NotifyChanged(change_);
    block_ = nullptr;  // one commit per edit
    return true;
}

// Called before anything is added, hence the sums with the present totals; reaching a limit
// exactly is allowed. Networks are tested first and a refusal returns at once, so one message
// appears at most. Without a manager there is no project to measure and everything is accepted.
bool RoomInProject(const CladderManager* manager, int64_t networks, size_t bytes) {
    if (manager == nullptr) return true;
    if (networks > 0 && manager->CountNetworks() + networks > static_cast<int64_t>(kMaxProjectNetworks)) {
        ShowLimitRefusal(ProjectLimit::kNetworks);
        return false;
    }
    const CLadderDoc* doc = manager->GetDocument();
    if (doc == nullptr || bytes == 0 || doc->PayloadSize() + bytes <= kMaxProjectPayload) return true;
    ShowLimitRefusal(ProjectLimit::kPayload);
    return false;
}

// ---- structural edits -------------------------------------------------------------------------

namespace {

// An insert cut to what a network holds: the user learns why fewer came (or none).
void ShowCut(ProjectLimit limit, int inserted) {
    const bool rows = limit == ProjectLimit::kRows;
    const int most = rows ? kMaxRungRows : kMaxRungColumns;
    UserPrompt().ShowMessage(
        wxString::Format("%d %s inserted: a network holds at most %d %s.", inserted,
                         rows ? (inserted == 1 ? "row was" : "rows were") : (inserted == 1 ? "column was" : "columns were"),
                         most, rows ? "rows" : "columns") +
            "\n" +
            wxString::Format(rows ? U8("插入了 %d 行：一个网络最多 %d 行。") : U8("插入了 %d 列：一个网络最多 %d 列。"),
                             inserted, most),
        ApplicationCaption("Rungsmith"));
}

// Whether the project takes growth more payload bytes; says why not.
bool RoomForPayload(const CladderInfo& block, size_t growth) {
    return RoomInProject(block.GetManager(), 0, growth);
}

// Whether the project takes count more networks; says why not.
bool RoomForNetworks(const CladderInfo& block, int64_t count) {
    // A block without a manager is held to the network limit by its own count, since
    // RoomInProject() would accept anything for it.
    if (block.GetManager() != nullptr) return RoomInProject(block.GetManager(), count, 0);
    if (block.GetLadder()->GetRungCount() + count <= static_cast<int64_t>(kMaxProjectNetworks)) return true;
    ShowLimitRefusal(ProjectLimit::kNetworks);
    return false;
}

// Once this holds, callers may use the cursor's network and the block's ladder without further
// null checks.
bool InBlock(CladderInfo& block, const CElement* cursor) {
    return cursor != nullptr && cursor->GetRung() != nullptr && block.GetLadder() != nullptr &&
           block.GetLadder()->IndexOfRung(cursor->GetRung()) >= 0;
}

}  // namespace

bool EditRung(CladderInfo& block, CRung* rung, const CElement* cursor, const std::function<bool()>& change) {
    if (rung == nullptr || block.GetLadder() == nullptr || block.GetLadder()->IndexOfRung(rung) < 0) return false;
    CBlockEdit edit(&block, BlockChangeKind::kRung);
    edit.SaveRung(rung, cursor);
    // When change returns false the edit is dropped with its recorded step and nothing is
    // restored, so change must return false only if it left the network untouched.
    if (!change()) return false;
    return edit.Commit();
}

int EditInsertRows(CladderInfo& block, CElement* cursor, bool after, int count) {
    if (!InBlock(block, cursor)) return 0;
    CRung* rung = cursor->GetRung();
    // With the limit of 32, a network of 30 rows asked for 5 more gets 2; a full one gets 0 and
    // only the message.
    const int n = std::min(count, kMaxRungRows - rung->GetRowCount());
    if (n < count) ShowCut(ProjectLimit::kRows, n);
    if (n <= 0) return 0;
    EditRung(block, rung, cursor, [&] {
        rung->InsertRows(cursor, after, n);
        return true;
    });
    return n;
}

int EditInsertColumns(CladderInfo& block, CElement* cursor, bool after, int count) {
    if (!InBlock(block, cursor)) return 0;
    CRung* rung = cursor->GetRung();
    const int n = std::min(count, kMaxRungColumns - rung->GetColumnCount());
    if (n < count) ShowCut(ProjectLimit::kColumns, n);
    if (n <= 0) return 0;
    EditRung(block, rung, cursor, [&] {
        rung->InsertColumns(cursor, after, n);
        // Laid out inside the change, so positions are current before the commit notifies the
        // listeners.
        if (block.GetLadder() != nullptr) block.GetLadder()->LayoutRungs();
        return true;
    });
    return n;
}

bool EditInsertRungs(CladderInfo& block, CElement*& cursor, bool after, int count) {
    if (!InBlock(block, cursor) || count <= 0) return false;
    if (!RoomForNetworks(block, count)) return false;
    CLadder* ladder = block.GetLadder();
    // A sample network that is never inserted; its stream size times count estimates the payload
    // the insertion adds.
    CRung fresh(ladder);
    fresh.InitNew();
    if (!RoomForPayload(block, fresh.StreamSize() * static_cast<size_t>(count))) return false;
    ladder->RenumberRungs();
    CBlockEdit edit(&block, BlockChangeKind::kInsertRungs);
    // With the cursor in network 4, inserting after it starts at 5 and inserting before it starts
    // at 4. This is recorded before InsertRungs() so that undo gets the original cursor position.
    edit.SaveInsertion(cursor->GetRung()->GetNumber() + (after ? 1 : 0), count, cursor);
    ladder->InsertRungs(cursor, after ? 1 : 0, count);
    ladder->RenumberRungs();
    return edit.Commit();
}

CElement* EditDeleteSelectedRungs(CladderInfo& block) {
    CLadder* ladder = block.GetLadder();
    if (ladder == nullptr || block.Selection().empty()) return nullptr;
    ladder->RenumberRungs();
    CBlockEdit edit(&block, BlockChangeKind::kDeleteRungs);
    if (!edit.SaveSelection()) return nullptr;  // sorts the selection by number
    // The current element may lie in a network about to be deleted, so it is released first.
    block.SetCurrentElement(nullptr);
    // Whether all go, and the first position, must be worked out while the networks still exist.
    const bool all = static_cast<int>(block.Selection().size()) >= ladder->GetRungCount();
    const int firstPosition = ladder->IndexOfRung(block.Selection().front());
    // The list shrinks as networks go (each deletion forgets it in the block).
    const CRungList doomed = block.Selection();
    for (CRung* r : doomed) ladder->DeleteRung(r);
    block.Selection().clear();
    // The block symbols stay: only the networks go.
    if (all) ladder->AppendRungs(1);
    ladder->RenumberRungs();
    ladder->LayoutRungs();
    // Deleting the last two of five networks gives first position 3 with three left, so the index
    // is cut to 2, the new last network.
    CRung* target = ladder->GetRung(std::min(std::max(firstPosition, 0), ladder->GetRungCount() - 1));
    edit.Commit();
    return target != nullptr ? target->GetElementAt(0, 0) : nullptr;
}

bool EditPasteRungs(CladderInfo& block, CElement* cursor, std::vector<std::unique_ptr<CRung>> rungs) {
    // Null entries go first, so that the counts, sizes and numbers below concern real networks
    // only.
    rungs.erase(std::remove(rungs.begin(), rungs.end(), nullptr), rungs.end());
    if (!InBlock(block, cursor) || rungs.empty()) return false;
    if (!RoomForNetworks(block, static_cast<int64_t>(rungs.size()))) return false;
    size_t growth = 0;
    for (const auto& r : rungs) growth += r->StreamSize();
    if (!RoomForPayload(block, growth)) return false;
    CLadder* ladder = block.GetLadder();
    ladder->RenumberRungs();
    CBlockEdit edit(&block, BlockChangeKind::kPasteRungs);
    // Numbers are counted by hand during the loop and made good by RenumberRungs() after it. Two
    // networks pasted at network 4 become 4 and 5, and the cursor's network moves to 6.
    int number = cursor->GetRung()->GetNumber();
    for (auto& r : rungs) {
        r->SetBlock(ladder);
        ladder->InsertRungAt(std::move(r), number);
        edit.SavePasted(number);
        ++number;
    }
    ladder->RenumberRungs();
    ladder->LayoutRungs();
    return edit.Commit();
}
