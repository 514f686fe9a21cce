// One program block: names, the block record, views, selection and per-block undo.
#include "model/ladder_info.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "model/element.h"
#include "model/document_observer.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/project_file.h"
#include "model/project_header.h"
#include "model/rung.h"
#include "model/symbol.h"

#include <algorithm>

// Holds one program block: its names and stored record, the pages that show it, the editor's
// current, previous, anchor and selected networks, and its undo list. The networks belong to the
// CLadder and the block only points at them, so these pointers must be dropped whenever networks
// go. Undo snapshots therefore keep networks as byte images. Undo checks the project limit, then
// ApplySnapshot runs the steps in order through ApplyStep, renumbers, lays out and tells the
// listeners. Document and project-wide counts are reached through the manager, which may be null.
int GetBlockCapacity(int kind) {
    switch (kind) {
        case kBlockMain: return 1;
        case kBlockSubroutine:
        case kBlockInterrupt: return 128;
        default: return 0;
    }
}

wxString GetBlockDisplayName(int kind, int number) {
    switch (kind) {
        case kBlockMain: return number == 0 ? wxString("Main") : wxString::Format("OB-%d", number);
        case kBlockSubroutine: return wxString::Format("SBR-%d", number);
        case kBlockInterrupt: return wxString::Format("INT-%d", number);
        default: return "ErrType";
    }
}

// The display form has a hyphen and this one has none: subroutine 3 is "SBR-3" there and "SBR3"
// here. Main block 0 is "Main" there but "OB0" here.
wxString GetBlockIdentifier(int kind, int number) {
    switch (kind) {
        case kBlockMain: return wxString::Format("OB%d", number);
        case kBlockSubroutine: return wxString::Format("SBR%d", number);
        case kBlockInterrupt: return wxString::Format("INT%d", number);
        default: return "ErrType";
    }
}

CladderInfo::CladderInfo(int kind, CladderManager* manager) : manager_(manager), kind_(kind) {}

CLadderDoc* CladderInfo::GetDocument() const { return manager_ ? manager_->GetDocument() : nullptr; }

CladderInfo::~CladderInfo() {
    ClearUndo();
    // Cleared in the destructor body, while the members that the ladder can reach through its
    // block pointer still exist.
    if (ladder_) ladder_->Clear();
}

void CladderInfo::CreateLadder() {
    auto ladder = std::make_unique<CLadder>(this);
    ladder->AppendRungs(1);
    SetLadder(std::move(ladder));
}

void CladderInfo::SetLadder(std::unique_ptr<CLadder> ladder) {
    // The old networks and the editor's pointers into them go before the new list comes in.
    // Passing null leaves the block without networks, a state the other methods check for. The
    // undo list is not touched.
    if (ladder_) ladder_->Clear();
    current_ = nullptr;
    previous_ = nullptr;
    anchor_ = nullptr;
    anchorLost_ = false;
    selection_.clear();
    ladder_ = std::move(ladder);
    if (ladder_) ladder_->SetKind(kind_);
}

wxString CladderInfo::GetName() const {
    return userName_.empty() ? GetBlockDisplayName(kind_, number_) : userName_;
}

wxString CladderInfo::GetBlockId() const { return GetBlockIdentifier(kind_, number_); }

bool CladderInfo::Read(CByteReader& in, int subVersion, ProjectReadBudget* budget) {
    int32_t head, reserved, saved;
    wxString name, text1, text2;
    if (!in.I32LE(&head) || !in.I32LE(&reserved) || !in.I32LE(&saved)) return false;
    if (!ReadText511(in, &name) || !ReadText511(in, &text1) || !ReadText511(in, &text2)) return false;
    // Write stores kind * 65536 + number, so kind 1 with number 3 is 65539 and the low byte gives
    // back 3. The kind stays the one given to the constructor.
    number_ = head & 0xFF;
    reserved_ = reserved;
    savedTime_ = static_cast<uint32_t>(saved);
    userName_ = name;
    reservedText1_ = text1;
    reservedText2_ = text2;
    auto ladder = std::make_unique<CLadder>(this);
    if (!ladder->Read(in, subVersion, budget)) {
        // After a failed read the block has neither its old networks nor part of the new ones,
        // though number and names already hold the values read.
        ladder->Clear();
        SetLadder(nullptr);
        return false;
    }
    // A stored block without networks gets one, as a block from CreateLadder has.
    if (ladder->GetRungCount() == 0) ladder->AppendRungs(1);
    SetLadder(std::move(ladder));
    return true;
}

