// Every command of the main window raised as a user raises it: the item is found by its id in the
// window's menu bar (or the tool in its tool bars), refreshed as the menu refreshes it before it
// opens, must be enabled, and is clicked; the dialogs it opens are answered through the modal
// hook and the file choosers through the prompt fake. Each row checks what the user sees after.
// A row is easy to change: the command, where it is raised, the state it needs, the answer to its
// dialogs and the check.
#include "ide/main_frame.h"

#include "base/app_folders.h"
#include "base/byte_stream.h"
#include "base/text.h"
#include "ctrlconfig/ui/sys_block_dlg.h"
#include "editor/ui/find_replace_dlg.h"
#include "editor/ui/insert_dlg.h"
#include "editor/ui/ladder_tabs.h"
#include "editor/ui/inst_brwz.h"
#include "editor/ui/inst_prop_frame.h"
#include "editor/ui/ladder_edit_input.h"
#include "editor/ui/option_dlg.h"
#include "editor/ui/workspace.h"
#include "editor/ui/stl80_dlg.h"
#include "gui/about/about_dialog.h"
#include "gui/core/command_ids.h"
#include "ide/commands/main_window_actions.h"
#include "gui/ui/menus.h"
#include "gui/widgets/child_frame.h"
#include "ide/file_history.h"
#include "ide/ladder_app.h"
#include "ide/project_dialogs.h"
#include "ladderview/elem_draw_util.h"
#include "link/rs232.h"
#include "link/ui/link_dialogs.h"
#include "link/ui/password_text_ctrl.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/comment_box.h"
#include "model/cpu_types.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"
#include "model/symbol_table.h"
#include "model/operand_kind.h"
#include "ide/output_bar.h"
#include "monitor/ui/data_set_dlg.h"
#include "monitor/ui/memory_view.h"
#include "monitor/ui/symbol_view.h"
#include "transfer/control_memory.h"
#include "platform/gui/html_help.h"
#include "network_notation.h"
#include "support/dialog_answers.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "tests/link/sim_link.h"
#include "tests/sim/sim_plc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <wx/aui/aui.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/helpbase.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

using rstest::Agree;
using rstest::DialogAnswers;
using rstest::Pictured;

// The state a row starts from: online is a new project of the simulated controller's type, linked
// to it over loopback TCP.
enum class Start { kNoProject, kNewProject, kSavedProject, kSimOffline, kOnline };

// Where the user raises the command: the main menu, the main tool bars, or the tool bar of the
// active document window's page (the memory window's tools).
enum class Via { kMenu, kTool, kPageTool };

// Declared ahead because the two types need each other: MenuCase's callbacks take the fixture by
// reference, while the fixture derives from TestWithParam<MenuCase> and so needs MenuCase
// complete.
class MainMenuCommands;

// Serves in two roles: NewProject selects it as an entry of the new project dialog's type choice,
// and PutVB and MonitorReadsVB5 pass it to GetOperandImageOffset as the CPU type. A new value has
// to fit both.
constexpr int kSimCpu = 3;  // the simulated controller's type

// One row of the table. The members stand in a different order from the one they run in: the test
// body brings about start, runs prepare, installs answer, raises id through via, and runs check
// last. In kCases the check lambda therefore comes before the prepare lambda, although prepare
// runs first.
struct MenuCase {
    // Becomes the test's name suffix through the generator at INSTANTIATE_TEST_SUITE_P, so it has
    // to be unique in the table and made of letters, digits and underscores, as GoogleTest
    // requires of parameter names.
    const char* name;
    // Also read by MainMenuCoverage, which takes a command as covered when some row carries its
    // id.
    int id;
    Via via;
    Start start;
    // Gets each modal dialog that the click opens and returns the result its ShowModal gives. It
    // is installed after prepare and removed before check, so dialogs opened by those two do not
    // reach it.
    std::function<int(MainMenuCommands&, wxDialog*)> answer;  // null: Cancel
    // Runs after the events of the command have been pumped. It may raise further commands itself,
    // as SaveNewProjectAs does to close and reopen the project.
    std::function<void(MainMenuCommands&)> check;
    // Runs after the prompt and dialog records have been cleared. A prepare that causes prompts or
    // dialogs of its own has to clear the records again if check counts them, as the Upload row
    // does.
    std::function<void(MainMenuCommands&)> prepare = nullptr;  // after the start state, before the click
};
// A failing row is named by its name.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

