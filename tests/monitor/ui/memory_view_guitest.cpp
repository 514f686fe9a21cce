// The memory monitor view as a user drives it: tables shown as pages, monitoring switched on and
// off with the page's tools, values read from the image, the settings dialog, closing pages.
#include "monitor/ui/data_set_dlg.h"
#include "monitor/ui/memory_table.h"
#include "monitor/ui/memory_view.h"
#include "monitor/ui/memory_view_host.h"

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "gui/widgets/message_box.h"
#include "ide/commands/main_window_actions.h"
#include "transfer/control_memory.h"
#include "model/cpu_types.h"
#include "model/operand_kind.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <map>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/testing.h>

#include <functional>
#include <memory>
#include <mutex>

namespace {

// Exercises the memory tables and their pages against a stand-alone host that holds a real control
// memory and records what the views ask of it. The fixture builds frame, host and manager in that
// order, and the manager's tables open pages in a window made by the host. Tool clicks are sent as
// events, and their effect is read back from the grid, the tool states and the host's records. The
// modal settings dialog is answered by a global script that the expectation runs. Events are
// pumped after steps that open or close windows, before the result is checked.
constexpr int kCpu = 1;

class Host : public IMemoryViewHost {
public:
    explicit Host(wxAuiMDIParentFrame* frame) : frame_(frame), memory(kCpu) {}
    int GetCpuType() const override { return kCpu; }
    // Null stands for having no project image; a test clears withImage to put an open page in that
    // state.
    const CControlMemory* GetControlMemory() const override { return withImage ? &memory : nullptr; }
    // Pages already marked for deletion are passed over: a closed child can stay in the notebook
    // until pending events run, and must not be taken for an open window.
    wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const override {
        wxAuiNotebook* book = frame_->GetNotebook();
        for (size_t i = 0; book && i < book->GetPageCount(); ++i)
            if (book->GetPage(i)->GetName() == name && !book->GetPage(i)->IsBeingDeleted())
                return dynamic_cast<wxAuiMDIChildFrame*>(book->GetPage(i));
        return nullptr;
    }
    void ActivateChildFrame(wxWindow* child) override { ++activations; }
    CMemoryWorkTabFrame* CreateMemoryView() override {
        ++created;
        return new CMemoryWorkTabFrame(frame_, *this, MainWindowActions(), wxID_ANY, U8("Memory View 内存表"));
    }
    void SetTreeItemText(void* item, const wxString& text) override { treeTexts.push_back(text); }
    // Keyed by page, so a later report from the same page replaces its earlier range, and hiding a
    // page that never reported changes nothing.
    void ShowLiveBytes(const void* page, int offset, int count) override { live[page] = {offset, count}; }
    void HideLiveBytes(const void* page) override { live.erase(page); }

    // Writes bytes as if they had been received from the controller. The live lock is held for the
    // whole write, and the address is first turned into an image offset for this CPU. A failed
    // assertion here returns only from this helper; the test itself goes on.
    void PutLive(int kind, int address, std::initializer_list<uint8_t> bytes) {
        std::lock_guard<std::mutex> lock(memory.LiveLock());
        std::vector<uint8_t> data(bytes);
        ASSERT_TRUE(memory.WriteReceived(GetOperandImageOffset(kCpu, kind, address), data.data(),
                                         static_cast<int>(data.size())));
    }

    wxAuiMDIParentFrame* frame_;
    CControlMemory memory;
    bool withImage = true;
    int created = 0;
    int activations = 0;
    std::vector<wxString> treeTexts;
    // What each page has the monitor read: first byte and count.
    std::map<const void*, std::pair<int, int>> live;
};

class MemoryView : public ::testing::Test {
protected:
    // The host needs the frame and the manager keeps working with the host, so the order of
    // construction matters. After Reset the manager holds one default table, VB0:100, which the
    // tests use as table 0.
    void SetUp() override {
        frame_ = new wxAuiMDIParentFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(900, 520));
        // Records the menu commands that travel up to the main frame, which shows whether the
        // memory window kept a command to itself.
        frame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { reachedFrame_.push_back(e.GetId()); });
        frame_->Show();
        host_ = std::make_unique<Host>(frame_);
        manager_ = std::make_unique<CMemroyTabMrg>(nullptr, *host_);
        manager_->Reset();
        rstest::PumpEvents();
    }
    // Tables are cleared while frame and host still exist, because closing pages calls back into
    // the host. The pump in between lets those closes finish before the frame goes; host and
    // manager are only freed with the fixture.
    void TearDown() override {
        manager_->Clear();
        rstest::PumpEvents();
        frame_->Destroy();
        rstest::PumpEvents();
    }
    CMemoryWorkTabFrame* Window() const {
        return dynamic_cast<CMemoryWorkTabFrame*>(host_->FindChildFrame("memory"));
    }
    // A tool of the page's tool bar, clicked.
    void Click(CMemoryTabFrame* page, int id) {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(page->GetToolBar());
        page->GetToolBar()->GetEventHandler()->ProcessEvent(event);
        rstest::PumpEvents();
    }
    // Tool states are set by update handlers that normally run in idle time. They are forced to
    // run here, so the answer reflects the page as it is now.
    bool ToolEnabled(CMemoryTabFrame* page, int id) {
        page->GetToolBar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return page->GetToolBar()->GetToolEnabled(id);
    }

    wxAuiMDIParentFrame* frame_ = nullptr;
    std::unique_ptr<Host> host_;
    std::unique_ptr<CMemroyTabMrg> manager_;
    std::vector<int> reachedFrame_;
};

