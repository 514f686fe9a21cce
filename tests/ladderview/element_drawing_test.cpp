// Cell painting: junction nodes, vertical links, operand texts and their colours, live values,
// the editor's marks and the columns that drawing widens.
#include "ladderview/element_drawing.h"

#include "ladderview/elem_draw_util.h"
#include "ladderview/ladder_geometry.h"
#include "ladderview/recording_painter.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder_info.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"

#include "model/element_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Members are built in declaration order and destroyed in reverse. host must therefore stand
// before scope, which takes its services, and scope before the kit and the block, so that the
// services are in place for as long as the block exists.
class ElementDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With comments hidden the first row starts at y 0, which the literal coordinates in these
        // tests count on. It has to be set before Layout.
        host.showComment = false;
        kit.ApplySettings();
        block.CreateLadder();
        rung = block.GetLadder()->GetRung(0);
    }
    // DrawElement takes its positions from the model, and this pass puts them there; the painter
    // serves only for measuring and is thrown away. Call it again after a change of kind or
    // operand that can affect a column's width.
    void Layout() {
        RecordingPainter p;
        LadderGeometry::MeasureBlock(block.GetLadder(), p, kit);
    }
    CElement* Cell(int row, int column) { return rung->GetElementAt(row, column); }
    // ResetParams follows SetKind so that the operands suit the new kind, and precedes the texts
    // so that it cannot wipe them. The texts fill the operands from index 0 in list order. Nothing
    // is measured here, so a test calls Layout afterwards.
    CElement* Place(int column, int kind, std::initializer_list<const char*> operands) {
        CElement* e = Cell(0, column);
        e->SetKind(kind);
        e->ResetParams();
        int i = 0;
        for (const char* t : operands) e->SetParamText(i++, t);
        return e;
    }
    static bool Has(const RecordingPainter& p, const std::string& op) {
        const auto all = p.Find(op);
        return std::find(all.begin(), all.end(), op) != all.end();
    }

    rstest::FakeLadderHost host;
    CScopedModelServices scope{host.Services()};
    CElemDrawUtil kit;
    CladderInfo block{kBlockMain, nullptr};
    CRung* rung = nullptr;
};

// A pattern has one digit for each of the node's nine pixels, and 0 leaves a pixel unpainted:
// index 15, which has no zeros, gives nine points on screen, and index 2 gives none. An index
// outside the table, such as 99, gets the empty pattern.
TEST(Junction, PatternTable) {
    struct Case {
        int index;
        const char* pixels;
    } cases[] = {{0, "000000000"}, {2, "000000000"}, {3, "132132132"}, {5, "111130132"},
                 {10, "132332222"}, {12, "111333222"}, {15, "131333132"}, {99, "000000000"}};
    for (const Case& c : cases) EXPECT_STREQ(JunctionPattern(c.index), c.pixels) << c.index;
}

TEST_F(ElementDrawingTest, JunctionIndexFromLinksAndNeighbours) {
    CElement* wire = Cell(0, 1);
    ASSERT_EQ(Cell(0, 0)->GetKind(), ElementKind::WIRE);
    wire->SetKind(ElementKind::WIRE);
    wire->SetLinkFlags(LinkFlag::BOTH);
    EXPECT_EQ(JunctionIndex(*wire), 15);
    // Emptying this cell and its left neighbour takes the horizontal wire out of the count, so the
    // upward link alone gives 2. That pattern is all zeros, which is why the drawing below must
    // contain no points.
    Cell(0, 2)->SetKind(ElementKind::EMPTY);
    Cell(0, 3)->SetKind(ElementKind::EMPTY);
    Cell(0, 3)->SetLinkFlags(LinkFlag::UP);
    EXPECT_EQ(JunctionIndex(*Cell(0, 3)), 2);
    Layout();
    RecordingPainter p;
    DrawElement(*Cell(0, 3), p, kit, false);
    EXPECT_TRUE(p.Find("point").empty());
}

