// The edit path: every kind of edit undoes to the block's exact bytes, marks the block modified
// once and tells its listeners once; editor references to deleted networks are dropped.
#include "model/block_edit.h"

#include "model/comment_box.h"
#include "model/instruction_table.h"
#include "model/ladder_manager.h"
#include "model/rung.h"

#include "model_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using rstest::RecordingHost;
using rstest::Tag;
using rstest::Tags;

namespace {

// Runs edits on a small ladder block and checks them from four sides: the serialized bytes, the
// undo stack, the modified marks recorded by the host and the changes recorded by this listener. A
// table of edits goes through one common loop that applies an edit, undoes it and compares the
// bytes. Separate tests cover edits that change nothing, the row limit, the order of undo steps,
// dropped editor references and repairs without undo. An edit saves a network before changing it
// and takes effect for undo, marks and listeners only on commit.
struct Listener : IBlockListener {
    void OnBlockChanged(CladderInfo*, const BlockChange& change) override { changes.push_back(change); }
    std::vector<BlockChange> changes;
};

struct Fixture {
    Fixture() : scope(host.Services()) {
        doc.Subscribe(&host);
        block = manager.CreateBlock(kBlockSubroutine);
        block->CreateLadder();
        // The ladder already holds one network, so appending three gives the four that are tagged
        // I0.1 to I0.4 below.
        ladder()->AppendRungs(3);
        ladder()->RenumberRungs();
        for (int i = 0; i < 4; ++i) Tag(ladder()->GetRung(i), wxString::Format("I0.%d", i + 1));
        // Network 2 gets a second row with a coil and a link, so the images differ in shape.
        CRung* r = ladder()->GetRung(1);
        r->InsertRows(r->GetElementAt(0, 0), true, 1);
        CElement* end = r->GetElementAt(1, r->GetColumnCount() - 1);
        end->SetKind(ElementKind::OUT);
        end->ResetParams();
        end->SetParamText(0, "Q0.1");
        // A vertical link is flagged at both ends: DOWN in the upper cell and UP in the cell
        // beneath it.
        r->GetElementAt(0, 1)->AddLinkFlags(LinkFlag::DOWN);
        r->GetElementAt(1, 1)->AddLinkFlags(LinkFlag::UP);
        r->GetComment()->SetText("second");
        ladder()->LayoutRungs();
        // Listening starts and the recorded calls are cleared only after the setup, so that the
        // tests count nothing but their own edit.
        block->AddListener(&listener);
        host.calls.clear();
    }
    ~Fixture() { block->RemoveListener(&listener); }
    CLadder* ladder() { return block->GetLadder(); }
    CElement* Cell(int rung, int row, int column) { return ladder()->GetRung(rung)->GetElementAt(row, column); }
    // Serializes the whole ladder, so a comparison also notices unintended changes in networks the
    // edit should not touch.
    ByteVector Bytes() {
        ByteVector bytes;
        CByteWriter out(&bytes);
        EXPECT_TRUE(ladder()->Write(out));
        return bytes;
    }
    // Counts only exact matches of this entry; other calls recorded by the host do not disturb the
    // result.
    int Marks() const { return static_cast<int>(std::count(host.calls.begin(), host.calls.end(), "ld 14")); }

