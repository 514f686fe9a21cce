// The ladder canvas's geometry: layout pass, hit test with its status position, box cells, scroll
// range and the scroll arithmetic, and the painting of only the visible networks.
#include "ladderview/ladder_geometry.h"

#include "ladderview/elem_draw_util.h"
#include "ladderview/recording_painter.h"
#include "model/comment_box.h"
#include "model/instruction_table.h"
#include "model/ladder_info.h"
#include "model/rung.h"

#include "model/element_test_host.h"

#include <gtest/gtest.h>

namespace {

class LadderGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit.ApplySettings();
        block.CreateLadder();
        ladder = block.GetLadder();
    }
    void Layout() {
        RecordingPainter p;
        LadderGeometry::MeasureBlock(ladder, p, kit);
    }
    int CommentHeight() const { return ladder->GetRung(0)->GetComment()->GetHeight(); }
    // One comment plus one plain row, valid only after Layout has measured the comment. It holds
    // for a network with a single row and no symbol band, and the tests that multiply it count on
    // all networks being alike.
    int RungHeight() const { return CommentHeight() + kRowBaseHeight; }

    rstest::FakeLadderHost host;
    CScopedModelServices scope{host.Services()};
    CElemDrawUtil kit;
    CladderInfo block{kBlockMain, nullptr};
    CLadder* ladder = nullptr;
};

// The first box kind that spans several rows.
int MultiRowBoxKind() {
    for (int k = ElementKind::FIRST_BOX; k <= ElementKind::LAST_BOX; ++k)
        if (HasSeveralInputs(k)) return k;
    return 0;
}

TEST_F(LadderGeometryTest, LayoutWidensTheNopColumnAndStacksNetworks) {
    ladder->AppendRungs(1);
    Layout();
    CRung* first = ladder->GetRung(0);
    EXPECT_EQ(first->GetColumn(0)->GetX(), 60);
    EXPECT_EQ(first->GetColumn(6)->GetX(), 360);
    // The width is counted from x 0: 60 to the left of the cells, six columns of 50 and 100 for
    // the last one. 460 is thus also the first x to the right of the last cell, as the hit test
    // table expects.
    EXPECT_EQ(first->GetWidth(), 460);  // the NOP coil column grows to the coil width
    EXPECT_EQ(ladder->GetRung(1)->GetY(), RungHeight());
    EXPECT_EQ(first->GetFirstRow()->GetY(), CommentHeight());
}

// The rows pin down the edges. Cells include their left edge but not their right one (109 is
// column 0, 110 is column 1), while the comment still includes x 660. A row excludes its top
// pixel, and y = h already belongs to the second network. The status number follows the height
// alone: at 661,5 no network is reported but the number is still 1, and it is -1 only below the
// last network.
TEST_F(LadderGeometryTest, HitTestTable) {
    ladder->AppendRungs(1);
    ladder->RenumberRungs();
    Layout();
    const int c = CommentHeight();
    const int h = RungHeight();
    CRung* r1 = ladder->GetRung(0);
    CRung* r2 = ladder->GetRung(1);
    struct Case {
        int x, y, area;
        CRung* rung;
        CElement* element;
        int number, row, column;
    } cases[] = {
        {30, 5, HitArea::kNumberBesideComment, r1, nullptr, 1, 0, -1},
        {100, 5, HitArea::kComment, r1, nullptr, 1, 0, -2},
        {660, 5, HitArea::kComment, r1, nullptr, 1, 0, -2},
        {661, 5, HitArea::kNothing, nullptr, nullptr, 1, 0, -4},
        {59, c + 10, HitArea::kNumberBesideRows, r1, r1->GetHeaderElement(), 1, 0, -1},
        {60, c + 10, HitArea::kCell, r1, r1->GetElementAt(0, 0), 1, 0, 0},
        {109, c + 10, HitArea::kCell, r1, r1->GetElementAt(0, 0), 1, 0, 0},
        {110, c + 10, HitArea::kCell, r1, r1->GetElementAt(0, 1), 1, 0, 1},
        {459, c + 10, HitArea::kCell, r1, r1->GetElementAt(0, 6), 1, 0, 6},
        {460, c + 10, HitArea::kNothing, r1, nullptr, 1, 0, -4},  // right of the last cell
        {100, c, HitArea::kNothing, r1, nullptr, 1, 0, -4},       // on the row's top edge
        {100, h, HitArea::kComment, r2, nullptr, 2, 0, -2},       // the next network's top row
        {100, 2 * h, HitArea::kNothing, r2, nullptr, 2, 0, -4},   // below the last network
        {100, 2 * h + 1, HitArea::kNothing, nullptr, nullptr, -1, 0, -4},
    };
    for (const Case& k : cases) {
        const HitResult r = LadderGeometry::HitTest(ladder, k.x, k.y);
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        EXPECT_EQ(r.area, k.area);
        EXPECT_EQ(r.rung, k.rung);
        EXPECT_EQ(r.element, k.element);
        EXPECT_EQ(r.statusNumber, k.number);
        EXPECT_EQ(r.statusRow, k.row);
        EXPECT_EQ(r.statusColumn, k.column);
    }
}

