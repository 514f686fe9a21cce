// Menu accelerators pressed while the ladder canvas has the focus: every accelerator of the
// ladder's menu bar reaches its command (a disabled one does not), and Ctrl+S shows its effect
// (Ctrl+S saves the project). Keys go through the X server.
#include "ide/main_frame.h"

#include "editor/ui/find_replace_dlg.h"
#include "editor/ui/ladder_canvas.h"
#include "gui/core/command_ids.h"
#include "gui/ui/menus.h"
#include "gui/widgets/child_frame.h"
#include "gui/widgets/menu_accelerators.h"
#include "ide/file_history.h"
#include "ide/ladder_app.h"
#include "ide/project_dialogs.h"
#include "model/element.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"

#include "support/test_support.h"

#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Notes the menu commands that reach the main window; swallows them while told to, so that no
// dialog opens during the sweep.
class CommandRecorder : public wxEventFilter {
public:
    // wxWidgets calls this before the handlers of an event. Event_Skip lets the event go on as
    // usual, while Event_Processed ends it here, so a swallowed id is noted but its handler does
    // not run.
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_MENU || !frame || event.GetEventObject() != frame)
            return Event_Skip;
        seen.push_back(event.GetId());
        return swallow ? Event_Processed : Event_Skip;
    }
    // Null until SetUp has built the window; until then no event is noted.
    wxWindow* frame = nullptr;
    bool swallow = true;
    std::vector<int> seen;
};

// The flags come from wxAcceleratorEntry and go to the key simulator unchanged, which works
// because wxACCEL and wxMOD values agree: Ctrl is 2 in both.
struct Accelerator {
    int id;
    int key;
    int modifiers;
    wxString label;
};

// Walks submenus depth first. An entry that opens a submenu is not collected itself, only the
// items below it.
void Collect(const wxMenu* menu, std::vector<Accelerator>* out) {
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            Collect(item->GetSubMenu(), out);
            continue;
        }
        // GetAccel makes a new entry that the caller must delete, and gives null for an item
        // without an accelerator.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel)
            out->push_back({item->GetId(), accel->GetKeyCode(), accel->GetFlags(), item->GetItemLabelText()});
    }
}

class MenuAccelerators : public ::testing::Test {
protected:
    // The filter goes in last, after the window is shown and its first events are pumped, so menu
    // events from start-up are not in the record.
    void SetUp() override {
        FrameServices services;
        services.recentProjects = &history_;
        frame_ = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxPoint(0, 0), wxSize(1000, 700),
                                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, services);
        frame_->SetMenuBar(CreateStartMenuBar(frame_->Menus()));
        frame_->Show();
        rstest::PumpEvents();
        recorder_.frame = frame_;
        wxEvtHandler::AddFilter(&recorder_);
    }
    void TearDown() override {
        // wxWidgets keeps a plain pointer to the filter, and the recorder dies with the fixture,
        // so it has to be taken out of the chain here.
        wxEvtHandler::RemoveFilter(&recorder_);
        for (wxWindow* w : wxTopLevelWindows)
            if (w != frame_ && dynamic_cast<CladderFindReplaceDialog*>(w))
                w->Destroy();
        if (frame_) {
            if (frame_->GetDocument())
                frame_->GetDocument()->SetModified(false);
            frame_->Destroy();
            rstest::PumpEvents();
        }
    }
    // Asks for the command's state the way the menu does, through an update event. When no handler
    // calls Enable, GetSetEnabled is false and the command counts as enabled.
    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() ? event.GetEnabled() : true;
    }
    // A saved project whose main block shows in the ladder view, its canvas focused.
    wxWindow* OpenLadder() {
        // The document that writes the file lives in its own scope, so it is gone before the
        // window opens the same path.
        const wxString path = wxString::FromUTF8(dir_.File("keys.rgx"));
        {
            CLadderDoc doc;
            EXPECT_TRUE(doc.OnNewDocument());
            doc.SetCpuType(1);
            EXPECT_TRUE(doc.OnSaveDocument(path));
        }
        EXPECT_TRUE(frame_->OpenProject(path));
        rstest::PumpEvents();
        wxWindow* ladder = frame_->FindChildFrame("ld");
        EXPECT_NE(ladder, nullptr);
        // The checks here do not stop the test: a missing view or canvas comes back as null, and
        // the caller has to assert on it.
        wxWindow* canvas = ladder ? ladder->FindWindow("CLadderCanvas") : nullptr;
        EXPECT_NE(canvas, nullptr);
        return canvas;
    }
    // Focus is set anew for each key, since a command run before may have moved it. The assertion
    // ends only this helper, not the test that called it.
    void Press(wxWindow* canvas, int key, int modifiers) {
        canvas->SetFocus();
        rstest::PumpEvents(2);
        ASSERT_EQ(wxWindow::FindFocus(), canvas);
        sim_.KeyDown(key, modifiers);
        sim_.KeyUp(key, modifiers);
        rstest::PumpEvents(3);
    }

    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
    CommandRecorder recorder_;
    rstest::TempDir dir_;
    wxUIActionSimulator sim_;
};

}  // namespace

TEST_F(MenuAccelerators, EveryAcceleratorOfTheLadderMenusReachesItsCommandFromTheCanvas) {
    wxWindow* canvas = OpenLadder();
    ASSERT_NE(canvas, nullptr);
    std::vector<Accelerator> accelerators;
    wxMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        Collect(bar->GetMenu(i), &accelerators);
    std::set<int> ids;
    for (const Accelerator& a : accelerators) ids.insert(a.id);
    // Without this check a sweep over an empty or shortened list would pass without pressing these
    // keys.
    for (int id : {CMD_CONTACT_LIST, CMD_COIL_LIST, CMD_BOX_LIST, CMD_INSERT, CMD_FIND, CMD_REPLACE, CMD_GOTO,
                   CMD_SAVE_PROJECT, CMD_UNDO})
        EXPECT_EQ(ids.count(id), 1u) << "the ladder menus carry the accelerator of " << id;
    for (const Accelerator& a : accelerators) {
        SCOPED_TRACE(a.label.utf8_string());
        // The state is read before the key goes out, because it decides which outcome the press is
        // checked against.
        const bool enabled = Enabled(a.id);
        recorder_.seen.clear();
        Press(canvas, a.key, a.modifiers);
        if (enabled) {
            // Simulated keys reach the window through the X server, late on a busy machine.
            EXPECT_TRUE(rstest::PumpUntil([&] { return !recorder_.seen.empty(); }, "the key reaches its command"));
            // Compared as sets: the same id noted twice passes, but a second, different command
            // from one key fails.
            EXPECT_EQ(std::set<int>(recorder_.seen.begin(), recorder_.seen.end()), std::set<int>{a.id});
        } else {
            // There is no event to wait for when nothing should happen, so a fixed number of pumps
            // gives a wrong command time to show up.
            rstest::PumpEvents(10);
            EXPECT_TRUE(recorder_.seen.empty()) << "a disabled command does not run";
        }
    }
}

TEST_F(MenuAccelerators, SaveWorksFromTheCanvas) {
    wxWindow* canvas = OpenLadder();
    ASSERT_NE(canvas, nullptr);
    // The command must now run for real; the recorder still notes it but lets it through.
    recorder_.swallow = false;
    CLadderDoc* doc = frame_->GetDocument();
    // Ctrl+S stores the project.
    doc->SetModified(true);
    Press(canvas, 'S', wxMOD_CONTROL);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !doc->IsModified(); }, "Ctrl+S saves the project"));
}