bool CladderInfo::Write(CByteWriter& out) {
    savedTime_ = static_cast<uint32_t>(ProjectTimeNow());
    out.I32LE(kind_ * 65536 + number_);
    out.I32LE(reserved_);
    out.I32LE(static_cast<int32_t>(savedTime_));
    WriteText511(out, userName_);
    WriteText511(out, reservedText1_);
    WriteText511(out, reservedText2_);
    if (ladder_) return ladder_->Write(out);
    // A block without networks stores an empty list (no networks, no block symbols).
    out.U32LE(0);
    out.U32LE(0);
    return true;
}

size_t CladderInfo::StreamSize() const {
    // 12 bytes are the three 32-bit fields before the texts; the 8 below are the two zero counts
    // that Write stores when there is no ladder.
    const size_t head = 12 + Text511Size(userName_) + Text511Size(reservedText1_) + Text511Size(reservedText2_);
    return head + (ladder_ ? ladder_->StreamSize() : 8);
}

void CladderInfo::SetModified(bool flag) {
    if (manager_ != nullptr) manager_->SetModified(flag);
}

void CladderInfo::NotifyView(int code) {
    if (ladderPages_[0] != nullptr) ladderPages_[0]->SwitchView(code);
}

void CladderInfo::GoToElement(CElement* element) {
    if (ladderPages_[0] != nullptr) ladderPages_[0]->SelectElement(element);
}

void CladderInfo::ShowInLadderView(bool activate) { ShowIn(DocumentChange::ShowBlockInLadder, activate); }

void CladderInfo::ShowInMnemonicView(bool activate) { ShowIn(DocumentChange::ShowBlockInMnemonic, activate); }

void CladderInfo::ShowIn(DocumentChange change, bool activate) {
    // The block opens no window itself; the request travels as an event through the manager, and
    // without one there is nobody to ask.
    if (manager_ == nullptr) return;
    DocumentEvent event{change};
    event.block = this;
    event.value = activate ? 1 : 0;
    manager_->Notify(event);
}

namespace {

bool Attach(IBlockPage* (&pages)[2], IBlockPage* page) {
    // All slots are searched before a free one is taken. With slots {null, P}, attaching P again
    // returns true and leaves slot 0 empty, so a page never fills both. False means that two other
    // pages hold the slots. Callers must keep null out, as it would match an empty slot.
    for (IBlockPage*& p : pages)
        if (p == page) return true;
    for (IBlockPage*& p : pages) {
        if (p == nullptr) {
            p = page;
            return true;
        }
    }
    return false;
}

}  // namespace

bool CladderInfo::AttachLadderPage(IBlockPage* page) { return page != nullptr && Attach(ladderPages_, page); }

bool CladderInfo::AttachMnemonicPage(IBlockPage* page) { return page != nullptr && Attach(mnemonicPages_, page); }

void CladderInfo::DetachPage(IBlockPage* page) {
    for (IBlockPage*& p : ladderPages_)
        if (p == page) p = nullptr;
    for (IBlockPage*& p : mnemonicPages_)
        if (p == page) p = nullptr;
}

void CladderInfo::DetachViews() {
    for (IBlockPage** pages : {ladderPages_, mnemonicPages_}) {
        for (int i = 0; i < 2; ++i) {
            IBlockPage* p = pages[i];
            if (p == nullptr) continue;
            // The slot is emptied before the page is called, so a page that detaches itself on the
            // way finds nothing left to clear.
            pages[i] = nullptr;
            p->SetBlock(nullptr);
            p->RequestClose();
        }
    }
}

void CladderInfo::ClearComments() {
    if (ladder_) ladder_->ClearComments();
}

void CladderInfo::UpdateOnlineStates() {
    if (ladder_) ladder_->UpdateOnlineStates();
}

void CladderInfo::RefreshSymbolLists(bool full) {
    if (ladder_) ladder_->RefreshSymbolLists(full);
}

void CladderInfo::FindElements(CCrossRefList& results, const wxString& text) {
    if (ladder_) ladder_->FindElements(results, text);
}

bool CladderInfo::CanPaste() const { return ProjectHost().ClipboardHasLadderData(); }

