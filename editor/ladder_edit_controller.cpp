// Editing rules of the ladder canvas; every change goes through the block's edit path.
#include "editor/ladder_edit_controller.h"

#include "base/busy.h"
#include "editor/ladder_clip_codec.h"
#include "ladderview/ladder_geometry.h"
#include "model/block_edit.h"
#include "model/comment_box.h"
#include "model/element.h"
#include "model/gbk_text.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/rung.h"

#include <algorithm>

namespace {

// Carries out the editing commands of the ladder canvas: cursor and network selection, links,
// insertion, deletion, instructions, clipboard and undo. The current element, the selected
// networks and the selection anchor live in the block, so the methods share them through block_.
// Mouse and key handlers settle cursor and selection first, and the commands then act on them. A
// change to a network runs inside the block's edit path, which can refuse it; after a refusal cell
// pointers may be outdated. Layout, scrollbars and repainting follow once the change is done.
constexpr int kLastRowIndex = kMaxRungRows - 1;

// The element dialog; opened again with the operands as typed while they hold characters the
// project file cannot hold (the user told which), so nothing typed is lost or saved as '?'.
bool EditStorableOperands(ILadderEditDialogs& dialogs, CElement& copy, const CElement& cell, int xOffset,
                          bool* modified) {
    // Joins the operand texts with a line break after each, so that one comparison covers them
    // all.
    const auto operands = [](const CElement& e) {
        wxString all;
        for (int i = 0; i < e.GetParamCount(); ++i) {
            wxString text;
            if (e.GetParamText(i, &text)) all << text << '\n';
        }
        return all;
    };
    // Taken from the original cell, not from the copy: operands left as they were are accepted
    // even when they would not pass the storable check, and the user is not held in the dialog by
    // text that was there before.
    const wxString before = operands(cell);
    for (;;) {
        if (!dialogs.EditElement(copy, cell, xOffset, modified)) return false;
        const wxString typed = operands(copy);
        if (typed == before || CheckStorableText(typed)) return true;
    }
}

bool IsNetworkItem(int kind) {
    return kind >= ElementKind::FIRST_NETWORK_ITEM && kind <= ElementKind::LAST_NETWORK_ITEM;
}

// Kinds in one range share a group: 20 and 25 are both in group 0, while 29 is in group 1. NOP and
// kinds outside the ranges, such as 26, have no group and give -1.
int GroupOf(int kind) {
    static const int kGroups[][2] = {{20, 25}, {29, 34}, {35, 40}, {41, 46}, {47, 52}, {53, 54}, {55, 62}};
    if (kind == ElementKind::NOP) return -1;
    for (int i = 0; i < static_cast<int>(sizeof kGroups / sizeof kGroups[0]); ++i)
        if (kind >= kGroups[i][0] && kind <= kGroups[i][1]) return i;
    return -1;
}

CElement* FirstCell(CRung* rung, bool lastRow) {
    if (rung == nullptr) return nullptr;
    CRow* row = lastRow ? rung->GetLastRow() : rung->GetFirstRow();
    return row != nullptr ? row->GetFirstElement() : nullptr;
}

// Rows a box with `inputs` inputs put at `target` would have to insert.
int RowsNeededForBox(CElement* target, int inputs) {
    // A dry run of the walk in AssignElement, whose rules for skipped rows it must match, or the
    // row limit would be checked against a wrong number. A box with 3 inputs needs 2 cells below
    // its first: in the last row of a network that means 2 rows, and with one usable row below it
    // means 1.
    int made = 0;
    for (CElement* cell = target; made < inputs - 1;) {
        CElement* below = cell->GetVerticalNeighbour(false);
        // At the network's end or at an occupied cell the remaining inputs must be inserted, one
        // row apiece.
        if (below == nullptr || below->GetKind() != ElementKind::EMPTY) return inputs - 1 - made;
        CRow* row = below->GetRow();
        // A row that carries a link or continuation is passed over, as the box reaches across it
        // without using it for an input.
        if (row->HasLinkOrContinuation()) {
            cell = below;
            continue;
        }
        // A blank row is passed over too if something follows further down; blank rows at the end
        // of the network are used for inputs.
        if (row->IsBlank()) {
            bool nonBlankFollows = false;
            for (CRow* r = row->GetNetwork()->GetNextRow(row); r != nullptr; r = r->GetNetwork()->GetNextRow(r))
                if (!r->IsBlank()) nonBlankFollows = true;
            if (nonBlankFollows) {
                cell = below;
                continue;
            }
        }
        ++made;
        cell = below;
    }
    return 0;
}

}  // namespace

namespace LadderEditRules {

// Changing kind 20 to 24 keeps the operands and 20 to 30 does not. The test on g also refuses two
// kinds that both lack a group, since -1 would equal -1.
bool KeepsOperands(int from, int to) {
    const int g = GroupOf(from);
    return g >= 0 && g == GroupOf(to);
}

// Decides the column: kinds for which this is true belong in the last cell of a row, the others in
// the cells before it.
bool IsOutputKind(int kind) { return kind >= ElementKind::FIRST_COIL || IsSubroutineCallKind(kind); }

// The index is the command's position, 0 to 7; outside that range the result is 0.
int ContactCommandKind(int index) {
    namespace K = ElementKind;
    static const int kKinds[] = {K::CONTACT_NO, K::CONTACT_NC, K::CMP_EQ_B, K::CMP_NE_B,
                                 K::CMP_LT_B,   K::CMP_GE_B,   K::CONTACT_P, K::CONTACT_N};
    constexpr int kCount = sizeof(kKinds) / sizeof(kKinds[0]);
    return index >= 0 && index < kCount ? kKinds[index] : 0;
}

}  // namespace LadderEditRules

using LadderEditRules::IsOutputKind;
namespace {
CElement* ResolveBoxCell(CElement* element) { return LadderGeometry::ResolveBoxCell(element); }
}  // namespace