// The fixture behind each row: a real main window whose file choosers and messages go to prompt_
// and whose modal dialogs go to dialogs_. Everything is public because the row lambdas and the
// free helper functions below work on its members. The helpers that use ASSERT return void, and a
// fatal failure in them ends only the helper, so callers that must stop too wrap them in
// ASSERT_NO_FATAL_FAILURE.
class MainMenuCommands : public ::testing::TestWithParam<MenuCase> {
public:
    // The order matters: the draw kit is in place before the window is built, the fake prompt is
    // set after the window has set its own, and the dialog hook is registered last, once the
    // window is up.
    void SetUp() override {
        SetDrawKit(&kit_);
        FrameServices services;
        // The window gets a pointer to the fixture's own list, so history_ has to outlive the
        // window. TearDown sees to that by waiting until the window is gone.
        services.recentProjects = &history_;
        frame_ = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition, wxSize(1100, 760),
                                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, services);
        // frame_ keeps its old value after the window is destroyed, so whether the window still
        // exists is asked of alive_, which wxWidgets clears on destruction.
        alive_ = frame_;
        // The window makes itself the prompt; the fake replaces it.
        SetUserPrompt(&prompt_);
        frame_->SetMenuBar(CreateStartMenuBar(frame_->Menus()));
        frame_->Show();
        rstest::PumpEvents();
        dialogs_.Register();
    }
    // Takes the window down before the globals it uses. The document is marked unmodified,
    // monitoring is stopped, the link is cut, and only then is the window destroyed. The
    // process-wide pointers to this fixture's members are reset last, so the next test does not
    // start with pointers into a destroyed fixture.
    void TearDown() override {
        dialogs_.Unregister();
        // After the Exit row the window has already gone and frame_ dangles, so nothing in this
        // block may run then.
        if (alive_) {
            if (frame_->GetDocument()) frame_->GetDocument()->SetModified(false);
            // CMD_MONITOR is a toggle: the command that started monitoring also ends it. It is
            // raised while the link is still there, hence before Disconnect.
            if (frame_->IsDebugging()) Raise(CMD_MONITOR, Via::kMenu);
            frame_->GetLinkObject()->Disconnect();
            frame_->Destroy();
            // Destroy on a top-level window only queues the deletion, which happens when events
            // are next processed. Without this wait the prompt and the draw kit below would be
            // taken away from a window that still exists.
            EXPECT_TRUE(rstest::PumpUntil([&] { return !alive_; }, "the main window goes"));
        }
        SetUserPrompt(nullptr);
        SetModelServices(ModelServices());
        // Undoes the override of the rows that point the program folder at their temporary folder,
        // which goes away with this fixture.
        SetProgramFolderOverride(wxString());
        SetDrawKit(nullptr);
    }

    // The menu item as the menu shows it when it opens: refreshed by the window's update rules.
    wxMenuItem* MenuItem(int id, wxMenu** menu) {
        // The bar is asked for on each call rather than kept, so the search runs in whichever menu
        // bar the window has at that moment.
        wxMenuBar* bar = frame_->GetMenuBar();
        if (!bar) return nullptr;
        wxMenuItem* item = bar->FindItem(id, menu);
        // FindItem has stored the menu that owns the item, which may be a submenu. UpdateUI runs
        // the window's update handlers for that menu's items, so the enabled and ticked states
        // read afterwards are current and not those of the last refresh.
        if (item) (*menu)->UpdateUI(frame_);
        return item;
    }
    wxToolBar* ToolBarWith(int id) {
        // GetPane gives an empty pane with a null window for a name it does not know. The cast
        // then yields null and the loop moves on, so a missing tool bar is no error here. The
        // first bar that holds the id wins.
        for (const char* pane : {"tb1", "tb2", "tb3", "tb4"}) {
            auto* bar = dynamic_cast<wxToolBar*>(frame_->GetAuiManager().GetPane(pane).window);
            if (bar && bar->FindById(id)) return bar;
        }
        return nullptr;
    }
    // The tool bar with that tool inside the active document window, or null.
    wxToolBar* PageToolBarWith(int id) {
        // A depth-first search through the document window's descendants. It is a std::function so
        // that the lambda can call itself. The IsShownOnScreen test passes over tool bars on
        // hidden notebook pages, which can hold a tool with the same id, so the result belongs to
        // the page the user sees.
        std::function<wxToolBar*(wxWindow*)> find = [&](wxWindow* w) -> wxToolBar* {
            if (auto* bar = dynamic_cast<wxToolBar*>(w))
                if (bar->IsShownOnScreen() && bar->FindById(id)) return bar;
            for (wxWindow* c : w->GetChildren())
                if (wxToolBar* bar = find(c)) return bar;
            return nullptr;
        };
        // Only the active document window is searched. A row using kPageTool has to bring its
        // window to the front first, as MonitorWithMemoryWindow checks at its end.
        wxWindow* child = frame_->GetActiveChildFrame();
        return child ? find(child) : nullptr;
    }
    // The user clicks the enabled menu item (or tool); what it opens is answered by answer.
    void Raise(int id, Via via) {
        // Both branches work alike: find the item or tool, refresh its state, insist that it is
        // enabled, then send the click. The enabled check is made here because SendEvent and
        // OnLeftClick deliver the command directly and would do so for a disabled item as well.
        if (via == Via::kMenu) {
            wxMenu* menu = nullptr;
            wxMenuItem* item = MenuItem(id, &menu);
            ASSERT_NE(item, nullptr) << "no menu item " << id;
            ASSERT_TRUE(item->IsEnabled()) << "menu item " << id << " is disabled";
            // A checkable item reports the state it has after the click, so a ticked item sends 0
            // and an unticked one sends 1. A plain item sends -1, which wxWidgets takes as not
            // checkable.
            menu->SendEvent(id, item->IsCheckable() ? !item->IsChecked() : -1);
        } else {
            wxToolBar* bar = via == Via::kTool ? ToolBarWith(id) : PageToolBarWith(id);
            ASSERT_NE(bar, nullptr) << "no tool " << id;
            // Tool states are brought up to date by update events, normally in idle time. Forcing
            // the refresh here keeps the enabled check from reading a state left from before the
            // last change.
            bar->UpdateWindowUI();
            ASSERT_TRUE(bar->GetToolEnabled(id)) << "tool " << id << " is disabled";
            // As for checkable menu items, the second argument is the toggle state the tool would
            // have after the click.
            bar->OnLeftClick(id, !bar->GetToolState(id));
        }
        // Lets work that the command posted instead of doing at once run before the caller looks
        // at the result.
        rstest::PumpEvents();
    }
    // File ▸ New Project with the first controller type, or the type at that index of the first series.
    void NewProject(int type = -1) {
        // Installs its own answer for the length of the command. Dialogs other than the new
        // project dialog are cancelled, so an unexpected one shows up as a missing document below.
        // With type -1 the dialog is accepted with its preselected type.
        dialogs_.answer = [type](wxDialog* d) {
            if (!dynamic_cast<CNewProgramDlg*>(d)) return wxID_CANCEL;
            if (type >= 0) {
                auto* choice = dynamic_cast<wxChoice*>(d->FindWindow(7002));
                EXPECT_NE(choice, nullptr);
                if (choice) {
                    choice->SetSelection(type);
                    // SetSelection changes the choice without sending an event. The dialog learns
                    // of the new type only through this hand-made one, sent as if the user had
                    // picked the entry.
                    wxCommandEvent e(wxEVT_CHOICE, 7002);
                    e.SetEventObject(choice);
                    choice->GetEventHandler()->ProcessEvent(e);
                }
            }
            return wxID_OK;
        };
        Raise(CMD_NEW_PROJECT, Via::kMenu);
        // Goes back to the default answer. The lambda would otherwise also answer the dialogs of
        // whatever the row does next.
        dialogs_.answer = nullptr;
        ASSERT_NE(frame_->GetDocument(), nullptr);
    }
    // A new project of the simulated controller's type, the link set to it over loopback TCP.
    void SimOffline() {
        // The simulated controller is built on the simulator of the link, so sim_ has to exist
        // first.
        sim_ = std::make_unique<CSimLink>();
        plc_ = std::make_unique<CSimPlc>(sim_->sim);
        ASSERT_TRUE(sim_->Start(SimTransport::Tcp));
        // The settings are copied only after Start has succeeded, and before anything tries to
        // connect.
        frame_->GetLinkObject()->linkSettings = sim_->settings;
        ASSERT_NO_FATAL_FAILURE(NewProject(kSimCpu));
    }
    void GoOnline() {
        // Builds on SimOffline and then raises the same menu command a user would, with Agree
        // answering the dialogs on the way.
        ASSERT_NO_FATAL_FAILURE(SimOffline());
        dialogs_.answer = Agree;
        Raise(CMD_GO_ONLINE, Via::kMenu);
        dialogs_.answer = nullptr;
        // The command returning does not mean the link is up, so the events are pumped until the
        // link object reports it. Rows that start online can then rely on IsLinked.
        ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->GetLinkObject()->IsLinked(); }, "the link goes online"));
    }
    // Asks the simulated controller itself rather than the window, so the Stop and Run rows prove
    // that the command reached the other end of the link.
    bool Running() { return sim_->sim.WithMemory([](SimMemory& m) { return m.running; }); }
    // A saved project of the first controller type, with password when one is given.
    wxString SaveProject(const char* name, const wxString& password = wxString()) {
        // Writes the file with a separate document, so the main window under test knows nothing of
        // it until the row opens it. EXPECT is used because ASSERT cannot stand in a function that
        // returns a value.
        const wxString path = dir_.File(name);
        CLadderDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        doc.SetCpuType(1);
        if (!password.empty()) doc.SetPassword(password);
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
    void OpenSaved() {
        // The path is queued before the command is raised, because the fake prompt takes it from
        // the queue when the command asks for a file.
        prompt_.paths.push_back(SaveProject("saved.rgx"));
        Raise(CMD_OPEN_PROJECT, Via::kMenu);
        ASSERT_NE(frame_->GetDocument(), nullptr);
    }
    // Looks the cell up afresh through the current document, in the first network of the main
    // block. Row and column count from 0. A project has to be open.
    CElement* Cell(int row, int col) { return MainBlock()->GetLadder()->GetRung(0)->GetElementAt(row, col); }
    // The user clicks the cell in the ladder window; the click reaches it through the X server.
    // Two clicks on one spot within the double-click time make a double click, which opens the
    // cell's editor instead of selecting it; a click right after one on the same spot lands a
    // little to its side, still inside the cell.
    void Select(int row, int col) {
        wxAuiMDIChildFrame* ladder = frame_->FindChildFrame("ld");
        ASSERT_NE(ladder, nullptr);
        auto* canvas = dynamic_cast<wxScrolledWindow*>(ladder->FindWindow("CLadderCanvas"));
        ASSERT_NE(canvas, nullptr);
        CElement* e = Cell(row, col);
        // Finishes pending painting before the cell's position and size are read and the click is
        // aimed.
        canvas->Update();
        // The element gives its place in the coordinates of the whole drawing. The centre of the
        // cell is taken there, then the scroll offset is applied, then the window's place on the
        // screen.
        wxPoint logical(e->GetColumnX() + e->GetWidth() / 2, e->GetCellTop() + e->GetHeight() / 2);
        wxPoint screen = canvas->ClientToScreen(canvas->CalcScrolledPosition(logical));
        // The least distance to the last click that counts as another spot. With a system metric
        // of 8 pixels it is 2 * 8 + 2 = 18. Where the metric is unknown and comes back as -1, the
        // floor of 5 makes it 12.
        const int apart = 2 * std::max(5, wxSystemSettings::GetMetric(wxSYS_DCLICK_X, canvas)) + 2;
        // Both axes have to be close for the clicks to count as one spot. A cell in the same row
        // but another column is usually far enough off in x and is clicked at its centre.
        if (std::abs(screen.x - lastClick_.x) < apart && std::abs(screen.y - lastClick_.y) < apart) {
            // The shift starts from the cell's centre, so it stays inside the cell only while it
            // is smaller than half the width.
            ASSERT_LT(apart, e->GetWidth() / 2) << "the cell is too narrow to click beside the last click";
            // Moves away from the last click, not towards it. With a distance of 12 and the centre
            // at 100, a last click at 100 sends this one to 112. A further click finds the last
            // one at 112, right of the centre, and goes to 88, which is 24 away.
            screen.x += lastClick_.x <= screen.x ? apart : -apart;
        }
        lastClick_ = screen;
        mouse_.MouseMove(screen);
        // The simulated pointer movement takes effect asynchronously. Clicking before the pointer
        // has arrived would press the button at the old place.
        ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == screen; }, "the pointer arrives"));
        mouse_.MouseClick();
        // Waits for the selection itself, as the commands that follow act on the current element.
        // The comparison is by pointer, so it also shows that the click hit this cell and not a
        // neighbour.
        ASSERT_TRUE(rstest::PumpUntil([&] { return MainBlock()->GetCurrentElement() == e; }, "the click selects the cell"));
    }
    // The symbol window open on user table 1.
    void ShowUserSymbols() {
        Raise(CMD_VIEW_SYMBOL, Via::kMenu);
        auto* symbols = dynamic_cast<CSymbolWorkTabFrame*>(frame_->FindChildFrame("symbol"));
        ASSERT_NE(symbols, nullptr);
        // Turns the pages one by one, since the table of a page is reached through the selected
        // page. The events are pumped after each turn before the page is looked at. The first page
        // whose table is not a system table stays in front.
        for (size_t i = 0; i < symbols->GetNotebook()->GetPageCount(); ++i) {
            symbols->GetNotebook()->SetSelection(i);
            rstest::PumpEvents();
            CSymbolTabFrame* page = symbols->GetSelectedPage();
            if (page && page->GetSymbolTable() && !page->GetSymbolTable()->IsSystemTable()) {
                // Puts the grid cursor in the first cell, so that the row commands of the Edit
                // menu have a defined place to act on.
                page->GetCanvas()->SetGridCursor(0, 0);
                return;
            }
        }
        FAIL() << "no user symbol table";
    }
    wxString ProjectRootText() {
        TreeCtrlBrow* tree = frame_->GetWorkspace()->GetProjectTree();
        return tree->GetRootItem().IsOk() ? tree->GetItemText(tree->GetRootItem()) : wxString();
    }
    CSymbolWorkTabFrame* SymbolWindow() { return dynamic_cast<CSymbolWorkTabFrame*>(frame_->FindChildFrame("symbol")); }
    CSymbolTabMrg* SymbolTables() { return frame_->GetDocument()->GetSymbolTabMrg(); }
    // The captions of the project tree's symbol table nodes.
    std::vector<wxString> SymbolTableNodes() {
        // Collected in the order of the tree, so back() is the node at the end, which the rows
        // compare with the table added last.
        std::vector<wxString> captions;
        TreeCtrlBrow* tree = frame_->GetWorkspace()->GetProjectTree();
        wxTreeItemIdValue cookie;
        const wxTreeItemId parent = tree->GetSymbolTablesNode();
        for (wxTreeItemId i = tree->GetFirstChild(parent, cookie); i.IsOk(); i = tree->GetNextChild(parent, cookie))
            captions.push_back(tree->GetItemText(i));
        return captions;
    }
    // The system symbol file in the program folder: one table whose first symbol names SM0.0.
    void WriteSystemSymbolFile() {
        // Builds the table with a symbol manager that belongs to no document, so the open project
        // is not touched, and writes it in the table's own file form. The program folder is then
        // redirected to the temporary folder, where the command looks for the file.
        CSymbolTabMrg source(nullptr);
        CSymbolTable table(&source, 1, false);
        table.Symbols()[0]->SetAddress("SM0.0");
        table.Symbols()[0]->SetSymbol("Always_On");
        ByteVector bytes;
        CByteWriter out(&bytes);
        ASSERT_TRUE(table.Write(out));
        ASSERT_TRUE(rstest::WriteBytes(dir_.File("RungsmithSymbols.sym"), bytes));
        SetProgramFolderOverride(dir_.path());
    }
    // Counts the rows of whichever page is in front, or gives -1 without a symbol window or page.
    // Rows call ShowUserSymbols first so that the count is that of a user table.
    int UserSymbolRows() {
        auto* symbols = dynamic_cast<CSymbolWorkTabFrame*>(frame_->FindChildFrame("symbol"));
        return symbols && symbols->GetSelectedPage() ? symbols->GetSelectedPage()->GetCanvas()->GetNumberRows() : -1;
    }
    // A normally open contact with that operand in the first network's first cell.
    void PutContact(const char* operand) {
        // Edits the model directly, without a command or a properties dialog. The kind comes
        // first, the parameters are then reset for it, and the operand goes in last.
        Cell(0, 0)->SetKind(ElementKind::CONTACT_NO);
        Cell(0, 0)->ResetParams();
        Cell(0, 0)->SetParamText(0, operand);
    }
    wxString Operand(int row, int col) {
        wxString text;
        Cell(row, col)->GetParamText(0, &text);
        return text;
    }
    // Null when the ladder window is closed, as well as when it has no find window.
    CladderFindReplaceDialog* FindDialog() {
        auto* ladder = dynamic_cast<CLadderWorkTabFram*>(frame_->FindChildFrame("ld"));
        return ladder ? dynamic_cast<CladderFindReplaceDialog*>(ladder->GetFindDialog()) : nullptr;
    }
    // Bytes of the simulated controller's VB area.
    void PutVB(int address, const std::vector<uint8_t>& bytes) {
        // Converts the VB address to its place in the controller's memory image with the same
        // function MonitorReadsVB5 uses, so the byte written and the byte looked for in the reads
        // are the same one. It needs plc_, hence a row that starts from kSimOffline or kOnline.
        plc_->SetAreaBytes(2, GetOperandImageOffset(kSimCpu, OPK_VB, address), bytes);
    }
    // The memory window's page of its first table, or null.
    CMemoryTabFrame* MemoryPage() {
        auto* memory = dynamic_cast<CMemoryWorkTabFrame*>(frame_->FindChildFrame("memory"));
        if (!memory || memory->GetNotebook()->GetPageCount() == 0) return nullptr;
        return dynamic_cast<CMemoryTabFrame*>(memory->GetNotebook()->GetPage(0));
    }
    // Online, monitoring, the memory window in front with VB5 = 42 in the controller.
    void MonitorWithMemoryWindow() {
        // The value is in the controller before monitoring starts. The memory window is opened
        // last so that it is the active document window, which the page tool search depends on.
        PutVB(5, {42});
        dialogs_.answer = Agree;
        Raise(CMD_MONITOR, Via::kMenu);
        dialogs_.answer = nullptr;
        ASSERT_TRUE(frame_->IsDebugging());
        Raise(CMD_VIEW_MEMORY, Via::kMenu);
        ASSERT_NE(MemoryPage(), nullptr);
        ASSERT_EQ(frame_->GetActiveChildFrame(), frame_->FindChildFrame("memory"));
    }
    // True when the monitor's reads take in VB5.
    bool MonitorReadsVB5() {
        // Looks for the byte's offset in the ranges the monitor asks for. Each range runs from
        // address2 up to, but not including, address2 + quantity2: one that starts at the offset
        // with quantity 1 takes it in, and one that ends there does not.
        const int offset = GetOperandImageOffset(kSimCpu, OPK_VB, 5);
        for (const ModbusRequest& r : frame_->GetLinkObject()->GetMonitorRequests())
            if (offset >= r.address2 && offset < r.address2 + r.quantity2) return true;
        return false;
    }
    // Resolved through the current document on each call, because commands such as close, open and
    // upload replace the document. It must not be called without one.
    CladderInfo* MainBlock() { return frame_->GetDocument()->GetLadderManager()->FindBlock(kBlockMain, 0); }
    size_t TopLevelCount() const { return wxTopLevelWindows.GetCount(); }

    CElemDrawUtil kit_;
    rstest::FakePrompt prompt_;
    CFileHistory history_;
    // Not owned by a smart pointer: a wxWidgets top-level window is deleted by the library after
    // Destroy.
    CMainFrame* frame_ = nullptr;
    wxWeakRef<wxWindow> alive_;  // cleared when the window goes (Exit)
    // Holds the files a row writes, and serves as the program folder in the rows that override it.
    rstest::TempDir dir_;
    DialogAnswers dialogs_;
    wxUIActionSimulator mouse_;
    // Starts far off the screen so that the first click of a test is not taken for a repeat and
    // goes to the centre of its cell.
    wxPoint lastClick_{-1000, -1000};
    // Number of top-level windows before prepare and the click, for rows that recognise a new
    // window by the count going up.
    size_t topLevelBefore_ = 0;
    // Set by the prepare of the rows that insert or delete a symbol row, and compared in their
    // check.
    int rowsBefore_ = 0;
    // Null unless the row starts from kSimOffline or kOnline. It is declared before plc_, which is
    // built on it, so plc_ is destroyed first.
    std::unique_ptr<CSimLink> sim_;
    std::unique_ptr<CSimPlc> plc_;
};

