// The programs' text entry box: its OK and Cancel carry the program's own labels in the tool's
// language (never GTK's stock texts, which follow the system's), it lies over the window that
// opened it, OK is its default button and Escape cancels it.
#include "gui/widgets/text_entry_dialog.h"

#include "base/text.h"
#include "support/layout_check.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/translation.h>
// After the dialogs whose expectations it specialises.
#include <wx/testing.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The tool's catalog for a language, as the build compiled it next to the test programs, in force
// for the object's life; English is the program's own texts.
class ToolLanguage {
public:
    explicit ToolLanguage(bool chinese) {
        if (chinese) zh_.emplace();
    }
    bool Loaded() const { return !zh_ || zh_->Loaded(); }

private:
    std::optional<rstest::ScopedChineseCatalog> zh_;
};

bool ShowsStockText(wxButton* button) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_button_get_use_stock(GTK_BUTTON(button->GetHandle()));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

struct LanguageRow {
    bool chinese;
    const char* ok;
    const char* cancel;
    const char* shot;
};
const LanguageRow kLanguages[] = {
    {false, "OK", "Cancel", "text_entry_box_en.png"},
    {true, "确定", "取消", "text_entry_box_zh.png"},
};

// A window with the button that opens the box.
class OpenerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Opener", wxDefaultPosition, wxSize(700, 500));
        opener_ = new wxButton(frame_, wxID_ANY, "ReName...", wxPoint(420, 300));
        frame_->Show();
        rstest::PumpEvents();
    }
    void TearDown() override {
        frame_->Destroy();
        rstest::PumpEvents();
    }

    wxFrame* frame_ = nullptr;
    wxButton* opener_ = nullptr;
};

class TextEntryBox : public OpenerWindow, public ::testing::WithParamInterface<LanguageRow> {};

TEST_P(TextEntryBox, OwnLabelsInTheToolsLanguageOverItsOpener) {
    const LanguageRow& row = GetParam();
    ToolLanguage language(row.chinese);
    ASSERT_TRUE(language.Loaded());
    MyTextEntryDialog box(opener_, wxGetTranslation("Enter an new device name to save."),
                          wxGetTranslation("Text input"), "Boiler");
    // A dialog's parent is the top-level window of the control that opens it.
    EXPECT_EQ(box.GetParent(), frame_);
    auto* ok = dynamic_cast<wxButton*>(box.FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(box.FindWindow(wxID_CANCEL));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetLabel(), U8(row.ok));
    EXPECT_EQ(cancel->GetLabel(), U8(row.cancel));
    EXPECT_EQ(box.GetDefaultItem(), ok) << "Enter presses OK";

    box.Show();
    rstest::PumpEvents();
    // What GTK shows: the label given, not its stock item's text in the system's language.
    EXPECT_FALSE(ShowsStockText(ok));
    EXPECT_FALSE(ShowsStockText(cancel));
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(ok->GetHandle())), row.ok);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(cancel->GetHandle())), row.cancel);
    for (const std::string& fault : rstest::LayoutFaults(&box)) ADD_FAILURE() << fault;
    // Centred over the window that opened it (the display has room all round).
    const wxRect at = box.GetScreenRect();
    const wxRect over = frame_->GetScreenRect();
    EXPECT_LE(std::abs(at.x + at.width / 2 - (over.x + over.width / 2)), 2);
    EXPECT_LE(std::abs(at.y + at.height / 2 - (over.y + over.height / 2)), 2);
    EXPECT_TRUE(SaveWindowShot(&box, row.shot));
    box.Hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextEntryBox, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageRow>& info) {
                             return std::string(info.param.chinese ? "Chinese" : "English");
                         });

// Escape cancels the box as a user presses it, and a cancelled box answers an empty text.
TEST_F(OpenerWindow, TextEntryBoxEscapeCancelsAndOkAnswersTheText) {
    MyTextEntryDialog box(opener_, "Enter an new device name to save.", "Text input", "Boiler");
    wxTheApp->CallAfter([&] {
        EXPECT_TRUE(rstest::PumpUntil([&] { return box.IsShown(); }, "the box shows"));
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(box.FindFocus() ? box.FindFocus() : &box);
        box.GetEventHandler()->ProcessEvent(escape);
    });
    EXPECT_EQ(box.ShowModal(), wxID_CANCEL);

    class Answer : public wxExpectModalBase<MyTextEntryDialog> {
    public:
        explicit Answer(int id) : id_(id) {}

    protected:
        int OnInvoked(MyTextEntryDialog* dialog) const override {
            dialog->SetValue("Kiln");
            return id_;
        }

    private:
        int id_;
    };
    wxString answer;
    wxTEST_DIALOG(
        answer = AskTextFromUser("Enter an new device name to save.", "Text input", "Boiler", opener_),
        Answer(wxID_OK));
    EXPECT_EQ(answer, "Kiln");
    wxTEST_DIALOG(
        answer = AskTextFromUser("Enter an new device name to save.", "Text input", "Boiler", opener_),
        Answer(wxID_CANCEL));
    EXPECT_EQ(answer, "");
}

}  // namespace