LadderEditController::LadderEditController(ILadderEditView& view, ILadderEditDialogs& dialogs,
                                           IInstructionPicker& picker, ILadderClipboard& clipboard)
    : view_(view), dialogs_(dialogs), picker_(picker), clipboard_(clipboard) {}

// Null without a block or without a manager, and handed to CBusyScope in that state.
IBusyIndicator* LadderEditController::Busy() const {
    return block_ != nullptr && block_->GetManager() != nullptr ? block_->GetManager()->Busy() : nullptr;
}

CLadder* LadderEditController::Ladder() const { return block_ != nullptr ? block_->GetLadder() : nullptr; }

// Guards the editing commands: there must be a cell, it must not be a network item, and the block
// must have a ladder.
bool LadderEditController::Editable(const CElement* e) const {
    return e != nullptr && !IsNetworkItem(e->GetKind()) && Ladder() != nullptr;
}

void LadderEditController::RefreshProjectSymbols() {
    if (CLadderDoc* doc = ProjectHost().GetDocument()) doc->RefreshSymbols();
}

// ---- current element and selection ------------------------------------------------------------

CElement* LadderEditController::GetCurrentElement() const {
    return block_ != nullptr ? block_->GetCurrentElement() : nullptr;
}

void LadderEditController::SetCurrentElement(CElement* element) {
    if (block_ == nullptr) return;
    CElement* old = block_->GetCurrentElement();
    // Choosing the current cell again does nothing, so it neither repaints nor overwrites the
    // remembered previous element.
    if (old == element) return;
    if (old != nullptr) {
        old->SetSelected(false);
        view_.RefreshCell(old);
    }
    block_->SetPreviousElement(old);
    block_->SetCurrentElement(element);
    if (element != nullptr) {
        element->SetSelected(true);
        view_.RefreshCell(element);
        view_.EnsureVisible(element);
    }
}

// Without a repaint and without remembering the previous element.
void LadderEditController::SetCurrentDirectly(CElement* element) {
    // Uses block_ without a check, so the caller must have made sure that there is a block.
    CElement* old = block_->GetCurrentElement();
    if (old != nullptr && old != element) old->SetSelected(false);
    block_->SetCurrentElement(element);
    if (element != nullptr) element->SetSelected(true);
}

bool LadderEditController::HasSelectedRungs() const { return block_ != nullptr && !block_->Selection().empty(); }

// The network's own flag and the block's list describe the same selection and are changed
// together. The search keeps a network from entering the list twice.
void LadderEditController::SelectRung(CRung* rung) {
    if (block_ == nullptr || rung == nullptr) return;
    CRungList& s = block_->Selection();
    rung->SetSelected(true);
    if (std::find(s.begin(), s.end(), rung) == s.end()) s.push_back(rung);
}

void LadderEditController::DeselectRung(CRung* rung) {
    if (block_ == nullptr || rung == nullptr) return;
    CRungList& s = block_->Selection();
    rung->SetSelected(false);
    s.erase(std::remove(s.begin(), s.end(), rung), s.end());
}

void LadderEditController::ClearRungSelection(bool repaint) {
    if (block_ == nullptr) return;
    CBusyScope busy(Busy());
    CRungList& s = block_->Selection();
    // Read before the list is emptied, so that clearing an empty selection causes no repaint.
    const bool had = !s.empty();
    for (CRung* r : s) r->SetSelected(false);
    s.clear();
    if (had && repaint) view_.RefreshAll();
}

void LadderEditController::ExtendRungSelection(CRung* rung) {
    CLadder* ladder = Ladder();
    if (ladder == nullptr || rung == nullptr) return;
    CBusyScope busy(Busy());
    // With nothing selected there is no range to extend, and the clicked network alone is
    // selected.
    if (block_->Selection().empty()) {
        SelectRung(rung);
        return;
    }
    CRung* anchor = block_->GetSelectionAnchor();
    const int from = ladder->IndexOfRung(anchor);
    const int to = ladder->IndexOfRung(rung);
    // Both indexes are taken first and the old range is then dropped, so the range can shrink as
    // well as grow.
    ClearRungSelection(false);
    if (from < 0 || to < 0) {
        // The anchor's network is gone: the click starts a new selection there.
        block_->SetSelectionAnchor(rung);
        SelectRung(rung);
        return;
    }
    // Walks from the anchor towards the click and adds the clicked network last. Anchor 5 and
    // click 2 select 5, 4, 3 and then 2; if both are the same, the loop does not run.
    const int step = to < from ? -1 : 1;
    for (int i = from; i != to; i += step) SelectRung(ladder->GetRung(i));
    SelectRung(rung);
}

void LadderEditController::SelectRungsByKey(EditKey key) {
    CLadder* ladder = Ladder();
    CElement* current = GetCurrentElement();
    if (ladder == nullptr || current == nullptr || current->GetRung() == nullptr) return;
    if (key != EditKey::kLeft && key != EditKey::kRight && key != EditKey::kUp && key != EditKey::kDown) return;
    const bool forward = key == EditKey::kRight || key == EditKey::kDown;
    CRung* here = current->GetRung();
    // The first key press marks the current network without moving to another; the following ones
    // extend from it. An anchor that was lost does not start again here but falls through to the
    // index check below.
    if (block_->GetSelectionAnchor() == nullptr && !block_->IsSelectionAnchorLost()) {
        block_->SetSelectionAnchor(here);
        // Going down or right the cursor takes the first cell of the last row, going up or left
        // that of the first row.
        SetCurrentElement(FirstCell(here, forward));
        SelectRung(here);
        view_.RefreshAll();
        return;
    }
    CRung* target = forward ? ladder->GetNextRung(here) : ladder->GetPrevRung(here);
    if (target == nullptr) return;
    SetCurrentElement(FirstCell(target, forward));
    CRung* anchor = block_->GetSelectionAnchor();
    const int from = ladder->IndexOfRung(anchor);
    const int to = ladder->IndexOfRung(target);
    // A lost anchor only moves the cursor: no walk starts from a network that is gone.
    if (from < 0 || to < 0) return;
    // The range is rebuilt from the anchor on each press, so turning back releases networks. With
    // anchor 2, reaching 4 selects 2, 3 and 4, and stepping back to 3 leaves 2 and 3.
    for (CRung* r : block_->Selection()) r->SetSelected(false);
    block_->Selection().clear();
    // The anchor enters the list first and the loop leaves it out, so it stays at the front
    // whichever way the range runs.
    SelectRung(anchor);
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        if (i != from) SelectRung(ladder->GetRung(i));
    view_.RefreshAll();
}

