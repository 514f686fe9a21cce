// Program blocks: kinds and names, numbering, new contents, network operations, navigation and
// the block list stream.
#include "model/ladder_manager.h"

#include "model/rung.h"

#include "model_test_host.h"

#include <gtest/gtest.h>

using rstest::Tag;
using rstest::TagOf;
using rstest::Tags;

namespace {




// Makes a subroutine with n networks tagged I0.0, I0.1 and so on, so that tests can follow
// networks by tag when positions change. CreateLadder already supplies one network, hence n - 1
// appended. Renumbering gives numbers from 1, so I0.0 is network 1. The manager keeps the block,
// and the returned pointer is valid only while the manager lives.
CladderInfo* BlockWith(CladderManager& m, int n) {
    CladderInfo* b = m.CreateBlock(kBlockSubroutine);
    b->CreateLadder();
    b->GetLadder()->AppendRungs(n - 1);
    b->GetLadder()->RenumberRungs();
    for (int i = 0; i < n; ++i) Tag(b->GetLadder()->GetRung(i), wxString::Format("I0.%d", i));
    return b;
}

// Returns the whole block list as bytes, so two managers can be compared by their streams.
ByteVector Stream(const CladderManager& m) {
    ByteVector out;
    CByteWriter w(&out);
    EXPECT_TRUE(m.Write(w));
    return out;
}

}  // namespace

TEST(Blocks, NamesAndIdentifiersByKind) {
    struct Case {
        int kind, number;
        const char* name;
        const char* id;
    } cases[] = {
        {1, 0, "Main", "OB0"}, {1, 2, "OB-2", "OB2"}, {2, 5, "SBR-5", "SBR5"},
        {3, 127, "INT-127", "INT127"}, {4, 0, "ErrType", "ErrType"}, {0, 0, "ErrType", "ErrType"},
    };
    // The main kind shows its number only when it is not 0, and kinds outside 1 to 3 give ErrType
    // whatever the number.
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, GetBlockDisplayName(c.kind, c.number));
        EXPECT_EQ(c.id, GetBlockIdentifier(c.kind, c.number));
    }
    CladderInfo b(kBlockSubroutine, nullptr);
    b.SetNumber(3);
    b.SetUserName("Pumps");
    // A user name replaces the display name only; the identifier is still built from kind and
    // number.
    EXPECT_EQ("Pumps", b.GetName());
    EXPECT_EQ("SBR3", b.GetBlockId());
}

TEST(Blocks, NewContentsHasMainSbr0AndInt0WithOneNetworkEach) {
    CladderManager m(nullptr);
    ASSERT_TRUE(m.NewContents());
    ASSERT_EQ(1u, m.MainBlocks().size());
    ASSERT_EQ(1u, m.Subroutines().size());
    ASSERT_EQ(1u, m.Interrupts().size());
    std::vector<wxString> ids;
    // ASSERT_NE returns from the lambda alone, so a block without a ladder is skipped and the walk
    // goes on to the next one.
    m.ForEachBlock([&](CladderInfo* b) {
        ids.push_back(b->GetBlockId());
        ASSERT_NE(nullptr, b->GetLadder());
        EXPECT_EQ(1, b->GetLadder()->GetRungCount());
    });
    // The walk visits main, interrupts, then subroutines. This differs from the stored order,
    // which is subroutines, interrupts, main.
    EXPECT_EQ((std::vector<wxString>{"OB0", "INT0", "SBR0"}), ids);
    EXPECT_EQ(nullptr, m.CreateBlock(kBlockMain));
    EXPECT_EQ(nullptr, m.CreateBlock(7));
}

TEST(Blocks, FreedNumbersAreReusedAndTheListFillsAt128) {
    CladderManager m(nullptr);
    for (int i = 0; i < 6; ++i) ASSERT_NE(nullptr, m.CreateBlock(kBlockSubroutine));
    // Six blocks take numbers 0 to 5. Deleting 3 leaves a gap that the next block fills, both as
    // number 3 and at index 3, so the list stays in number order.
    ASSERT_TRUE(m.DeleteBlock(m.FindBlock(kBlockSubroutine, 3)));
    CladderInfo* again = m.CreateBlock(kBlockSubroutine);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(3, again->GetNumber());
    EXPECT_EQ(again, m.Subroutines()[3].get());
    for (int i = 6; i < 128; ++i) ASSERT_NE(nullptr, m.CreateBlock(kBlockSubroutine));
    EXPECT_EQ(nullptr, m.CreateBlock(kBlockSubroutine));
    EXPECT_EQ(128u, m.Subroutines().size());
    // This block names m as its manager but was never put in its lists, and DeleteBlock must
    // refuse it.
    CladderInfo other(kBlockInterrupt, &m);
    EXPECT_FALSE(m.DeleteBlock(&other));
}