TEST_F(LadderGeometryTest, EmptyBlockHitsNothingAndKeepsTheScrollBars) {
    // After Clear the ladder has no networks, and the nullptr further down stands for no ladder at
    // all; both must give the number -1. An invalid scroll setup tells the caller that there is no
    // range to apply.
    ladder->Clear();
    const HitResult r = LadderGeometry::HitTest(ladder, 100, 10);
    EXPECT_EQ(r.area, HitArea::kNothing);
    EXPECT_EQ(r.rung, nullptr);
    EXPECT_EQ(r.statusNumber, -1);
    EXPECT_EQ(r.statusColumn, StatusColumn::kNone);
    EXPECT_FALSE(LadderGeometry::ComputeScrollbars(ladder).valid);
    const HitResult none = LadderGeometry::HitTest(nullptr, 0, 0);
    EXPECT_EQ(none.statusNumber, -1);
    RecordingPainter p;
    LadderGeometry::PaintBlock(ladder, p, kit, PaintArea{0, 500, 800, 0});
    EXPECT_TRUE(p.Ops().empty());
}

TEST_F(LadderGeometryTest, ContinuationCellOfAThreeRowBoxHitsTheBox) {
    const int kind = MultiRowBoxKind();
    ASSERT_NE(kind, 0);
    CRung* r = ladder->GetRung(0);
    CElement* cursor = r->GetElementAt(0, 2);
    // Two extra rows give the box one column with a head cell and two continuation cells,
    // BOX_INPUT and BOX_FILL. The kinds are set before Layout, because the hit below uses the
    // measured positions.
    r->InsertRows(cursor, true, 2);
    ASSERT_EQ(r->GetRowCount(), 3);
    r->GetElementAt(0, 2)->SetKind(kind);
    r->GetElementAt(1, 2)->SetKind(ElementKind::BOX_INPUT);
    r->GetElementAt(2, 2)->SetKind(ElementKind::BOX_FILL);
    Layout();
    CElement* box = r->GetElementAt(0, 2);
    CElement* third = r->GetElementAt(2, 2);
    EXPECT_EQ(LadderGeometry::ResolveBoxCell(third), box);
    EXPECT_EQ(LadderGeometry::ResolveBoxCell(box), box);
    // The point lies 10 pixels below the row top because the top edge itself hits nothing. The hit
    // names the box as its element, but the status row stays the one under the pointer, 2 and not
    // the box's 0.
    const HitResult hit = LadderGeometry::HitTest(ladder, third->GetColumnX() + 5, third->GetRowTop() + 10);
    EXPECT_EQ(hit.area, HitArea::kCell);
    EXPECT_EQ(hit.element, box);
    EXPECT_EQ(hit.statusRow, 2);
    EXPECT_EQ(hit.statusColumn, 2);
    // A continuation cell with no box above it resolves to nothing.
    r->GetElementAt(0, 2)->SetKind(ElementKind::WIRE);
    EXPECT_EQ(LadderGeometry::ResolveBoxCell(third), nullptr);
}