TEST_F(MemoryView, DefaultTableShowsProjectImageThenLiveValues) {
    ASSERT_EQ(manager_->GetCount(), 1u);
    CMemoryTable* table = manager_->GetTable(0);
    EXPECT_EQ(table->GetCaption(), "VB0:100");
    manager_->ShowAll(table);
    rstest::PumpEvents();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(host_->created, 1);
    CMemoryTabFrame* page = table->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Window()->GetNotebook()->GetPageText(0), "VB0:100");
    wxGrid* grid = page->GetGrid();
    EXPECT_EQ(grid->GetNumberRows(), 10);
    EXPECT_EQ(grid->GetNumberCols(), 10);
    // The live bytes are written before monitoring starts, to prove that an offline page ignores
    // them.
    host_->PutLive(OPK_VB, 0, {12});
    host_->PutLive(OPK_VB, 100 - 1, {0xFE});
    EXPECT_EQ(grid->GetCellValue(0, 0), "VB0  = 0");  // offline: the project image
    EXPECT_TRUE(ToolEnabled(page, CMD_TABLE_MONITOR_START));
    EXPECT_FALSE(ToolEnabled(page, CMD_TABLE_MONITOR_STOP));

    Click(page, CMD_TABLE_MONITOR_START);
    EXPECT_TRUE(page->IsMonitoring());
    EXPECT_EQ(grid->GetCellValue(0, 0), "VB0  = 12");
    // Row 9, column 9 of a ten-column grid is byte 9 * 10 + 9 = 99, and 0xFE as a signed byte is
    // 254 - 256 = -2.
    EXPECT_EQ(grid->GetCellValue(9, 9), "VB99 = -2");
    EXPECT_FALSE(ToolEnabled(page, CMD_TABLE_MONITOR_START));
    EXPECT_FALSE(ToolEnabled(page, CMD_TABLE_SET_RANGE));
    EXPECT_TRUE(ToolEnabled(page, CMD_TABLE_MONITOR_STOP));
    EXPECT_TRUE(SaveWindowShot(frame_, "memory_view.png"));

    host_->withImage = false;  // a project closed under the view reads as 0
    EXPECT_EQ(grid->GetCellValue(0, 0), "VB0  = 0");
    host_->withImage = true;

    Click(page, CMD_TABLE_MONITOR_STOP);
    EXPECT_FALSE(page->IsMonitoring());
    EXPECT_EQ(grid->GetCellValue(0, 0), "VB0  = 0");
}

TEST_F(MemoryView, AMonitoringPageHasItsBytesReadUntilItStopsOrCloses) {
    // The count is in bytes whatever the data length: 40 bytes shown as 16-bit values are still
    // reported to the host as 40.
    MemoryTableSettings words;
    words.memoryType = OPK_VB;
    words.start = 2000;
    words.count = 40;
    words.dataLength = MDL_16;
    CMemoryTable* second = manager_->AddTable(words);
    manager_->ShowAll(second);
    rstest::PumpEvents();
    CMemoryTabFrame* first = manager_->GetTable(0)->GetPage();
    CMemoryTabFrame* page = second->GetPage();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(host_->live.empty());  // open but showing the project image

    Click(page, CMD_TABLE_MONITOR_START);
    Click(first, CMD_TABLE_MONITOR_START);
    // The host is given image offsets, not operand addresses, so the expected ranges are converted
    // in the same way.
    const auto vb = [](int address) { return GetOperandImageOffset(kCpu, OPK_VB, address); };
    EXPECT_EQ((std::map<const void*, std::pair<int, int>>{{page, {vb(2000), 40}}, {first, {vb(0), 100}}}),
              host_->live);
    Click(first, CMD_TABLE_MONITOR_STOP);
    EXPECT_EQ(0u, host_->live.count(first));
    EXPECT_EQ(1u, host_->live.count(page));
    // Closing a monitoring page drops its bytes as well.
    manager_->DeleteTable(second);
    rstest::PumpEvents();
    EXPECT_TRUE(host_->live.empty());
}