    // Declaration order matters. The host must exist before the scope takes its services, and the
    // scope before the document is built; destruction runs in reverse. The manager reference
    // points into the document.
    RecordingHost host;
    CScopedModelServices scope;
    CLadderDoc doc;  // the marks reach the window through the document
    CladderManager& manager = *doc.GetLadderManager();
    CladderInfo* block;
    Listener listener;
};

// The kind is what the listener must receive for the edit, and the name identifies the case in a
// failure message.
struct EditCase {
    const char* name;
    BlockChangeKind kind;
    std::function<void(Fixture&)> edit;
};

const EditCase kEdits[] = {
    {"element kind and operand", BlockChangeKind::kRung,
     [](Fixture& f) {
         CElement* e = f.Cell(2, 0, 1);
         // Returning true reports that something changed. With false, EditRung would record no
         // undo step and notify nobody.
         EditRung(*f.block, e->GetRung(), e, [e] {
             e->SetKind(ElementKind::CONTACT_NC);
             e->ResetParams();
             e->SetParamText(0, "M1.0");
             return true;
         });
     }},
    {"link down", BlockChangeKind::kRung,
     [](Fixture& f) {
         // Column 3 of network 2 can be linked because the fixture gave that network a second row.
         // Both ends are set within one edit, so a single undo removes both.
         CElement* e = f.Cell(1, 0, 3);
         EditRung(*f.block, e->GetRung(), e, [&] {
             e->AddLinkFlags(LinkFlag::DOWN);
             f.Cell(1, 1, 3)->AddLinkFlags(LinkFlag::UP);
             return true;
         });
     }},
    {"comment", BlockChangeKind::kRung,
     [](Fixture& f) {
         CRung* r = f.ladder()->GetRung(0);
         EditRung(*f.block, r, r->GetElementAt(0, 0), [r] {
             r->GetComment()->SetText("new text");
             return true;
         });
     }},
    {"insert rows", BlockChangeKind::kRung,
     [](Fixture& f) { EXPECT_EQ(2, EditInsertRows(*f.block, f.Cell(1, 0, 2), true, 2)); }},
    {"insert columns", BlockChangeKind::kRung,
     [](Fixture& f) { EXPECT_EQ(3, EditInsertColumns(*f.block, f.Cell(1, 1, 2), false, 3)); }},
    {"delete row", BlockChangeKind::kRung,
     [](Fixture& f) {
         // This row holds the coil and the lower end of the link, so undo has to rebuild more than
         // an empty row. The element belongs to the row being removed and is not used afterwards.
         CElement* e = f.Cell(1, 1, 2);
         EditRung(*f.block, e->GetRung(), e, [&] {
             e->GetRung()->DeleteRow(e);
             return true;
         });
     }},
    {"delete column", BlockChangeKind::kRung,
     [](Fixture& f) {
         // Column 1 carries both ends of the fixture's link, which undo must bring back together.
         CElement* e = f.Cell(1, 0, 1);
         EditRung(*f.block, e->GetRung(), e, [&] {
             e->GetRung()->DeleteColumn(e);
             return true;
         });
     }},
    {"replace in two networks", BlockChangeKind::kRung,
     [](Fixture& f) {
         // Used directly because one edit spans two networks. Each is saved before its change, and
         // the single commit yields one undo entry, one mark and one notification for both.
         CBlockEdit edit(f.block, BlockChangeKind::kRung);
         for (int i : {3, 0}) {
             edit.SaveRung(f.ladder()->GetRung(i), nullptr);
             f.Cell(i, 0, 0)->SetParamText(0, "V0.0");
         }
         edit.Commit();
     }},
    {"insert networks before", BlockChangeKind::kInsertRungs,
     [](Fixture& f) {
         // The cursor is moved by the call. Two networks inserted before index 1 take indices 1
         // and 2, and the cursor lands on the first of them.
         CElement* cursor = f.Cell(1, 0, 2);
         EXPECT_TRUE(EditInsertRungs(*f.block, cursor, false, 2));
         EXPECT_EQ(f.Cell(1, 0, 0), cursor);
     }},
    {"insert networks after", BlockChangeKind::kInsertRungs,
     [](Fixture& f) {
         // Inserting after index 3 fills indices 4 to 6, and this time the cursor ends on the last
         // new network.
         CElement* cursor = f.Cell(3, 0, 0);
         EXPECT_TRUE(EditInsertRungs(*f.block, cursor, true, 3));
         EXPECT_EQ(f.Cell(6, 0, 0), cursor);
     }},
    {"delete selected networks", BlockChangeKind::kDeleteRungs,
     [](Fixture& f) {
         // The selection is deliberately out of ladder order: deletion and undo must give the same
         // result whichever network was selected first.
         f.block->Selection() = {f.ladder()->GetRung(3), f.ladder()->GetRung(1)};
         EXPECT_NE(nullptr, EditDeleteSelectedRungs(*f.block));
     }},
    {"delete every network", BlockChangeKind::kDeleteRungs,
     [](Fixture& f) {
         // A ladder is never left empty here: deleting all four leaves one network, and undo must
         // replace it with the original four.
         f.block->Selection() = f.ladder()->Rungs();
         EXPECT_NE(nullptr, EditDeleteSelectedRungs(*f.block));
         EXPECT_EQ(1, f.ladder()->GetRungCount());
     }},
    {"paste networks", BlockChangeKind::kPasteRungs,
     [](Fixture& f) {
         std::vector<std::unique_ptr<CRung>> pasted;
         for (const char* t : {"M0.0", "M0.1"}) {
             pasted.push_back(std::make_unique<CRung>(f.ladder()));
             // InitNew comes before tagging, and ownership of the finished networks then moves
             // into the paste call.
             pasted.back()->InitNew();
             Tag(pasted.back().get(), t);
         }
         EXPECT_TRUE(EditPasteRungs(*f.block, f.Cell(2, 0, 0), std::move(pasted)));
     }},
};

}  // namespace

