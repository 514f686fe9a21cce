// The device configuration window and its device dialog as a user drives them: add, insert,
// edit and delete through the window's commands with the dialog answered in place, the caption,
// Save and Set Active, and closing with the save prompt. Pictures of the window and the dialog.
#include "base/text.h"
#include "ctrlconfig/ui/io_config_dlg.h"
#include "ctrlconfig/ui/io_config_frame.h"
#include "model/ladder_doc.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "tests/ctrlconfig/ui/gui_driver.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/toolbar.h>

using namespace ctrlconfig;
using rstest::Find;

namespace {


// The device dialog, driven by action, then closed through its own buttons.
template <class T>
class DeviceDialog : public wxExpectModalBase<T> {
public:
    // With ok false the dialog is given up without pressing any of its buttons; a null action
    // leaves the fields at what the dialog opened with.
    DeviceDialog(bool ok, std::function<void(T*)> action = nullptr) : ok_(ok), action_(std::move(action)) {}

protected:
    // wxTEST_DIALOG calls this in place of the dialog's modal loop, and the value returned here is
    // what the window's code gets from ShowModal.
    int OnInvoked(T* dialog) const override {
        // The real ShowModal never runs, so the dialog has to be shown here; the pictures taken by
        // an action and the IsShown check below depend on it.
        dialog->Show();
        if (action_)
            action_(dialog);
        if (!ok_)
            return wxID_CANCEL;
        // Without a modal loop the return code cannot be asked for, so visibility tells the
        // outcome: an accepted OK hides the dialog, while a refused one leaves it on screen and
        // counts as a cancel.
        rstest::Click(Find<wxButton>(dialog, wxID_OK));
        return dialog->IsShown() ? wxID_CANCEL : wxID_OK;
    }

private:
    bool ok_;
    std::function<void(T*)> action_;
};

// The id must belong to a wxStaticText below the dialog, since Find yields null for a control of
// another class.
wxString Label(wxWindow* dialog, int id) { return Find<wxStaticText>(dialog, id)->GetLabel(); }

// Holds one window at a time together with the project it serves. The window is closed through its
// own Close, so a test that needs a second window closes the first, pumps events and checks that
// frame is null before it calls Open again.
class IOConfigWindowTest : public ::testing::Test {
protected:
    // Starts from an unmodified project, so a later IsModified reports only what the window did to
    // it.
    void SetUp() override { project.SetModified(false); }
    void TearDown() override {
        if (frame) {
            // Clearing the modified mark first keeps the close from asking about saving. A test
            // that already closed its window skips all this, because frame is null by then.
            frame->GetDocument()->Modify(false);
            frame->Close(true);
            // A closed top-level window is destroyed from the event loop, so events are pumped
            // while the project and the prompt the window uses still exist.
            rstest::PumpEvents();
        }
    }
    // With withProject false the window's project callback returns null, as when no project is
    // open. The callback captures the fixture, which must therefore outlive the window.
    void Open(bool withProject = true) {
        frame = CreateIOConfigFrame(nullptr, [this, withProject] { return withProject ? &project : nullptr; });
        // The window runs this callback when it goes away; it is how the tests learn that a close
        // went through.
        frame->SetForget([this] { frame = nullptr; });
        frame->Show();
        rstest::PumpEvents();
    }
    // Handles the command before returning and does not look at Enabled first. A command that
    // opens a dialog must be wrapped in wxTEST_DIALOG, or it waits in a modal loop that nobody
    // answers.
    void Command(int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
    }
    // Asks the window the way the toolkit does when it refreshes menus and tools. If no handler
    // calls Enable, GetSetEnabled stays false and the command counts as enabled.
    bool Enabled(int id) {
        wxUpdateUIEvent e(id);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
        return !e.GetSetEnabled() || e.GetEnabled();
    }
    // Clears every row before selecting, so exactly one row is selected afterwards; a negative row
    // leaves none selected.
    void Select(int row) {
        auto* list = frame->GetCanvas();
        for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        if (row >= 0) list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Adds a device of the dialog's defaults with another scan interval to tell it apart.
    void Add(int scan) {
        // The wrapper also fails the test when the command shows no dialog or one of another
        // class.
        wxTEST_DIALOG(Command(ID_DEVICE_ADD), DeviceDialog<CIOConfigDlg>(true, [scan](CIOConfigDlg* d) {
                          rstest::Spin(Find<wxSpinCtrl>(d, kDeviceScanField), scan);
                      }));
    }
    // Reads the document and not the list control, so the order checked is the order of the stored
    // devices.
    std::vector<uint32_t> Scans() {
        std::vector<uint32_t> out;
        for (const auto& d : frame->GetDocument()->GetDevices()) out.push_back(d->GetScanInterval());
        return out;
    }

    // Declared before scopedPrompt, which takes its address, so it is built first and destroyed
    // last.
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scopedPrompt{&prompt};
    CLadderDoc project;
    // Not owned: the toolkit deletes the window. Null whenever no window is open.
    CIOConfigFrame* frame = nullptr;
    rstest::TempDir dir;
};

}  // namespace

TEST_F(IOConfigWindowTest, AddShowsTheDefaultDeviceAndTheTypeSetsLabelsAndCounts) {
    Open();
    EXPECT_EQ(frame->GetTitle(), "Device Configuration - Untitled.txt");
    wxTEST_DIALOG(Command(ID_DEVICE_ADD), DeviceDialog<CIOConfigDlg>(true, [](CIOConfigDlg* d) {
                      EXPECT_EQ(Find<wxChoice>(d, kDeviceTypeField)->GetStringSelection(),
                                "Woodhead RJLnxx  TEN-888-R18-05");
                      EXPECT_EQ(Find<wxSpinCtrl>(d, kDeviceControllerField)->GetValue(), 1);
                      EXPECT_FALSE(Find<wxSpinCtrl>(d, kDeviceControllerField)->IsEnabled());
                      EXPECT_EQ(Find<wxSpinCtrl>(d, kDeviceScanField)->GetValue(), 200);
                      EXPECT_EQ(Find<wxTextCtrl>(d, kDeviceIpField)->GetValue(), "127");
                      EXPECT_EQ(Label(d, kDeviceInputLabel), "Starting Logical Input: X?");
                      EXPECT_EQ(Find<wxSpinCtrl>(d, kDeviceInputCountField)->GetValue(), 8);
                      EXPECT_TRUE(SaveWindowShot(d, "device_dialog.png"));
                      // Choose also sends the selection event; SetSelection alone sends none, and
                      // the labels and counts would stay those of the first type.
                      rstest::Choose(Find<wxChoice>(d, kDeviceTypeField), 3);
                      EXPECT_EQ(Label(d, kDeviceInputLabel), "Starting Logical Input: AI?");
                      EXPECT_EQ(Label(d, kDeviceOutputLabel), "Starting Logical Output: AO?");
                      EXPECT_EQ(Find<wxSpinCtrl>(d, kDeviceOutputCountField)->GetValue(), 2);
                      rstest::Type(Find<wxTextCtrl>(d, kDeviceIpField + 1), "300");
                      rstest::Type(Find<wxTextCtrl>(d, kDeviceIpField + 2), "abc");
                      EXPECT_TRUE(SaveWindowShot(d, "device_dialog_analog.png"));
                  }));
    ASSERT_EQ(frame->GetDocument()->GetDevices().size(), 1u);
    const auto& device = *frame->GetDocument()->GetDevices()[0];
    // The stored type is the list index plus one: entry 3 was chosen, so 4 is expected.
    EXPECT_EQ(device.GetType(), 4);
    EXPECT_EQ(device.GetInputCount(), 2);
    EXPECT_EQ(device.GetIPAddressText(), "127.255.0.1");
    EXPECT_EQ(frame->GetCanvas()->GetItemText(0, 0), "Allen Bradley 1794-IF2XOF2I");
    EXPECT_EQ(frame->GetTitle(), "Device Configuration - Untitled.txt *");
    // Cancel leaves the list as it was.
    wxTEST_DIALOG(Command(ID_DEVICE_ADD), DeviceDialog<CIOConfigDlg>(false));
    EXPECT_EQ(frame->GetDocument()->GetDevices().size(), 1u);
    EXPECT_EQ(frame->GetCanvas()->GetItemCount(), 1);
}

TEST_F(IOConfigWindowTest, InsertEditAndDeleteActOnTheSelectedRow) {
    Open();
    // Without a selection nothing happens (no dialog is shown).
    Command(ID_DEVICE_INSERT);
    Command(ID_DEVICE_EDIT);
    Command(ID_DEVICE_DELETE);
    // An unmodified document shows that none of the three commands touched the list.
    EXPECT_FALSE(frame->GetDocument()->IsModified());
    Add(300);
    Add(400);
    Add(500);
    // Row 2 is selected so that an add which followed the selection would land in the middle and
    // be noticed.
    Select(2);
    Add(0);  // add still appends
    Select(2);
    wxTEST_DIALOG(Command(ID_DEVICE_INSERT), DeviceDialog<CIOConfigDlg>(true, [](CIOConfigDlg* d) {
                      rstest::Spin(Find<wxSpinCtrl>(d, kDeviceScanField), 999);
                  }));
    // The adds gave 300, 400, 500 and, for the interval of 0, a stored 200; the insert puts 999 in
    // front of selected row 2 and moves 500 and 200 down.
    EXPECT_EQ(Scans(), (std::vector<uint32_t>{300, 400, 999, 500, 200}));
    EXPECT_EQ(frame->GetCanvas()->GetItemCount(), 5);
    Select(0);
    wxTEST_DIALOG(Command(ID_DEVICE_EDIT), DeviceDialog<CIOConfigDlg>(true, [](CIOConfigDlg* d) {
                      EXPECT_EQ(Find<wxSpinCtrl>(d, kDeviceScanField)->GetValue(), 300);
                      rstest::Type(Find<wxTextCtrl>(d, kDeviceIpField + 3), "42");
                  }));
    EXPECT_EQ(frame->GetDocument()->GetDevices()[0]->GetIPAddressText(), "127.0.0.42");
    EXPECT_EQ(frame->GetCanvas()->GetItemText(0, 2), "127.0.0.42");
    // A double-click on a row edits it.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, frame->GetCanvas()->GetId());
    activated.SetEventObject(frame->GetCanvas());
    // The test last selected row 0, so meeting 500 in the dialog shows that the row edited is the
    // one named by the event.
    activated.m_itemIndex = 3;
    wxTEST_DIALOG(frame->GetCanvas()->GetEventHandler()->ProcessEvent(activated),
                  DeviceDialog<CIOConfigDlg>(true, [](CIOConfigDlg* d) {
                      EXPECT_EQ(Find<wxSpinCtrl>(d, kDeviceScanField)->GetValue(), 500);
                      rstest::Spin(Find<wxSpinCtrl>(d, kDeviceScanField), 600);
                  }));
    EXPECT_EQ(Scans(), (std::vector<uint32_t>{300, 400, 999, 600, 200}));
    Select(1);
    Command(ID_DEVICE_DELETE);
    EXPECT_EQ(Scans(), (std::vector<uint32_t>{300, 999, 600, 200}));
    EXPECT_EQ(frame->GetCanvas()->GetItemCount(), 4);
    // Lets the list repaint after the delete, so the picture shows the four remaining rows.
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(frame, "device_window.png"));
}