// Runs one row: start state, cleared records, prepare, answer, the click, check. Each step relies
// on what the one before it left, so moving the clearing or the answer would change what the rows
// see.
TEST_P(MainMenuCommands, RaisedAsTheUserRaisesIt) {
    const MenuCase& c = GetParam();
    switch (c.start) {
        case Start::kNoProject: break;
        case Start::kNewProject: ASSERT_NO_FATAL_FAILURE(NewProject()); break;
        case Start::kSavedProject: ASSERT_NO_FATAL_FAILURE(OpenSaved()); break;
        case Start::kSimOffline: ASSERT_NO_FATAL_FAILURE(SimOffline()); break;
        case Start::kOnline: ASSERT_NO_FATAL_FAILURE(GoOnline()); break;
    }
    // Getting to the start state has already used dialogs and choosers, for example the new
    // project dialog. Clearing the records lets a row such as PrintSetup expect exactly one
    // dialog.
    prompt_.shown.clear();
    dialogs_.shown.clear();
    topLevelBefore_ = TopLevelCount();
    if (c.prepare) c.prepare(*this);
    // Installed after prepare, so that a prepare can set answers for its own commands. The lambda
    // refers to this function's locals and therefore must not stay in dialogs_ beyond it.
    if (c.answer) dialogs_.answer = [&](wxDialog* d) { return c.answer(*this, d); };
    ASSERT_NO_FATAL_FAILURE(Raise(c.id, c.via));
    dialogs_.answer = nullptr;
    // Raise has pumped the events once already. This second round takes in what those events
    // posted in turn.
    rstest::PumpEvents();
    c.check(*this);
}

// The properties of a placed instruction, answered with operands that fit it.
int FillProperties(MainMenuCommands&, wxDialog* d) {
    // Shared answer of the element tool rows. The number of fields decides the operands: one field
    // gets the bit I0.3, two get the byte VB0 and the constant 5 to compare it with. An
    // instruction without fields is cancelled.
    auto* properties = dynamic_cast<CInstPropFrame*>(d);
    if (!properties || properties->Fields().empty()) return wxID_CANCEL;
    const char* operands[] = {"VB0", "5"};
    if (properties->Fields().size() == 1) operands[0] = "I0.3";
    for (size_t i = 0; i < properties->Fields().size() && i < 2; ++i) properties->Fields()[i]->ChangeValue(operands[i]);
    wxCommandEvent ok(wxEVT_MENU, wxID_OK);
    // The modal hook answers in place of showing the dialog, so no OK button is pressed and the
    // dialog's own handler would not run. Calling SaveChanges stores the operands before wxID_OK
    // is returned.
    properties->SaveChanges(ok);
    return wxID_OK;
}
void SelectFirstCell(MainMenuCommands& t) { t.Select(0, 0); }
// True when a vertical wire joins the first network's rows anywhere right of the power rail.
bool HasVerticalWire(MainMenuCommands& t) {
    // Looks at the link flags of each cell in the network and skips column 0, where the connection
    // to the power rail lies. One set bit of the mask is enough.
    const CRung* rung = t.MainBlock()->GetLadder()->GetRung(0);
    for (int row = 0; row < rung->GetRowCount(); ++row)
        for (int col = 1; col < rung->GetColumnCount(); ++col)
            if (const CElement* e = rung->GetElementAt(row, col))
                if (e->GetLinkFlags() & LinkFlag::BOTH) return true;
    return false;
}
// The element tool placed that kind in the first cell.
template <int Kind>
void ExpectFirstCell(MainMenuCommands& t) {
    EXPECT_EQ(t.Cell(0, 0)->GetKind(), Kind);
}
// The newest top-level window other than the main one, or null.
wxTopLevelWindow* NewestTopLevel(MainMenuCommands& t) {
    // New windows are appended to wxTopLevelWindows, so walking it backwards meets the newest
    // first. Hidden windows are skipped.
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it)
        if (*it != t.frame_ && (*it)->IsShown()) return dynamic_cast<wxTopLevelWindow*>(*it);
    return nullptr;
}

// A window of that name is open in the document area, and its picture is saved.
void ExpectChild(MainMenuCommands& t, const char* name, const char* shot) {
    // The window is looked up by the name it is registered under in the main window, not by its
    // caption. The picture is of the whole main window, taken after the events are pumped so that
    // the new page has been laid out and painted.
    wxAuiMDIChildFrame* child = t.frame_->FindChildFrame(name);
    ASSERT_NE(child, nullptr) << "no window " << name;
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(t.frame_, shot)) << shot;
}