TEST_F(MemoryView, EditCommandsStopAtTheWindow) {
    manager_->ShowAll(manager_->GetTable(0));
    rstest::PumpEvents();
    ASSERT_NE(Window(), nullptr);
    // The four edit commands have to be consumed by the memory window. Help is sent along with
    // them to prove that an unhandled command does get through to the frame.
    for (int id : {wxID_UNDO, wxID_CUT, wxID_COPY, wxID_PASTE, wxID_HELP}) {
        wxCommandEvent event(wxEVT_MENU, id);
        Window()->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(reachedFrame_, std::vector<int>{wxID_HELP});
}

TEST_F(MemoryView, TablesGetPagesAndClosingTheLastClosesTheWindow) {
    MemoryTableSettings timers;
    timers.memoryType = OPK_T;
    timers.count = 256;
    timers.dataLength = MDL_BIT;
    timers.displayType = MDT_BINARY;
    CMemoryTable* second = manager_->AddTable(timers);
    EXPECT_EQ(second->GetCaption(), "T0:256");
    manager_->ShowAll(second);
    rstest::PumpEvents();
    ASSERT_NE(Window(), nullptr);
    MemorywxAuiNotebook* book = Window()->GetNotebook();
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetSelection(), book->GetPageIndex(second->GetPage()));
    // Bit tables are laid out eight to a row, so T1 is the second cell of the first row.
    EXPECT_EQ(second->GetPage()->GetGrid()->GetNumberCols(), 8);
    EXPECT_EQ(second->GetPage()->GetGrid()->GetCellValue(0, 1), "T1  = 0");
    manager_->ShowAll(nullptr);  // showing again makes no second page
    rstest::PumpEvents();
    EXPECT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(host_->created, 1);

    manager_->DeleteTable(second);
    // The close has to be worked off before the window is looked up again; one page is left, so
    // the window must still be there.
    rstest::PumpEvents();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetNotebook()->GetPageCount(), 1u);
    manager_->DeleteTable(manager_->GetTable(0));
    rstest::PumpEvents();
    EXPECT_EQ(manager_->GetCount(), 0u);
    EXPECT_EQ(Window(), nullptr);
}

// The settings dialog driven through its controls.
struct DialogScript {
    // Run on the dialog before it is answered; left empty, the dialog is answered as it came up.
    std::function<void(CDataSetDlg1*)> steps;
    int result = wxID_OK;
};
// Global because the expectation is created without arguments inside wxTEST_DIALOG and has no
// other way to get at the steps. Each test that fills it sets it back afterwards, so that no later
// dialog replays old steps.
DialogScript g_script;

// Selects an item the way a user would. SetSelection alone sends no event, so the matching command
// event is sent by hand; without it the dialog's own handler would not run. An id that is neither
// a choice nor a radio box is silently ignored.
void Choose(wxWindow* dialog, int id, int item) {
    wxWindow* control = dialog->FindWindow(id);
    if (auto* choice = dynamic_cast<wxChoice*>(control)) {
        choice->SetSelection(item);
        wxCommandEvent e(wxEVT_CHOICE, id);
        e.SetEventObject(choice);
        e.SetInt(item);
        choice->GetEventHandler()->ProcessEvent(e);
    } else if (auto* box = dynamic_cast<wxRadioBox*>(control)) {
        box->SetSelection(item);
        wxCommandEvent e(wxEVT_RADIOBOX, id);
        e.SetEventObject(box);
        e.SetInt(item);
        box->GetEventHandler()->ProcessEvent(e);
    }
}

}  // namespace

// A specialization has to live in the namespace of its template, so the unnamed namespace is
// closed before it and opened again after it.
template <>
class wxExpectModal<CDataSetDlg1> : public wxExpectModalBase<CDataSetDlg1> {
protected:
    // Called in place of the modal loop, and its return value becomes the result of ShowModal. For
    // OK the button event is delivered first, so the dialog handles it as a real click; for Cancel
    // no event is sent and only the result is returned.
    int OnInvoked(CDataSetDlg1* dialog) const override {
        if (g_script.steps)
            g_script.steps(dialog);
        if (g_script.result == wxID_OK) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->GetEventHandler()->ProcessEvent(ok);
        }
        return g_script.result;
    }
};