TEST_F(IOConfigWindowTest, SaveThenSetActiveStoresTheFileInTheProject) {
    Open();
    EXPECT_FALSE(Enabled(ID_DEVICE_SAVE));
    EXPECT_FALSE(Enabled(ID_DEVICE_SET_ACTIVE)) << "not before the first save";
    Add(700);
    EXPECT_TRUE(Enabled(ID_DEVICE_SAVE));
    const wxString path = wxString::FromUTF8(dir.File("plant_io"));
    // Queued ahead of the command, because Save on an untitled list asks for a path while the
    // command is being handled. The name has no extension; the window adds ".txt" to it.
    prompt.paths.push_back(path);
    Command(ID_DEVICE_SAVE);
    EXPECT_TRUE(wxFileExists(path + ".txt"));
    EXPECT_EQ(frame->GetTitle(), "Device Configuration - plant_io.txt");
    EXPECT_FALSE(Enabled(ID_DEVICE_SAVE));
    ASSERT_TRUE(Enabled(ID_DEVICE_SET_ACTIVE));
    Command(ID_DEVICE_SET_ACTIVE);
    EXPECT_EQ(project.GetIOConfigFile(), path + ".txt");
    EXPECT_TRUE(project.IsModified());

    // A new window for the project opens that file.
    frame->Close(true);
    rstest::PumpEvents();
    // Open overwrites frame, so the first window must be gone by now or the fixture would lose
    // track of it.
    ASSERT_EQ(frame, nullptr);
    Open();
    EXPECT_EQ(Scans(), (std::vector<uint32_t>{700}));
    EXPECT_EQ(frame->GetTitle(), "Device Configuration - plant_io.txt");
}

