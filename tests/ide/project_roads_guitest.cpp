// The roads out of a project as a user takes them through the windows: an unreadable file, a
// wrong password and a cancelled password, each followed by Cancel in the new-project dialog.
// After each the window must be whole: no project, the bare title, empty project status fields,
// the welcome page, a project tree without the old blocks, and menus that work.
#include "ide/main_frame.h"

#include "editor/ui/workspace.h"
#include "gui/core/command_ids.h"
#include "gui/ui/menus.h"
#include "gui/widgets/child_frame.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/status_bar.h"
#include "gui/widgets/title_width.h"
#include "ide/file_history.h"
#include "ide/ladder_app.h"
#include "ide/project_dialogs.h"
#include "link/ui/password_text_ctrl.h"
#include "model/ladder_doc.h"
#include "editor/project_tree_model.h"

#include "support/screen_shot.h"
#include "support/test_support.h"

#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <functional>
#include <vector>

namespace {

// A modal dialog of type T: the action runs on it, then it ends with the answer.
template <class T>
class Answer : public wxExpectModalBase<T> {
public:
    Answer(int answer, std::function<void(T*)> action = nullptr) : answer_(answer), action_(std::move(action)) {}

protected:
    int OnInvoked(T* dialog) const override {
        if (action_)
            action_(dialog);
        return answer_;
    }

private:
    int answer_;
    std::function<void(T*)> action_;
};

// The password typed into the password prompt.
Answer<CPasswordEntryDlg> TypePassword(const wxString& text, int answer) {
    return Answer<CPasswordEntryDlg>(answer, [text](CPasswordEntryDlg* d) {
        for (wxWindow* child : d->GetChildren())
            if (auto* entry = dynamic_cast<PasswordTextCtrl*>(child))
                entry->ChangeValue(text);
        EXPECT_EQ(d->GetValue(), text);
        // Wide enough for its whole title in a window manager's title bar.
        EXPECT_GE(d->GetSize().x, TitleBarWidth(*d)) << d->GetTitle();
    });
}

bool IsBlockKind(int kind) {
    return kind == BrowKind::kCycleBlock || kind == BrowKind::kInterruptBlock || kind == BrowKind::kSubroutineBlock;
}

void CollectBlocks(TreeCtrlBrow* tree, const wxTreeItemId& item, std::vector<wxTreeItemId>* out) {
    if (!item.IsOk())
        return;
    if (BrowItemData* data = tree->GetItemData(item); data && IsBlockKind(data->GetKind()))
        out->push_back(item);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
        CollectBlocks(tree, c, out);
}

class ProjectRoads : public ::testing::Test {
protected:
    void SetUp() override {
        FrameServices services;
        services.recentProjects = &history_;
        frame_ = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxPoint(0, 0), wxSize(1000, 700),
                                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, services);
        frame_->SetMenuBar(CreateStartMenuBar(frame_->Menus()));
        frame_->Show();
        rstest::PumpEvents();
    }
    void TearDown() override {
        if (frame_) {
            if (frame_->GetDocument())
                frame_->GetDocument()->SetModified(false);
            frame_->Destroy();
            rstest::PumpEvents();
        }
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        rstest::PumpEvents(3);
    }
    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() ? event.GetEnabled() : true;
    }
    TreeCtrlBrow* Tree() { return frame_->GetWorkspace()->GetProjectTree(); }
    std::vector<wxTreeItemId> Blocks() {
        std::vector<wxTreeItemId> items;
        CollectBlocks(Tree(), Tree()->GetRootItem(), &items);
        return items;
    }
    // Where a user double-clicks to open the item.
    wxPoint ScreenPointOf(const wxTreeItemId& item) {
        Tree()->EnsureVisible(item);
        rstest::PumpEvents(2);
        wxRect r;
        EXPECT_TRUE(Tree()->GetBoundingRect(item, r, true));
        return Tree()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    }
    void DoubleClickAt(const wxPoint& screen) {
        sim_.MouseMove(screen);
        rstest::PumpEvents(3);
        sim_.MouseDblClick();
        rstest::PumpEvents(10);
    }
    // Picks a project file in File > Most Recent Files (the file chooser of GTK cannot be
    // answered from a test); the open goes the same way as from File > Open.
    void OpenRecent(const wxString& path) {
        history_.AddFileToHistory(path);
        Command(CMD_RECENT_FIRST);
    }
    void OpenPlainProject() {
        OpenRecent(plain_);
        ASSERT_NE(frame_->GetDocument(), nullptr);
        ASSERT_GE(Blocks().size(), 3u) << "Main, INT and SBR";
    }
    // The state every road must end in.
    void ExpectNoProjectAndAWholeWindow() {
        EXPECT_EQ(frame_->GetDocument(), nullptr);
        EXPECT_EQ(frame_->GetTitle(), "Rungsmith Studio");
        EXPECT_NE(frame_->FindChildFrame("wel"), nullptr) << "the welcome page";
        MyStatusBar* status = frame_->GetStatusBarWindow();
        EXPECT_TRUE(status->GetStatusText(MyStatusBar::kFieldBlock).empty());
        EXPECT_TRUE(status->GetStatusText(MyStatusBar::kFieldPosition).empty());
        EXPECT_TRUE(status->GetStatusText(MyStatusBar::kFieldCpu).empty());
        EXPECT_TRUE(Blocks().empty()) << "the tree lists no block of the project that went";
        wxMenuBar* bar = frame_->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            EXPECT_TRUE(bar->IsEnabledTop(i)) << bar->GetMenuLabelText(i);
        EXPECT_TRUE(frame_->IsEnabled());
        EXPECT_TRUE(Enabled(CMD_NEW_PROJECT));
        EXPECT_TRUE(Enabled(CMD_OPEN_PROJECT));
        EXPECT_FALSE(Enabled(CMD_CLOSE_PROJECT));
    }

    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
    rstest::TempDir dir_;
    wxUIActionSimulator sim_;
    wxString plain_, locked_, garbage_;
};

}  // namespace

