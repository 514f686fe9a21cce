// The SOE pages in the main window: digital points ticked in the grid, analog channels with
// their areas and limits, applied, written and read back.
#include "page_fixture.h"

#include "base/byte_order.h"

#include <wx/grid.h>
#include <wx/stattext.h>

namespace {

using pagetest::All;

class SoePages : public pagetest::FunctionPages {
protected:
    wxGrid* GridOf(wxWindow* page) { return All<wxGrid>(page).at(0); }
    // A tick in a bool cell as the grid's editor stores it.
    void Tick(wxGrid* grid, int row, int col, bool on) {
        // The value is set through the grid's table, without opening an editor, and queued events
        // are then run before the test looks at the result.
        grid->GetTable()->SetValueAsBool(row, col, on);
        rstest::PumpEvents(2);
    }
};

TEST_F(SoePages, DigitalPointsTickedAndApplied) {
    uint8_t* rec = GetConfigImage().At(ConfigImage::kSoeDi);
    for (int i = 0; i < 12; ++i) rec[i] = 0x11;  // bytes past the machine's channels too
    WidgetsPage* page = Show(0x50000);
    ASSERT_NE(page, nullptr);
    wxGrid* grid = GridOf(page);
    // The machine has 4 channels named from its group IB
    ASSERT_EQ(grid->GetNumberRows(), 4);
    EXPECT_EQ(grid->GetCellValue(0, 0), "IB0");
    EXPECT_EQ(grid->GetCellValue(3, 0), "IB3");
    // Column 2 shows the channel's byte in binary, high bit first: 0x11 is 0001-0001.
    EXPECT_EQ(grid->GetCellValue(1, 2), "0001-0001");
    EXPECT_EQ(grid->GetColLabelValue(1), "selete all");
    EXPECT_TRUE(grid->IsReadOnly(0, 0));
    EXPECT_TRUE(grid->IsReadOnly(0, 2));
    EXPECT_FALSE(ApplyEnabled(page));
    bool captionFound = false;
    for (wxStaticText* t : All<wxStaticText>(page)) captionFound |= t->GetLabel() == "4 channel di soe, total 32 bit.";
    EXPECT_TRUE(captionFound);

    // Column 1 sets or clears all eight bits of the row at once.
    Tick(grid, 0, 1, true);
    EXPECT_EQ(grid->GetCellValue(0, 2), "1111-1111");
    EXPECT_TRUE(ApplyEnabled(page));
    Tick(grid, 2, 1, false);
    // Columns 3 to 10 are bits 7 to 0. Row 2 held 0x11, so it is cleared first and the tick then
    // leaves exactly 0x80.
    Tick(grid, 2, 3, true);  // bit 7
    EXPECT_EQ(grid->GetCellValue(2, 2), "1000-0000");
    SaveWindowShot(page, "cfgtool_soe_di.png");
    Press(page, kToolApply);
    // Rows 1 and 3 keep their 0x11, and the bytes past the machine's four channels are stored as 0
    // although they held 0x11 before.
    EXPECT_EQ(Image(ConfigImage::kSoeDi, 12), (std::vector<uint8_t>{0xFF, 0x11, 0x80, 0x11, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(ApplyEnabled(page));
}

TEST_F(SoePages, AnalogChannelsAreasAndLimits) {
    WidgetsPage* page = Show(0x50100);
    ASSERT_NE(page, nullptr);
    wxGrid* grid = GridOf(page);
    ASSERT_EQ(grid->GetNumberRows(), 12);
    EXPECT_EQ(grid->GetRowLabelValue(0), "chn0");
    auto* countA = dynamic_cast<wxSpinCtrl*>(page->FindWindow(10132));
    auto* countB = dynamic_cast<wxSpinCtrl*>(page->FindWindow(10133));
    auto* typeA = dynamic_cast<wxChoice*>(page->FindWindow(10134));
    auto* typeB = dynamic_cast<wxChoice*>(page->FindWindow(10135));
    auto* offsetA = dynamic_cast<wxSpinCtrl*>(page->FindWindow(10136));
    ASSERT_TRUE(countA && countB && typeA && typeB && offsetA);
    // The default image: count A 1 from "<None>", so area B cannot be used.
    EXPECT_EQ(countA->GetValue(), 1);
    EXPECT_EQ(countA->GetMax(), 12);
    EXPECT_EQ(countB->GetValue(), 11);
    EXPECT_FALSE(countB->IsEnabled());
    EXPECT_EQ(typeA->GetStringSelection(), "<None>");
    EXPECT_FALSE(typeB->IsEnabled());
    EXPECT_EQ(grid->GetCellValue(0, 0), "<None>");
    EXPECT_FALSE(ApplyEnabled(page));

    Select(typeA, 1);  // AIW: 2 bytes a channel, 64 bytes
    Spin(countA, 4);
    // The offset limit leaves room for all of area A's channels: 64 - 8 = 56.
    EXPECT_EQ(offsetA->GetMax(), 64 - 2 * 4);
    EXPECT_TRUE(typeB->IsEnabled());
    Select(typeB, 2);  // VW
    // Channels 0 to 3 come from area A in steps of 2 bytes, so channel 3 is AIW6. Channel 4 is the
    // first of area B and starts at that area's own offset.
    EXPECT_EQ(grid->GetCellValue(0, 0), "AIW0");
    EXPECT_EQ(grid->GetCellValue(3, 0), "AIW6");
    EXPECT_EQ(grid->GetCellValue(4, 0), "VW0");
    grid->GetTable()->SetValueAsBool(1, 1, true);
    // The limit is stored in 16 bits, so 70000 ends up as 70000 - 65536 = 4464 in the image.
    grid->GetTable()->SetValueAsLong(1, 4, 70000);
    grid->GetTable()->SetValueAsLong(1, 5, 12);
    rstest::PumpEvents(2);
    // Ticking column 1 has also ticked column 2 of the same row.
    EXPECT_TRUE(grid->GetTable()->GetValueAsBool(1, 2));
    EXPECT_TRUE(ApplyEnabled(page));
    SaveWindowShot(page, "cfgtool_soe_ai.png");
    Press(page, kToolApply);
    const uint8_t* rec = GetConfigImage().At(ConfigImage::kSoeAi);
    EXPECT_EQ(rec[0], 4);
    EXPECT_EQ(rec[1], 1);
    // Area B gets the channels that A leaves: 12 - 4 = 8.
    EXPECT_EQ(rec[4], 8);
    EXPECT_EQ(rec[5], 2);
    // Channel 1 is bit 1, hence 0x02, in each of the two masks at bytes 8 and 76.
    EXPECT_EQ(rec[8], 0x02);
    EXPECT_EQ(rec[76], 0x02);
    // Each limit list has one 16-bit word a channel, from byte 12 and from byte 80, so channel 1
    // is at bytes 14 and 82.
    EXPECT_EQ(GetU16LE(rec + 12 + 2), 4464);
    EXPECT_EQ(GetU16LE(rec + 80 + 2), 12);
    // The first list has 32 words, ending at 12 + 64 = 76 where the second mask begins. Words past
    // the 12 channels must be 0.
    for (int i = 12; i < 32; ++i) EXPECT_EQ(GetU16LE(rec + 12 + 2 * i), 0) << i;

    Spin(countA, 12);  // all channels from area A: area B off
    EXPECT_EQ(countB->GetValue(), 0);
    EXPECT_FALSE(typeB->IsEnabled());
    EXPECT_EQ(typeB->GetSelection(), 0);
    bool noneLabel = false;
    for (wxStaticText* t : All<wxStaticText>(page)) noneLabel |= t->GetLabel() == "chn<None>:";
    EXPECT_TRUE(noneLabel);
}

TEST_F(SoePages, BadAreaIndexesFromTheImageAreNotUsed) {
    uint8_t* rec = GetConfigImage().At(ConfigImage::kSoeAi);
    rec[0] = 200;  // count A past the channels
    rec[1] = 9;    // no such area
    rec[5] = 77;
    WidgetsPage* page = Show(0x50100);
    ASSERT_NE(page, nullptr);
    // 200 is cut to the 12 channels there are, and area 9 falls back to index 0, "<None>".
    EXPECT_EQ(dynamic_cast<wxSpinCtrl*>(page->FindWindow(10132))->GetValue(), 12);
    EXPECT_EQ(dynamic_cast<wxChoice*>(page->FindWindow(10134))->GetSelection(), 0);
    // Correcting bad values while loading must not mark the page as edited.
    EXPECT_FALSE(page->IsEdited());
    EXPECT_EQ(GridOf(page)->GetCellValue(0, 0), "<None>");
}

TEST_F(SoePages, SurviveWriteAllAndReadAll) {
    WidgetsPage* di = Show(0x50000);
    ASSERT_NE(di, nullptr);
    // Column 10 is bit 0 of channel 3.
    Tick(GridOf(di), 3, 10, true);
    Press(di, kToolApply);
    WidgetsPage* ai = Show(0x50100);
    ASSERT_NE(ai, nullptr);
    Select(dynamic_cast<wxChoice*>(ai->FindWindow(10134)), 1);
    GridOf(ai)->GetTable()->SetValueAsBool(0, 1, true);
    rstest::PumpEvents(2);
    Press(ai, kToolApply);
    const ConfigImage written = GetConfigImage();
    GoOnline();
    Command(kToolWriteAll);
    // The records are wiped between write and read, so the comparison can pass only if the read
    // brings them back.
    std::fill(GetConfigImage().At(ConfigImage::kSoeDi), GetConfigImage().At(ConfigImage::kSoeDi) + 156, 0);
    Command(kToolReadAll);
    EXPECT_TRUE(GetConfigImage() == written);
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown[0].text;
    Show(0x50000);
    // The page was built before the transfer, so this shows that its grid follows the image that
    // was read.
    EXPECT_TRUE(GridOf(di)->GetTable()->GetValueAsBool(3, 10));
}

}  // namespace