namespace {

TEST_F(MemoryView, SettingsRenameTabAndTreeItemAndHideAddresses) {
    CMemoryTable* table = manager_->GetTable(0);
    // A made-up handle: the host ignores it and nothing here dereferences it. It gives the table a
    // tree item whose text can be renamed.
    table->SetTreeItem(reinterpret_cast<void*>(0x10));
    manager_->ShowAll(table);
    rstest::PumpEvents();
    CMemoryTabFrame* page = table->GetPage();
    ASSERT_NE(page, nullptr);
    host_->memory.SetCpuType(kCpu);
    g_script.steps = [](CDataSetDlg1* dialog) {
        // VB stays; 10 bytes from VB4 as 16-bit Binary with the names hidden.
        auto* start = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(wxID_ANY));
        (void)start;
        // The display type is chosen before the length, since a display type can change the length
        // by itself, as Float does in SettingsDialogFollowsTheRules.
        Choose(dialog, CDataSetDlg1::ID_DISPLAY, MDT_BINARY);
        Choose(dialog, CDataSetDlg1::ID_LENGTH, MDL_16);
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* spin = dynamic_cast<wxSpinCtrl*>(child)) {
                // The start field is recognised by a minimum and value of 0, and every other spin
                // control is taken as the end. The end is inclusive: 4 to 13 makes 10 bytes.
                const bool isStart = spin->GetMin() == 0 && spin->GetValue() == 0;
                spin->SetValue(isStart ? 4 : 13);
                // Setting a spin control's value sends no event, so one is sent for the dialog to
                // take over the number.
                wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
                e.SetEventObject(spin);
                e.SetPosition(spin->GetValue());
                spin->GetEventHandler()->ProcessEvent(e);
            }
            if (auto* box = dynamic_cast<wxCheckBox*>(child))
                if (box->GetLabel() == "Hide Address in Cell") {
                    box->SetValue(true);
                    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
                    e.SetEventObject(box);
                    e.SetInt(1);
                    box->GetEventHandler()->ProcessEvent(e);
                }
        }
    };
    g_script.result = wxID_OK;
    host_->PutLive(OPK_VB, 4, {0x34, 0x12});
    {
        wxTEST_DIALOG(Click(page, CMD_TABLE_SET_RANGE), wxExpectModal<CDataSetDlg1>());
    }
    g_script = DialogScript{};
    const MemoryTableSettings& s = table->GetSettings();
    EXPECT_EQ(s.memoryType, OPK_VB);
    EXPECT_EQ(s.start, 4);
    EXPECT_EQ(s.count, 10);
    EXPECT_EQ(s.dataLength, MDL_16);
    EXPECT_EQ(s.displayType, MDT_BINARY);
    // The caption shows the start and the address after the last byte: 4 + 10 = 14.
    EXPECT_EQ(table->GetCaption(), "VB4:14");
    EXPECT_EQ(Window()->GetNotebook()->GetPageText(0), "VB4:14");
    ASSERT_FALSE(host_->treeTexts.empty());
    EXPECT_EQ(host_->treeTexts.back(), "VB4:14");
    wxGrid* grid = page->GetGrid();
    // Ten bytes as 16-bit values make five cells, which fit in one row.
    EXPECT_EQ(grid->GetNumberCols(), 5);
    EXPECT_EQ(grid->GetNumberRows(), 1);
    Click(page, CMD_TABLE_MONITOR_START);
    // The low byte comes first in memory: 0x34, 0x12 is read as 0x1234, which is
    // 0001-0010-0011-0100 in binary.
    EXPECT_EQ(grid->GetCellValue(0, 0), "0001-0010-0011-0100");
    EXPECT_TRUE(SaveWindowShot(frame_, "memory_view_binary.png"));
}

TEST_F(MemoryView, CancelledSettingsChangeNothing) {
    CMemoryTable* table = manager_->GetTable(0);
    manager_->ShowAll(table);
    rstest::PumpEvents();
    // Changes the type in the dialog before cancelling, so the test would notice settings written
    // back too early.
    g_script.steps = [](CDataSetDlg1* dialog) { Choose(dialog, CDataSetDlg1::ID_TYPE, 0); };
    g_script.result = wxID_CANCEL;
    {
        wxTEST_DIALOG(Click(table->GetPage(), CMD_TABLE_SET_RANGE), wxExpectModal<CDataSetDlg1>());
    }
    g_script = DialogScript{};
    EXPECT_EQ(table->GetCaption(), "VB0:100");
}