// ---- mouse and keys ---------------------------------------------------------------------------

void LadderEditController::OnLeftDown(const CanvasHit& hit, bool ctrl, bool shift) {
    if (block_ == nullptr) return;
    switch (hit.area) {
        case HitArea::kCell:
            // A click on a cell ends a network selection: the anchor is dropped along with it, so
            // that a later Shift with an arrow starts afresh.
            SetCurrentElement(ResolveBoxCell(hit.element));
            block_->SetSelectionAnchor(nullptr);
            ClearRungSelection(true);
            break;
        case HitArea::kNumberBesideComment:
        case HitArea::kNumberBesideRows: {
            SetCurrentElement(nullptr);
            if (hit.rung == nullptr) break;
            view_.ScrollRectIntoView(0, hit.rung->GetY(), 60, hit.rung->GetHeight());
            // Remembered before the selection changes, because it decides below whether the
            // clicked network becomes the anchor.
            const bool wasEmpty = block_->Selection().empty();
            // Ctrl toggles one network. The first one selected becomes the anchor, and the anchor
            // goes when the last one is released.
            if (ctrl) {
                if (hit.rung->IsSelected()) {
                    DeselectRung(hit.rung);
                    if (block_->Selection().empty()) block_->SetSelectionAnchor(nullptr);
                } else {
                    SelectRung(hit.rung);
                    if (wasEmpty) block_->SetSelectionAnchor(hit.rung);
                }
            } else if (shift) {
                // With no selection yet the clicked network is its own anchor, and the extension
                // then selects just that one.
                if (wasEmpty) block_->SetSelectionAnchor(hit.rung);
                ExtendRungSelection(hit.rung);
            } else {
                block_->SetSelectionAnchor(hit.rung);
                ClearRungSelection(false);
                SelectRung(hit.rung);
            }
            view_.RefreshAll();
            break;
        }
        case HitArea::kSymbolBand:
            if (hit.rung != nullptr) {
                // The band lies at the bottom of the network, so the rectangle begins at the
                // network's lower edge minus the band height.
                const int band = hit.rung->GetSymbolTabHeight();
                view_.ScrollRectIntoView(0, hit.rung->GetY() + hit.rung->GetHeight() - band, 60, band);
            }
            // fall through
        case HitArea::kComment:
            SetCurrentElement(nullptr);
            if (!block_->Selection().empty()) ClearRungSelection(true);
            break;
        default:
            SetCurrentElement(nullptr);
            break;
    }
}

void LadderEditController::OnRightDown(const CanvasHit& hit, bool ctrl, bool shift) {
    if (block_ == nullptr) return;
    // Inside a selected network the context menu acts on the selection.
    if (hit.rung != nullptr && hit.rung->IsSelected()) return;
    if ((hit.area == 1 || hit.area == 2) && hit.rung != nullptr) {
        SetCurrentElement(nullptr);
        view_.ScrollRectIntoView(0, hit.rung->GetY(), 60, hit.rung->GetHeight());
        // The clicked network replaces the earlier selection, so that the context menu acts on it.
        // The repaint waits for the RefreshAll below.
        ClearRungSelection(false);
        SelectRung(hit.rung);
        view_.RefreshAll();
        return;
    }
    // Elsewhere the right button moves the cursor as the left one does, so the menu finds the cell
    // under the mouse as the current one.
    OnLeftDown(hit, ctrl, shift);
}

void LadderEditController::OnLeftDClick(const CanvasHit& hit) {
    CLadder* ladder = Ladder();
    if (ladder == nullptr) return;
    if (hit.area == 4) {
        CElement* cell = ResolveBoxCell(hit.element);
        if (cell == nullptr || cell->GetRung() == nullptr) return;
        // The dialog works on a copy, so cancelling leaves the cell as it was and nothing has to
        // be undone.
        CElement copy(cell);
        const int kind = cell->GetKind();
        // A cell without an instruction opens with a proposal: OUT in the last column and for a
        // NOP, a CONTACT_NO elsewhere. As this changes the kind, confirming the dialog counts as
        // an edit even with nothing typed.
        if (kind == ElementKind::EMPTY || kind == ElementKind::WIRE || kind == ElementKind::NOP) {
            copy.SetKind(cell->IsLastInRow() || kind == ElementKind::NOP ? ElementKind::OUT : ElementKind::CONTACT_NO);
            copy.ResetParams();
        }
        bool modified = false;
        if (!EditStorableOperands(dialogs_, copy, *cell, 0, &modified)) return;
        // A confirmed dialog without any change makes no edit, which keeps an empty step out of
        // the undo history.
        if (copy.GetKind() == cell->GetKind() && !modified) return;
        CRung* rung = cell->GetRung();
        const bool done = EditRung(*block_, rung, cell, [&] {
            cell->SetKind(copy.GetKind());
            cell->CopyParams(&copy);
            return true;
        });
        view_.SetLayoutPending();
        if (!done) {
            // Refused for a limit: the network is as it was, the cell may be a new one.
            SetCurrentElement(rung->GetElementAt(0, 0));
            view_.RefreshAll();
            view_.TakeFocus();
            return;
        }
        rung->RefreshSymbolList(false);
        // The cursor moves on to the next cell so that a row can be filled from left to right; in
        // the last column it stays.
        if (CElement* next = cell->GetRow()->GetNextElement(cell)) SetCurrentElement(ResolveBoxCell(next));
        view_.RefreshAll();
        view_.TakeFocus();
        return;
    }
    if (hit.area == HitArea::kComment && hit.rung != nullptr) {
        CRung* rung = hit.rung;
        const wxString old = rung->GetComment()->GetText();
        wxString text = old;
        // A text the project file cannot hold goes back into the dialog, so nothing typed is lost.
        bool confirmed = dialogs_.EditComment(&text);
        while (confirmed && text != old && !CheckStorableText(text)) confirmed = dialogs_.EditComment(&text);
        if (!confirmed) {
            view_.TakeFocus();
            return;
        }
        if (text == old) return;
        CElement* first = rung->GetElementAt(0, 0);
        // The cursor moves to the network's first cell without a repaint of its own; the
        // RefreshAll at the end draws it.
        SetCurrentDirectly(first);
        if (!EditRung(*block_, rung, first, [&] {
                rung->GetComment()->SetText(text);
                return true;
            }))
            SetCurrentDirectly(rung->GetElementAt(0, 0));
        view_.SetLayoutPending();
        view_.RefreshAll();
        view_.TakeFocus();
    }
}