TEST(Blocks, InsertRungsMovesTheCursorToTheFarthestNewNetwork) {
    for (int where : {0, 1}) {
        SCOPED_TRACE(where);
        CladderManager m(nullptr);
        CladderInfo* b = BlockWith(m, 3);
        CLadder* l = b->GetLadder();
        CElement* cursor = l->GetRung(1)->GetElementAt(0, 0);
        l->InsertRungs(cursor, where, 3);
        ASSERT_EQ(6, l->GetRungCount());
        // The cursor starts at index 1 of three networks. Inserting three after it fills indexes 2
        // to 4 and the cursor ends at 4; inserting before it fills 1 to 3 and the cursor ends at
        // 1.
        const int expected = where == 1 ? 4 : 1;  // bottom-most after, top-most before
        EXPECT_EQ(l->GetRung(expected), cursor->GetRung());
        EXPECT_EQ(where == 1 ? "I0.1" : "I0.0", TagOf(l->GetRung(where == 1 ? 1 : 0)));
        for (int i = 1; i < 6; ++i) EXPECT_GT(l->GetRung(i)->GetY(), l->GetRung(i - 1)->GetY());
        // With no cursor there is no place to insert, so the list keeps its six networks.
        CElement* none = nullptr;
        l->InsertRungs(none, 1, 2);
        EXPECT_EQ(6, l->GetRungCount());
    }
}

TEST(Blocks, NetworkListOperations) {
    CladderManager m(nullptr);
    CladderInfo* b = BlockWith(m, 4);
    CLadder* l = b->GetLadder();

    // Numbers found even when they no longer match positions.
    l->GetRung(0)->SetNumber(9);
    EXPECT_EQ(l->GetRung(0), l->FindRungByNumber(9));
    EXPECT_EQ(nullptr, l->FindRungByNumber(1));
    l->RenumberRungs();

    // Deletion goes by number, not index: 2 removes I0.1. The numbers left are 1, 3 and 4 until
    // RenumberRungs closes the gap, which the replacement below relies on.
    EXPECT_TRUE(l->DeleteRungByNumber(2));
    EXPECT_FALSE(l->DeleteRungByNumber(7));
    EXPECT_EQ((std::vector<wxString>{"I0.0", "I0.2", "I0.3"}), Tags(*l));
    l->RenumberRungs();

    auto fresh = std::make_unique<CRung>(l);
    fresh->InitNew();
    Tag(fresh.get(), "Q0.0");
    // Number 2 is now I0.2, at index 1. The list takes over the new network, which gets number 2
    // without another renumbering.
    EXPECT_TRUE(l->ReplaceRung(2, std::move(fresh)));
    EXPECT_EQ((std::vector<wxString>{"I0.0", "Q0.0", "I0.3"}), Tags(*l));
    EXPECT_EQ(2, l->GetRung(1)->GetNumber());
    EXPECT_FALSE(l->ReplaceRung(8, std::make_unique<CRung>(l)));

    // The second argument reaches past the last network; the call removes what exists from number
    // 2 on and leaves the first.
    l->DeleteRungs(2, 10);
    EXPECT_EQ((std::vector<wxString>{"I0.0"}), Tags(*l));

    l->InsertRungFromRow(l->GetRung(0), l->GetRung(0)->GetFirstRow());
    EXPECT_EQ((std::vector<wxString>{"I0.0", "I0.0"}), Tags(*l));
    EXPECT_EQ(nullptr, l->GetNextRung(l->GetRung(1)));
    EXPECT_EQ(l->GetRung(0), l->GetPrevRung(l->GetRung(1)));
    EXPECT_EQ(-1, l->IndexOfRung(nullptr));

    CElement* e = l->GetRung(0)->GetElementAt(0, 0);
    EXPECT_TRUE(l->ContainsElement(e));
    // This destroys the network that e belongs to, so e must not be used from here on; the next
    // check takes its cell from the network that remains.
    l->DeleteRung(l->GetRung(0));
    EXPECT_FALSE(l->ContainsElement(l->GetRung(0)->GetElementAt(5, 5)));
    EXPECT_EQ(1, l->GetRungCount());
}

