// Message boxes of both programs and the log target that shows reports in them: each box is wide
// enough for its whole title (the window manager shortened "Rungsmith Error" in the toolkit's own
// narrow box), long texts wrap, and several reports made together come in one box.
#include "gui/widgets/message_box.h"

#include "base/text.h"
#include "gui/widgets/title_width.h"
#include "gui/widgets/window_prompt.h"

#include "support/layout_check.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/modalhook.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Seen {
    wxString title;     // the box's title
    wxString shown;     // what a title bar shows of it at the box's width
    wxString text;      // its message
    int width = 0;
    int charWidth = 0;
    long style = 0;
};

// Takes each box the program shows: notes it, saves its picture and answers Yes or OK.
class BoxHook : public wxModalDialogHook {
public:
    std::vector<Seen> seen;
    std::string shot;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<CMessageBox*>(dialog);
        if (box == nullptr) {
            ADD_FAILURE() << "not a CMessageBox: " << dialog->GetTitle();
            return wxID_CANCEL;
        }
        box->Show();
        rstest::PumpEvents();
        Seen s;
        s.title = box->GetTitle();
        s.shown = ShownTitle(*box);
        s.text = box->GetMessage();
        s.width = box->GetSize().x;
        s.charWidth = box->GetCharWidth();
        s.style = box->GetMessageDialogStyle();
        seen.push_back(s);
        for (const std::string& fault : rstest::LayoutFaults(box)) ADD_FAILURE() << fault;
        if (!shot.empty()) {
            EXPECT_TRUE(SaveWindowShot(box, shot)) << shot;
        }
        box->Hide();
        return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = wxTheApp->GetAppDisplayName();
        previous_ = wxLog::SetActiveTarget(new CMessageBoxLog);
        hook_.Register();
    }
    void TearDown() override {
        hook_.Unregister();
        delete wxLog::SetActiveTarget(previous_);
        wxTheApp->SetAppDisplayName(name_);
    }

    BoxHook hook_;
    wxLog* previous_ = nullptr;
    wxString name_;
};