// The table behind the tests and behind MainMenuCoverage. A row lists name, command, way of
// raising, start state, answer, check and, where needed, prepare. A null answer cancels the
// dialogs. To add a command, add a row; to test a special case, add another row with the same
// command and a name of its own.
const MenuCase kCases[] = {
    // ---- File ----
    {"NewProject", CMD_NEW_PROJECT, Via::kMenu, Start::kNoProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<CNewProgramDlg*>(d) ? Pictured(d, "menu_new_project.png", wxID_OK) : wxID_CANCEL;
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CNewProgramDlg>());
         ASSERT_NE(t.frame_->GetDocument(), nullptr);
         ExpectChild(t, "ld", "menu_new_project_window.png");
     }},
    {"NewProjectTool", CMD_NEW_PROJECT, Via::kTool, Start::kNoProject,
     [](MainMenuCommands&, wxDialog* d) -> int { return dynamic_cast<CNewProgramDlg*>(d) ? wxID_OK : wxID_CANCEL; },
     [](MainMenuCommands& t) { EXPECT_NE(t.frame_->GetDocument(), nullptr); }},
    {"OpenProject", CMD_OPEN_PROJECT, Via::kMenu, Start::kNoProject, nullptr,
     [](MainMenuCommands& t) {
         // One prompt and no more: the file chooser, with no message or question after it.
         ASSERT_EQ(t.prompt_.shown.size(), 1u);
         EXPECT_EQ(t.prompt_.shown[0].kind, "open");
         ASSERT_NE(t.frame_->GetDocument(), nullptr);
         EXPECT_EQ(t.frame_->GetTitle(), "Rungsmith Studio - " + t.dir_.File("open.rgx"));
     },
     [](MainMenuCommands& t) { t.prompt_.paths.push_back(t.SaveProject("open.rgx")); }},
    {"OpenProjectChooserCancelled", CMD_OPEN_PROJECT, Via::kMenu, Start::kNoProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.frame_->GetDocument(), nullptr); }},
    {"OpenRecentProject", CMD_RECENT_FIRST, Via::kMenu, Start::kNoProject, nullptr,
     [](MainMenuCommands& t) {
         // The title shows that the entry opened the file that prepare added to the list, and not
         // merely some project.
         ASSERT_NE(t.frame_->GetDocument(), nullptr);
         EXPECT_EQ(t.frame_->GetTitle(), "Rungsmith Studio - " + t.dir_.File("recent.rgx"));
     },
     [](MainMenuCommands& t) { t.frame_->AddRecentProject(t.SaveProject("recent.rgx")); }},
    {"OpenPasswordProject", CMD_OPEN_PROJECT, Via::kMenu, Start::kNoProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         auto* entry = dynamic_cast<CPasswordEntryDlg*>(d);
         if (!entry) return wxID_CANCEL;
         PasswordTextCtrl* field = rstest::FindDescendant<PasswordTextCtrl>(entry);
         EXPECT_NE(field, nullptr);
         // Only the right password is entered here; the row after this one covers the wrong one
         // with the same kind of file.
         if (field) field->SetValue("s3cret");
         return Pictured(d, "menu_password_entry.png", wxID_OK);
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CPasswordEntryDlg>());
         ASSERT_NE(t.frame_->GetDocument(), nullptr) << "the right password opens the project";
         EXPECT_EQ(t.frame_->GetDocument()->GetPassword(), "s3cret");
     },
     [](MainMenuCommands& t) { t.prompt_.paths.push_back(t.SaveProject("locked.rgx", "s3cret")); }},
    {"OpenPasswordProjectWrongPassword", CMD_OPEN_PROJECT, Via::kMenu, Start::kNoProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         if (auto* entry = dynamic_cast<CPasswordEntryDlg*>(d))
             if (PasswordTextCtrl* field = rstest::FindDescendant<PasswordTextCtrl>(entry)) field->SetValue("guess");
         // OK is returned even for dialogs other than the password entry, so the refusal checked
         // below comes from the password and not from a cancelled dialog.
         return wxID_OK;
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CPasswordEntryDlg>());
         EXPECT_EQ(t.frame_->GetDocument(), nullptr) << "a wrong password opens nothing";
         ASSERT_FALSE(t.prompt_.shown.empty());
         // The last prompt has to be a message: the chooser comes first, and the user is told
         // about the refusal after it.
         EXPECT_EQ(t.prompt_.shown.back().kind, "message");
     },
     [](MainMenuCommands& t) { t.prompt_.paths.push_back(t.SaveProject("locked.rgx", "s3cret")); }},
    {"CloseProject", CMD_CLOSE_PROJECT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_EQ(t.frame_->GetDocument(), nullptr);
         EXPECT_EQ(t.frame_->FindChildFrame("ld"), nullptr);
     }},
    {"SaveProject", CMD_SAVE_PROJECT, Via::kMenu, Start::kSavedProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_FALSE(t.frame_->GetDocument()->IsModified());
         // Reads the file back with a second document. The open one holds the author in memory
         // anyway and would prove nothing about the file.
         CLadderDoc back;
         ASSERT_TRUE(back.OnOpenDocument(t.dir_.File("saved.rgx")));
         EXPECT_EQ(back.GetAuthor(), "saved by the menu");
     },
     [](MainMenuCommands& t) {
         t.frame_->GetDocument()->SetAuthor("saved by the menu");
         // Marked modified on purpose, so the check that the flag is clear afterwards shows the
         // save and not the state before it.
         t.frame_->GetDocument()->SetModified(true);
     }},
    {"SaveProjectAs", CMD_SAVE_PROJECT_AS, Via::kMenu, Start::kSavedProject, nullptr,
     [](MainMenuCommands& t) {
         ASSERT_FALSE(t.prompt_.shown.empty());
         EXPECT_EQ(t.prompt_.shown[0].kind, "save");
         EXPECT_TRUE(wxFileName::FileExists(t.dir_.File("copy.rgx")));
     },
     [](MainMenuCommands& t) { t.prompt_.paths.push_back(t.dir_.File("copy.rgx")); }},
    // Save As onto a read-only file, Yes to replacing it, then No to another name: the project
    // keeps the name chosen, and the tree's root names it as the title does.
    {"SaveProjectAsOntoAReadOnlyFile", CMD_SAVE_PROJECT_AS, Via::kMenu, Start::kSavedProject, nullptr,
     [](MainMenuCommands& t) {
         // The three prompts in order are the chooser, the question about replacing the file, and
         // the question about the read-only file. The queued answers go to the last two.
         ASSERT_EQ(t.prompt_.shown.size(), 3u);
         EXPECT_TRUE(t.prompt_.shown[1].text.Contains("already exists")) << t.prompt_.shown[1].text;
         EXPECT_TRUE(t.prompt_.shown[2].text.Contains("read-only")) << t.prompt_.shown[2].text;
         // The asterisk shows that the project still counts as modified under its new name,
         // because nothing was written.
         EXPECT_EQ(t.frame_->GetTitle(), "Rungsmith Studio - " + t.dir_.File("locked.rgx") + "*");
         EXPECT_EQ(t.ProjectRootText().utf8_string(),
                   t.dir_.File("locked") + "(CPU " + GetCpuTypeName(t.frame_->GetCpuType()).utf8_string() + ")");
         // Makes the file writable again before the temporary folder is cleaned up.
         chmod(t.dir_.File("locked.rgx").c_str(), 0644);
     },
     [](MainMenuCommands& t) {
         ASSERT_TRUE(rstest::WriteBytes(t.dir_.File("locked.rgx"), {1, 2, 3}));
         // The bits are taken away only after the content is written; the other way round the
         // write could fail. The content itself does not matter, only that a file is there.
         ASSERT_EQ(chmod(t.dir_.File("locked.rgx").c_str(), 0444), 0);
         t.frame_->GetDocument()->SetModified(true);
         t.prompt_.shown.clear();
         t.prompt_.paths.push_back(t.dir_.File("locked.rgx"));
         // Taken in order: yes to replacing the file, then no at the read-only question, which
         // ends the command without a save.
         t.prompt_.answers = {IUserPrompt::kYes, IUserPrompt::kNo};
     }},
    {"SaveNewProjectAs", CMD_SAVE_PROJECT_AS, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         ASSERT_TRUE(wxFileName::FileExists(t.dir_.File("pump.rgx")));
         // The tree's root names the file it was saved as, as it does when the file is opened.
         const std::string saved = t.ProjectRootText().utf8_string();
         EXPECT_EQ(saved, t.dir_.File("pump") + "(CPU " + GetCpuTypeName(t.frame_->GetCpuType()).utf8_string() + ")");
         EXPECT_TRUE(SaveWindowShot(t.frame_, "menu_save_new_project_as.png"));
         // Closes the project and opens the saved file again, to show that the root text made by
         // Save As is the one that opening the file gives.
         t.Raise(CMD_CLOSE_PROJECT, Via::kMenu);
         ASSERT_EQ(t.frame_->GetDocument(), nullptr);
         t.prompt_.paths.push_back(t.dir_.File("pump.rgx"));
         t.Raise(CMD_OPEN_PROJECT, Via::kMenu);
         ASSERT_NE(t.frame_->GetDocument(), nullptr);
         EXPECT_EQ(t.ProjectRootText().utf8_string(), saved);
     },
     [](MainMenuCommands& t) {
         t.frame_->GetWorkspace()->GetProjectTree()->Expand(t.frame_->GetWorkspace()->GetProjectTree()->GetProgramBlocksNode());
         t.prompt_.paths.push_back(t.dir_.File("pump.rgx"));
     }},
    {"Properties", CMD_PROPERTIES, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         if (!dynamic_cast<CPropertiesDlg*>(d)) return wxID_CANCEL;
         // The author is entered as non-ASCII text, so the row also shows that such characters
         // pass through the dialog unharmed.
         if (auto* author = dynamic_cast<wxTextCtrl*>(d->FindWindow(10050))) author->SetValue(U8("李工"));
         return Pictured(d, "menu_properties.png", wxID_OK);
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CPropertiesDlg>());
         EXPECT_EQ(t.frame_->GetDocument()->GetAuthor(), U8("李工"));
         EXPECT_TRUE(t.frame_->GetDocument()->IsModified());
     }},
    {"ProjectPassword", CMD_PROJECT_PASSWORD, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         if (!dynamic_cast<CPasswordDlg*>(d)) return wxID_CANCEL;
         std::vector<PasswordTextCtrl*> fields;
         for (wxWindow* w : d->GetChildren())
             if (auto* p = dynamic_cast<PasswordTextCtrl*>(w)) fields.push_back(p);
         // The dialog has two password fields, and both get the same text so that the entries
         // agree.
         EXPECT_EQ(fields.size(), 2u);
         for (PasswordTextCtrl* f : fields) f->SetValue("pw1234");
         return wxID_OK;
     },
     [](MainMenuCommands& t) { EXPECT_EQ(t.frame_->GetDocument()->GetPassword(), "pw1234"); }},
    {"PrintSetup", CMD_PRINT_SETUP, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.dialogs_.shown.size(), 1u) << "the print dialog"; }},
    {"DeleteComments", CMD_DELETE_COMMENTS, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         // The comment was put into the model directly by prepare, so an empty text here can only
         // be the work of the command.
         EXPECT_EQ(t.MainBlock()->GetLadder()->GetRung(0)->GetComment()->GetText(), wxString());
         EXPECT_TRUE(t.frame_->GetDocument()->IsModified());
     },
     [](MainMenuCommands& t) { t.MainBlock()->GetLadder()->GetRung(0)->GetComment()->SetText("pump start"); }},
    {"Exit", CMD_EXIT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_TRUE(rstest::PumpUntil([&] { return !t.alive_; }, "the main window closes")); }},
    // ---- QX5 controller (offline) ----
    {"CompileProject", CMD_COMPILE_PROJECT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_TRUE(rstest::PumpUntil([&] { return t.frame_->GetDocument()->IsCompiled(); }, "the project compiles"));
     }},
    {"CompileProjectWithAFailingBlock", CMD_COMPILE_PROJECT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_FALSE(t.frame_->GetDocument()->IsCompiled());
         wxListBox* page = t.frame_->GetOutputBar()->GetPageByIndex(COutPut::kPageCompile);
         ASSERT_NE(page, nullptr);
         // Finds the first line that reports a compile error. The loop stops at the first hit
         // because its condition also asks that failure is still negative.
         int failure = -1;
         for (unsigned i = 0; i < page->GetCount() && failure < 0; ++i)
             if (page->GetString(i).Contains(U8("编译错误"))) failure = static_cast<int>(i);
         ASSERT_EQ(page->GetString(failure), U8(" Main(OB0) 编译错误!"));
         // Makes sure the case is worth checking: with more than 20 lines after the failure, a
         // list that simply followed its last line would have scrolled the failure out of view.
         ASSERT_GT(static_cast<int>(page->GetCount()), failure + 20) << "the other blocks' lines follow";
         // The failing block's line is in view, not the success lines after it.
         EXPECT_TRUE(rstest::PumpUntil(
             [&] {
                 const int top = page->GetTopItem(), rows = page->GetCountPerPage();
                 return top >= 0 && rows > 0 && top <= failure && failure < top + rows;
             },
             "the failure line is in view"));
         EXPECT_TRUE(SaveWindowShot(t.frame_, "menu_compile_project_failure.png"));
     },
     [](MainMenuCommands& t) {
         // A main block that fails at its second network, then eight blocks that compile.
         ASSERT_NE(comptest::AppendRung(*t.MainBlock()->GetLadder(), {"NOT (Q0.0)"}), nullptr);
         // The blocks exist only for their output lines, which come after the main block's error
         // and push it upwards. Each gets a ladder so that there is something to compile.
         for (int i = 0; i < 8; ++i) {
             CladderInfo* block = t.frame_->GetDocument()->GetLadderManager()->CreateBlock(kBlockSubroutine);
             ASSERT_NE(block, nullptr);
             block->CreateLadder();
         }
     }},
    {"CompileCurrent", CMD_COMPILE_CURRENT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_FALSE(t.MainBlock()->GetLadder()->CompileResult().lines.empty()); }},
    {"ControllerType", CMD_CONTROLLER_TYPE, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         if (!dynamic_cast<CTypeChangeDLG*>(d)) return wxID_CANCEL;
         wxChoice* series = rstest::FindDescendant<wxChoice>(d);
         if (series) {
             // Picks the second series in the first choice of the dialog. SetSelection sends no
             // event, so one is sent by hand to make the dialog follow.
             series->SetSelection(1);
             wxCommandEvent e(wxEVT_CHOICE, series->GetId());
             e.SetEventObject(series);
             series->GetEventHandler()->ProcessEvent(e);
         }
         return Pictured(d, "menu_controller_type.png", wxID_OK);
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CTypeChangeDLG>());
         // The row picks only the series; 7 is the type the project then ends up with.
         EXPECT_EQ(t.frame_->GetCpuType(), 7);
     }},
    {"LaunchConfigTool", CMD_LAUNCH_CONFIG_TOOL, Via::kMenu, Start::kNoProject, nullptr,
     [](MainMenuCommands& t) {
         const wxString mark = t.dir_.File("launched");
         // Watches for a file because the tool runs as a process of its own. The script makes the
         // mark, so its presence shows that the program was really run and not just found.
         EXPECT_TRUE(rstest::WaitUntil([&] { return wxFileName::FileExists(mark); }, "the configuration tool starts"));
     },
     [](MainMenuCommands& t) {
         // A stand-in configuration tool in the program folder that leaves a mark.
         const std::string tool = t.dir_.File("Tavik52Config");
         const std::string script = "#!/bin/sh\ntouch '" + t.dir_.File("launched") + "'\n";
         ASSERT_TRUE(rstest::WriteBytes(tool, std::vector<uint8_t>(script.begin(), script.end())));
         // The script has to be executable by its owner, or the system would refuse to start it.
         ASSERT_TRUE(wxFileName(tool).SetPermissions(wxS_IRUSR | wxS_IWUSR | wxS_IXUSR));
         SetProgramFolderOverride(t.dir_.path());
     }},
    {"CommSettings", CMD_COMM_SETTINGS, Via::kMenu, Start::kNoProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<CComSelDlg*>(d) ? Pictured(d, "menu_link_settings.png", wxID_CANCEL) : wxID_CANCEL;
     },
     [](MainMenuCommands& t) { EXPECT_TRUE(t.dialogs_.Saw<CComSelDlg>()); }},
    // ---- QX5 controller (online, the simulated controller) ----
    {"GoOffline", CMD_GO_OFFLINE, Via::kMenu, Start::kOnline, [](MainMenuCommands&, wxDialog* d) -> int { return Agree(d); },
     [](MainMenuCommands& t) { EXPECT_FALSE(t.frame_->GetLinkObject()->IsLinked()); }},
    {"Download", CMD_DOWNLOAD, Via::kMenu, Start::kOnline,
     [](MainMenuCommands&, wxDialog* d) -> int {
         // Only the choice of objects is pictured and accepted as it stands. The other dialogs of
         // the download get the common answer.
         return dynamic_cast<CDownLoadObjSelDlg*>(d) ? Pictured(d, "menu_download_objects.png", wxID_OK) : Agree(d);
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CDownLoadObjSelDlg>());
         // Counted in the simulated controller, so the check holds only if the requests travelled
         // over the link.
         EXPECT_GT(t.sim_->sim.CountRequests(66), 0u) << "the program is written";
     }},
    {"Stop", CMD_STOP, Via::kMenu, Start::kOnline, [](MainMenuCommands&, wxDialog* d) -> int { return Agree(d); },
     [](MainMenuCommands& t) { EXPECT_FALSE(t.Running()); }},
    {"Run", CMD_RUN, Via::kMenu, Start::kOnline, [](MainMenuCommands&, wxDialog* d) -> int { return Agree(d); },
     [](MainMenuCommands& t) { EXPECT_TRUE(t.Running()); }},
    {"Monitor", CMD_MONITOR, Via::kMenu, Start::kOnline, [](MainMenuCommands&, wxDialog* d) -> int { return Agree(d); },
     [](MainMenuCommands& t) { EXPECT_TRUE(t.frame_->IsDebugging()); }},
    {"PowerOnReset", CMD_POWER_ON_RESET, Via::kMenu, Start::kOnline,
     [](MainMenuCommands&, wxDialog* d) -> int { return Agree(d); },
     [](MainMenuCommands& t) {
         ASSERT_FALSE(t.prompt_.shown.empty());
         // The first prompt has to be a confirmation with a way out, since a reset disturbs a
         // working controller.
         EXPECT_EQ(t.prompt_.shown[0].kind, "okcancel") << "the reset is confirmed";
         EXPECT_FALSE(t.Running()) << "stopped before the reset";
         // The link goes down some time after the command, so the row waits for it instead of
         // looking once.
         EXPECT_TRUE(rstest::PumpUntil([&] { return !t.frame_->GetLinkObject()->IsLinked(); }, "the reset controller is offline"));
     }},
    // ---- View ----
    {"ViewLadder", CMD_VIEW_LADDER, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { ExpectChild(t, "ld", "menu_view_ladder.png"); },
     [](MainMenuCommands& t) {
         t.Raise(CMD_VIEW_LADDER, Via::kMenu);  // ticked: it closes the open one first
         ASSERT_EQ(t.frame_->FindChildFrame("ld"), nullptr);
     }},
    {"ViewInstructionList", CMD_VIEW_STL, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { ExpectChild(t, "mon", "menu_view_instruction_list.png"); }},
    {"ViewMemory", CMD_VIEW_MEMORY, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { ExpectChild(t, "memory", "menu_view_memory.png"); }},
    {"ViewSymbol", CMD_VIEW_SYMBOL, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { ExpectChild(t, "symbol", "menu_view_symbol.png"); }},
    {"ViewCross", CMD_VIEW_CROSS, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { ExpectChild(t, "cross", "menu_view_cross.png"); }},
    {"ViewStatus", CMD_VIEW_STATUS, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { ExpectChild(t, "status", "menu_view_status.png"); }},
    {"Options", CMD_OPTIONS, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<COptionDlg*>(d) ? Pictured(d, "menu_options.png", wxID_OK) : wxID_CANCEL;
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<COptionDlg>());
         EXPECT_NE(t.frame_->FindChildFrame("ld"), nullptr) << "the ladder window stays";
     }},
    {"TreePane", CMD_TOGGLE_BROWSE_PANE, Via::kMenu, Start::kNoProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_FALSE(t.frame_->GetAuiManager().GetPane("BROW").IsShown()); }},
    {"OutputPane", CMD_TOGGLE_OUTPUT_PANE, Via::kMenu, Start::kNoProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_FALSE(t.frame_->GetAuiManager().GetPane("OUT").IsShown()); }},
    // ---- Edit (the ladder window's) ----
    {"Insert", CMD_INSERT, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         if (!dynamic_cast<CInsertDlg*>(d)) return wxID_CANCEL;
         // Two networks after the current one.
         auto* object = dynamic_cast<wxRadioBox*>(d->FindWindow(CInsertDlg::kObjectId));
         auto* where = dynamic_cast<wxRadioBox*>(d->FindWindow(CInsertDlg::kWhereId));
         auto* count = dynamic_cast<wxSpinCtrl*>(d->FindWindow(CInsertDlg::kCountId));
         // Reports a missing control and then, on the next line, gives up the dialog, as the
         // values below are set through these pointers.
         EXPECT_TRUE(object && where && count);
         if (!object || !where || !count) return wxID_CANCEL;
         object->SetSelection(0);
         where->SetSelection(1);
         count->SetValue(2);
         // The returned result is ignored here: the picture is taken with the values filled in,
         // and the OK event has still to be sent.
         Pictured(d, "menu_insert.png", wxID_OK);
         wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
         // The hook keeps the dialog from being shown, so pressing OK is imitated by sending the
         // button's event. That lets the dialog's handler take over the values before the caller
         // reads them.
         d->GetEventHandler()->ProcessEvent(ok);
         return wxID_OK;
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CInsertDlg>());
         // The new project has one network, and two are inserted: 1 + 2 = 3.
         EXPECT_EQ(t.MainBlock()->GetLadder()->GetRungCount(), 3);
     },
     [](MainMenuCommands& t) { t.Select(0, 0); }},
    {"WireRight", CMD_WIRE_RIGHT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::WIRE);
         // After drawing, the cursor has moved one cell to the right, so that repeating the
         // command would carry the wire on.
         EXPECT_EQ(t.MainBlock()->GetCurrentElement(), t.Cell(0, 1));
         EXPECT_TRUE(SaveWindowShot(t.frame_, "menu_wire_right.png"));
     },
     [](MainMenuCommands& t) { t.Select(0, 0); }},
    {"WireRightTool", CMD_WIRE_RIGHT, Via::kTool, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::WIRE); },
     [](MainMenuCommands& t) { t.Select(0, 0); }},
    {"WireDeleteRight", CMD_WIRE_DELETE_RIGHT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::EMPTY); },
     [](MainMenuCommands& t) {
         t.Cell(0, 0)->SetKind(ElementKind::WIRE);
         t.Select(0, 0);
     }},
    {"WireDown", CMD_WIRE_DOWN, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.MainBlock()->GetLadder()->GetRung(0)->GetRowCount(), 2); },
     [](MainMenuCommands& t) { t.Select(0, 1); }},
    {"Undo", CMD_UNDO, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::WIRE) << "the deleted wire is back"; },
     [](MainMenuCommands& t) {
         // A new project already has a wire in its first cell. The assertion guards that, because
         // the row proves nothing if the cell was empty from the start.
         ASSERT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::WIRE);
         t.Select(0, 0);
         // Deleted through the command and not in the model, since Undo takes back what commands
         // have done.
         t.Raise(CMD_DELETE, Via::kMenu);
         ASSERT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::EMPTY);
     }},
    {"ContactTool", CMD_CONTACT_NO, Via::kTool, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         auto* properties = dynamic_cast<CInstPropFrame*>(d);
         if (!properties || properties->Fields().empty()) return wxID_CANCEL;
         properties->Fields()[0]->ChangeValue("I0.3");
         wxCommandEvent ok(wxEVT_MENU, wxID_OK);
         properties->SaveChanges(ok);
         return wxID_OK;
     },
     [](MainMenuCommands& t) {
         EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::CONTACT_NO);
         wxString operand;
         // Reads the operand back from the element, which shows that the value typed in the dialog
         // arrived, and not only that a contact was placed.
         t.Cell(0, 0)->GetParamText(0, &operand);
         EXPECT_EQ(operand, "I0.3");
     },
     [](MainMenuCommands& t) { t.Select(0, 0); }},
    {"ContactList", CMD_CONTACT_LIST, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<CInstBrwz*>(d) ? Pictured(d, "menu_contact_list.png", wxID_CANCEL) : wxID_CANCEL;
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CInstBrwz>());
         EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::WIRE) << "cancelled: the cell keeps its wire";
     },
     [](MainMenuCommands& t) { t.Select(0, 0); }},
    {"Delete", CMD_DELETE, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::EMPTY); },
     [](MainMenuCommands& t) {
         t.Cell(0, 0)->SetKind(ElementKind::CONTACT_NO);
         t.Select(0, 0);
     }},
    // ---- Edit (the symbol window's) ----
    // ---- more of File, View and the controller ----
    {"ExportMemoryMap", CMD_EXPORT_MEMORY_MAP, Via::kMenu, Start::kSavedProject, nullptr,
     [](MainMenuCommands& t) {
         ASSERT_FALSE(t.prompt_.shown.empty());
         EXPECT_EQ(t.prompt_.shown[0].kind, "folder");
         EXPECT_TRUE(wxFileName::FileExists(t.dir_.File("map/MenMapMake_Parm.Bin")));
     },
     [](MainMenuCommands& t) {
         // The folder is made first because the row stands for a user who picks an existing one.
         ASSERT_TRUE(EnsureFolder(t.dir_.File("map")));
         t.prompt_.paths.push_back(t.dir_.File("map"));
     }},
    {"StatementListTool", CMD_STATEMENT_LIST_TOOL, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int { return Pictured(d, "menu_stl_conversion.png", wxID_CANCEL); },
     [](MainMenuCommands& t) { EXPECT_TRUE(t.dialogs_.Saw<Stl80Dlg>()); }},
    {"DeviceWindowTool", CMD_VIEW_HARDWARE, Via::kTool, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         wxTopLevelWindow* device = nullptr;
         // The condition stores the window it finds, so the same pointer can be used for the
         // picture once the wait is over.
         EXPECT_TRUE(rstest::PumpUntil([&] { return (device = NewestTopLevel(t)) != nullptr; }, "the device window opens"));
         if (device) {
             EXPECT_TRUE(SaveWindowShot(device, "menu_device_window.png"));
         }
     }},
    {"DiagnosticsTool", CMD_TEST_BUTTON, Via::kTool, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         for (const char* name : {"memory", "status", "cross", "symbol"})
             EXPECT_NE(t.frame_->FindChildFrame(name), nullptr) << name;
     }},
    {"CommentTableTool", CMD_TOGGLE_COMMENT_TABLE, Via::kTool, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         // The option is on in a new window, so one click has to turn it off. The block title row
         // below works the same way.
         EXPECT_FALSE(t.frame_->ShowNetworkSymbolTable());
         EXPECT_TRUE(SaveWindowShot(t.frame_, "menu_comment_table_off.png"));
     }},
    {"BlockTitleTool", CMD_TOGGLE_BLOCK_TITLE, Via::kTool, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_FALSE(t.frame_->ShowNetworkComment());
         EXPECT_TRUE(SaveWindowShot(t.frame_, "menu_block_title_off.png"));
     }},
    {"GoOnline", CMD_GO_ONLINE, Via::kMenu, Start::kSimOffline, [](MainMenuCommands&, wxDialog* d) -> int { return Agree(d); },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(rstest::PumpUntil([&] { return t.frame_->GetLinkObject()->IsLinked(); }, "the link goes online"));
     }},
    // ---- the element tools ----
    {"ContactNcTool", CMD_CONTACT_NC, Via::kTool, Start::kNewProject, FillProperties,
     ExpectFirstCell<ElementKind::CONTACT_NC>, SelectFirstCell},
    {"CompareEqualTool", CMD_CONTACT_EQ_B, Via::kTool, Start::kNewProject, FillProperties,
     ExpectFirstCell<ElementKind::CMP_EQ_B>, SelectFirstCell},
    {"CompareNotEqualTool", CMD_CONTACT_NE_B, Via::kTool, Start::kNewProject, FillProperties,
     ExpectFirstCell<ElementKind::CMP_NE_B>, SelectFirstCell},
    {"CompareLessTool", CMD_CONTACT_LT_B, Via::kTool, Start::kNewProject, FillProperties,
     ExpectFirstCell<ElementKind::CMP_LT_B>, SelectFirstCell},
    {"CompareNotLessTool", CMD_CONTACT_GE_B, Via::kTool, Start::kNewProject, FillProperties,
     ExpectFirstCell<ElementKind::CMP_GE_B>, SelectFirstCell},
    {"RisingEdgeTool", CMD_CONTACT_RISING, Via::kTool, Start::kNewProject, FillProperties,
     ExpectFirstCell<ElementKind::CONTACT_P>, SelectFirstCell},
    {"FallingEdgeTool", CMD_CONTACT_FALLING, Via::kTool, Start::kNewProject, FillProperties,
     ExpectFirstCell<ElementKind::CONTACT_N>, SelectFirstCell},
    {"CoilList", CMD_COIL_LIST, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<CInstBrwz*>(d) ? Pictured(d, "menu_coil_list.png", wxID_CANCEL) : wxID_CANCEL;
     },
     [](MainMenuCommands& t) { EXPECT_TRUE(t.dialogs_.Saw<CInstBrwz>()); }, SelectFirstCell},
    {"BoxList", CMD_BOX_LIST, Via::kMenu, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<CInstBrwz*>(d) ? Pictured(d, "menu_box_list.png", wxID_CANCEL) : wxID_CANCEL;
     },
     [](MainMenuCommands& t) { EXPECT_TRUE(t.dialogs_.Saw<CInstBrwz>()); }, SelectFirstCell},
    // The wire commands act on the cell under the cursor, then move the cursor that way.
    {"WireDeleteLeft", CMD_WIRE_DELETE_LEFT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.Cell(0, 1)->GetKind(), ElementKind::EMPTY); },
     [](MainMenuCommands& t) { t.Select(0, 1); }},
    {"WireLeft", CMD_WIRE_LEFT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.Cell(0, 1)->GetKind(), ElementKind::WIRE) << "the wire is drawn again"; },
     [](MainMenuCommands& t) {
         t.Select(0, 1);
         // The cell is emptied first, so the wire found by the check must have been drawn by the
         // command.
         t.Raise(CMD_DELETE, Via::kMenu);
         ASSERT_EQ(t.Cell(0, 1)->GetKind(), ElementKind::EMPTY);
     }},
    {"WireDeleteUp", CMD_WIRE_DELETE_UP, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_FALSE(HasVerticalWire(t)); },
     [](MainMenuCommands& t) {
         t.Select(0, 1);
         t.Raise(CMD_WIRE_DOWN, Via::kMenu);
         // Shows that there is a vertical wire to delete. Without it the check would pass for a
         // command that does nothing.
         ASSERT_TRUE(HasVerticalWire(t));
         // The wire runs between rows 0 and 1, so the upward command has to start from the lower
         // cell.
         t.Select(1, 1);
     }},
    {"WireUp", CMD_WIRE_UP, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_TRUE(HasVerticalWire(t)); },
     [](MainMenuCommands& t) {
         t.Select(0, 1);
         t.Raise(CMD_WIRE_DOWN, Via::kMenu);
         t.Select(1, 1);
         t.Raise(CMD_WIRE_DELETE_UP, Via::kMenu);
         ASSERT_FALSE(HasVerticalWire(t));
         // Selected again because deleting upwards has moved the cursor to the row above, and
         // WireUp has to start from row 1.
         t.Select(1, 1);
     }},
    {"WireDeleteDown", CMD_WIRE_DELETE_DOWN, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_FALSE(HasVerticalWire(t)); },
     [](MainMenuCommands& t) {
         t.Select(0, 1);
         t.Raise(CMD_WIRE_DOWN, Via::kMenu);
         ASSERT_TRUE(HasVerticalWire(t));
         // WireDown has left the cursor in the new row. Deleting downwards has to start from the
         // upper cell again.
         t.Select(0, 1);
     }},
    {"Cut", CMD_CUT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::EMPTY);
         // Waits because the clipboard belongs to the display server and its data may not be there
         // the moment the command returns.
         EXPECT_TRUE(rstest::PumpUntil([] { return LadderClipboardHasData(); }, "the cut reaches the clipboard"));
     },
     [](MainMenuCommands& t) {
         t.Cell(0, 0)->SetKind(ElementKind::CONTACT_NC);
         t.Cell(0, 0)->ResetParams();
         t.Cell(0, 0)->SetParamText(0, "M7.1");
         t.Select(0, 0);
     }},
    {"Copy", CMD_COPY, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_TRUE(rstest::PumpUntil([] { return LadderClipboardHasData(); }, "the copy reaches the clipboard"));
         EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::CONTACT_NC) << "the copy stays";
     },
     [](MainMenuCommands& t) {
         // Emptied first, so that data left by an earlier row, such as Cut, cannot make the check
         // pass.
         wxTheClipboard->Clear();
         t.Cell(0, 0)->SetKind(ElementKind::CONTACT_NC);
         t.Cell(0, 0)->ResetParams();
         t.Cell(0, 0)->SetParamText(0, "M7.1");
         t.Select(0, 0);
     }},
    {"CopyAndPaste", CMD_PASTE, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_EQ(t.Cell(0, 2)->GetKind(), ElementKind::CONTACT_NC);
         EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::CONTACT_NC) << "the copy stays";
     },
     [](MainMenuCommands& t) {
         t.Cell(0, 0)->SetKind(ElementKind::CONTACT_NC);
         t.Cell(0, 0)->ResetParams();
         t.Cell(0, 0)->SetParamText(0, "M7.1");
         t.Select(0, 0);
         t.Raise(CMD_COPY, Via::kMenu);
         // Pasting straight after the copy could find the clipboard still without the data, so the
         // copy is waited for before the target cell is chosen.
         ASSERT_TRUE(rstest::PumpUntil([] { return LadderClipboardHasData(); }, "the copy reaches the clipboard"));
         t.Select(0, 2);
     }},
    // ---- Edit (the symbol window's) ----
    {"SymbolInsertRow", CMD_SYMBOL_INSERT_ROW, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.UserSymbolRows(), t.rowsBefore_ + 1); },
     [](MainMenuCommands& t) {
         ASSERT_NO_FATAL_FAILURE(t.ShowUserSymbols());
         // Counted after the window is open on the user table; before that UserSymbolRows would
         // give -1.
         t.rowsBefore_ = t.UserSymbolRows();
     }},
    {"SymbolDeleteSelection", CMD_SYMBOL_DELETE_SELECTION, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.UserSymbolRows(), t.rowsBefore_ - 1); },
     [](MainMenuCommands& t) {
         ASSERT_NO_FATAL_FAILURE(t.ShowUserSymbols());
         CSymbolCanvas* grid = dynamic_cast<CSymbolWorkTabFrame*>(t.frame_->FindChildFrame("symbol"))->GetSelectedPage()->GetCanvas();
         grid->SelectRow(0);
         // One row is selected, so the check expects exactly one fewer than this count.
         t.rowsBefore_ = t.UserSymbolRows();
     }},
    // ---- Edit (find and replace) ----
    {"Find", CMD_FIND, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         CladderFindReplaceDialog* find = t.FindDialog();
         ASSERT_NE(find, nullptr) << "the find window opens";
         EXPECT_TRUE(find->IsShown());
         EXPECT_EQ(find->GetNotebook()->GetSelection(), 0) << "on its find page";
         // Enter in the find box searches the project.
         find->GetFindBox(0)->ChangeValue("I0.3");
         // ChangeValue sets the text without an event, so nothing has been searched yet. The Enter
         // event starts the search.
         wxCommandEvent enter(wxEVT_TEXT_ENTER, find->GetFindBox(0)->GetId());
         enter.SetEventObject(find->GetFindBox(0));
         find->GetFindBox(0)->ProcessWindowEvent(enter);
         // prepare placed a single contact with this operand, hence one hit.
         EXPECT_EQ(find->GetGrid()->GetNumberRows(), 1);
         rstest::PumpEvents();
         EXPECT_TRUE(SaveWindowShot(find, "menu_find.png"));
     },
     [](MainMenuCommands& t) {
         t.PutContact("I0.3");
         t.Select(0, 0);
     }},
    {"Replace", CMD_REPLACE, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         CladderFindReplaceDialog* find = t.FindDialog();
         ASSERT_NE(find, nullptr) << "the find window opens";
         EXPECT_EQ(find->GetNotebook()->GetSelection(), 1) << "on its replace page";
         // Enter in the find box searches; replace all then changes every use found.
         find->GetFindBox(1)->ChangeValue("I0.3");
         wxCommandEvent enter(wxEVT_TEXT_ENTER, find->GetFindBox(1)->GetId());
         enter.SetEventObject(find->GetFindBox(1));
         find->GetFindBox(1)->ProcessWindowEvent(enter);
         ASSERT_EQ(find->GetGrid()->GetNumberRows(), 1);
         find->GetReplaceBox()->ChangeValue("M1.0");
         // Replace all works on the hits in the grid, so the search above has to come first. The
         // event is sent to the find window as if its button had been pressed.
         wxCommandEvent all(wxEVT_BUTTON, CladderFindReplaceDialog::kReplaceAllId);
         all.SetEventObject(find->FindWindow(CladderFindReplaceDialog::kReplaceAllId));
         find->ProcessWindowEvent(all);
         EXPECT_EQ(t.Operand(0, 0), "M1.0");
         EXPECT_TRUE(t.frame_->GetDocument()->IsModified());
         rstest::PumpEvents();
         EXPECT_TRUE(SaveWindowShot(find, "menu_replace.png"));
     },
     [](MainMenuCommands& t) {
         t.PutContact("I0.3");
         t.Select(0, 0);
     }},
    // ---- the memory window's tools (online, monitoring) ----
    {"MemoryMonitorStartTool", CMD_TABLE_MONITOR_START, Via::kPageTool, Start::kOnline, nullptr,
     [](MainMenuCommands& t) {
         CMemoryTabFrame* page = t.MemoryPage();
         EXPECT_TRUE(t.MonitorReadsVB5());
         // VB5 stands in column 5 of the first row. The value arrives with one of the monitor's
         // next reads, hence the wait, and 42 is the byte that PutVB stored in the controller.
         EXPECT_TRUE(rstest::PumpUntil([&] { return page->GetGrid()->GetCellValue(0, 5) == "VB5  = 42"; },
                                       "the page shows the controller's VB5"))
             << page->GetGrid()->GetCellValue(0, 5);
         EXPECT_FALSE(page->GetToolBar()->GetToolEnabled(CMD_TABLE_MONITOR_START));
         EXPECT_TRUE(page->GetToolBar()->GetToolEnabled(CMD_TABLE_MONITOR_STOP));
         EXPECT_TRUE(SaveWindowShot(t.frame_, "menu_memory_monitor.png"));
     },
     [](MainMenuCommands& t) {
         ASSERT_NO_FATAL_FAILURE(t.MonitorWithMemoryWindow());
         // The byte must not be among the reads yet, or the check could not tell what the tool
         // added.
         ASSERT_FALSE(t.MonitorReadsVB5());
     }},
    {"MemoryMonitorStopTool", CMD_TABLE_MONITOR_STOP, Via::kPageTool, Start::kOnline, nullptr,
     [](MainMenuCommands& t) {
         CMemoryTabFrame* page = t.MemoryPage();
         EXPECT_FALSE(t.MonitorReadsVB5()) << "the page's bytes leave the reads";
         // Refreshes the tools before their states are read, as they may still show the state from
         // before the click.
         page->GetToolBar()->UpdateWindowUI();
         EXPECT_TRUE(page->GetToolBar()->GetToolEnabled(CMD_TABLE_MONITOR_START));
         EXPECT_FALSE(page->GetToolBar()->GetToolEnabled(CMD_TABLE_MONITOR_STOP));
     },
     [](MainMenuCommands& t) {
         ASSERT_NO_FATAL_FAILURE(t.MonitorWithMemoryWindow());
         t.Raise(CMD_TABLE_MONITOR_START, Via::kPageTool);
         ASSERT_TRUE(t.MonitorReadsVB5());
     }},
    {"MemorySetRangeTool", CMD_TABLE_SET_RANGE, Via::kPageTool, Start::kNewProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         if (!dynamic_cast<CDataSetDlg1*>(d)) return wxID_CANCEL;
         // VB4 to VB13.
         std::vector<wxSpinCtrl*> spins;
         for (wxWindow* w : d->GetChildren())
             if (auto* spin = dynamic_cast<wxSpinCtrl*>(w)) spins.push_back(spin);
         EXPECT_EQ(spins.size(), 2u);
         if (spins.size() != 2) return wxID_CANCEL;
         for (size_t i = 0; i < 2; ++i) {
             // The first spin control takes the start and the second the end, in the order of the
             // dialog's children.
             spins[i]->SetValue(i == 0 ? 4 : 13);
             // SetValue on a spin control sends no event, so each change is announced by hand with
             // its position.
             wxSpinEvent e(wxEVT_SPINCTRL, spins[i]->GetId());
             e.SetEventObject(spins[i]);
             e.SetPosition(spins[i]->GetValue());
             spins[i]->GetEventHandler()->ProcessEvent(e);
         }
         Pictured(d, "menu_memory_range.png", wxID_OK);
         wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
         ok.SetEventObject(d->FindWindow(wxID_OK));
         d->GetEventHandler()->ProcessEvent(ok);
         return wxID_OK;
     },
     [](MainMenuCommands& t) {
         EXPECT_TRUE(t.dialogs_.Saw<CDataSetDlg1>());
         auto* memory = dynamic_cast<CMemoryWorkTabFrame*>(t.frame_->FindChildFrame("memory"));
         ASSERT_NE(memory, nullptr);
         // The caption gives 14 where 13 was entered as the last byte, which is one past the end
         // of the range.
         EXPECT_EQ(memory->GetNotebook()->GetPageText(0), "VB4:14");
         EXPECT_EQ(t.MemoryPage()->GetGrid()->GetNumberRows(), 1);
     },
     [](MainMenuCommands& t) {
         t.Raise(CMD_VIEW_MEMORY, Via::kMenu);
         ASSERT_NE(t.MemoryPage(), nullptr);
     }},
    // ---- the controller's program back into the PC ----
    {"Upload", CMD_UPLOAD, Via::kMenu, Start::kOnline, [](MainMenuCommands&, wxDialog* d) -> int { return Agree(d); },
     [](MainMenuCommands& t) {
         ASSERT_NE(t.frame_->GetDocument(), nullptr) << "the uploaded project is open";
         EXPECT_EQ(t.frame_->GetDocument()->GetPath(), U8("上载Untitled.rgx"));
         // The uploaded project has no file of its own yet, so it counts as modified from the
         // start.
         EXPECT_TRUE(t.frame_->GetDocument()->IsModified());
         // The contact and its operand are the ones prepare sent down, so they have made the whole
         // way to the controller and back.
         EXPECT_EQ(t.Cell(0, 0)->GetKind(), ElementKind::CONTACT_NO);
         EXPECT_EQ(t.Operand(0, 0), "I0.3");
         ExpectChild(t, "ld", "menu_upload.png");
     },
     // The program and its source go down; the project is closed.
     [](MainMenuCommands& t) {
         t.PutContact("I0.3");
         t.frame_->GetDocument()->SetModified(true);
         // The download saves the project so that its source can go down too. This path answers
         // the chooser that comes up for it.
         t.prompt_.paths.push_back(t.dir_.File("down.rgx"));
         t.dialogs_.answer = [](wxDialog* d) -> int {
             if (!dynamic_cast<CDownLoadObjSelDlg*>(d)) return Agree(d);
             std::vector<wxCheckBox*> boxes;
             // Goes through all levels of children, since the boxes may sit inside panels and not
             // directly in the dialog.
             std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
                 if (auto* box = dynamic_cast<wxCheckBox*>(w)) boxes.push_back(box);
                 for (wxWindow* c : w->GetChildren()) collect(c);
             };
             collect(d);
             EXPECT_EQ(boxes.size(), 3u);
             if (boxes.size() != 3) return wxID_CANCEL;
             for (wxCheckBox* box : boxes) {  // parameters, program and source
                 box->SetValue(true);
                 wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
                 e.SetEventObject(box);
                 // IsChecked of the event reads this integer, so without it the handler would see
                 // the box as cleared.
                 e.SetInt(1);
                 box->GetEventHandler()->ProcessEvent(e);
             }
             return wxID_OK;
         };
         t.Raise(CMD_DOWNLOAD, Via::kMenu);
         t.dialogs_.answer = nullptr;
         ASSERT_TRUE(wxFileName::FileExists(t.dir_.File("down.rgx"))) << "saved for its source";
         ASSERT_FALSE(t.frame_->GetDocument()->IsModified());
         // The project has to be closed, or the cell found after the upload might be the one that
         // was there before. The assertion above makes sure that closing raises no save question.
         t.Raise(CMD_CLOSE_PROJECT, Via::kMenu);
         ASSERT_EQ(t.frame_->GetDocument(), nullptr);
         // The test body cleared the records before prepare ran. The download and the save have
         // filled them again, so they are emptied for the upload.
         t.prompt_.shown.clear();
         t.dialogs_.shown.clear();
     }},
    {"SymbolSelectAll", CMD_SELECT_ALL, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         CSymbolCanvas* grid = t.SymbolWindow()->GetSelectedPage()->GetCanvas();
         // Two opposite corners stand for the whole grid: the first row at the address column and
         // the last cell.
         EXPECT_TRUE(grid->IsInSelection(0, kSymbolAddressColumn));
         EXPECT_TRUE(grid->IsInSelection(grid->GetNumberRows() - 1, grid->GetNumberCols() - 1));
         EXPECT_TRUE(SaveWindowShot(t.frame_, "menu_symbol_select_all.png"));
     },
     [](MainMenuCommands& t) { ASSERT_NO_FATAL_FAILURE(t.ShowUserSymbols()); }},
    // The table commands of the symbol window's Edit menu act as the project tree's: the tree
    // keeps one node per table, and the symbol window shows the table.
    {"SymbolNewTable", CMD_SYMBOL_NEW_TABLE, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         ASSERT_EQ(t.SymbolTables()->GetTableCount(), 3);
         // Tables count from 0, and a new project has two, so the added one is at index 2.
         CSymbolTable* added = t.SymbolTables()->GetTable(2);
         EXPECT_EQ(added->GetCaption(), U8("用户定义2(USR2)"));
         EXPECT_EQ(added->Symbols().size(), 5u);
         ASSERT_NE(t.SymbolWindow(), nullptr);
         ASSERT_NE(t.SymbolWindow()->GetSelectedPage(), nullptr);
         EXPECT_EQ(t.SymbolWindow()->GetSelectedPage()->GetSymbolTable(), added) << "the new table in front";
         EXPECT_EQ(t.SymbolTableNodes().back(), added->GetCaption());
         EXPECT_TRUE(t.frame_->GetDocument()->IsModified());
         ExpectChild(t, "symbol", "menu_symbol_new_table.png");
         // The grid's popup item (its events start at the grid) reaches the same command.
         CSymbolCanvas* grid = t.SymbolWindow()->GetSelectedPage()->GetCanvas();
         wxCommandEvent popup(wxEVT_MENU, CMD_SYMBOL_NEW_TABLE);
         popup.SetEventObject(grid);
         // An event raised at the grid has to travel up through its parents to the command's
         // handler. The count going from 3 to 4 shows that it arrives, and that it runs the
         // command once.
         grid->GetEventHandler()->ProcessEvent(popup);
         EXPECT_EQ(t.SymbolTables()->GetTableCount(), 4);
     },
     [](MainMenuCommands& t) {
         ASSERT_NO_FATAL_FAILURE(t.ShowUserSymbols());
         ASSERT_EQ(t.SymbolTables()->GetTableCount(), 2);
     }},
    {"SymbolSystemTable", CMD_SYMBOL_SYSTEM_TABLE, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         ASSERT_EQ(t.SymbolTables()->GetTableCount(), 3);
         CSymbolTable* read = t.SymbolTables()->GetTable(2);
         EXPECT_EQ(read->GetName(), U8("系统符号"));
         ASSERT_FALSE(read->Symbols().empty());
         // This is the name that WriteSystemSymbolFile put into the file, so the table was read
         // from there and not made up by the command.
         EXPECT_EQ(read->Symbols()[0]->GetSymbol(), "Always_On");
         ASSERT_NE(t.SymbolWindow()->GetSelectedPage(), nullptr);
         EXPECT_EQ(t.SymbolWindow()->GetSelectedPage()->GetSymbolTable(), read);
         EXPECT_EQ(t.SymbolTableNodes().back(), read->GetCaption());
         ExpectChild(t, "symbol", "menu_symbol_system_table.png");
     },
     [](MainMenuCommands& t) {
         ASSERT_NO_FATAL_FAILURE(t.WriteSystemSymbolFile());
         ASSERT_NO_FATAL_FAILURE(t.ShowUserSymbols());
     }},
    {"SymbolSystemTableWithoutTheFile", CMD_SYMBOL_SYSTEM_TABLE, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_EQ(t.SymbolTables()->GetTableCount(), 2) << "nothing added";
         // Exactly one prompt, and it names the missing file, so the user can tell what to put in
         // place.
         ASSERT_EQ(t.prompt_.shown.size(), 1u) << "the user is told";
         EXPECT_EQ(t.prompt_.shown[0].kind, "message");
         EXPECT_TRUE(t.prompt_.shown[0].text.Contains("RungsmithSymbols.sym")) << t.prompt_.shown[0].text;
     },
     [](MainMenuCommands& t) {
         SetProgramFolderOverride(t.dir_.path());  // an empty program folder
         ASSERT_NO_FATAL_FAILURE(t.ShowUserSymbols());
     }},
    {"SymbolDeleteTable", CMD_SYMBOL_DELETE_TABLE, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         ASSERT_EQ(t.SymbolTables()->GetTableCount(), 2);
         // Of the three tables, the last one was in front and is deleted. The first user table has
         // to be left at index 1.
         EXPECT_EQ(t.SymbolTables()->GetTable(1)->GetCaption(), U8("用户定义1(USR1)")) << "the one in front went";
         EXPECT_EQ(t.SymbolTableNodes().size(), 2u);
         EXPECT_TRUE(t.frame_->GetDocument()->IsModified());
         // Its page goes after the command.
         EXPECT_TRUE(rstest::PumpUntil([&] { return t.SymbolWindow()->GetNotebook()->GetPageCount() == 2; },
                                       "the deleted table's page closes"));
         ExpectChild(t, "symbol", "menu_symbol_delete_table.png");
     },
     [](MainMenuCommands& t) {
         ASSERT_NO_FATAL_FAILURE(t.ShowUserSymbols());
         t.Raise(CMD_SYMBOL_NEW_TABLE, Via::kMenu);
         ASSERT_EQ(t.SymbolTables()->GetTableCount(), 3);
         ASSERT_EQ(t.SymbolWindow()->GetSelectedPage()->GetSymbolTable(), t.SymbolTables()->GetTable(2));
         ASSERT_EQ(t.SymbolTableNodes().size(), 3u);
         // Adding the table has marked the document as modified. The flag is cleared so that the
         // check sees the effect of the deletion alone.
         t.frame_->GetDocument()->SetModified(false);
     }},
    // ---- Window ----
    {"WindowClose", CMD_WINDOW_CLOSE, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_EQ(t.frame_->FindChildFrame("cross"), nullptr); },
     [](MainMenuCommands& t) {
         t.Raise(CMD_VIEW_CROSS, Via::kMenu);
         // The window just opened is the active one, so it is the one the close command acts on.
         ASSERT_NE(t.frame_->FindChildFrame("cross"), nullptr);
     }},
    {"WindowCloseAll", CMD_WINDOW_CLOSE_ALL, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) {
         EXPECT_EQ(t.frame_->FindChildFrame("cross"), nullptr);
         EXPECT_EQ(t.frame_->FindChildFrame("ld"), nullptr);
     },
     [](MainMenuCommands& t) { t.Raise(CMD_VIEW_CROSS, Via::kMenu); }},
    {"WindowPrevious", CMD_WINDOW_PREV, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_NE(t.frame_->GetActiveChildFrame(), t.frame_->FindChildFrame("cross")); },
     [](MainMenuCommands& t) {
         t.Raise(CMD_VIEW_CROSS, Via::kMenu);
         // Next to the ladder window this is the second one, and it is in front. A step in either
         // direction therefore has to leave it.
         ASSERT_EQ(t.frame_->GetActiveChildFrame(), t.frame_->FindChildFrame("cross"));
     }},
    {"WindowNext", CMD_WINDOW_NEXT, Via::kMenu, Start::kNewProject, nullptr,
     [](MainMenuCommands& t) { EXPECT_NE(t.frame_->GetActiveChildFrame(), t.frame_->FindChildFrame("cross")); },
     [](MainMenuCommands& t) {
         t.Raise(CMD_VIEW_CROSS, Via::kMenu);
         ASSERT_EQ(t.frame_->GetActiveChildFrame(), t.frame_->FindChildFrame("cross"));
     }},
    // ---- Help ----
    {"About", CMD_ABOUT, Via::kMenu, Start::kNoProject,
     [](MainMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<CAboutDialog*>(d) ? Pictured(d, "menu_about.png", wxID_OK) : wxID_CANCEL;
     },
     [](MainMenuCommands& t) { EXPECT_TRUE(t.dialogs_.Saw<CAboutDialog>()); }},
    {"Help", CMD_HELP, Via::kMenu, Start::kNoProject, nullptr,
     [](MainMenuCommands& t) {
         // The help window is recognised by the number of top-level windows rising above the count
         // taken before the click.
         EXPECT_TRUE(rstest::PumpUntil([&] { return t.TopLevelCount() > t.topLevelBefore_; }, "the help window opens"));
         // Closes the help window again, so that it does not stay open into the following tests.
         if (wxHelpControllerBase* help = t.frame_->GetHelp().GetController()) help->Quit();
         rstest::PumpEvents();
     },
     // The book shipped in the program folder, as the program sets it up.
     [](MainMenuCommands& t) { ASSERT_TRUE(t.frame_->GetHelp().Initialize(CHtmlHelp::BookPath(GetProgramFolder()), t.frame_)); }},
    {"Welcome", CMD_SHOW_WELCOME, Via::kMenu, Start::kNoProject, nullptr,
     [](MainMenuCommands& t) {
         ASSERT_NE(t.frame_->GetWelcomeFrame(), nullptr);
         rstest::PumpEvents();
         EXPECT_TRUE(SaveWindowShot(t.frame_, "menu_welcome.png"));
     }},
};