TEST_F(ProjectRoads, EachRoadOutOfAProjectLeavesTheTreeAndTheMenusUsable) {
    plain_ = wxString::FromUTF8(dir_.File("plain.rgx"));
    locked_ = wxString::FromUTF8(dir_.File("locked.rgx"));
    garbage_ = wxString::FromUTF8(dir_.File("garbage.rgx"));
    for (const wxString& path : {plain_, locked_}) {
        CLadderDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetCpuType(1);
        if (path == locked_)
            doc.SetPassword("s3cret");
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    std::vector<uint8_t> noise(3000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    ASSERT_TRUE(rstest::WriteBytes(garbage_.utf8_string(), noise));

    auto cancelNewProject = [&] { wxTEST_DIALOG(Command(CMD_NEW_PROJECT), Answer<CNewProgramDlg>(wxID_CANCEL)); };
    struct Road {
        const char* name;
        std::function<void()> take;
    };
    const Road roads[] = {
        {"unreadable file, OK, then Cancel of a new project",
         [&] {
             wxTEST_DIALOG(OpenRecent(garbage_), wxExpectDismissableModal<CMessageBox>(wxID_OK).Describe("read error"));
             cancelNewProject();
         }},
        {"wrong password",
         [&] {
             wxTEST_DIALOG(OpenRecent(locked_), TypePassword("wrong", wxID_OK),
                           wxExpectDismissableModal<CMessageBox>(wxID_OK).Describe("wrong password"));
             cancelNewProject();
         }},
        {"cancelled password",
         [&] {
             wxTEST_DIALOG(OpenRecent(locked_), TypePassword(wxString(), wxID_CANCEL));
             cancelNewProject();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        OpenPlainProject();
        std::vector<wxPoint> where;
        for (const wxTreeItemId& item : Blocks())
            where.push_back(ScreenPointOf(item));
        road.take();
        rstest::PumpEvents();
        ExpectNoProjectAndAWholeWindow();
        // Where Main, INT and SBR stood a moment ago.
        for (const wxPoint& p : where)
            DoubleClickAt(p);
        EXPECT_EQ(frame_->FindChildFrame("ld"), nullptr);
        ExpectNoProjectAndAWholeWindow();
    }
    EXPECT_TRUE(SaveWindowShot(frame_, "main_window_after_refused_open.png"));

    // The window goes on as new: a project opens, and its blocks open from the tree.
    OpenPlainProject();
    for (const wxTreeItemId& item : Blocks()) {
        const wxString label = Tree()->GetItemText(item);
        SCOPED_TRACE(label.utf8_string());
        DoubleClickAt(ScreenPointOf(item));
        EXPECT_NE(frame_->FindChildFrame("ld"), nullptr);
    }
    // Each road again, the last with the correct password this time.
    wxTEST_DIALOG(OpenRecent(locked_), TypePassword("s3cret", wxID_OK));
    ASSERT_NE(frame_->GetDocument(), nullptr);
    EXPECT_TRUE(frame_->GetTitle().Contains("locked"));
    EXPECT_FALSE(Blocks().empty());
}
