// Per-block undo: deleting selected networks, element edits, pastes and insertions undone.
#include "model/ladder_manager.h"

#include "model/rung.h"

#include "model_test_host.h"

#include <gtest/gtest.h>

using rstest::Tag;
using rstest::TagOf;
using rstest::Tags;

namespace {




// Lists the stored numbers in ladder order, so a comparison with {1, 2, 3} checks the renumbering
// as well as the order of the networks.
std::vector<int> NumbersOf(const CLadder& l) {
    std::vector<int> v;
    for (CRung* r : l.Rungs()) v.push_back(r->GetNumber());
    return v;
}

struct Fixture {
    // CreateLadder already leaves one network in the ladder, so n - 1 more make n: Fixture(2)
    // appends a single one.
    explicit Fixture(int n) {
        block = manager.CreateBlock(kBlockSubroutine);
        block->CreateLadder();
        ladder()->AppendRungs(n - 1);
        ladder()->RenumberRungs();
        // The tag gives each network an identity that does not depend on its number: the network
        // first at position 3 stays I0.4 wherever deletions and undo move it.
        for (int i = 0; i < n; ++i) Tag(ladder()->GetRung(i), wxString::Format("I0.%d", i + 1));
    }
    CLadder* ladder() { return block->GetLadder(); }
    // What the editor's delete command does.
    void DeleteSelected(std::vector<int> positions) {
        // The positions are turned into pointers before anything is deleted, so a removal cannot
        // shift the positions still to come. The given order is kept, which lets a test pass a
        // scrambled selection.
        block->Selection().clear();
        for (int p : positions) block->Selection().push_back(ladder()->GetRung(p));
        // The snapshot is taken from the selection and so has to come before the deletion. A
        // failing ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(block->SaveUndoSnapshot());
        for (CRung* r : block->Selection()) ladder()->DeleteRung(r);
        // The selection still points at the networks just deleted, so it is emptied before
        // anything else can use it.
        block->Selection().clear();
        // A ladder is not left empty: after the last network goes, a blank one takes its place. An
        // undo of that deletion therefore also has to get rid of this blank.
        if (ladder()->GetRungCount() == 0) ladder()->AppendRungs(1);
        ladder()->RenumberRungs();
    }
    CladderManager manager{nullptr};
    // Plain pointer to the block that manager created; use it only while manager lives.
    CladderInfo* block;
};

}  // namespace

// An undo with nothing recorded reports false and leaves the networks alone. A snapshot without a
// selection is refused, so it cannot put an empty entry on the stack.
TEST(Undo, EmptyStackAnswersFalse) {
    Fixture f(2);
    EXPECT_FALSE(f.block->CanUndo());
    EXPECT_FALSE(f.block->Undo());
    EXPECT_EQ((std::vector<wxString>{"I0.1", "I0.2"}), Tags(*f.ladder()));
    EXPECT_FALSE(f.block->SaveUndoSnapshot());  // nothing selected
}

TEST(Undo, DeletingEveryNetworkIsUndoneExactly) {
    Fixture f(3);
    // The selection order 2, 0, 1 differs from the ladder order, so the check after the undo fails
    // if the networks come back in the order they were selected.
    f.DeleteSelected({2, 0, 1});
    // The one network left is the blank that DeleteSelected appends. The three exact tags after
    // the undo show that it is gone again.
    EXPECT_EQ(1, f.ladder()->GetRungCount());
    ASSERT_TRUE(f.block->CanUndo());
    ASSERT_TRUE(f.block->Undo());
    EXPECT_EQ((std::vector<wxString>{"I0.1", "I0.2", "I0.3"}), Tags(*f.ladder()));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), NumbersOf(*f.ladder()));
    // Three networks deleted by one command make one entry, so a single Undo empties the stack.
    EXPECT_FALSE(f.block->CanUndo());
}

TEST(Undo, DeletedNetworksReturnToTheirPositions) {
    Fixture f(5);
    f.DeleteSelected({3, 1});  // networks 2 and 4
    EXPECT_EQ((std::vector<wxString>{"I0.1", "I0.3", "I0.5"}), Tags(*f.ladder()));
    ASSERT_TRUE(f.block->Undo());
    EXPECT_EQ((std::vector<wxString>{"I0.1", "I0.2", "I0.3", "I0.4", "I0.5"}), Tags(*f.ladder()));
    // After the deletion the remaining networks were renumbered 1, 2, 3, so I0.3 had become number
    // 2. The undo has to renumber the whole ladder to make it 3 again, not just insert the missing
    // two.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), NumbersOf(*f.ladder()));
}