TEST(BlockEdit, EveryEditUndoesToTheExactBytesAndMarksAndNotifiesOnce) {
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const ByteVector before = f.Bytes();
        c.edit(f);
        EXPECT_NE(before, f.Bytes());
        EXPECT_EQ(1, f.Marks());
        ASSERT_EQ(1u, f.listener.changes.size());
        EXPECT_EQ(c.kind, f.listener.changes[0].kind);
        // Several networks may have changed, yet a single Undo call has to reverse them all.
        ASSERT_EQ(1, f.block->GetUndoDepth());

        // Only the host's calls are cleared. The listener's list keeps the first change, so the
        // undo appears as its second entry.
        f.host.calls.clear();
        ASSERT_TRUE(f.block->Undo());
        EXPECT_EQ(before, f.Bytes());
        for (int i = 0; i < f.ladder()->GetRungCount(); ++i) EXPECT_EQ(i + 1, f.ladder()->GetRung(i)->GetNumber());
        EXPECT_EQ(1, f.Marks());
        ASSERT_EQ(2u, f.listener.changes.size());
        EXPECT_EQ(BlockChangeKind::kUndo, f.listener.changes[1].kind);
        // Undoing does not push an entry of its own.
        EXPECT_FALSE(f.block->CanUndo());
    }
}

TEST(BlockEdit, AnEditThatChangesNothingRecordsAndTellsNothing) {
    Fixture f;
    const ByteVector before = f.Bytes();
    CElement* e = f.Cell(0, 0, 0);
    EXPECT_FALSE(EditRung(*f.block, e->GetRung(), e, [] { return false; }));
    {
        // Leaving the scope without Commit abandons the edit, even though a network was saved.
        CBlockEdit abandoned(f.block, BlockChangeKind::kRung);
        abandoned.SaveRung(e->GetRung(), e);
    }
    // A network already at 32 rows takes none.
    CRung* r = f.ladder()->GetRung(0);
    // Calling the network directly bypasses the edit path, so the network reaches its 32 rows
    // without leaving an undo entry.
    r->InsertRows(r->GetElementAt(0, 0), true, kMaxRungRows - 1);
    f.host.calls.clear();
    const ByteVector full = f.Bytes();
    EXPECT_EQ(0, EditInsertRows(*f.block, r->GetElementAt(5, 0), true, 5));
    EXPECT_EQ(full, f.Bytes());
    EXPECT_FALSE(f.block->CanUndo());
    EXPECT_EQ(0, f.Marks());
    EXPECT_TRUE(f.listener.changes.empty());
    (void)before;
}

TEST(BlockEdit, InsertRowsIsCutAtThirtyTwo) {
    Fixture f;
    CRung* r = f.ladder()->GetRung(0);
    r->InsertRows(r->GetElementAt(0, 0), true, 29);  // 30 rows
    // Five rows are asked for, but only 32 - 30 = 2 fit. The return value is the number actually
    // inserted, and the shortened insert is still one undo entry.
    EXPECT_EQ(2, EditInsertRows(*f.block, r->GetElementAt(0, 0), true, 5));
    EXPECT_EQ(kMaxRungRows, r->GetRowCount());
    EXPECT_EQ(1, f.block->GetUndoDepth());
}