TEST_F(ElementDrawingTest, LinksAndNodeOfAWireOnScreenAndInPrint) {
    CElement* wire = Cell(0, 1);
    wire->SetLinkFlags(LinkFlag::BOTH);
    Layout();
    const int x = wire->GetColumnX(), y = wire->GetCellTop();
    RecordingPainter screen;
    DrawElement(*wire, screen, kit, false);
    // On screen the upper link stops at 25 and the lower one resumes at 28, which leaves the
    // wire's three pixel rows to the node. In print no node is painted, so the two links overlap
    // from 25 to 27 instead.
    EXPECT_TRUE(Has(screen, "line 110,0 110,25")) << screen.Dump();
    EXPECT_TRUE(Has(screen, "line 112,28 112,50"));
    EXPECT_EQ(screen.Find("point").size(), 9u);  // index 15 paints every pixel
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 0);
    RecordingPainter print;
    DrawElement(*wire, print, kit, true);
    EXPECT_TRUE(Has(print, "line 110,0 110,27"));
    EXPECT_TRUE(Has(print, "line 110,25 110,50"));
    EXPECT_TRUE(print.Find("point").empty());
    EXPECT_TRUE(print.Find("rect").empty());
}

TEST_F(ElementDrawingTest, ContactOperandAboveTheWireAndColoursByState) {
    CElement* good = Place(0, ElementKind::CONTACT_NO, {"I0.0"});
    CElement* bad = Place(1, ElementKind::CONTACT_NC, {"Q99.9x"});
    Layout();
    RecordingPainter p;
    DrawElement(*good, p, kit, false);
    DrawElement(*bad, p, kit, false);
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // x + (w - tw) / 2 + 2, y + (h - t) / 2 - t - 1 with 7-pixel characters and 14-pixel lines.
    EXPECT_EQ(texts[0]->points[0], (RsPoint{60 + (50 - 28) / 2 + 2, (50 - 14) / 2 - 14 - 1}));
    EXPECT_EQ(texts[0]->textColour, kit.plainText);
    EXPECT_TRUE(bad->GetParam(0)->HasError());
    EXPECT_EQ(texts[1]->textColour, kit.errorText);
}

// A 300-character operand is drawn clipped to its own cell, not over its neighbours or the network
// number at the left.
TEST_F(ElementDrawingTest, LongOperandIsClippedToItsCell) {
    const std::string longText(300, 'M');
    CElement* contact = Place(1, ElementKind::CONTACT_NO, {longText.c_str()});
    Layout();
    RecordingPainter p;
    DrawElement(*contact, p, kit, false);
    const auto texts = p.Texts();
    ASSERT_FALSE(texts.empty());
    for (const RecordedOp* t : texts) {
        ASSERT_TRUE(t->clipped);
        EXPECT_EQ(t->clipCorner.x, contact->GetColumnX());
        EXPECT_EQ(t->clipSize.x, contact->GetWidth() + 1);
        // Only an upper bound, because a row may keep room for symbol names above the cell top and
        // the clip may begin there.
        EXPECT_LE(t->clipCorner.y, contact->GetCellTop());
    }
    // The clip ends with the cell: the next cell draws unclipped by it.
    p.Clear();
    DrawElement(*Cell(0, 2), p, kit, false);
    for (const RecordedOp& op : p.Ops()) {
        // An op of the next cell may be unclipped or clipped to its own column; what must not turn
        // up is the clip corner of the long operand's cell.
        if (op.clipped) {
            EXPECT_EQ(op.clipCorner.x, Cell(0, 2)->GetColumnX());
        }
    }
}

TEST_F(ElementDrawingTest, CompareContactWidensItsColumnAndSplitsItsOperands) {
    CElement* cmp = Place(0, ElementKind::CMP_EQ_W, {"VW0", "VW2"});
    // This lays the columns out without measuring, so the compare contact starts in a 50-pixel
    // column and the first draw has to do the widening to 120 itself.
    rung->LayoutColumns(true);
    EXPECT_EQ(cmp->GetColumnWidth(), 50);
    RecordingPainter p;
    DrawElement(*cmp, p, kit, false);
    EXPECT_EQ(cmp->GetColumnWidth(), 120);  // drawing widens it as measuring would
    Layout();
    RecordingPainter q;
    DrawElement(*cmp, q, kit, false);
    // Only the operands are collected, since the contact also writes its type letter. Each one is
    // centred in its half of the 120 pixels: (60 - 21) / 2 = 19, so x is 79 and 139.
    std::vector<RsPoint> at;
    for (const RecordedOp* t : q.Texts())
        if (t->text.StartsWith("VW")) at.push_back(t->points[0]);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].x, 60 + (60 - 21) / 2);
    EXPECT_EQ(at[1].x, 60 + (60 - 21) / 2 + 60);
}