TEST_F(LadderGeometryTest, ScrollRangeOfANarrowBlock) {
    ladder->AppendRungs(2);
    Layout();
    const ScrollSetup s = LadderGeometry::ComputeScrollbars(ladder);
    ASSERT_TRUE(s.valid);
    // 660 is the right edge of the comment, beyond the network's own 460, so it sets the range.
    // The added 1 makes up for truncation: 50 units of 14 cover 700 pixels, while 50 units of 13
    // would cover 650 and leave the last 10 out of reach.
    EXPECT_EQ(s.pixelsPerUnitX, 14);  // 660 / 50 + 1
    EXPECT_EQ(s.unitsX, 50);
    EXPECT_EQ(s.pixelsPerUnitY, 50);
    EXPECT_EQ(s.unitsY, 3 * RungHeight() / 50 + 3);
}

// Start positions count scroll units, rectangles count pixels. A target above the view is brought
// to its top: 100 / 50 = 2. For one below, the 49 added before the division rounds up, so 198 / 50
// = 3 shows y 150 to 449 and the whole target. A unit size of 0 has to be caught before it is used
// as a divisor.
TEST(LadderScroll, EnsureVisibleTable) {
    struct Case {
        ScrollView view;
        int x, y, w, h;
        bool moves;
        int startX, startY;
    } cases[] = {
        {{0, 0, 14, 50, 400, 300}, 60, 0, 50, 50, false, 0, 0},
        {{0, 0, 14, 50, 400, 300}, 420, 0, 50, 50, true, 4, 0},   // right 469 - 400 = 69
        {{0, 0, 14, 50, 400, 300}, 60, 400, 50, 50, true, 0, 3},  // 449 - 300 + 49 = 198
        {{0, 4, 14, 50, 400, 300}, 60, 100, 50, 50, true, 0, 2},
        {{10, 0, 14, 50, 400, 300}, 60, 0, 50, 50, true, 4, 0},   // left 140 > 60
        {{0, 0, 0, 50, 400, 300}, 900, 900, 50, 50, false, 0, 0},
    };
    for (const Case& c : cases) {
        int x = -7, y = -7;
        EXPECT_EQ(LadderGeometry::EnsureVisible(c.view, c.x, c.y, c.w, c.h, &x, &y), c.moves);
        if (c.moves) {
            EXPECT_EQ(x, c.startX);
            EXPECT_EQ(y, c.startY);
        }
    }
}

// Each direction is decided on its own. A rectangle taller than the view shows its top if it lies
// below (350 / 50 = 7), but its lower end if it starts above. One that runs from 100 to 599
// already covers a view of 200 to 499, so nothing moves.
TEST(LadderScroll, ScrollRectIntoViewTable) {
    struct Case {
        ScrollView view;
        int x, y, w, h;
        int startX, startY;  // -1: that direction stays
    } cases[] = {
        {{0, 0, 14, 50, 400, 300}, 0, 350, 60, 100, -1, 3},
        {{0, 0, 14, 50, 400, 300}, 0, 350, 60, 400, -1, 7},   // taller than the view: its top
        {{0, 4, 14, 50, 400, 300}, 0, 100, 60, 50, -1, 2},
        {{0, 4, 14, 50, 400, 300}, 0, 100, 60, 400, -1, 3},   // taller, above: (499 - 300) / 50
        {{0, 4, 14, 50, 400, 300}, 0, 100, 60, 500, -1, -1},  // covers the whole view
        {{0, 4, 14, 50, 400, 300}, 0, 200, 60, 50, -1, -1},   // top on the view's top
        {{0, 0, 14, 50, 400, 300}, 350, 0, 100, 10, 4, -1},   // (449 - 400 + 13) / 14
        {{10, 0, 14, 50, 400, 300}, 60, 0, 60, 10, 4, -1},
        {{0, 0, 0, 0, 400, 300}, 900, 900, 60, 10, -1, -1},
    };
    for (const Case& c : cases) {
        // Both outputs start at 0, so an expected -1 proves that the function wrote it.
        int x = 0, y = 0;
        LadderGeometry::ScrollRectIntoView(c.view, c.x, c.y, c.w, c.h, &x, &y);
        EXPECT_EQ(x, c.startX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.startY) << c.x << "," << c.y;
    }
}