// The result is true when an arrow key found no cell to move to; in the other cases it is false.
bool LadderEditController::OnKeyDown(EditKey key, bool ctrl, bool shift) {
    if (block_ == nullptr) return false;
    // Handled before the branches that clear the selection, because the selected networks are what
    // it may have to delete.
    if (key == EditKey::kDelete) {
        DeleteSelection();
        return false;
    }
    if (key == EditKey::kOther) return false;
    // Ctrl is tested before Shift: Ctrl with an arrow draws a link, and adding Shift makes the
    // same command remove it.
    if (ctrl) {
        block_->SetSelectionAnchor(nullptr);
        ClearRungSelection(true);
        LinkCommand(key, shift);
        return false;
    }
    if (shift) {
        SelectRungsByKey(key);
        return false;
    }
    block_->SetSelectionAnchor(nullptr);
    ClearRungSelection(true);
    return MoveCursor(key);
}

bool LadderEditController::MoveCursor(EditKey key) {
    CLadder* ladder = Ladder();
    CElement* current = GetCurrentElement();
    if (ladder == nullptr) return false;
    if (current == nullptr) {
        // No cursor yet (a project just opened): the first arrow shows it on the first cell.
        CRung* first = ladder->GetFirstRung();
        if (first != nullptr && first->GetElementAt(0, 0) != nullptr) SetCurrentElement(first->GetElementAt(0, 0));
        return false;
    }
    // From here on the target is looked up without changing anything, so a key that leads nowhere
    // leaves the cursor in place.
    if (current->GetRow() == nullptr) return false;
    CElement* target = nullptr;
    switch (key) {
        case EditKey::kLeft: target = current->GetRow()->GetPrevElement(current); break;
        case EditKey::kRight: target = current->GetRow()->GetNextElement(current); break;
        case EditKey::kUp: target = ladder->GetElementAbove(current); break;
        // The cells below a box's first cell belong to the same box, so Down runs past them to the
        // first cell that is not a continuation. Stopping on one would bring the cursor back to
        // the box it came from.
        case EditKey::kDown: {
            target = ladder->GetElementBelow(current);
            if (target != nullptr && IsContinuationCellKind(target->GetKind())) {
                CElement* firstFill = target;
                // Bounded by the cells of the block: each step moves one row down.
                while (target != nullptr && IsContinuationCellKind(target->GetKind()))
                    target = ladder->GetElementBelow(target);
                // When continuation cells reach the end of the block, the first of them is used
                // and ResolveBoxCell finds the cell to select.
                if (target == nullptr) target = firstFill;
            }
            break;
        }
        default: return false;
    }
    // Reports the edge of the block to the caller; the cursor has not moved.
    if (target == nullptr) return true;
    SetCurrentElement(ResolveBoxCell(target));
    return false;
}

// ---- links ------------------------------------------------------------------------------------

void LadderEditController::LinkLeft(bool remove) {
    CElement* e = GetCurrentElement();
    if (e == nullptr || e->GetRow() == nullptr || Ladder() == nullptr) return;
    // Drawing turns an empty cell into a wire and removing turns a wire into an empty cell. A cell
    // of another kind is left alone, yet the cursor still moves, so one key can run along a row
    // across its contacts.
    const int from = remove ? ElementKind::WIRE : ElementKind::EMPTY;
    // The last column is for outputs, so no wire is drawn there.
    if (!e->IsLastInRow() && e->GetKind() == from) {
        EditRung(*block_, e->GetRung(), e, [&] {
            e->SetKind(remove ? ElementKind::EMPTY : ElementKind::WIRE);
            return true;
        });
    }
    CElement* prev = e->GetRow()->GetPrevElement(e);
    // In the first column there is nowhere to go, so the cell is just repainted.
    if (prev != nullptr)
        SetCurrentElement(ResolveBoxCell(prev));
    else
        view_.RefreshCell(e);
}

void LadderEditController::LinkRight(bool remove) {
    CElement* e = GetCurrentElement();
    if (e == nullptr || e->GetRow() == nullptr || Ladder() == nullptr) return;
    CElement* next = e->GetRow()->GetNextElement(e);
    // In the last column nothing is drawn and the cursor stays, which also keeps wires out of that
    // column.
    if (next == nullptr) return;
    const int from = remove ? ElementKind::WIRE : ElementKind::EMPTY;
    if (e->GetKind() == from) {
        EditRung(*block_, e->GetRung(), e, [&] {
            e->SetKind(remove ? ElementKind::EMPTY : ElementKind::WIRE);
            return true;
        });
    }
    SetCurrentElement(ResolveBoxCell(next));
}