TEST(Undo, ElementEditRestoresTheNetworkAndSelectsTheRecordedCell) {
    Fixture f(2);
    auto snap = std::make_unique<UndoSnapshot>();
    auto step = std::make_unique<UndoStep>(UndoStep::kReplaceRung);
    // The image must be captured before the edit further down; taken later, it would already hold
    // Q1.1 and the undo would change nothing.
    f.block->CaptureRungImage(step.get(), f.ladder()->GetRung(1));
    // Target numbers count from 1 while GetRung counts from 0, so GetRung(1) is network 2.
    step->SetTargetNumber(2);
    // The cell that becomes current and selected once the network is restored.
    step->SetPosition(0, 0);
    snap->AddStep(std::move(step));
    f.block->PushUndo(std::move(snap));
    Tag(f.ladder()->GetRung(1), "Q1.1");  // the edit

    ASSERT_TRUE(f.block->Undo());
    EXPECT_EQ((std::vector<wxString>{"I0.1", "I0.2"}), Tags(*f.ladder()));
    CElement* current = f.block->GetCurrentElement();
    ASSERT_NE(nullptr, current);
    // The expected cell is looked up again after the undo, because the replaced network may
    // consist of new elements. An element pointer taken before the undo would prove nothing here.
    EXPECT_EQ(f.ladder()->GetRung(1)->GetElementAt(0, 0), current);
    EXPECT_TRUE(current->IsSelected());
    EXPECT_EQ(2, f.ladder()->GetRung(1)->GetNumber());
}

TEST(Undo, PasteAndInsertSnapshotsAreUndoneByOneCall) {
    Fixture f(2);
    // Paste of two networks at positions 2 and 3: one kind-0 step each, put at the front.
    std::vector<std::unique_ptr<CRung>> pasted;
    for (const char* t : {"M0.0", "M0.1"}) {
        pasted.push_back(std::make_unique<CRung>(f.ladder()));
        pasted.back()->InitNew();
        Tag(pasted.back().get(), t);
    }
    // The cursor stands on network 2 and the pasted networks go in before it, giving I0.1, M0.0,
    // M0.1, I0.2.
    CElement* cursor = f.ladder()->GetRung(1)->GetElementAt(0, 0);
    ASSERT_TRUE(f.ladder()->InsertRungList(cursor, std::move(pasted)));
    f.ladder()->RenumberRungs();
    auto paste = std::make_unique<UndoSnapshot>();
    // Inserting 2 and then 3 at the front leaves the steps in the order 3, 2. Removing the higher
    // number first keeps the lower one valid; in the order 2, 3 the second step would hit I0.2,
    // which has by then moved up to number 3.
    for (int number : {2, 3}) {
        auto s = std::make_unique<UndoStep>(UndoStep::kDeleteRung);
        s->SetNumber(number);
        paste->InsertStep(std::move(s));
    }
    f.block->PushUndo(std::move(paste));

    // Then three networks inserted after network 1 with the cursor on network 1, cell (0, 2).
    CElement* at = f.ladder()->GetRung(0)->GetElementAt(0, 2);
    f.ladder()->InsertRungs(at, 1, 3);
    f.ladder()->RenumberRungs();
    auto insert = std::make_unique<UndoSnapshot>();
    auto s = std::make_unique<UndoStep>(UndoStep::kRemoveRungs);
    // For this kind of step the number is a count and the target is the first network: 3 networks
    // from number 2 on, which are 2, 3 and 4.
    s->SetNumber(3);
    s->SetTargetNumber(2);
    insert->AddStep(std::move(s));
    // The cursor is stored with the snapshot, not with a step: network 1, row 0, column 2. The
    // first undo below has to make that cell current again.
    insert->SetPosition(1, 0, 2);
    f.block->PushUndo(std::move(insert));
    // 2 original networks, 2 pasted and 3 inserted.
    EXPECT_EQ(7, f.ladder()->GetRungCount());

    // The newest entry goes first. The numbers in the paste steps are right only once the three
    // inserted networks are gone.
    ASSERT_TRUE(f.block->Undo());
    EXPECT_EQ((std::vector<wxString>{"I0.1", "M0.0", "M0.1", "I0.2"}), Tags(*f.ladder()));
    EXPECT_EQ(f.ladder()->GetRung(0)->GetElementAt(0, 2), f.block->GetCurrentElement());
    ASSERT_TRUE(f.block->Undo());
    EXPECT_EQ((std::vector<wxString>{"I0.1", "I0.2"}), Tags(*f.ladder()));
    EXPECT_FALSE(f.block->CanUndo());
}

TEST(Undo, StepWithoutImageRestoresNothingAndClearUndoEmptiesTheStack) {
    Fixture f(2);
    auto snap = std::make_unique<UndoSnapshot>();
    snap->AddStep(std::make_unique<UndoStep>(UndoStep::kRestoreRung));
    auto bad = std::make_unique<UndoStep>(UndoStep::kReplaceRung);
    bad->SetRungImage(1, ByteVector{4, 0, 1, 2});  // not a network
    bad->SetTargetNumber(1);
    snap->AddStep(std::move(bad));
    f.block->PushUndo(std::move(snap));
    // Undo still answers true: the result says that an entry was taken from the stack, not that
    // its steps could restore something.
    ASSERT_TRUE(f.block->Undo());
    EXPECT_EQ((std::vector<wxString>{"I0.1", "I0.2"}), Tags(*f.ladder()));

    f.block->PushUndo(std::make_unique<UndoSnapshot>());
    f.block->PushUndo(std::make_unique<UndoSnapshot>());
    // Entries are counted by snapshot, so two without any step still give a depth of 2.
    EXPECT_EQ(2, f.block->GetUndoDepth());
    f.block->ClearUndo();
    EXPECT_FALSE(f.block->CanUndo());
}