TEST_F(MessageBoxTest, LogReportsComeInOneBoxWithItsWholeTitle) {
    const struct {
        const char* program;
        std::function<void()> report;
        const char* title;
        std::vector<const char*> lines;
        const char* shot;
    } rows[] = {
        {"Rungsmith", [] { wxLogError("The editor settings could not be written."); }, "Rungsmith Error",
         {"The editor settings could not be written."}, "log_box_error.png"},
        {"Rungsmith", [] { wxLogWarning("The help book is missing."); }, "Rungsmith Warning",
         {"The help book is missing."}, "log_box_warning.png"},
        {"Rungsmith", [] { wxLogMessage("Done."); }, "Rungsmith Information", {"Done."}, "log_box_information.png"},
        {"Rungsmith",
         [] {
             wxLogError("First.");
             wxLogError("Second.");
         },
         "Rungsmith Error", {"First.", "Second."}, "log_box_two_errors.png"},
        {"Tavik52Config", [] { wxLogError("%s", U8("文件无法读取。")); }, "Tavik52Config Error",
         {"文件无法读取。"}, "log_box_config_tool.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shot);
        wxTheApp->SetAppDisplayName(row.program);
        hook_.seen.clear();
        hook_.shot = row.shot;
        row.report();
        wxLog::FlushActive();
        ASSERT_EQ(hook_.seen.size(), 1u);
        const Seen& box = hook_.seen[0];
        EXPECT_EQ(box.title, row.title);
        EXPECT_EQ(box.shown, box.title);
        for (const char* line : row.lines) EXPECT_TRUE(box.text.Contains(U8(line))) << line;
    }
}

TEST_F(MessageBoxTest, PromptBoxesShowTheirWholeTitleAndWrapLongTexts) {
    wxString longText = wxString('x', 30);
    for (int i = 0; i < 60; ++i) longText += " word";
    const struct {
        const char* title;
        wxString text;
        long style;
        int answer;
        const char* shot;
    } rows[] = {
        {"密码输入 Password entry dialog", "?", wxOK | wxICON_EXCLAMATION, wxOK, "message_box_long_title.png"},
        {"Rungsmith", longText, wxYES_NO | wxICON_QUESTION, wxYES, "message_box_long_text.png"},
        // A message in English and Chinese: each line wraps whole, the Chinese one too.
        {"Rungsmith",
         U8("The firmware files PlcBoot.image, PlcKernel.image hold 40 parts: with the project's image they pass the 40 "
            "parts of a ROM image pack, so no ROM image pack was made.\n固件文件 PlcBoot.image, PlcKernel.image 共有 40 "
            "个部分，与工程映像合起来超过ROM映像包最多的 40 个部分，未生成ROM映像包。"),
         wxOK | wxICON_EXCLAMATION, wxOK, "message_box_bilingual.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shot);
        hook_.seen.clear();
        hook_.shot = row.shot;
        EXPECT_EQ(ShowMessageBox(row.text, U8(row.title), row.style, nullptr), row.answer);
        ASSERT_EQ(hook_.seen.size(), 1u);
        const Seen& box = hook_.seen[0];
        EXPECT_EQ(box.shown, U8(row.title));
        // A long text wraps instead of making the box as wide as the text.
        EXPECT_LT(box.width, 90 * box.charWidth);
    }
}

// Each program's prompt asks through the same box, with its own icons, and maps the answer back.
TEST_F(MessageBoxTest, ProgramPromptsAskThroughTheBoxWithTheirIcons) {
    const struct {
        const char* program;
        PromptStyle style;
    } programs[] = {{"Rungsmith", {wxICON_INFORMATION, wxICON_QUESTION, wxString()}},
                    {"Tavik52Config", {0, wxICON_EXCLAMATION, "cfg"}}};
    const long kIcons = wxICON_INFORMATION | wxICON_QUESTION | wxICON_EXCLAMATION | wxICON_ERROR;
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        CWindowPrompt prompt(nullptr, p.style);
        hook_.seen.clear();
        prompt.ShowError("e", p.program);
        prompt.ShowMessage("m", p.program);
        EXPECT_TRUE(prompt.AskOkCancel("o", p.program));
        EXPECT_TRUE(prompt.AskYesNo("y", p.program));
        EXPECT_EQ(prompt.AskYesNoCancel("c", p.program), IUserPrompt::kYes);
        ASSERT_EQ(hook_.seen.size(), 5u);
        EXPECT_EQ(hook_.seen[0].style & kIcons, wxICON_EXCLAMATION);
        EXPECT_EQ(hook_.seen[1].style & kIcons, p.style.messageIcon);
        EXPECT_EQ(hook_.seen[2].style & kIcons, wxICON_QUESTION);
        EXPECT_EQ(hook_.seen[3].style & kIcons, p.style.questionIcon);
        EXPECT_EQ(hook_.seen[4].style & kIcons, p.style.questionIcon);
        EXPECT_TRUE(hook_.seen[4].style & wxCANCEL);
        for (const Seen& box : hook_.seen) EXPECT_EQ(box.title, p.program);
    }
}

// The save chooser's extension for a bare name: the wildcard's own when it has one pattern.
TEST(WindowPrompt, SaveExtensionFollowsASinglePatternWildcard) {
    const CWindowPrompt tool(nullptr, {0, wxICON_EXCLAMATION, "cfg"});
    const CWindowPrompt ide(nullptr, {wxICON_INFORMATION, wxICON_QUESTION, wxString()});
    const struct {
        const char* wildcard;
        const char* tool;
    } rows[] = {{"*.ctxt", "ctxt"}, {"*.cfg", "cfg"}, {"*.csv;*.txt", "cfg"}, {"Data (*.dat)|*.dat", "cfg"},
                {"*.*", "cfg"}, {"", "cfg"}};
    for (const auto& r : rows) {
        EXPECT_EQ(tool.SaveExtensionFor(r.wildcard), r.tool) << r.wildcard;
        EXPECT_EQ(ide.SaveExtensionFor(r.wildcard), "") << r.wildcard;
    }
}

}  // namespace