TEST_F(MemoryView, NewTableDialogOrCancel) {
    g_script.result = wxID_CANCEL;
    CMemoryTable* none = nullptr;
    { wxTEST_DIALOG(none = manager_->NewTable(), wxExpectModal<CDataSetDlg1>()); }
    // Cancelling returns null and must not leave a half-made table in the list.
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(manager_->GetCount(), 1u);

    g_script.steps = [](CDataSetDlg1* dialog) {
        // A new table proposes the whole IB area, Unsigned, 8 bits.
        EXPECT_EQ(dialog->GetForm().TypeItems().at(dialog->GetForm().TypeSelection()).name, "IB");
        EXPECT_EQ(dialog->GetForm().DisplayTypeSelection(), MDT_UNSIGNED);
    };
    g_script.result = wxID_OK;
    CMemoryTable* made = nullptr;
    { wxTEST_DIALOG(made = manager_->NewTable(), wxExpectModal<CDataSetDlg1>()); }
    g_script = DialogScript{};
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager_->GetCount(), 2u);
    EXPECT_EQ(made->GetSettings().memoryType, OPK_IB);
    EXPECT_EQ(made->GetSettings().start, 0);
    EXPECT_EQ(made->GetSettings().count, GetOperandAreaSize(kCpu, OPK_IB));
}

TEST_F(MemoryView, SettingsDialogFollowsTheRules) {
    // Shown without a modal loop, so the test can work its controls directly and look at them
    // between steps.
    CDataSetDlg1 dialog(frame_, kCpu);
    dialog.Show();
    rstest::PumpEvents();
    auto* lengths = dynamic_cast<wxRadioBox*>(dialog.FindWindow(CDataSetDlg1::ID_LENGTH));
    auto* displays = dynamic_cast<wxRadioBox*>(dialog.FindWindow(CDataSetDlg1::ID_DISPLAY));
    ASSERT_TRUE(lengths && displays);
    EXPECT_FALSE(lengths->IsItemEnabled(MDL_BIT));
    EXPECT_EQ(lengths->GetSelection(), MDL_8);
    // Float exists only in 32 bits, so it moves the length there and disables the shorter ones.
    // Going back to Signed enables them again but keeps the 32 bits.
    Choose(&dialog, CDataSetDlg1::ID_DISPLAY, MDT_FLOAT);
    EXPECT_EQ(lengths->GetSelection(), MDL_32);
    for (int i = MDL_BIT; i <= MDL_16; ++i)
        EXPECT_FALSE(lengths->IsItemEnabled(i)) << i;
    Choose(&dialog, CDataSetDlg1::ID_DISPLAY, MDT_SIGNED);
    EXPECT_EQ(lengths->GetSelection(), MDL_32);
    EXPECT_TRUE(lengths->IsItemEnabled(MDL_16));
    // T: Binary, bit, both boxes disabled.
    const auto& items = dialog.GetForm().TypeItems();
    // T is looked up by its key, so the test does not depend on its position in the type list.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].key == OPK_T)
            Choose(&dialog, CDataSetDlg1::ID_TYPE, static_cast<int>(i));
    EXPECT_EQ(displays->GetSelection(), MDT_BINARY);
    EXPECT_EQ(lengths->GetSelection(), MDL_BIT);
    EXPECT_FALSE(displays->IsEnabled());
    EXPECT_FALSE(lengths->IsEnabled());
    EXPECT_TRUE(SaveWindowShot(&dialog, "memory_settings_timers.png"));

    // An end below the start is refused with the message and the dialog stays.
    for (wxWindow* child : dialog.GetChildren())
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(child))
            spin->SetValue(spin->GetMin() == 0 ? 20 : 10);
    bool refused = false;
    {
        // The start is now 20 and the end 10. The range message opens while the OK event is still
        // being processed, so the expectation must be in place around it; refused is read only
        // after the message has been dismissed.
        wxTEST_DIALOG(
            {
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog.FindWindow(wxID_OK));
                dialog.GetEventHandler()->ProcessEvent(ok);
                refused = dialog.IsShown() && !dialog.IsModal();
            },
            wxExpectDismissableModal<CMessageBox>(wxID_OK).Describe("range message"));
    }
    EXPECT_TRUE(refused);
    dialog.Hide();
}

}  // namespace