void LadderEditController::LinkUp(bool remove) {
    CElement* e = GetCurrentElement();
    if (e == nullptr || e->GetRow() == nullptr || e->GetRung() == nullptr || Ladder() == nullptr) return;
    CRung* rung = e->GetRung();
    CRow* above = rung->GetPrevRow(e->GetRow());
    if (above == nullptr) return;
    CElement* up = above->GetElement(e->GetColumnIndex());
    if (up == nullptr) return;
    // The first column takes no vertical links; there the command just moves the cursor up.
    if (!e->IsFirstInRow()) {
        // A vertical link is stored twice, as UP in the lower cell and DOWN in the upper one. When
        // only one of the two is set, both tests are false: drawing then completes the pair, and
        // removing clears what is left.
        const bool has = (e->GetLinkFlags() & LinkFlag::UP) && (up->GetLinkFlags() & LinkFlag::DOWN);
        const bool hasNone = !(e->GetLinkFlags() & LinkFlag::UP) && !(up->GetLinkFlags() & LinkFlag::DOWN);
        if (remove ? !hasNone : !has) {
            EditRung(*block_, rung, e, [&] {
                if (remove) {
                    e->ClearLinkFlags(LinkFlag::UP);
                    up->ClearLinkFlags(LinkFlag::DOWN);
                } else {
                    e->AddLinkFlags(LinkFlag::UP);
                    up->AddLinkFlags(LinkFlag::DOWN);
                }
                return true;
            });
        }
    }
    SetCurrentElement(ResolveBoxCell(up));
}

void LadderEditController::LinkDown(bool remove) {
    CElement* e = GetCurrentElement();
    if (e == nullptr || e->GetRow() == nullptr || e->GetRung() == nullptr || Ladder() == nullptr) return;
    CRung* rung = e->GetRung();
    // From the last permitted row there can be no row below, neither an existing one nor an
    // inserted one.
    if (e->GetRowIndex() >= kLastRowIndex) return;
    const bool lastRow = rung->GetNextRow(e->GetRow()) == nullptr;
    // One edit spans the inserted row and the link, so a single undo takes both back.
    CBlockEdit edit(block_, BlockChangeKind::kRung);
    bool changed = false;
    // In the last row of the network a row is added first, so there is a cell to link to.
    if (lastRow) {
        edit.SaveRung(rung, e);
        rung->InsertRows(e, true, 1);
        changed = true;
    }
    // Looked up after the insertion, so a row just added is found as well.
    CElement* down = e->GetVerticalNeighbour(false);
    if (down == nullptr) return;
    if (!e->IsFirstInRow()) {
        const bool has = (e->GetLinkFlags() & LinkFlag::DOWN) && (down->GetLinkFlags() & LinkFlag::UP);
        const bool hasNone = !(e->GetLinkFlags() & LinkFlag::DOWN) && !(down->GetLinkFlags() & LinkFlag::UP);
        if (remove ? !hasNone : !has) {
            edit.SaveRung(rung, e);
            if (remove) {
                e->ClearLinkFlags(LinkFlag::DOWN);
                down->ClearLinkFlags(LinkFlag::UP);
            } else {
                e->AddLinkFlags(LinkFlag::DOWN);
                down->AddLinkFlags(LinkFlag::UP);
            }
            changed = true;
        }
    }
    // A key press that changed nothing skips the commit and just moves the cursor.
    if (changed && !edit.Commit()) {
        // Refused for a limit: the network is as it was, its cells may be new ones.
        SetCurrentElement(rung->GetElementAt(0, 0));
        view_.SetLayoutPending();
        view_.RefreshAll();
        return;
    }
    // The scroll range depends on the block's height, which grew by the added row.
    if (lastRow) view_.UpdateScrollbars();
    SetCurrentElement(ResolveBoxCell(down));
}

void LadderEditController::LinkCommand(EditKey key, bool remove) {
    CElement* e = GetCurrentElement();
    // Checked here for the four directions, so network items are kept out before one of the link
    // methods runs.
    if (!Editable(e)) return;
    switch (key) {
        case EditKey::kLeft: LinkLeft(remove); break;
        case EditKey::kRight: LinkRight(remove); break;
        case EditKey::kUp: LinkUp(remove); break;
        case EditKey::kDown: LinkDown(remove); break;
        default: return;
    }
    view_.SetLayoutPending();
}

// ---- deleting ---------------------------------------------------------------------------------

void LadderEditController::DeleteSelection() {
    // Selected networks are deleted as a whole; without them the current cell is cleared. An empty
    // cell is left alone, so it adds no step to undo.
    if (block_ == nullptr) return;
    if (!block_->Selection().empty()) {
        DeleteSelectedRungs();
        return;
    }
    CElement* e = GetCurrentElement();
    if (e == nullptr || e->GetRow() == nullptr || e->GetRung() == nullptr || e->GetKind() == ElementKind::EMPTY)
        return;
    CRung* rung = e->GetRung();
    EditRung(*block_, rung, e, [&] {
        // Clears the cell's contents; its row and column stay in place.
        e->Clear();
        return true;
    });
    // The instruction has gone, so the network's symbol list is brought up to date.
    rung->RefreshSymbolList(false);
    view_.SetLayoutPending();
    view_.UpdateScrollbars();
}

void LadderEditController::DeleteSelectedRungs() {
    if (Ladder() == nullptr || block_->Selection().empty()) return;
    CBusyScope busy(Busy());
    // The cursor is taken off first, because its cell may lie in a network that is about to go.
    // The deletion names the cell that becomes current afterwards.
    SetCurrentElement(nullptr);
    CElement* next = EditDeleteSelectedRungs(*block_);
    SetCurrentElement(next);
    RefreshProjectSymbols();
    view_.SetLayoutPending();
    view_.UpdateScrollbars();
}

