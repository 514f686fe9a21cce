// Find and replace rules over a small project: trimmed, exact and case-sensitive search in block
// order, shared histories, next with wrap-around, replacing through undoable edits, contact
// replacement with "全部", the monitoring lock-out, and results whose block or network went away.
#include <gtest/gtest.h>

#include "base/text.h"
#include "editor/find_replace_model.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/model_test_host.h"
#include "model/rung.h"

namespace {

// One cell to write into row 0. A null operand makes Fill leave the text as ResetParams left it,
// so a cell can be given a kind alone.
struct CellSpec {
    int column;
    int kind;
    const char* operand;
};

// Row 0 of the network gets the cells (the rest stays as the new network has it).
void Fill(CRung* rung, std::initializer_list<CellSpec> cells) {
    // The operand goes in after the kind and the parameter reset, so it is the last thing written
    // to the cell. The cells are changed directly rather than through an undoable edit, so the
    // first undo step a test meets is its own.
    for (const CellSpec& c : cells) {
        CElement* e = rung->GetElementAt(0, c.column);
        e->SetKind(c.kind);
        e->ResetParams();
        if (c.operand) e->SetParamText(0, c.operand);
    }
}

class FindReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.document = &doc;
        doc.Subscribe(&host);
        ASSERT_TRUE(doc.OnNewDocument());  // Main, SBR0, INT0, one network each
        CladderManager* m = doc.GetLadderManager();
        mainBlock = m->FindBlock(kBlockMain, 0);
        sbr = m->FindBlock(kBlockSubroutine, 0);
        intr = m->FindBlock(kBlockInterrupt, 0);
        ASSERT_TRUE(mainBlock && sbr && intr);
        // Main gets a second network so that one block can hold several hits. Across the project
        // I0.0 then stands in five cells: main n1 c0, main n2 c1, the subroutine's c0, and the
        // interrupt's c0 and c6, the last being a coil. I0.1 stands twice in Main and Q0.0 once.
        // The result rows and counts in the tests below all follow from this layout.
        mainBlock->GetLadder()->AppendRungs(1);
        Fill(mainBlock->GetLadder()->GetRung(0), {{0, 20, "I0.0"}, {1, 21, "I0.1"}, {6, 55, "Q0.0"}});
        Fill(mainBlock->GetLadder()->GetRung(1), {{0, 24, "I0.1"}, {1, 20, "I0.0"}, {6, 55, "Q0.1"}});
        Fill(intr->GetLadder()->GetRung(0), {{0, 25, "I0.0"}, {6, 57, "I0.0"}});
        Fill(sbr->GetLadder()->GetRung(0), {{0, 21, "I0.0"}, {6, 55, "Q0.2"}});
        // Both histories are shared by the whole process, so entries from an earlier test would
        // otherwise sit in front of the ones checked here.
        SharedFindHistory().Assign({});
        SharedReplaceHistory().Assign({});
        // Creating the project may already have notified the host. Dropping those calls means that
        // a later Called check can only be met by what the test itself did.
        host.calls.clear();
    }

    // "block id:row,column" of every result.
    std::vector<std::string> Places() const {
        // An entry is the block id, " n", the network number, ":" and the column, for example "OB0
        // n2:1" for column 1 of Main's second network. The row is not part of it, which is enough
        // here because Fill writes to row 0 only.
        std::vector<std::string> out;
        for (int i = 0; i < model.GetCount(); ++i) {
            const CCrossRefObj* r = model.GetResult(i);
            out.push_back(std::string(r->blockInfo->GetBlockId().utf8_str()) + " n" +
                          std::to_string(r->network->GetNumber()) + ":" + std::to_string(r->column));
        }
        return out;
    }
    int KindAt(CladderInfo* block, int rung, int column) {
        return block->GetLadder()->GetRung(rung)->GetElementAt(0, column)->GetKind();
    }
    wxString TextAt(CladderInfo* block, int rung, int column) {
        wxString t;
        block->GetLadder()->GetRung(rung)->GetElementAt(0, column)->GetParamText(0, &t);
        return t;
    }

    // The order of these members matters. The scope is built from the host's services, and the
    // document is created while that scope is in force. Destruction runs backwards, so the model
    // and the document go before the host that was subscribed to the document.
    rstest::RecordingHost host;
    CScopedModelServices scope{host.Services()};
    CLadderDoc doc;
    CladderInfo* mainBlock = nullptr;
    CladderInfo* sbr = nullptr;
    CladderInfo* intr = nullptr;
    FindReplaceModel model;
};