TEST_F(IOConfigWindowTest, SaveAloneLeavesTheProjectsFileSoANewWindowStartsUntitled) {
    // Only Set Active Device Configuration names a file in the project; a window opened later
    // shows the project's file, so after a plain save it starts a new list.
    Open();
    Add(700);
    const wxString path = wxString::FromUTF8(dir.File("plant_io.txt"));
    prompt.paths.push_back(path);
    Command(ID_DEVICE_SAVE);
    ASSERT_TRUE(wxFileExists(path));
    EXPECT_TRUE(project.GetIOConfigFile().empty());
    EXPECT_FALSE(project.IsModified()) << "saving the list does not change the project";

    frame->Close(true);
    rstest::PumpEvents();
    ASSERT_EQ(frame, nullptr);
    Open();
    EXPECT_TRUE(Scans().empty());
    EXPECT_EQ(frame->GetTitle(), "Device Configuration - Untitled.txt");

    // Opened again, the saved file shows its devices and name.
    prompt.paths.push_back(path);
    // Open takes its path from the same queue as Save, which is why the path is pushed a second
    // time.
    Command(ID_DEVICE_OPEN);
    EXPECT_EQ(Scans(), (std::vector<uint32_t>{700}));
    EXPECT_EQ(frame->GetTitle(), "Device Configuration - plant_io.txt");
}

