// The statement-list conversion dialog driven through its buttons: a program file opens into the
// hex dump and the statement list, a statement-list file is classified, and the networks are
// placed into the seat listing in the chosen folder.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include "editor/ui/stl80_dlg.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/test_support.h"

namespace {

void Click(wxDialog& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(nullptr, button);
    wxUpdateUIEvent update(id);
    update.SetEventObject(button);
    dialog.ProcessWindowEvent(update);
    if (update.GetSetEnabled() && !update.GetEnabled()) return;  // a disabled button does nothing
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

wxString TextOf(wxDialog& dialog, int id) {
    auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
    return text ? text->GetValue() : wxString("<missing>");
}

TEST(Stl80DlgTest, OpenClassifyAndConvertThroughTheButtons) {
    rstest::TempDir dir;
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    const std::string bin = dir.File("old.bin");
    // LD V20.0, AND V21.1, OUT V3.0, LDN V22.2, OR V23.3, OUT V4.1, END.
    ASSERT_TRUE(rstest::WriteBytes(bin, {'Q', '1', 8, 20, 17, 21, 40, 3, 106, 22, 27, 23, 41, 4, 160, 0}));

    Stl80Dlg dialog(nullptr);
    dialog.Show();

    // "stl Conv" waits for a statement-list file.
    Click(dialog, Stl80Dlg::kClassifyId);
    EXPECT_TRUE(prompt.shown.empty());

    prompt.paths = {wxString(bin), wxString(dir.path())};
    Click(dialog, Stl80Dlg::kOpenId);
    EXPECT_EQ(wxString(bin), TextOf(dialog, Stl80Dlg::kProgramPathId));
    EXPECT_TRUE(TextOf(dialog, Stl80Dlg::kHexDumpId).StartsWith("adrr 0-1"));
    EXPECT_TRUE(TextOf(dialog, Stl80Dlg::kStatementListId).Contains("LDN      V22.2"));
    EXPECT_TRUE(SaveWindowShot(&dialog, "stl80_dlg_open.png"));

    Click(dialog, Stl80Dlg::kConvertId);
    const std::vector<uint8_t> listing = rstest::ReadBytes(dir.File("PrintRungSeat.txt"));
    const std::string text(listing.begin(), listing.end());
    EXPECT_NE(std::string::npos, text.find("(0000,0000,0021,0000)LDN      V22.2")) << text;

    prompt.paths = {wxString(dir.File("aa.txt"))};
    Click(dialog, Stl80Dlg::kOpenStlId);
    EXPECT_EQ(wxString(dir.File("aa.txt")), TextOf(dialog, Stl80Dlg::kStlPathId));
    Click(dialog, Stl80Dlg::kClassifyId);
    EXPECT_TRUE(TextOf(dialog, Stl80Dlg::kStatementListId).StartsWith("0,0\n3,121\n")) << TextOf(dialog, Stl80Dlg::kStatementListId);
    EXPECT_TRUE(SaveWindowShot(&dialog, "stl80_dlg_classified.png"));

    Click(dialog, Stl80Dlg::kCloseId);
    EXPECT_FALSE(dialog.IsShown());
}

}  // namespace