TEST(Blocks, InsertRungListPutsPastedNetworksBeforeTheCursorInOrder) {
    CladderManager m(nullptr);
    CladderInfo* b = BlockWith(m, 2);
    CLadder* l = b->GetLadder();
    std::vector<std::unique_ptr<CRung>> pasted;
    for (const char* t : {"M0.0", "M0.1"}) {
        pasted.push_back(std::make_unique<CRung>(l));
        pasted.back()->InitNew();
        Tag(pasted.back().get(), t);
    }
    // The cursor sits in I0.1, so both pasted networks go between I0.0 and I0.1 in vector order.
    // The call renumbers by itself, giving them 2 and 3.
    CElement* cursor = l->GetRung(1)->GetElementAt(0, 0);
    ASSERT_TRUE(l->InsertRungList(cursor, std::move(pasted)));
    EXPECT_EQ((std::vector<wxString>{"I0.0", "M0.0", "M0.1", "I0.1"}), Tags(*l));
    EXPECT_EQ(2, l->GetRung(1)->GetNumber());
    EXPECT_EQ(3, l->GetRung(2)->GetNumber());
    CElement* none = nullptr;
    EXPECT_FALSE(l->InsertRungList(none, {}));
}

TEST(Blocks, ElementAboveAndBelowCrossNetworks) {
    CladderManager m(nullptr);
    CladderInfo* b = BlockWith(m, 2);
    CLadder* l = b->GetLadder();
    CRung* first = l->GetRung(0);
    CElement* cell = first->GetElementAt(0, 3);
    // The new row goes under the cell, which therefore stays in row 0.
    first->InsertRows(cell, true, 1);  // two rows now
    CElement* low = first->GetElementAt(1, 3);
    EXPECT_EQ(low, l->GetElementBelow(cell));
    EXPECT_EQ(cell, l->GetElementAbove(low));
    // Leaving the last row of a network leads to row 0 of the next one in the same column. At the
    // top of the first network and the bottom of the last there is no neighbour, and the result is
    // null.
    EXPECT_EQ(l->GetRung(1)->GetElementAt(0, 3), l->GetElementBelow(low));
    EXPECT_EQ(nullptr, l->GetElementAbove(cell));
    EXPECT_EQ(nullptr, l->GetElementBelow(l->GetRung(1)->GetElementAt(0, 0)));
}

TEST(Blocks, StreamRoundTripsAndRefusesBadRecords) {
    CladderManager m(nullptr);
    m.NewContents();
    BlockWith(m, 3)->SetUserName("Pumps");
    const ByteVector s = Stream(m);

    CladderManager back(nullptr);
    CByteReader in(s);
    ASSERT_TRUE(back.Read(in, 2));
    EXPECT_TRUE(in.AtEnd());
    // NewContents already made SBR0, so the block named Pumps is SBR1, at index 1.
    ASSERT_EQ(2u, back.Subroutines().size());
    EXPECT_EQ("Pumps", back.Subroutines()[1]->GetName());
    EXPECT_EQ((std::vector<wxString>{"I0.0", "I0.1", "I0.2"}), Tags(*back.Subroutines()[1]->GetLadder()));
    // Writing the blocks read back must give the same bytes, which also covers fields not compared
    // one by one.
    EXPECT_EQ(s, Stream(back));
}

