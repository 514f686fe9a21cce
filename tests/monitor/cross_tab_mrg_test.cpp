// The cross reference: usage maps built from the used operands, the manager's valid flag and
// window binding, and the texts of the reference table after a real project compile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "compiler/cross_ref_sink.h"
#include "compiler/compile_pipeline.h"
#include "model/element.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "monitor/cross_tab_mrg.h"
#include "network_notation.h"

namespace {

// Writes each row as label, bar and cells. The length of 10 is given explicitly, so the text
// always has ten cells, and bit rows, which use eight, end in two blanks.
std::vector<std::string> Rows(const CCrossByteBitList& rows) {
    std::vector<std::string> out;
    for (const CCrossByteBit& row : rows) out.push_back(std::string(row.label.utf8_str()) + "|" + std::string(row.cells, 10));
    return out;
}

std::vector<wxString> Texts(std::initializer_list<const char*> list) {
    std::vector<wxString> out;
    for (const char* s : list) out.push_back(s);
    return out;
}

TEST(CrossUsageRows, FromUsedOperands) {
    struct Case {
        const char* what;
        std::vector<wxString> used;
        std::vector<std::string> bytes;
        std::vector<std::string> bits;
        // What remains in the operand vector after the build, since BuildUsageRows removes the
        // operands it has dealt with.
        std::vector<wxString> left;
    };
    // A cell's column is the last digit of the address. VD8 covers bytes 8 to 11, so D stands in
    // columns 8 and 9 of row VB0 and in columns 0 and 1 of row VB10. Where uses overlap, the bit
    // wins: MD0 with M2.0 gives DDbD. A bit row appears just for a byte with a bit operand, and
    // its other bits show the wider use, as in BBBbBBBB for V100.3 with VB100. AC0 gets no row but
    // is still taken from the list, unlike *VD100 and &VB0.
    const Case cases[] = {
        {"double word spills two bytes", Texts({"VD8"}), {"VB0   |        DD", "VB10  |DD        "}, {}, {}},
        {"word spills one byte", Texts({"VW9"}), {"VB0   |         W", "VB10  |W         "}, {}, {}},
        {"double word inside its row", Texts({"VD5"}), {"VB0   |     DDDD "}, {}, {}},
        {"bit and byte", Texts({"V100.3", "VB100"}), {"VB100 |b         "}, {"V100.0|BBBbBBBB  "}, {}},
        {"bits over a word", Texts({"V1.2", "V1.5", "VW0"}), {"VB0   |Wb        "}, {"V1.0  |WWbWWbWW  "}, {}},
        {"bit over a double word", Texts({"MD0", "M2.0"}), {"MB0   |DDbD      "}, {"M2.0  |bDDDDDDD  "}, {}},
        {"SM is not S", Texts({"S0.1", "SM0.1"}), {"SB0   |b         ", "SMB0  |b         "}, {"S0.0  | b        ", "SM0.0 | b        "}, {}},
        {"bits of the first area", Texts({"I0.0", "I0.7", "Q1.0"}), {"IB0   |b         ", "QB0   | b        "},
         {"I0.0  |b      b  ", "Q1.0  |b         "}, {}},
        {"timers, counters and analog words", Texts({"AIW4", "C12", "HC1", "T3", "T37"}),
         {"T0    |   Y      ", "T30   |       Y  ", "C10   |  Y       ", "HC0   | Y        ", "AIW0  |    Y     "}, {}, {}},
        {"never shown", Texts({"*VD100", "&VB0", "AC0"}), {}, {}, Texts({"*VD100", "&VB0"})},
        {"rows sorted by key", Texts({"VB30", "VB5", "V30.1", "V5.1"}), {"VB0   |     b    ", "VB30  |b         "},
         {"V5.0  |BbBBBBBB  ", "V30.0 |BbBBBBBB  "}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The build changes its argument and the cases are const, so it works on a copy.
        std::vector<wxString> used = c.used;
        CCrossByteBitList bytes;
        CCrossByteBitList bits;
        BuildUsageRows(used, bytes, bits);
        EXPECT_EQ(c.bytes, Rows(bytes));
        EXPECT_EQ(c.bits, Rows(bits));
        EXPECT_EQ(c.left, used);
    }
}

// The operands go in alphabetically and the rows come out as I, T, AQW, SMB, VB, so the areas have
// an order of their own that follows neither the names nor the input.
TEST(CrossUsageRows, AreasFollowTheirOrder) {
    std::vector<wxString> used = Texts({"AQW2", "I0.0", "SMB1", "T0", "VB0"});
    CCrossByteBitList bytes;
    CCrossByteBitList bits;
    BuildUsageRows(used, bytes, bits);
    EXPECT_EQ((std::vector<std::string>{"IB0   |b         ", "T0    |Y         ", "AQW0  |  Y       ", "SMB0  | B        ",
                                        "VB0   |B         "}),
              Rows(bytes));
    // I0.0 is the one bit operand of the five, so there is a single bit row.
    EXPECT_EQ((std::vector<std::string>{"I0.0  |b         "}), Rows(bits));
}

// Stands in for the reference window and counts the calls. Since the manager binds the window
// again when its valid flag changes, binds shows how often the window was told to refresh.
class RecordingWindow : public ICrossRefWindow {
public:
    void BindManager(CCrossTabMrg* m) override {
        ++binds;
        manager = m;
    }
    void CloseView() override { ++closes; }
    int binds = 0;
    int closes = 0;
    CCrossTabMrg* manager = nullptr;
};

TEST(CrossTabMrg, RebuildingGivesTheSameRows) {
    CLadderDoc doc;
    doc.GetUsedOperands() = Texts({"*VD100", "I0.0", "T37", "VB100", "VD8"});
    CCrossTabMrg manager(&doc);
    // Setting the flag builds the rows and takes the shown operands out of the document, leaving
    // just *VD100.
    manager.SetValid(true);
    const auto bytes = Rows(manager.ByteRows());
    const auto bits = Rows(manager.BitRows());
    // VD8 fills two rows, VB0 and VB10; I0.0, T37 and VB100 add one each, which makes five.
    EXPECT_EQ(5u, bytes.size());
    EXPECT_EQ(Texts({"*VD100"}), doc.GetUsedOperands());
    // The document no longer holds the operands, so a build that started from its list alone would
    // lose the rows. The second call must keep what the first one produced.
    manager.SetValid(true);
    EXPECT_EQ(bytes, Rows(manager.ByteRows()));
    EXPECT_EQ(bits, Rows(manager.BitRows()));
}

TEST(CrossTabMrg, ValidFlagAndWindow) {
    CLadderDoc doc;
    CCrossTabMrg manager(&doc);
    RecordingWindow window;
    // Attaching a window does not bind it yet; the count is still 0 after the next call.
    manager.SetWindow(&window);
    manager.SetValid(false);
    EXPECT_EQ(0, window.binds);  // clearing a clear flag touches nothing

    doc.GetUsedOperands() = Texts({"M0.0"});
    manager.AddReferences({CCrossRefObj{"M0.0"}});
    manager.SetValid(true);
    EXPECT_TRUE(manager.IsValid());
    EXPECT_EQ(1, window.binds);
    EXPECT_EQ(&manager, window.manager);
    manager.SetValid(false);
    // Going from valid to invalid binds the window again, just as going from invalid to valid did.
    EXPECT_EQ(2, window.binds);
    EXPECT_EQ(1u, manager.ByteRows().size());  // an edit keeps the last compile's lists

    // Closing tells the window once, forgets its pointer and drops all three lists, whereas
    // clearing the flag above kept them.
    manager.CloseWindow();
    EXPECT_EQ(1, window.closes);
    EXPECT_EQ(nullptr, manager.GetWindow());
    EXPECT_TRUE(manager.References().empty());
    EXPECT_TRUE(manager.ByteRows().empty());
    EXPECT_TRUE(manager.BitRows().empty());
}

// NewRef hands out a pending entry that is filled in through the pointer, and CommitRef moves it
// into the list. The second commit finds nothing pending and must not add a blank or repeated
// entry. None of this needs a document, hence the null.
TEST(CrossTabMrg, PendingEntryIsCommittedOnce) {
    CCrossTabMrg manager(nullptr);
    manager.NewRef()->text = "Q0.0";
    manager.CommitRef();
    manager.CommitRef();
    ASSERT_EQ(1u, manager.References().size());
    EXPECT_EQ(wxString("Q0.0"), manager.References()[0].text);
}

TEST(CrossReferenceTexts, Labels) {
    // The table has four columns; index 4 lies past them and must give an empty text.
    const char* const expected[] = {"Element元件", "程序块", "位置", "符号表述", ""};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(U8(expected[c]), CrossReferenceColumnLabel(c)) << c;
    // The usage headings count down from left to right: the label is the column count minus 1
    // minus the column, so column 0 of 10 reads +9 and column 9 reads +0. A column equal to the
    // count has no label.
    EXPECT_EQ(wxString("+9"), CrossUsageColumnLabel(0, 10));
    EXPECT_EQ(wxString("+0"), CrossUsageColumnLabel(9, 10));
    EXPECT_EQ(wxString("+7"), CrossUsageColumnLabel(0, 8));
    EXPECT_EQ(wxString(), CrossUsageColumnLabel(8, 8));
}

// The compile reaches the manager the way the main window's compile host forwards it.
class ForwardingHost : public ICrossRefSink {
public:
    explicit ForwardingHost(CCrossTabMrg& m) : manager(m) {}
    void ClearCrossReferences() override { manager.ClearReferences(); }
    void ClearUsageRows() override { manager.ClearUsageRows(); }
    void AddCrossReferences(const CCrossRefList& entries) override { manager.AddReferences(entries); }
    // Keeps a copy, because the usage build that follows takes the operands out of the list.
    void MarkUsedOperands(const std::vector<wxString>& used) override { marked = used; }
    // The list passed in is not used: the manager reads the operands from the document it was
    // constructed with, so both must belong to the same project.
    void SetCrossReferenceValid(std::vector<wxString>&) override { manager.SetValid(true); }
    CCrossTabMrg& manager;
    std::vector<wxString> marked;
};

// Reports the same CPU type that the test sets on the document, so the host and the document agree
// during the compile.
class WordCpuHost : public IProjectHost {
public:
    int GetCpuType() const override { return 3; }
    CLadderDoc* GetDocument() const override { return document; }
    CLadderDoc* document = nullptr;
};

TEST(CrossReferenceTexts, AfterAProjectCompile) {
    CLadderDoc doc;
    WordCpuHost modelHost;
    modelHost.document = &doc;
    ModelServices services;
    services.project = &modelHost;
    // Declared after the host it refers to, so it is destroyed first and the services do not
    // outlive that host.
    CScopedModelServices scopedModel(services);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetCpuType(3);
    CCrossTabMrg manager(&doc);
    ForwardingHost host(manager);
    CladderManager& blocks = *doc.GetLadderManager();
    // The new document comes with blocks of its own. They are deleted from the front of the live
    // list until it is empty, since a deletion would invalidate an iterator over it.
    for (const CladderInfoList* list : {&blocks.Subroutines(), &blocks.Interrupts()})
        while (!list->empty()) blocks.DeleteBlock(list->front().get());
    // Main is emptied too, so the two networks added below become numbers 1 and 2 in the expected
    // texts.
    CLadder& ladder = *blocks.FindBlock(kBlockMain, 0)->GetLadder();
    while (ladder.GetRungCount() > 0) ladder.DeleteRung(ladder.GetRung(0));
    ASSERT_NE(nullptr, comptest::AppendRung(ladder, {"I0.1 (Q0.0)"}));
    ASSERT_NE(nullptr, comptest::AppendRung(ladder, {"M0.0 I0.0 (Q0.1)"}));

    CompileOutputs outputs;
    outputs.references = &host;
    ASSERT_TRUE(CompileProject(doc, outputs));
    EXPECT_TRUE(manager.IsValid());
    // The memory image saw every operand before the usage build took them.
    EXPECT_EQ(Texts({"I0.0", "I0.1", "M0.0", "Q0.0", "Q0.1"}), host.marked);
    EXPECT_TRUE(doc.GetUsedOperands().empty());
    EXPECT_EQ((std::vector<std::string>{"IB0   |b         ", "QB0   |b         ", "MB0   |b         "}), Rows(manager.ByteRows()));

    std::vector<std::vector<std::string>> cells;
    for (const CCrossRefObj& ref : manager.References()) {
        std::vector<std::string> row;
        // Columns 0 to 2 are compared with fixed texts below. Column 3 is compared with the
        // description of the element's kind, which is why the element pointer is checked before it
        // is used.
        for (int c = 0; c < 3; ++c) row.push_back(std::string(CrossReferenceCellText(ref, c).utf8_str()));
        cells.push_back(row);
        ASSERT_NE(nullptr, ref.element);
        EXPECT_EQ(GetElementKindDescription(ref.element->GetKind()), CrossReferenceCellText(ref, 3));
    }
    // The position text counts network, row and column from 1. In the second network M0.0 and I0.0
    // take columns 1 and 2, so the coil Q0.1 stands in column 3.
    const std::vector<std::vector<std::string>> expected = {
        {"I0.1", "Main:(OB0)", "块1, 行1,列1"}, {"Q0.0", "Main:(OB0)", "块1, 行1,列2"},
        {"M0.0", "Main:(OB0)", "块2, 行1,列1"}, {"I0.0", "Main:(OB0)", "块2, 行1,列2"},
        {"Q0.1", "Main:(OB0)", "块2, 行1,列3"},
    };
    EXPECT_EQ(expected, cells);
}

}  // namespace