TEST(BlockEdit, PastedNetworksAreRemovedLastFirst) {
    Fixture f;
    std::vector<std::unique_ptr<CRung>> pasted;
    for (const char* t : {"M0.0", "M0.1", "M0.2"}) {
        pasted.push_back(std::make_unique<CRung>(f.ladder()));
        pasted.back()->InitNew();
        Tag(pasted.back().get(), t);
    }
    ASSERT_TRUE(EditPasteRungs(*f.block, f.Cell(1, 0, 0), std::move(pasted)));
    EXPECT_EQ((std::vector<wxString>{"I0.1", "M0.0", "M0.1", "M0.2", "I0.2", "I0.3", "I0.4"}), Tags(*f.ladder()));
    // Peeking leaves the entry on the stack. The cast below is there only to reach Steps();
    // nothing is modified.
    const UndoSnapshot* s = f.block->PeekUndo();
    ASSERT_NE(nullptr, s);
    std::vector<int> numbers;
    for (const auto& step : const_cast<UndoSnapshot*>(s)->Steps()) {
        EXPECT_EQ(UndoStep::kDeleteRung, step->GetKind());
        numbers.push_back(step->GetNumber());
    }
    // The pasted networks are numbers 2 to 4. Removing the highest first keeps the remaining
    // numbers valid; removing 2 first would shift the others down to 2 and 3.
    EXPECT_EQ((std::vector<int>{4, 3, 2}), numbers);
}

TEST(BlockEdit, DeletingOrUndoingDropsReferencesToNetworksThatGo) {
    Fixture f;
    f.block->SetSelectionAnchor(f.ladder()->GetRung(1));
    f.block->SetPreviousElement(f.Cell(1, 0, 0));
    f.block->Selection() = {f.ladder()->GetRung(1)};
    CElement* next = EditDeleteSelectedRungs(*f.block);
    EXPECT_EQ(nullptr, f.block->GetSelectionAnchor());
    // The separate flag records that an anchor was taken away, which a null pointer alone would
    // not tell.
    EXPECT_TRUE(f.block->IsSelectionAnchorLost());
    EXPECT_EQ(nullptr, f.block->GetPreviousElement());
    EXPECT_EQ(f.Cell(1, 0, 0), next);  // the network that moved up into the first deleted place

    // Neither of these references points at the network deleted above, yet the undo drops both.
    // Cells must therefore be fetched again after an undo, as is done below.
    f.block->SetSelectionAnchor(f.ladder()->GetRung(0));
    f.block->SetCurrentElement(f.Cell(2, 0, 0));
    ASSERT_TRUE(f.block->Undo());
    EXPECT_EQ(nullptr, f.block->GetSelectionAnchor());
    EXPECT_TRUE(f.block->IsSelectionAnchorLost());
    EXPECT_EQ(nullptr, f.block->GetCurrentElement());

    // A removed row takes the remembered previous element with it.
    CElement* gone = f.Cell(1, 1, 2);
    f.block->SetPreviousElement(gone);
    CElement* cursor = gone;
    EditRung(*f.block, cursor->GetRung(), cursor, [&] {
        cursor->GetRung()->DeleteRow(cursor);
        return true;
    });
    EXPECT_EQ(nullptr, f.block->GetPreviousElement());
}

TEST(BlockEdit, RepairMarksAndNotifiesWithoutUndo) {
    Fixture f;
    CBlockEdit edit(f.block, BlockChangeKind::kRepair, CBlockEdit::kWithoutUndo);
    // Saving is still needed without undo: the notification names network 3, the one-based number
    // of index 2.
    edit.SaveRung(f.ladder()->GetRung(2), nullptr);
    f.Cell(2, 0, 1)->SetKind(ElementKind::EMPTY);
    ASSERT_TRUE(edit.Commit());
    // A second commit is refused, so the mark and the notification are not repeated.
    EXPECT_FALSE(edit.Commit());
    EXPECT_FALSE(f.block->CanUndo());
    EXPECT_EQ(1, f.Marks());
    ASSERT_EQ(1u, f.listener.changes.size());
    EXPECT_EQ(3, f.listener.changes[0].firstRung);
}