// The lambda gives each test the name of its row instead of a number, so a single row can be
// picked with a GoogleTest filter.
INSTANTIATE_TEST_SUITE_P(Rows, MainMenuCommands, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// Every command that the main window, its document windows or its Window menu carry out has a row
// above, so a new command without one fails here. The few that no menu item or tool raises are
// named with where they come from; the others without a row yet are named too, and that list only
// shrinks.
TEST(MainMenuCoverage, EveryCarriedOutCommandHasARow) {
    // Commands excused from having a row, each with the place it is raised from. An entry here
    // counts as covered in the loop below.
    const std::map<int, const char*> notFromMenus = {
        {CMD_SAVE_TEXT_FILE, "no menu item or tool"},
        {CMD_DIAGNOSTICS, "no menu item; the diagnostics tool raises the same handler"},
        {CMD_SYSTEM_BLOCK, "the project tree's system block item"},
        {NOTICE_MONITOR_CYCLE, "posted by the monitor thread"},
        {NOTICE_RUN_STATE, "posted by the polling thread"},
        {NOTICE_LINK_STATE, "posted by the link"},
    };
    // Empty now. An id put here is excused as well, but the loop at the end fails as soon as a row
    // for it exists.
    const std::map<int, const char*> withoutRowYet = {};
    std::set<int> rows;
    for (const MenuCase& c : kCases) rows.insert(c.id);
    const MainWindowActionTable& actions = MainWindowActions();
    for (size_t i = 0; i < actions.Count(); ++i) {
        const auto& row = actions.At(i);
        const ActionRoute route = row.info.route;
        // A command of the main window counts only if it has a handler. Those passed to the active
        // document window or to the window frame count without one, since they are carried out
        // elsewhere.
        const bool carriedOut = (route == ActionRoute::Window && row.handler) || route == ActionRoute::ActiveChild ||
                                route == ActionRoute::MdiFrame;
        if (!carriedOut) continue;
        bool covered = false;
        // An action can span a range of ids, and one covered id is enough for the whole range.
        // With first 100 and last 109, a row that raises 100 covers it, and the loop stops there.
        for (int id = row.info.first; id <= row.info.last && !covered; ++id)
            covered = rows.count(id) || notFromMenus.count(id) || withoutRowYet.count(id);
        EXPECT_TRUE(covered) << "no row raises command " << row.info.first
                             << (row.info.label ? std::string(" ") + row.info.label : std::string());
    }
    // Keeps the list of excuses honest: once a command has a row, its entry has to go.
    for (const auto& [id, why] : withoutRowYet) EXPECT_EQ(rows.count(id), 0u) << id << " has a row now: take it off the list";
}

}  // namespace