// ---- rows, columns and networks -----------------------------------------------------------------

void LadderEditController::InsertObjects(int what, int where, int count) {
    CElement* e = GetCurrentElement();
    if (Ladder() == nullptr || e == nullptr || e->GetRung() == nullptr) return;
    // A position of 1 means after the cursor, and other values mean before it.
    const bool after = where == 1;
    switch (what) {
        case LadderObject::kNetwork: {
            CElement* cursor = e;
            // Each case leaves the method when nothing was inserted, so the layout and scrollbar
            // work below follows a real change.
            if (!EditInsertRungs(*block_, cursor, after, count)) return;
            SetCurrentElement(cursor);
            break;
        }
        case LadderObject::kRow:
            if (EditInsertRows(*block_, e, after, count) == 0) return;
            break;
        case LadderObject::kColumn:
            if (EditInsertColumns(*block_, e, after, count) == 0) return;
            // A new column may alter the network's width, so it is measured again before the
            // layout.
            view_.MeasureRung(e->GetRung());
            break;
        default: return;
    }
    view_.SetLayoutPending();
    view_.EnsureVisible(GetCurrentElement());
    view_.UpdateScrollbars();
}

void LadderEditController::DeleteObjects(int what) {
    CLadder* ladder = Ladder();
    CElement* e = GetCurrentElement();
    if (ladder == nullptr || e == nullptr || e->GetRung() == nullptr || e->GetRow() == nullptr) return;
    CRung* rung = e->GetRung();
    if (what == LadderObject::kNetwork) {
        // While networks are selected this command does nothing; it is meant for the one under the
        // cursor. That one is then selected and goes the same way as a selection.
        if (!block_->Selection().empty()) return;
        SelectRung(rung);
        DeleteSelectedRungs();
        return;
    }
    if (what != LadderObject::kRow && what != LadderObject::kColumn) return;
    CElement* cursor = e;
    // Deselected while the cell still exists, since the deletion below may destroy it.
    e->SetSelected(false);
    EditRung(*block_, rung, e, [&] {
        if (what == LadderObject::kRow) {
            // The box that reaches the end of this row is cleared first. It may span several rows,
            // and removing one of them would leave the others with parts of a broken box.
            CElement* last = e->GetRowEnd();
            CElement* box = ResolveBoxCell(last);
            if (box != nullptr) box->Clear();
            rung->DeleteRow(cursor);
        } else {
            rung->DeleteColumn(cursor);
        }
        return true;
    });
    rung->RefreshSymbolList(false);
    // The old current cell may be gone with its row or column.
    block_->SetCurrentElement(nullptr);
    if (what == LadderObject::kColumn) view_.MeasureRung(rung);
    // The network's size has changed, so the networks of the block are laid out anew before the
    // cursor is placed.
    ladder->LayoutRungs();
    view_.SetLayoutPending();
    view_.UpdateScrollbars();
    // Because the block's current element was set to null directly, this call finds no old cell to
    // deselect and does not touch the deleted one.
    SetCurrentElement(cursor);
}

void LadderEditController::InsertDeleteCommand(int op, bool ctrl) {
    CElement* e = GetCurrentElement();
    if (!Editable(e)) return;
    // Ctrl inserts before the cursor; without it the insertion goes after.
    int where = ctrl ? 0 : 1;
    switch (op) {
        case InsertDeleteOp::kInsertNetwork:
            // With a single network in the block the new one goes after it, whatever Ctrl says.
            if (Ladder()->GetRungCount() == 1) where = 1;
            InsertObjects(LadderObject::kNetwork, where, 1);
            break;
        case InsertDeleteOp::kInsertRow: InsertObjects(LadderObject::kRow, where, 1); break;
        case InsertDeleteOp::kInsertColumn: InsertObjects(LadderObject::kColumn, where, 1); break;
        case InsertDeleteOp::kDeleteNetwork: DeleteObjects(LadderObject::kNetwork); break;
        case InsertDeleteOp::kDeleteRow: DeleteObjects(LadderObject::kRow); break;
        case InsertDeleteOp::kDeleteColumn: DeleteObjects(LadderObject::kColumn); break;
        default: break;
    }
}

void LadderEditController::InsertWithDialog() {
    // Tested before the dialog opens, so the user is not asked for an insertion that cannot take
    // place.
    if (!Editable(GetCurrentElement())) return;
    int what = 0, where = 0, count = 1;
    if (!dialogs_.AskInsert(&what, &where, &count)) return;
    InsertObjects(what, where, count);
}

// ---- instructions into cells -------------------------------------------------------------------