TEST(Blocks, BlockRecordFields) {
    // Builds one block record by hand, so that lengths and counts can be wrong in ways Write would
    // not produce. Without a name it is eight 32-bit words, 32 bytes.
    auto record = [](int32_t head, uint32_t nameLength, uint32_t rungs) {
        ByteVector v;
        CByteWriter w(&v);
        w.I32LE(head);
        w.I32LE(77);  // reserved word
        w.I32LE(1000);
        w.U32LE(nameLength);
        w.Fill('n', nameLength);
        w.U32LE(0);
        w.U32LE(0);
        w.U32LE(rungs);
        w.U32LE(0);  // block symbols
        return v;
    };
    struct Case {
        const char* name;
        ByteVector bytes;
        bool ok;
        int number;
    };
    // In the first case the head is 0x20105, whose low 8 bits are 5. The truncated case stops
    // after 10 bytes, inside the third word.
    const ByteVector whole = record(1, 0, 0);
    const Case cases[] = {
        {"number from the low 8 bits", record(2 * 65536 + 261, 0, 0), true, 5},
        {"name of 511 bytes", record(1, 511, 0), true, 1},
        {"name of 512 bytes", record(1, 512, 0), false, 0},
        {"network count without networks", record(1, 0, 3), false, 0},
        {"truncated", ByteVector(whole.begin(), whole.begin() + 10), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CladderInfo b(kBlockInterrupt, nullptr);
        CByteReader in(c.bytes);
        ASSERT_EQ(c.ok, b.Read(in, 2));
        if (!c.ok) {
            // A refused record must not leave a partly read ladder in the block.
            EXPECT_EQ(nullptr, b.GetLadder());
            continue;
        }
        EXPECT_EQ(c.number, b.GetNumber());
        ASSERT_NE(nullptr, b.GetLadder());
        EXPECT_EQ(1, b.GetLadder()->GetRungCount());  // an empty list gets one network
        ByteVector again;
        CByteWriter w(&again);
        b.Write(w);
        // The reserved word is the second one, so its low byte is at offset 4.
        EXPECT_EQ(77, again[4]);  // the reserved word goes back unchanged
    }
}

TEST(Blocks, ReaderRefusesNumbersOutsideTheirRangeOrRepeated) {
    // Writes the three lists, each as a count followed by its blocks. The blocks are temporary
    // objects numbered through SetNumber, because CreateBlock picks free numbers itself and could
    // not give a repeated or out-of-range one.
    auto stream = [](std::vector<std::pair<int, int>> blocks) {  // (kind, number) in stored list order
        CladderManager m(nullptr);
        ByteVector v;
        CByteWriter w(&v);
        for (int kind : {kBlockSubroutine, kBlockInterrupt, kBlockMain}) {
            int n = 0;
            for (auto& b : blocks) n += b.first == kind;
            w.I32LE(n);
            for (auto& b : blocks) {
                if (b.first != kind) continue;
                CladderInfo info(kind, &m);
                info.SetNumber(b.second);
                info.CreateLadder();
                info.Write(w);
            }
        }
        return v;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> blocks;
        bool ok;
    };
    // Numbers must be unique within a list, not across lists. Main accepts just one block,
    // numbered 0, and subroutines end at 127. The last case also shows that a stream without a
    // main block is accepted.
    const Case cases[] = {
        {"ordinary", {{1, 0}, {2, 4}, {2, 1}, {3, 127}}, true},
        {"second main block", {{1, 0}, {1, 0}}, false},
        {"main block numbered 1", {{1, 1}}, false},
        {"subroutine 128", {{1, 0}, {2, 128}}, false},
        {"repeated interrupt", {{3, 5}, {3, 5}}, false},
        {"same number in two lists", {{2, 5}, {3, 5}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector v = stream(c.blocks);
        CladderManager m(nullptr);
        CByteReader in(v);
        EXPECT_EQ(c.ok, m.Read(in, 2));
        // The "ordinary" case is the only one with four blocks. It stores subroutine 4 before 1,
        // so the order seen here comes from the reader.
        if (c.ok && c.blocks.size() == 4u) {
            EXPECT_EQ(1, m.Subroutines()[0]->GetNumber());  // sorted by number
            EXPECT_EQ(4, m.Subroutines()[1]->GetNumber());
        }
    }
}

TEST(Blocks, SubVersionZeroIsOneMainNetworkList) {
    CladderManager src(nullptr);
    CladderInfo* b = BlockWith(src, 2);
    ByteVector v;
    CByteWriter w(&v);
    // The ladder is written alone, with no list counts or block record around it; given
    // sub-version 0, Read wraps it in a single main block.
    ASSERT_TRUE(b->GetLadder()->Write(w));
    CladderManager m(nullptr);
    CByteReader in(v);
    ASSERT_TRUE(m.Read(in, 0));
    ASSERT_EQ(1u, m.MainBlocks().size());
    EXPECT_TRUE(m.Subroutines().empty());
    EXPECT_TRUE(m.Interrupts().empty());
    EXPECT_EQ((std::vector<wxString>{"I0.0", "I0.1"}), Tags(*m.MainBlocks()[0]->GetLadder()));
}

TEST(Blocks, SelectionSortsByNumber) {
    CladderManager m(nullptr);
    CladderInfo* b = BlockWith(m, 3);
    EXPECT_FALSE(b->CanCopy());
    // The selection holds plain pointers in the order they were picked, here networks 3, 1, 2.
    // SortSelection puts them in number order, whatever the order of picking.
    b->Selection() = {b->GetLadder()->GetRung(2), b->GetLadder()->GetRung(0), b->GetLadder()->GetRung(1)};
    b->SortSelection();
    EXPECT_EQ(b->GetLadder()->GetRung(0), b->Selection()[0]);
    EXPECT_EQ(b->GetLadder()->GetRung(2), b->Selection()[2]);
    EXPECT_TRUE(b->CanCut());
    // A selection allows cutting, but pasting stays unavailable because nothing has been copied or
    // cut yet.
    EXPECT_FALSE(b->CanPaste());
}