void CladderInfo::SortSelection() {
    if (selection_.size() < 2) return;
    // Goes by the stored network numbers, so they must be up to date; networks with equal numbers
    // keep their selection order.
    std::stable_sort(selection_.begin(), selection_.end(),
                     [](const CRung* a, const CRung* b) { return a->GetNumber() < b->GetNumber(); });
}

// ---- undo -----------------------------------------------------------------------------------

void CladderInfo::PushUndo(std::unique_ptr<UndoSnapshot> snapshot) {
    // The newest snapshot stands at the front, where Undo takes it.
    if (snapshot) undo_.push_front(std::move(snapshot));
}

void CladderInfo::CaptureRungImage(UndoStep* step, CRung* rung) const {
    if (step == nullptr || rung == nullptr) return;
    // The image is a byte copy, so the step stays usable after the network is deleted.
    step->SetRungImage(rung->GetNumber(), ladder_ ? ladder_->RungImage(rung) : ByteVector());
}

void CladderInfo::ForgetRung(const CRung* rung) {
    if (rung == nullptr) return;
    // Call this while the network still exists: the checks below reach it through current_ and
    // previous_, whose elements would be gone afterwards. anchorLost_ records that an anchor was
    // there and its network went.
    if (anchor_ == rung) {
        anchor_ = nullptr;
        anchorLost_ = true;
    }
    if (current_ != nullptr && current_->GetRung() == rung) current_ = nullptr;
    if (previous_ != nullptr && previous_->GetRung() == rung) previous_ = nullptr;
    selection_.erase(std::remove(selection_.begin(), selection_.end(), rung), selection_.end());
}

void CladderInfo::ForgetLostElements() {
    if (!ladder_) {
        current_ = previous_ = nullptr;
        return;
    }
    // The pointers are only looked up in the ladder here, not followed, as their elements may
    // already be deleted.
    if (current_ != nullptr && !ladder_->ContainsElement(current_)) current_ = nullptr;
    if (previous_ != nullptr && !ladder_->ContainsElement(previous_)) previous_ = nullptr;
}