void LadderEditController::ChangeElementKind(int kind) {
    CElement* e = GetCurrentElement();
    if (!Editable(e) || e->GetRow() == nullptr || e->GetRung() == nullptr) return;
    // Call kinds carry the subroutine number in the kind itself. It is taken out here and stored
    // as operand 0 of a plain CALL: the kind for subroutine 3 becomes CALL with the operand "3".
    int subroutine = -1;
    if (IsSubroutineCallKind(kind)) {
        subroutine = GetSubroutineNumber(kind);
        kind = ElementKind::CALL;
    } else if (kind < kFirstInstructionKind || kind > kLastInstructionKind) {
        return;
    }
    const bool output = IsOutputKind(kind);
    const bool inOutputColumn = e->IsLastInRow();
    // The instruction suits the column when both are outputs or both are not, and the cell can
    // then take it directly.
    if (output == inOutputColumn) {
        CElement copy(e);
        if (copy.GetKind() != kind) {
            // Decided before SetKind, while the copy still has its old kind. Changing between
            // kinds of one group keeps the typed operands; otherwise they are reset.
            const bool keep = LadderEditRules::KeepsOperands(copy.GetKind(), kind);
            copy.SetKind(kind);
            if (!keep) copy.ResetParams();
        }
        if (subroutine >= 0) copy.SetParamText(0, wxString::Format("%d", subroutine));
        bool modified = false;
        if (!EditStorableOperands(dialogs_, copy, *e, 2, &modified)) return;
        // The same kind with the same operands is no edit, so no undo step is made.
        if (copy.GetKind() == e->GetKind() && !modified) return;
        CRung* rung = e->GetRung();
        if (!EditRung(*block_, rung, e, [&] { return AssignElement(e, &copy); })) {
            view_.Beep();
            return;
        }
        view_.SetLayoutPending();
        rung->RefreshSymbolList(false);
        if (CElement* next = e->GetRow()->GetNextElement(e)) SetCurrentElement(ResolveBoxCell(next));
        // Brings the changed cell back into view after the cursor has gone on to the next one.
        view_.EnsureVisible(e);
        view_.RefreshAll();
        return;
    }
    view_.Beep();
    // An instruction that is no output cannot go into the output column. The opposite case goes
    // on: an output chosen further left is placed at the end of the row, with a link drawn up to
    // it.
    if (inOutputColumn) return;
    // With false the call just tests whether the link can be drawn, so a blocked row is turned
    // down before the dialog opens.
    if (!e->DrawLinkToRowEnd(false)) return;
    CElement copy(e);
    copy.SetKind(kind);
    copy.ResetParams();
    if (subroutine >= 0) copy.SetParamText(0, wxString::Format("%d", subroutine));
    bool modified = false;
    if (!EditStorableOperands(dialogs_, copy, *e, 2, &modified)) return;
    if (copy.GetKind() == e->GetKind() && !modified) return;
    CElement* end = e->GetRowEnd();
    CRung* rung = e->GetRung();
    const bool done = EditRung(*block_, rung, e, [&] {
        // Both conditions are tested before the first change, so a refusal leaves no half-drawn
        // link. With kMaxRungRows - 1 rows in the network, a box that needs 2 more is refused and
        // one that needs 1 is accepted.
        if (!e->DrawLinkToRowEnd(false) || RowsNeededForBox(end, GetElementInputCount(copy.GetKind())) +
                                                   rung->GetRowCount() > kMaxRungRows)
            return false;
        e->DrawLinkToRowEnd(true);
        // The instruction goes into the row's last cell, not into the cell under the cursor, and
        // the cursor follows it there.
        return AssignElement(end, &copy);
    });
    if (!done) {
        view_.Beep();
        return;
    }
    view_.SetLayoutPending();
    rung->RefreshSymbolList(false);
    SetCurrentElement(end);
    view_.EnsureVisible(end);
    view_.RefreshAll();
}

void LadderEditController::ContactCommand(int kind) {
    if (!Editable(GetCurrentElement())) return;
    ChangeElementKind(kind);
}

void LadderEditController::BrowseCommand(int page) {
    CElement* e = GetCurrentElement();
    if (e == nullptr) {
        view_.Beep();
        return;
    }
    if (IsNetworkItem(e->GetKind())) return;
    const int kind = picker_.PickInstruction(page, e->GetKind());
    // A result of 0 or below means that nothing was picked.
    if (kind > 0) ChangeElementKind(kind);
}

// Places a ready element without a dialog, by the same column rule as ChangeElementKind: directly
// where it suits the column, otherwise as an output at the row's end behind a drawn link.
bool LadderEditController::PlaceElement(const CElement* source) {
    CElement* e = GetCurrentElement();
    if (!Editable(e) || source == nullptr || e->GetRow() == nullptr || e->GetRung() == nullptr) return false;
    const bool output = IsOutputKind(source->GetKind());
    const bool inOutputColumn = e->IsLastInRow();
    CRung* rung = e->GetRung();
    if (output == inOutputColumn) {
        if (!EditRung(*block_, rung, e, [&] { return AssignElement(e, source); })) {
            view_.Beep();
            return false;
        }
        view_.SetLayoutPending();
        rung->RefreshSymbolList(false);
        if (CElement* next = e->GetRow()->GetNextElement(e)) SetCurrentElement(ResolveBoxCell(next));
        view_.EnsureVisible(e);
        view_.RefreshAll();
        return true;
    }
    // An element that is no output has no place in the output column, and there is no other cell
    // to move it to.
    if (inOutputColumn) {
        view_.Beep();
        return false;
    }
    CElement* end = e->GetRowEnd();
    const bool done = EditRung(*block_, rung, e, [&] {
        if (!e->DrawLinkToRowEnd(false) ||
            RowsNeededForBox(end, GetElementInputCount(source->GetKind())) + rung->GetRowCount() > kMaxRungRows)
            return false;
        e->DrawLinkToRowEnd(true);
        return AssignElement(end, source);
    });
    if (done) {
        view_.SetLayoutPending();
        rung->RefreshSymbolList(false);
        SetCurrentElement(end);
        view_.EnsureVisible(end);
        view_.RefreshAll();
    }
    return true;
}