TEST_F(FindReplaceTest, SearchIsTrimmedExactCaseSensitiveInBlockOrder) {
    const struct {
        const char* text;
        std::vector<std::string> places;
    } cases[] = {
        {"I0.0", {"OB0 n1:0", "OB0 n2:1", "SBR0 n1:0", "INT0 n1:0", "INT0 n1:6"}},
        {"  I0.0\t ", {"OB0 n1:0", "OB0 n2:1", "SBR0 n1:0", "INT0 n1:0", "INT0 n1:6"}},
        {"i0.0", {}},
        {"I0.", {}},
        {"Q0.1", {"OB0 n2:6"}},
    };
    // A search without a hit still succeeds: "i0.0" and "I0." return true with an empty list, and
    // HasSearched holds. The interrupt comes last in the expected places although SetUp fills it
    // before the subroutine, so results follow the blocks and not the order of writing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(model.Search(wxString::FromUTF8(c.text), &doc));
        EXPECT_TRUE(model.HasSearched());
        EXPECT_EQ(c.places, Places());
    }
    EXPECT_EQ(U8("找到0个元件"), FindReplaceModel::FoundText(0));
    EXPECT_EQ(U8("找到5个元件"), FindReplaceModel::FoundText(5));
}

TEST_F(FindReplaceTest, EmptyTextOrNoProjectKeepsTheResults) {
    ASSERT_TRUE(model.Search("Q0.0", &doc));
    // Three spaces trim to nothing, so the search is turned down and the single Q0.0 hit from
    // before stays in the list. The same count after the call with a null document shows that
    // neither refusal clears earlier results.
    EXPECT_FALSE(model.Search("   ", &doc));
    EXPECT_EQ(1, model.GetCount());
    EXPECT_FALSE(model.Search("I0.0", nullptr));
    EXPECT_EQ(1, model.GetCount());
    EXPECT_EQ("I0.0", SharedFindHistory().Items().front());  // the text still enters the history
}

TEST_F(FindReplaceTest, HistoryKeepsFifteenEntriesOnePerTextIgnoringCase) {
    FindHistory h;
    // Adding "i0.0" removes the entry "I0.0" and puts the new spelling in front, so the list keeps
    // two entries and the latest way of writing the text.
    h.Add("I0.0");
    h.Add("Q0.0");
    h.Add("i0.0");
    EXPECT_EQ((std::vector<wxString>{"i0.0", "Q0.0"}), h.Items());
    // V0 to V15 are sixteen more texts on top of the two already held. The cap of fifteen leaves
    // V15 down to V1, so V0 is pushed out along with Q0.0 and i0.0.
    for (int i = 0; i < 16; ++i) h.Add(wxString::Format("V%d", i));
    ASSERT_EQ(kFindHistoryMax, h.Items().size());
    EXPECT_EQ("V15", h.Items().front());
    EXPECT_EQ("V1", h.Items().back());  // the oldest went
}

TEST_F(FindReplaceTest, NextRowWrapsAround) {
    ASSERT_TRUE(model.Search("I0.0", &doc));
    const struct {
        int cursor, next;
    } cases[] = {{-1, 0}, {0, 1}, {3, 4}, {4, 0}, {9, 0}};
    // With five results the rows run from 0 to 4. No cursor (-1) leads to row 0, the last row
    // wraps to 0, and a cursor past the end such as 9 also gives 0 instead of an invalid row. An
    // empty list gives -1, which callers must not use as a row.
    for (const auto& c : cases) EXPECT_EQ(c.next, model.NextRow(c.cursor)) << c.cursor;
    ASSERT_TRUE(model.Search("nowhere", &doc));
    EXPECT_EQ(-1, model.NextRow(0));
}

TEST_F(FindReplaceTest, ReplaceSetsTheOperandKeepsTheResultAndUndoes) {
    ASSERT_TRUE(model.Search("I0.0", &doc));
    // Result 1 is the cell in Main's second network, column 1. After the replacement it no longer
    // matches the search text, yet it stays in the list with its text updated, so the row numbers
    // of the other results do not shift.
    ASSERT_TRUE(model.Replace(1, "M1.0", &doc));
    EXPECT_EQ("M1.0", TextAt(mainBlock, 1, 1));
    EXPECT_EQ("M1.0", model.GetResult(1)->text);
    EXPECT_EQ(5, model.GetCount());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ("M1.0", SharedReplaceHistory().Items().front());
    EXPECT_TRUE(host.Called("ld 14"));

    ASSERT_TRUE(mainBlock->Undo());
    EXPECT_EQ("I0.0", TextAt(mainBlock, 1, 1));
    // Undo replaced the network: the old result is no longer valid and is never followed.
    EXPECT_FALSE(model.IsValid(1, &doc));
    EXPECT_FALSE(model.Replace(1, "M1.1", &doc));
    // Refresh builds the list again from the document. The undone cell holds I0.0 once more, so
    // there are five results and row 1 points to a live network again.
    model.Refresh(&doc);
    EXPECT_EQ(5, model.GetCount());
    EXPECT_TRUE(model.IsValid(1, &doc));
}