void CladderInfo::AddListener(IBlockListener* listener) {
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void CladderInfo::RemoveListener(IBlockListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void CladderInfo::NotifyChanged(const BlockChange& change) {
    // A listener may remove itself while it is told.
    const std::vector<IBlockListener*> listeners = listeners_;
    // A listener that an earlier one removed during this call is no longer in the live list and is
    // skipped.
    for (IBlockListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->OnBlockChanged(this, change);
}

bool CladderInfo::SaveUndoSnapshot() {
    std::unique_ptr<UndoSnapshot> snapshot = BuildSelectionSnapshot();
    // Nothing selected means nothing to bring back, so no empty undo step is stored.
    if (!snapshot) return false;
    PushUndo(std::move(snapshot));
    return true;
}

std::unique_ptr<UndoSnapshot> CladderInfo::BuildSelectionSnapshot() {
    if (selection_.empty() || !ladder_) return nullptr;
    auto snapshot = std::make_unique<UndoSnapshot>();
    // With the whole block selected, undo first deletes network 1, which suits a block where a
    // single network stands in for those removed. For three selected networks the steps are delete
    // 1, then restore 1, 2 and 3.
    if (static_cast<int>(selection_.size()) == ladder_->GetRungCount()) {
        auto remove = std::make_unique<UndoStep>(UndoStep::kDeleteRung);
        remove->SetNumber(1);
        snapshot->InsertStep(std::move(remove));
    }
    // Restoring works only in ascending order. With A, C and E left, B goes back at 2 and D at 4,
    // giving A B C D E. The other way round, D at 4 would land behind E.
    SortSelection();
    for (CRung* r : selection_) {
        auto step = std::make_unique<UndoStep>(UndoStep::kRestoreRung);
        CaptureRungImage(step.get(), r);
        snapshot->AddStep(std::move(step));
    }
    return snapshot;
}

void CladderInfo::ApplyStep(const UndoStep& step, const UndoSnapshot& snapshot) {
    CLadder* ladder = ladder_.get();
    if (ladder == nullptr) return;
    switch (step.GetKind()) {
        case UndoStep::kDeleteRung:
            ladder->DeleteRungByNumber(step.GetNumber());
            break;
        case UndoStep::kRestoreRung: {
            std::unique_ptr<CRung> r = ladder->RungFromImage(step.GetImage());
            // An image that does not read skips this step only; the remaining steps still run.
            if (!r) break;
            ladder->InsertRungAt(std::move(r), step.GetNumber());
            // A later step may look up its network by number, so the numbers must be right at
            // once.
            ladder->RenumberRungs();
            break;
        }
        case UndoStep::kReplaceRung: {
            std::unique_ptr<CRung> r = ladder->RungFromImage(step.GetImage());
            if (!r) break;
            // Taken before the move empties r. It may be used only after ReplaceRung has succeeded
            // and the ladder holds the network.
            CRung* restored = r.get();
            if (!ladder->ReplaceRung(step.GetTargetNumber(), std::move(r))) break;
            CElement* e = restored->GetElementAt(step.GetRow(), step.GetColumn());
            current_ = e;
            if (e != nullptr) e->SetSelected(true);
            break;
        }
        case UndoStep::kRemoveRungs: {
            // GetNumber is a count in this kind of step, as in Undo's sum, and GetTargetNumber is
            // the first network to remove.
            ladder->DeleteRungs(step.GetTargetNumber(), step.GetNumber());
            ladder->RenumberRungs();
            // Looked up after renumbering, since it goes by network number. The position comes
            // from the snapshot, not from the step.
            CElement* e = ladder->GetElementAt(snapshot.GetRungNumber(), snapshot.GetRow(), snapshot.GetColumn());
            current_ = e;
            if (e != nullptr) e->SetSelected(true);
            break;
        }
        default:
            break;
    }
}

bool CladderInfo::Undo() {
    if (undo_.empty()) return false;
    // Networks other blocks gained since may leave no room for the ones this step brings back.
    if (manager_ != nullptr && ladder_) {
        // Works out the total after the undo before anything changes: 500 networks with one delete
        // and three restore steps give 500 - 1 + 3 = 502. Replacing a network leaves the count
        // alone. The signed type lets the sum dip without wrapping.
        int64_t networks = manager_->CountNetworks();
        for (const auto& step : undo_.front()->Steps()) {
            if (step->GetKind() == UndoStep::kRestoreRung) ++networks;
            if (step->GetKind() == UndoStep::kDeleteRung) --networks;
            if (step->GetKind() == UndoStep::kRemoveRungs) networks -= step->GetNumber();
        }
        // A refused snapshot stays at the front, so the same undo can be tried again once other
        // networks are deleted.
        if (networks > static_cast<int64_t>(kMaxProjectNetworks)) {
            ShowLimitRefusal(ProjectLimit::kNetworks);
            return false;
        }
    }
    std::unique_ptr<UndoSnapshot> snapshot = std::move(undo_.front());
    undo_.pop_front();
    ApplySnapshot(std::move(snapshot));
    return true;
}

void CladderInfo::ApplySnapshot(std::unique_ptr<UndoSnapshot> snapshot) {
    // Networks that steps delete may be selected, current or the anchor: the editor reselects
    // afterwards, and no selection walk may start from a network that is gone.
    for (CRung* r : selection_) r->SetSelected(false);
    selection_.clear();
    if (current_ != nullptr) current_->SetSelected(false);
    current_ = nullptr;
    previous_ = nullptr;
    if (anchor_ != nullptr) anchorLost_ = true;
    anchor_ = nullptr;
    UndoStepPtrArray& steps = snapshot->Steps();
    while (!steps.empty()) {
        // Each step is taken out of the snapshot before it runs; the snapshot itself lives on
        // because ApplyStep reads the cursor position from it.
        std::unique_ptr<UndoStep> step = std::move(steps.front());
        steps.pop_front();
        ApplyStep(*step, *snapshot);
    }
    if (ladder_) {
        // Not every kind of step renumbers, so numbers and layout are brought up to date once for
        // the whole snapshot, before the listeners look at the block.
        ladder_->RenumberRungs();
        ladder_->LayoutRungs();
    }
    SetModified(true);
    NotifyChanged({BlockChangeKind::kUndo, 0, 0});
}

wxString LimitRefusalText(ProjectLimit passed) {
    // The English sentence comes first and the Chinese one on the next line, both worded from the
    // same limit.
    return wxString::Format("This change is refused: the project would hold %s.", ProjectLimitText(passed)) + "\n" +
           wxString::Format(U8("此更改被拒绝：工程将包含%s。"), ProjectLimitChineseText(passed));
}

void ShowLimitRefusal(ProjectLimit passed) {
    UserPrompt().ShowError(LimitRefusalText(passed), ApplicationCaption("Rungsmith"));
}
