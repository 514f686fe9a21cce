// The controller pages in the main window: input filters, output freeze, retentive ranges and the
// access password, edited and applied as a user does, then written to and read back from the
// simulated RTU.
#include "page_fixture.h"

#include "link/ui/password_text_ctrl.h"

#include <wx/statbmp.h>

namespace {

using pagetest::All;

// The tests share one pattern: put bytes in the configuration image, show a page by its id, work
// its controls with the fixture's helpers, press Apply and compare the image bytes. Controls are
// found by their position in the list from All, so a page that creates them in another order
// breaks these indexes.
class ControllerPages : public pagetest::FunctionPages {};

TEST_F(ControllerPages, InputFilterLoadsEditsAndApplies) {
    const uint8_t record[8] = {0, 1, 2, 3, 4, 5, 6, 9};  // 9: a code no choice holds
    // The record must be in the image before Show, since the page fills its choices from it.
    std::copy(record, record + 8, GetConfigImage().At(ConfigImage::kInputFilter));
    WidgetsPage* page = Show(0x10200);
    ASSERT_NE(page, nullptr);
    std::vector<wxChoice*> choices = All<wxChoice>(page);
    ASSERT_EQ(choices.size(), 8u);
    EXPECT_EQ(choices[1]->GetStringSelection(), "0.2");
    EXPECT_EQ(choices[6]->GetStringSelection(), "6.4");
    EXPECT_EQ(choices[7]->GetStringSelection(), "0.0");  // read as 0
    // Showing the unknown code 9 as 0.0 does not count as an edit, so Apply stays off although the
    // image still holds 9.
    EXPECT_FALSE(ApplyEnabled(page));
    SaveWindowShot(page, "cfgtool_input_filter.png");

    // The choice's index is the stored code: index 7 here becomes byte 7 with value 7 after Apply.
    Select(choices[7], 7);
    EXPECT_TRUE(ApplyEnabled(page));
    Press(page, kToolApply);
    EXPECT_EQ(Image(ConfigImage::kInputFilter, 8), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(ApplyEnabled(page));
    EXPECT_TRUE(GetCurrentConfigDoc()->IsModified());

    Press(page, kToolDefault);  // selects 0.0 everywhere; the image waits for Apply
    EXPECT_TRUE(ApplyEnabled(page));
    EXPECT_EQ(GetConfigImage().At(ConfigImage::kInputFilter)[7], 7);
    Press(page, kToolApply);
    EXPECT_EQ(Image(ConfigImage::kInputFilter, 8), std::vector<uint8_t>(8, 0));
}

TEST_F(ControllerPages, OutputFreezeBitsAndEnable) {
    uint8_t* rec = GetConfigImage().At(ConfigImage::kOutputFreeze);
    rec[0] = 2;  // not 1: off, its bits still shown
    // 0x81 has bits 7 and 0 set, and the boxes run from bit 7 down to bit 0 in each byte. Output
    // Qb.n is therefore boxes[1 + 8 * b + 7 - n], which gives 1 for Q0.7, 8 for Q0.0 and 128 for
    // Q15.0.
    rec[1] = 0x81;
    WidgetsPage* page = Show(0x10300);
    ASSERT_NE(page, nullptr);
    std::vector<wxCheckBox*> boxes = All<wxCheckBox>(page);
    ASSERT_EQ(boxes.size(), 129u);  // the enable box and 128 outputs
    wxCheckBox* enable = boxes[0];
    EXPECT_FALSE(enable->GetValue());
    EXPECT_TRUE(boxes[1]->GetValue());  // Q0.7
    EXPECT_TRUE(boxes[8]->GetValue());  // Q0.0
    EXPECT_FALSE(boxes[1]->IsEnabled());
    EXPECT_FALSE(ApplyEnabled(page));

    Click(enable, true);
    EXPECT_TRUE(boxes[1]->IsEnabled());
    Click(boxes[1], false);
    Click(boxes[128], true);  // Q15.0
    Press(page, kToolApply);
    // Byte 0 is the enable flag and byte 1 + b holds the outputs Qb. Clearing Q0.7 turns 0x81 into
    // 0x01, and Q15.0 is bit 0 of byte 16. The flag is stored as 1, replacing the 2 set above.
    std::vector<uint8_t> expected(18, 0);
    expected[0] = 1;
    expected[1] = 0x01;
    expected[16] = 0x01;
    EXPECT_EQ(Image(ConfigImage::kOutputFreeze, 18), expected);
    SaveWindowShot(page, "cfgtool_output_freeze.png");

    Press(page, kToolDefault);
    EXPECT_FALSE(enable->GetValue());
    // Default unticks the enable box, and that disables the output boxes as well, just as when the
    // page was first shown with the flag off.
    EXPECT_FALSE(boxes[128]->IsEnabled());
    EXPECT_EQ(Image(ConfigImage::kOutputFreeze, 18), expected);  // nothing before Apply
    Press(page, kToolApply);
    EXPECT_EQ(Image(ConfigImage::kOutputFreeze, 18), std::vector<uint8_t>(18, 0));
}

TEST_F(ControllerPages, RetentiveRangesLimitsClearDefaultAndApply) {
    WidgetsPage* page = Show(0x10100);
    ASSERT_NE(page, nullptr);
    // Row i has its area in areas[i], its offset in spins[2 * i] and its count in spins[2 * i +
    // 1], so six rows give twelve spins.
    std::vector<wxChoice*> areas = All<wxChoice>(page);
    std::vector<wxSpinCtrl*> spins = All<wxSpinCtrl>(page);
    ASSERT_EQ(areas.size(), 6u);
    ASSERT_EQ(spins.size(), 12u);
    // The default image: VB 156 count 100, MB 20 count 12.
    EXPECT_EQ(areas[0]->GetStringSelection(), "VB");
    EXPECT_EQ(spins[0]->GetValue(), 156);
    EXPECT_EQ(spins[1]->GetValue(), 100);
    EXPECT_EQ(areas[1]->GetStringSelection(), "MB");
    EXPECT_EQ(spins[3]->GetValue(), 12);
    EXPECT_EQ(spins[0]->GetMax(), 4095);          // VB of 4096 bytes
    EXPECT_EQ(spins[3]->GetMax(), (64 - 20) / 1); // MB of 64 bytes from offset 20
    EXPECT_FALSE(ApplyEnabled(page));
    SaveWindowShot(page, "cfgtool_retentive.png");

    Select(areas[2], 5);  // MD
    // MD takes 4 bytes an element, so the last offset that fits in 64 bytes is 64 - 4 = 60.
    EXPECT_EQ(spins[4]->GetMax(), 60);
    Spin(spins[4], 60);
    // The count's limit follows the offset: from 60 only (64 - 60) / 4 = 1 element is left. The
    // offset is therefore set before the count.
    EXPECT_EQ(spins[5]->GetMax(), 1);
    Spin(spins[5], 1);
    Press(page, kToolApply);
    const uint8_t* rec = GetConfigImage().At(ConfigImage::kRetentive);
    // A row takes 5 bytes: the area's index, then offset and count as 16-bit values, low byte
    // first. Row 2 starts at 2 * 5 = 10.
    EXPECT_EQ(rec[10], 5);
    EXPECT_EQ(rec[11] | rec[12] << 8, 60);
    EXPECT_EQ(rec[13] | rec[14] << 8, 1);
    // Spans: MB 20..32 and MD 60..64 in the M block, then the V span.
    EXPECT_EQ(rec[70], 0x5A);
    // Spans are also 5 bytes apart from byte 70, each opening with 0x5A and a 16-bit start
    // address. M addresses come after the 4096 bytes of V, so MB 20 is stored as 4116.
    EXPECT_EQ(rec[71] | rec[72] << 8, 4096 + 20);
    EXPECT_EQ(rec[75], 0x5A);
    EXPECT_EQ(rec[76] | rec[77] << 8, 4096 + 60);

    Press(page, 10212);  // "Clear" of row 2
    EXPECT_EQ(areas[2]->GetStringSelection(), "VB");
    EXPECT_EQ(spins[4]->GetValue(), 0);
    // Clear only changes the controls, so the row counts as an edit that waits for Apply.
    EXPECT_TRUE(ApplyEnabled(page));
    Press(page, kToolDefault);
    EXPECT_EQ(areas[1]->GetStringSelection(), "MB");
    EXPECT_EQ(spins[2]->GetValue(), 20);
}

TEST_F(ControllerPages, PasswordChecksAndStoresOnlyAConsistentPair) {
    WidgetsPage* page = Show(0x10600);
    ASSERT_NE(page, nullptr);
    auto* level = All<wxComboBox>(page).at(0);
    std::vector<PasswordTextCtrl*> fields = All<PasswordTextCtrl>(page);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(level->GetSelection(), 0);
    EXPECT_FALSE(fields[0]->IsEnabled());

    Select(level, 2);
    EXPECT_TRUE(fields[0]->IsEnabled());
    Type(fields[0], "Abcdefg");  // 7 characters
    Type(fields[1], "Abcdefg");
    // Both texts match, yet seven characters are refused: the page stays edited and the image
    // keeps its zeros.
    Press(page, kToolApply);
    EXPECT_TRUE(page->IsEdited());
    EXPECT_EQ(Image(ConfigImage::kProtection, 10), std::vector<uint8_t>(10, 0));

    Type(fields[0], "Abcdefgh");
    Type(fields[1], "abcdefgh");  // differs in case
    Press(page, kToolApply);
    // Eight characters are long enough, but the comparison minds case, so the level byte must
    // still be 0.
    EXPECT_EQ(GetConfigImage().At(ConfigImage::kProtection)[0], 0);
    Type(fields[1], "Abcdefgh");
    SaveWindowShot(page, "cfgtool_password.png");
    Press(page, kToolApply);
    EXPECT_FALSE(page->IsEdited());
    // Byte 0 is the level, the eight characters follow one to a byte, and the tenth byte stays 0.
    EXPECT_EQ(Image(ConfigImage::kProtection, 10), (std::vector<uint8_t>{2, 'A', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0}));

    // Showing the password makes the fields again with their texts; the page stays as it was.
    auto* show = dynamic_cast<wxCheckBox*>(page->FindWindow(10123));
    ASSERT_NE(show, nullptr);
    Click(show, true);
    // The old pointers belong to the replaced fields, so the list has to be collected again before
    // use.
    fields = All<PasswordTextCtrl>(page);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->GetValue(), "Abcdefgh");
    EXPECT_FALSE(fields[0]->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(fields[0]->IsEnabled());
    EXPECT_FALSE(page->IsEdited());
    SaveWindowShot(page, "cfgtool_password_shown.png");

    Select(level, 0);  // no protection: fields emptied, level 0 and zeros stored
    EXPECT_EQ(fields[0]->GetValue(), "");
    Press(page, kToolApply);
    EXPECT_EQ(Image(ConfigImage::kProtection, 10), std::vector<uint8_t>(10, 0));
}

TEST_F(ControllerPages, AppliedPagesSurviveWriteAllAndReadAll) {
    WidgetsPage* filter = Show(0x10200);
    ASSERT_NE(filter, nullptr);
    Select(All<wxChoice>(filter).at(3), 4);
    Press(filter, kToolApply);
    WidgetsPage* freeze = Show(0x10300);
    ASSERT_NE(freeze, nullptr);
    std::vector<wxCheckBox*> boxes = All<wxCheckBox>(freeze);
    Click(boxes[0], true);
    // Box 5 is Q0.3, from 1 + 7 - 3.
    Click(boxes[5], true);
    Press(freeze, kToolApply);
    // This is a copy, not a reference, so it keeps the applied state while the live image is
    // cleared and read again.
    const ConfigImage written = GetConfigImage();

    GoOnline();
    Command(kToolWriteAll);
    // Without this clearing, the comparison below would pass even if the read brought nothing
    // back.
    for (size_t i = 0; i < 30; ++i) GetConfigImage().At(ConfigImage::kInputFilter)[i] = 0;
    Command(kToolReadAll);
    EXPECT_TRUE(GetConfigImage() == written);
    // The streamed text is evaluated only when the check fails, so shown[0] is read only if a
    // prompt was recorded.
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown[0].text;
    Show(0x10200);
    // The pointers taken before the transfer are used again, so the test relies on pages staying
    // alive while another one is shown.
    EXPECT_EQ(All<wxChoice>(filter).at(3)->GetStringSelection(), "1.6");
    Show(0x10300);
    EXPECT_TRUE(boxes[5]->GetValue());
    EXPECT_TRUE(boxes[5]->IsEnabled());
}

}  // namespace

namespace {

// The same pages with the Chinese catalog, on a system without a Chinese locale.
class ChinesePages : public pagetest::FunctionPages {
protected:
    void SetUp() override {
        FunctionPages::SetUp();  // the pages build their controls when first shown
        // The catalog has to be in place before the first Show, or the controls would get English
        // texts.
        InstallToolTranslations(kLanguageChinese);
    }
    void TearDown() override {
        FunctionPages::TearDown();
        // English is put back for the tests that run later in the same program and compare labels.
        InstallToolTranslations(kLanguageEnglish);
    }
    static bool HasLabel(wxWindow* page, const wxString& text) {
        // The whole label must match, and only windows are searched, so text drawn inside a
        // control such as a grid cell is not found.
        for (wxWindow* w : pagetest::All<wxWindow>(page))
            if (w->GetLabel() == text) return true;
        return false;
    }
};

TEST_F(ChinesePages, FunctionPagesShowTheCatalogTexts) {
    const struct {
        uint32_t id;
        const char* label;
        const char* picture;
    } pages[] = {
        {0x10600, "确认密码", "cfgtool_password_zh.png"},
        {0x10F00, "读取扫描时间", "cfgtool_mcu_state_zh.png"},
        {0x40000, "显示密码", "cfgtool_email_zh.png"},
        {0x50100, "存储类型", "cfgtool_soe_ai_zh.png"},
    };
    for (const auto& p : pages) {
        WidgetsPage* page = Show(p.id);
        // A missing page ends the whole test here, while a missing label below lets the remaining
        // pages be checked.
        ASSERT_NE(page, nullptr) << std::hex << p.id;
        EXPECT_TRUE(HasLabel(page, wxString::FromUTF8(p.label))) << p.label;
        SaveWindowShot(page, p.picture);
    }
}

}  // namespace