// Gives the target the source's kind and operands, and for a box lays out the cells below it. It
// changes rows and cells directly, so callers run it inside EditRung, and false tells the edit
// that nothing was placed.
bool LadderEditController::AssignElement(CElement* target, const CElement* source) {
    if (target == nullptr || source == nullptr || target->GetRung() == nullptr) return false;
    CRung* rung = target->GetRung();
    if (target->IsLastInRow()) {
        const int inputs = GetElementInputCount(source->GetKind());
        // A box with one input fits in its own cell and a subroutine call gets no continuation
        // cells, so neither takes part in the walk below.
        const bool box = inputs > 1 && !IsSubroutineCallKind(source->GetKind());
        // The limit is tested before the first change, so a refused box leaves the network
        // untouched.
        if (box && RowsNeededForBox(target, inputs) + rung->GetRowCount() > kMaxRungRows) return false;
        // The continuation cells of the previous box go first, or they would stay behind below a
        // new instruction.
        if (target->IsMultiRow()) target->ClearBoxContinuation();
        if (box) {
            int made = 0;
            // One input sits in the target itself, so inputs - 1 cells are needed below. A box
            // with 3 inputs in the network's last row inserts two rows, both BOX_INPUT.
            for (CElement* cell = target; made < inputs - 1;) {
                CElement* below = cell->GetVerticalNeighbour(false);
                // Where the network ends or the cell below is occupied, a new row is inserted. It
                // is empty, so it serves as an input at once.
                if (below == nullptr || below->GetKind() != ElementKind::EMPTY) {
                    rung->InsertRows(cell, true, 1);
                    below = cell->GetVerticalNeighbour(false);
                    if (below == nullptr) break;
                    below->SetKind(ElementKind::BOX_INPUT);
                    ++made;
                    cell = below;
                    continue;
                }
                CRow* row = below->GetRow();
                // The same rule for skipped rows as in RowsNeededForBox; change one and the other
                // has to follow.
                bool passThrough = row->HasLinkOrContinuation();
                if (!passThrough && row->IsBlank()) {
                    for (CRow* r = rung->GetNextRow(row); r != nullptr; r = rung->GetNextRow(r))
                        if (!r->IsBlank()) passThrough = true;
                }
                if (passThrough) {
                    // A skipped row gets a filler and does not count as an input. If the first row
                    // below carries a link and the two after it are usable, 3 inputs give
                    // BOX_FILL, BOX_INPUT, BOX_INPUT.
                    below->SetKind(ElementKind::BOX_FILL);
                } else {
                    below->SetKind(ElementKind::BOX_INPUT);
                    ++made;
                }
                cell = below;
            }
        }
    }
    target->SetKind(source->GetKind());
    target->CopyParams(source);
    return true;
}

// ---- clipboard and undo ------------------------------------------------------------------------

bool LadderEditController::Copy() {
    if (block_ == nullptr) return false;
    CBusyScope busy(Busy());
    block_->BeforeCopy();
    if (CElement* e = GetCurrentElement()) return CopyElement(e);
    if (!block_->Selection().empty()) return CopyRungs();
    return false;
}

bool LadderEditController::CopyElement(CElement* element) {
    if (element == nullptr) return false;
    // The encoder returns no bytes when the element fails to write, and the clipboard is then left
    // as it is.
    const ByteVector bytes = EncodeLadderElement(*element);
    return !bytes.empty() && clipboard_.Put(LadderClipFormat::kElement, bytes);
}

bool LadderEditController::CopyRungs() {
    if (block_ == nullptr || block_->Selection().empty()) return false;
    // Networks enter the selection in the order they were clicked or walked, so the selection is
    // sorted before it is encoded.
    block_->SortSelection();
    const ByteVector bytes = EncodeLadderNetworks(block_->Selection());
    return !bytes.empty() && clipboard_.Put(LadderClipFormat::kNetworks, bytes);
}

void LadderEditController::Cut() {
    if (block_ == nullptr) return;
    CBusyScope busy(Busy());
    block_->BeforeCut();
    // Deletes only after the clipboard has accepted the data, so a failed copy loses nothing.
    if (Copy()) DeleteSelection();
}

void LadderEditController::Paste() {
    CLadder* ladder = Ladder();
    if (ladder == nullptr) return;
    CBusyScope busy(Busy());
    block_->BeforePaste();
    CElement* e = GetCurrentElement();
    // Pasting needs a cell as its place and does not replace selected networks.
    if (!block_->Selection().empty() || e == nullptr || e->GetRow() == nullptr) return;
    LadderClipFormat format = LadderClipFormat::kNone;
    ByteVector data;
    if (!clipboard_.Get(&format, &data)) return;
    if (format == LadderClipFormat::kElement) {
        // A temporary element receives the data, so bytes that do not decode never reach the
        // ladder.
        CElement pasted(ElementKind::EMPTY, e->GetRow(), nullptr, 0);
        if (!DecodeLadderElement(data, &pasted)) return;
        // Vertical links are never pasted.
        pasted.SetLinkFlags(0);
        if (PlaceElement(&pasted)) {
            RefreshProjectSymbols();
            view_.RefreshAll();
        }
        return;
    }
    if (format != LadderClipFormat::kNetworks) return;
    std::vector<std::unique_ptr<CRung>> rungs;
    // The networks are decoded completely before the edit starts, and are then moved into it
    // together with their ownership.
    if (!DecodeLadderNetworks(data, ladder, &rungs)) return;
    if (!EditPasteRungs(*block_, e, std::move(rungs))) return;
    RefreshProjectSymbols();
    view_.SetLayoutPending();
    view_.UpdateScrollbars();
}

void LadderEditController::Undo() {
    if (block_ == nullptr) return;
    CBusyScope busy(Busy());
    // Selection and cursor are cleared first, because undoing may replace the networks and cells
    // they point to.
    ClearRungSelection(false);
    SetCurrentElement(nullptr);
    block_->Undo();
    RefreshProjectSymbols();
    // Undo may bring back other column widths and rows, so the whole block is measured before it
    // is laid out and drawn.
    view_.MeasureBlock();
    view_.SetLayoutPending();
    view_.RefreshAll();
    // Asks the block again, since the undo may have set a current element of its own.
    if (CElement* e = block_->GetCurrentElement()) view_.EnsureVisible(e);
}

bool LadderEditController::CanUndo() const { return block_ != nullptr && block_->CanUndo(); }

bool LadderEditController::CanCopy() const { return block_ != nullptr && block_->CanCopy(); }

void LadderEditController::SetDropTarget(CElement* element, bool on) {
    // Setting the state it already has does nothing, so a drag that stays over one cell does not
    // repaint it each time.
    if (element == nullptr || element->IsDropTarget() == on) return;
    element->SetDropTarget(on);
    view_.RefreshCell(element);
    if (on) view_.EnsureVisible(element);
}
