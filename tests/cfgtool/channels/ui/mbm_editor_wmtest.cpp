// The master command editor under a window manager: OK with a refused field, by Enter or a click,
// tells the user which field and what it takes in a box over the editor, in English and Chinese,
// and leaves the editor open with the cursor in that field; corrected there, OK takes the command.
#include "cfgtool/app_settings.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/value_parsers.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_prompt.h"
#include "support/answer_in_front.h"
#include "support/fake_prompt.h"
#include "support/modal_keys.h"
#include "support/test_support.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

namespace {

struct PressRow {
    const char* name;
    std::function<::testing::AssertionResult(wxDialog&)> press;  // presses OK; returns once the key or click is had
};

void PrintTo(const PressRow& row, std::ostream* out) { *out << row.name; }

const PressRow kPresses[] = {
    {"Enter", [](wxDialog&) { return rstest::PressKey(WXK_RETURN); }},
    {"Click", [](wxDialog& d) { return rstest::ClickOn(d.FindWindow(wxID_OK)); }},
};

struct LanguageRow {
    int row;
    const char* name;
    const char* refusal;  // of the value "0" that function 01 refuses
};

void PrintTo(const LanguageRow& row, std::ostream* out) { *out << row.name; }

const LanguageRow kLanguages[] = {
    {kLanguageEnglish, "English",
     "Val.bit \"0\" is refused: give the byte offset and the bit as two numbers with a point between them, such as "
     "0.0."},
    {kLanguageChinese, "Chinese", "值.位 \"0\" 被拒绝：请输入字节偏移和位号，两数之间用点分隔，如0.0。"},
};

bool IsBox(wxDialog* d) { return dynamic_cast<CMessageBox*>(d) != nullptr; }

class MasterCommandRefusal
    : public rstest::MainWindowInFront<::testing::TestWithParam<std::tuple<PressRow, LanguageRow>>> {
protected:
    void SetUp() override {
        MainWindowInFront::SetUp();
        ASSERT_TRUE(InstallToolTranslations(std::get<1>(GetParam()).row));
        prompt_ = std::make_unique<CWindowPrompt>(frame_, PromptStyle{0, wxICON_EXCLAMATION, "cfg"});
        scoped_ = std::make_unique<rstest::ScopedPrompt>(prompt_.get());
    }
    void TearDown() override {
        scoped_.reset();
        prompt_.reset();
        InstallToolTranslations(kLanguageEnglish);
        MainWindowInFront::TearDown();
    }

    rstest::ScopedToolkitLanguage toolkitLanguage_;  // the language choice changes it
    std::unique_ptr<CWindowPrompt> prompt_;
    std::unique_ptr<rstest::ScopedPrompt> scoped_;
};

// The template keeps "0" in its value field when the user picks a bit function: that is the field
// refused, and the one the cursor lands in.
TEST_P(MasterCommandRefusal, NamesTheFieldAndPutsTheCursorThere) {
    const PressRow& press = std::get<0>(GetParam());
    const LanguageRow& language = std::get<1>(GetParam());
    MbmCmdRecord command = NewMbmCommand();
    dlg_mbmcmd editor;
    ASSERT_TRUE(editor.Create(&command, frame_));
    auto* function = dynamic_cast<wxChoice*>(editor.FindWindow(kMbmFunctionId));
    auto* value = dynamic_cast<wxTextCtrl*>(editor.FindWindow(kMbmValueId));
    ASSERT_TRUE(function && value);
    wxString shown;
    const int rc = rstest::ShowModalDriven(editor, [&] {
        ASSERT_TRUE(rstest::ChooseThenTabInto(function, ModbusFunctionIndex(1)));
        rstest::AnswerInFront answer("the refusal", IsBox, [&](wxDialog* box) {
            shown = static_cast<CMessageBox*>(box)->GetMessage();
            EXPECT_TRUE(rstest::SaveDesktopShot(std::string("mbm_refusal_") + press.name + "_" + language.name + ".png"));
        });
        ASSERT_TRUE(press.press(editor));
        ASSERT_TRUE(rstest::PumpUntil([&] { return answer.Answered(); }, "the refusal is shown and answered"));
        ASSERT_TRUE(rstest::PumpUntil([&] { return wxWindow::FindFocus() == value; }, "the cursor is in the field"));
        EXPECT_TRUE(editor.IsModal()) << "the refused command closed the editor";
        EXPECT_TRUE(rstest::PumpUntilInFront(&editor, "the editor is in front after the box"));
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("mbm_refused_field_") + language.name + ".png"));
        EXPECT_TRUE(rstest::TypeInto(value, "12.5"));
        EXPECT_TRUE(rstest::PressUntilEnded(editor, WXK_RETURN));
    });
    EXPECT_EQ(shown, wxString::FromUTF8(language.refusal));
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(command.function, 1);
    EXPECT_EQ(command.field[2], 12);
    EXPECT_EQ(command.field[3], 5);
}

INSTANTIATE_TEST_SUITE_P(Presses, MasterCommandRefusal,
                         ::testing::Combine(::testing::ValuesIn(kPresses), ::testing::ValuesIn(kLanguages)),
                         [](const ::testing::TestParamInfo<std::tuple<PressRow, LanguageRow>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