TEST_F(FindReplaceTest, ReplaceAllSetsEveryUseOnce) {
    ASSERT_TRUE(model.Search("I0.1", &doc));
    // The two uses lie in different networks of Main, n1 c1 and n2 c0. Both changes are gathered
    // into one undo step, so the single Undo below has to bring back both texts.
    EXPECT_EQ(2, model.ReplaceAll("I1.1", &doc));
    EXPECT_EQ("I1.1", TextAt(mainBlock, 0, 1));
    EXPECT_EQ("I1.1", TextAt(mainBlock, 1, 0));
    ASSERT_TRUE(mainBlock->Undo());  // one undo step for the block
    EXPECT_EQ("I0.1", TextAt(mainBlock, 0, 1));
    EXPECT_EQ("I0.1", TextAt(mainBlock, 1, 0));
}

TEST_F(FindReplaceTest, ContactReplaceAllCountsAsChosen) {
    const struct {
        const char* name;
        int selected, replacement;
        int changed;
        std::vector<int> kinds;  // main n1 c0, main n2 c1, sbr c0, int c0, int coil
    } cases[] = {
        {"same kind changes nothing", 20, 20, 0, {20, 20, 21, 25, 57}},
        {"NC to rising edge", 21, 24, 1, {20, 20, 24, 25, 57}},
        {"all to NO counts the NO ones too", kAllContactKinds, 20, 4, {20, 20, 20, 20, 57}},
    };
    // The rows share one document and build on each other, so their order matters. After the
    // second row the subroutine's contact is 24, and the third starts from 20, 20, 24, 25. It
    // returns 4 because the two contacts that are already 20 count as well, while choosing 20 for
    // 20 in the first row returns 0. The coil of kind 57 is left alone throughout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(model.Search("I0.0", &doc));
        EXPECT_EQ(c.changed, model.ContactReplaceAll(c.selected, c.replacement, &doc));
        EXPECT_EQ(c.kinds, (std::vector<int>{KindAt(mainBlock, 0, 0), KindAt(mainBlock, 1, 1), KindAt(sbr, 0, 0),
                                             KindAt(intr, 0, 0), KindAt(intr, 0, 6)}));
        EXPECT_EQ("I0.0", TextAt(sbr, 0, 0));  // the operand stays
    }
    EXPECT_EQ(U8("修改了4个元件"), FindReplaceModel::ChangedText(4));
}

TEST_F(FindReplaceTest, EnablingRules) {
    ASSERT_TRUE(model.Search("I0.0", &doc));
    const struct {
        const char* name;
        wxString replace;
        bool monitoring;
        bool enabled;
    } cases[] = {
        {"other text", "I0.3", false, true},
        {"empty", "", false, false},
        {"same as the find text", "I0.0", false, false},
        {"monitoring", "I0.3", true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.enabled, model.CanReplace(c.replace, "I0.0", c.monitoring)) << c.name;
    // Row 0 is a contact of kind 20 and row 4 is the interrupt's coil, so these checks cover a
    // real change, a change to the same kind, a result that is no contact, and monitoring.
    EXPECT_TRUE(model.CanContactReplace(0, 21, false, &doc));
    EXPECT_FALSE(model.CanContactReplace(0, 20, false, &doc));  // already that kind
    EXPECT_FALSE(model.CanContactReplace(4, 20, false, &doc));  // a coil
    EXPECT_FALSE(model.CanContactReplace(0, 21, true, &doc));
    EXPECT_TRUE(model.CanContactReplaceAll(false, &doc));
    EXPECT_FALSE(model.CanContactReplaceAll(true, &doc));
    ASSERT_TRUE(model.Search("Q0.0", &doc));
    EXPECT_FALSE(model.CanContactReplaceAll(false, &doc));  // only a coil found
    ASSERT_TRUE(model.Search("nowhere", &doc));
    EXPECT_FALSE(model.CanReplace("I0.3", "nowhere", false));
}

TEST_F(FindReplaceTest, ResultsOfDeletedBlocksAndNetworksAreDroppedNotFollowed) {
    ASSERT_TRUE(model.Search("I0.0", &doc));
    ASSERT_TRUE(doc.GetLadderManager()->DeleteBlock(sbr));
    sbr = nullptr;
    EXPECT_TRUE(host.Called("ld 14"));
    EXPECT_FALSE(model.IsValid(2, &doc));
    EXPECT_FALSE(model.Replace(2, "M0.0", &doc));
    EXPECT_FALSE(model.ContactReplace(2, 21, &doc));
    // Four of the five results remain: two in Main and two in the interrupt. The interrupt's coil
    // is among them, since replacing an operand is not limited to contacts.
    EXPECT_EQ(4, model.ReplaceAll("M0.0", &doc));  // the deleted block's result is skipped

    ASSERT_TRUE(model.Search("M0.0", &doc));
    CLadder* ladder = mainBlock->GetLadder();
    ladder->DeleteRung(ladder->GetRung(0));
    // The search for M0.0 found the four cells just written. Deleting Main's first network makes
    // one of them stale, and DropInvalid returns how many it removed, leaving three.
    EXPECT_EQ(1, model.DropInvalid(&doc));
    EXPECT_EQ(3, model.GetCount());
}

}  // namespace