TEST_F(ElementDrawingTest, BoxOperandsStandAlongItsBottom) {
    Place(0, 177, {"VW20", "VW18"});  // MOV_W
    Layout();
    CElement* box = Cell(0, 0);
    RecordingPainter p;
    DrawElement(*box, p, kit, false);
    std::vector<RsPoint> at;
    for (const RecordedOp* t : p.Texts())
        if (t->text.StartsWith("VW")) at.push_back(t->points[0]);
    ASSERT_EQ(at.size(), 2u);
    // The first operand lines up with the box name, 12 pixels from the left of the cell. The
    // second starts half of the 140-pixel box further on, at 142, and both sit at y 32.
    EXPECT_EQ(at[0], (RsPoint{72, 50 - 14 - 4}));
    EXPECT_EQ(at[1], (RsPoint{72 + 70, 50 - 14 - 4}));
}

TEST_F(ElementDrawingTest, CoilShowsNameAndOperand) {
    CElement* coil = Cell(0, 6);
    coil->SetKind(ElementKind::OUT);
    coil->ResetParams();
    coil->SetParamText(0, "Q0.0");
    Layout();
    RecordingPainter p;
    DrawElement(*coil, p, kit, false);
    bool name = false, operand = false;
    for (const RecordedOp* t : p.Texts()) {
        name |= t->text == "OUT";
        operand |= t->text == "Q0.0";
    }
    EXPECT_TRUE(name);
    EXPECT_TRUE(operand);
}

TEST_F(ElementDrawingTest, SelectionAndDropMarksStayInsideTheCell) {
    CElement* e = Place(2, ElementKind::CONTACT_NO, {"I0.1"});
    Layout();
    e->SetSelected(true);
    RecordingPainter p;
    DrawElement(*e, p, kit, false);
    EXPECT_TRUE(Has(p, "rect 162,1 48x49")) << p.Dump();
    // The mark has to be the last op so that it lies over the symbol, and its brush transparent so
    // that the symbol stays visible.
    EXPECT_EQ(p.Ops().back().pen.style, PenStyle::Dot);
    EXPECT_EQ(p.Ops().back().brush.style, BrushStyle::Transparent);

    // The selection is cleared first, so the rectangle found below can only belong to the drop
    // mark.
    e->SetSelected(false);
    e->SetDropTarget(true);
    RecordingPainter d;
    DrawElement(*e, d, kit, false);
    EXPECT_EQ(d.Find("polygon").size(), 4u);
    EXPECT_TRUE(Has(d, "polygon 162,1 168,1 162,7"));
    EXPECT_TRUE(Has(d, "polygon 209,49 203,49 209,43"));
    EXPECT_TRUE(Has(d, "rect 162,1 48x49"));

    RecordingPainter print;
    DrawElement(*e, print, kit, true);
    EXPECT_TRUE(print.Find("polygon").empty());
    EXPECT_TRUE(print.Find("rect").empty());
}