TEST_F(IOConfigWindowTest, ClosingAModifiedWindowAsksAndCancelKeepsIt) {
    Open();
    Add(250);
    prompt.answers = {IUserPrompt::kCancel};
    // Close without force lets the window veto. Close(true), as used in TearDown, would take it
    // away whatever the prompt answered.
    frame->Close();
    rstest::PumpEvents();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetDocument()->GetDevices().size(), 1u);
    // No discards the added device and lets the close go on, so the same window that survived
    // Cancel is now destroyed.
    prompt.answers = {IUserPrompt::kNo};
    frame->Close();
    rstest::PumpEvents();
    EXPECT_EQ(frame, nullptr);
}

TEST_F(IOConfigWindowTest, WithoutAProjectTheListIsEmptyAndTheCaptionStays) {
    Open(false);
    EXPECT_EQ(frame->GetTitle(), "I/O Configuration");
    EXPECT_EQ(frame->GetCanvas()->GetItemCount(), 0);
    Add(300);  // add works on an empty list
    EXPECT_EQ(frame->GetCanvas()->GetItemCount(), 1);
}

TEST(QX5ConfigWindow, StartsEmptyAndEditsLikeTheGenericWindow) {
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    CQX5ConfigFrame* frame = CreateQX5ConfigFrame(nullptr);
    // The callback writes to a local variable, so the window must be gone before this function
    // returns; the forced close and the pump at the end see to that.
    frame->SetForget([&frame] { frame = nullptr; });
    frame->Show();
    rstest::PumpEvents();
    EXPECT_EQ(frame->GetTitle(), "QX5 Configuration");
    wxCommandEvent e(wxEVT_MENU, ID_DEVICE_ADD);
    // Expecting CQX5ConfigDlg also checks the class: the generic device dialog would fail here,
    // though both windows share the command id.
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(e), DeviceDialog<CQX5ConfigDlg>(true));
    EXPECT_EQ(frame->GetCanvas()->GetItemCount(), 1);
    EXPECT_TRUE(SaveWindowShot(frame, "qx5_device_window.png"));
    frame->GetDocument()->Modify(false);
    frame->Close(true);
    rstest::PumpEvents();
    EXPECT_EQ(frame, nullptr);
}