TEST_F(LadderGeometryTest, PaintsOnlyVisibleNetworksAndNumbersThem) {
    ladder->AppendRungs(127);
    Layout();
    const int h = RungHeight();
    RecordingPainter p;
    // The band of networks 3 and 4.
    LadderGeometry::PaintBlock(ladder, p, kit, PaintArea{2 * h + 1, 3 * h + 5, 800, 0});
    // Each network is h high, so an area from 2h + 1 to 3h + 5 meets the third (from 2h) and the
    // fourth (from 3h) and no others. The network numbers are picked out of the texts by their x
    // of 15.
    std::vector<wxString> numbers;
    for (const RecordedOp* t : p.Texts())
        if (t->points[0].x == 15) numbers.push_back(t->text);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], "003");
    EXPECT_EQ(numbers[1], "004");
    EXPECT_EQ(ladder->GetRung(3)->GetNumber(), 4);

    RecordingPainter all;
    // The area runs one network height past the end of the block; the 128th network, from 127h to
    // 128h, must still be painted.
    LadderGeometry::PaintBlock(ladder, all, kit, PaintArea{127 * h, 129 * h, 800, 0});
    bool last = false;
    for (const RecordedOp* t : all.Texts()) last |= t->text == "128";
    EXPECT_TRUE(last);
}

TEST_F(LadderGeometryTest, SelectedNetworkIsFilledAcrossTheWindow) {
    Layout();
    ladder->GetRung(0)->SetSelected(true);
    RecordingPainter p;
    LadderGeometry::PaintBlock(ladder, p, kit, PaintArea{0, 500, 777, 0});
    ASSERT_FALSE(p.Ops().empty());
    // The fill has to be the first op, or it would cover the network's contents. Its width comes
    // from the paint area, 777, not from the network's 460, and its height takes in the comment as
    // well as the row.
    const RecordedOp& fill = p.Ops()[0];
    EXPECT_EQ(fill.Describe(), "rect 0,0 777x" + std::to_string(RungHeight()));
    EXPECT_EQ(fill.brush, RsBrush::Solid(kit.system.menuHighlight));
}

TEST_F(LadderGeometryTest, ANetworkRowIsDrawnAsALadder) {
    CRung* r = ladder->GetRung(0);
    r->GetElementAt(0, 0)->SetKind(ElementKind::CONTACT_NO);
    r->GetElementAt(0, 0)->ResetParams();
    r->GetElementAt(0, 0)->SetParamText(0, "I0.0");
    Layout();
    RecordingPainter p;
    LadderGeometry::PaintBlock(ladder, p, kit, PaintArea{0, 500, 800, 0});
    const int cy = CommentHeight() + 25;
    // The contact's leads and the wires after it all run at the wire level.
    EXPECT_FALSE(p.Find("line 63," + std::to_string(cy) + " 75," + std::to_string(cy)).empty()) << p.Dump();
    EXPECT_FALSE(p.Find("line 113," + std::to_string(cy) + " 160," + std::to_string(cy)).empty());
    bool operand = false, comment = false;
    for (const RecordedOp* t : p.Texts()) {
        operand |= t->text == "I0.0";
        // An empty comment is painted as a placeholder that begins with these characters. FromUTF8
        // keeps the comparison independent of the locale's encoding.
        comment |= t->text.StartsWith(wxString::FromUTF8("注释为空"));
    }
    EXPECT_TRUE(operand);
    EXPECT_TRUE(comment);
}

}  // namespace