TEST_F(ElementDrawingTest, MonitoringShowsLiveStateAndValues) {
    CElement* contact = Place(0, ElementKind::CONTACT_NO, {"I0.0"});
    CElement* cmp = Place(1, ElementKind::CMP_EQ_W, {"VW0", "100"});
    Layout();
    host.bits[{contact->GetParam(0)->GetKind(), contact->GetParam(0)->GetValue()}] = 1;
    struct ValueHost : rstest::FakeLadderHost {
        wxString FormatOperandValue(const CElementParam& p) const override { return "+42"; }
    } live;
    // This host starts with its own bits and options, so both are carried over before its services
    // take over from the fixture's. EvaluateState then reads the bit through it, and drawing with
    // monitoring on shows the resulting state.
    live.bits = host.bits;
    live.showComment = false;
    CScopedModelServices liveScope(live.Services());
    contact->EvaluateState();
    kit.monitoring = true;
    RecordingPainter p;
    DrawElement(*contact, p, kit, false);
    DrawElement(*cmp, p, kit, false);
    kit.monitoring = false;
    const RecordedOp* operand = nullptr;
    int values = 0;
    for (const RecordedOp* t : p.Texts()) {
        if (t->text == "I0.0") operand = t;
        if (t->text == "+42") {
            ++values;
            EXPECT_EQ(t->textColour, kit.liveValueText);
        }
    }
    ASSERT_NE(operand, nullptr);
    EXPECT_TRUE(operand->font.bold);
    EXPECT_EQ(operand->textColour, kit.liveOnText);
    // Three operands are drawn and this host would format any of them as "+42", so a count of 1
    // means that the I0.0 contact gets no value either; its state shows in the bold font and the
    // colour.
    EXPECT_EQ(values, 1);  // the constant shows no value
}

}  // namespace

namespace {

// A contact whose operand has a symbol: the layout makes room above the row, the paint shows
// the name there in the symbol colour, and the network's symbol band lists it.
TEST(ElementSymbols, NameAboveTheContactAndInTheSymbolBand) {
    rstest::FakeLadderHost host;
    host.showComment = false;
    CScopedModelServices scope(host.Services());
    CLadderDoc doc;
    host.document = &doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CSymbolTabMrg* symbols = doc.GetSymbolTabMrg();
    CSymbolTable* table = symbols->AddTable();
    ASSERT_NE(table, nullptr);
    table->Symbols()[0]->SetAddress("I0.0");
    table->Symbols()[0]->SetSymbol("Start");
    // The entry was edited directly in the table, so the symbol index has to be dropped before
    // "I0.0" is looked up, or the lookup could miss the new name.
    symbols->InvalidateSymbolIndex();
    CElemDrawUtil kit;
    CLadder* ladder = doc.GetLadderManager()->MainBlocks()[0]->GetLadder();
    CRung* rung = ladder->GetRung(0);
    CElement* contact = rung->GetElementAt(0, 0);
    contact->SetKind(ElementKind::CONTACT_NO);
    contact->ResetParams();
    contact->SetParamText(0, "I0.0");
    rung->RefreshSymbolList(false);
    RecordingPainter measure;
    LadderGeometry::MeasureBlock(ladder, measure, kit);
    // One symbol name needs one 14-pixel text line. The cell is pushed down by that much, and the
    // name is then painted at the row top.
    EXPECT_EQ(rung->GetFirstRow()->GetSymbolBandHeight(), 14);
    EXPECT_EQ(contact->GetCellTop(), contact->GetRowTop() + 14);

    RecordingPainter p;
    DrawElement(*contact, p, kit, false);
    const RecordedOp* name = nullptr;
    for (const RecordedOp* t : p.Texts())
        if (t->text == "Start") name = t;
    ASSERT_NE(name, nullptr) << p.Dump();
    EXPECT_EQ(name->textColour, kit.symbolText);
    EXPECT_EQ(name->points[0], (RsPoint{60 + (50 - 35) / 2 + 1, contact->GetRowTop()}));

    kit.showSymbol = false;
    kit.LoadShowOptions();
    RecordingPainter hidden;
    DrawElement(*contact, hidden, kit, false);
    for (const RecordedOp* t : hidden.Texts()) EXPECT_NE(t->text, "Start");

    ASSERT_EQ(rung->GetSymbolList().size(), 1u);
    RecordingPainter band;
    // showSymbol is still off here. It hides the name above the contact, while the symbol band,
    // drawn directly, still lists it.
    DrawSymbolBand(*rung->GetSymbolTab(), band, kit, 60);
    bool listed = false;
    for (const RecordedOp* t : band.Texts()) listed |= t->text == "Start";
    EXPECT_TRUE(listed) << band.Dump();
    EXPECT_FALSE(band.Find("line 63,").empty());
}

}  // namespace
