// The data-log tool's windows driven as a user drives them: open a generated file, page through
// it, pick a format, edit it in the format table, try a formula and export a workbook.
#include "dlogtool/ui/sd_file_frame.h"

#include "base/app_folders.h"
#include "base/text.h"
#include "dlog_file_builder.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/data_log_tool.h"
#include "gui/about/about_dialog.h"
#include "dlogtool/ui/format_save_dlg.h"
#include "dlogtool/ui/format_table_frame.h"
#include "dlogtool/ui/parser_test_dlg.h"
#include "platform/process_launch.h"
#include "platform/shell_open.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "xlsx_dump.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>
// After the dialogs whose expectations it specialises.
#include <wx/testing.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dlogtest::Append;
using dlogtest::DlogBuilder;
using dlogtest::RecordedSheet;
using dlogtest::Stamp;

// Turns the UTF-8 of the tests' std::string paths into the toolkit's strings. FromUTF8 gives an
// empty string for bytes that are not valid UTF-8, and c_str() ends the text at an embedded zero.
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Looks the control up by id below top and casts it to the type asked for. A missing id and a
// control of another type both record a failure and give null. The expectation doesn't stop the
// test, so a caller that uses the result at once, as Text() does, needs the control to exist.
template <typename T>
T* Find(wxWindow* top, int id) {
    T* w = dynamic_cast<T*>(top->FindWindow(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

// Values: VW100, VW102 (uint_16), AIW4 (int_16), MD8 (float).
DlogBuilder Builder() {
    // Three descriptors make four values, because the first covers two words: VW100 and VW102.
    // That is why the tests count 3 descriptor rows but 4 rows in the format table, and find the
    // values in columns 2 to 5 of the record list.
    DlogBuilder b;
    b.stampKind = kDlogStampDateTime;
    b.Add(kDlogMemVB, kDlogUint16, 100, 2).Add(kDlogMemAIW, kDlogInt16, 4, 1).Add(kDlogMemMB, kDlogFloat, 8, 1);
    return b;
}

// Fixture that opens a real viewer and sends it the events a user would cause, while prompt_
// stands in for the boxes and file choosers. Handlers run inside the call that sends the event;
// the helpers then pump the queue, so that posted work is done before a test looks at the result.
class DataLogWindows : public ::testing::Test {
protected:
    void ReopenAsFreshInstall();
    // Each test has a program folder and a settings home of its own, which go with it, and starts
    // with the one format Boiler and no user manual.
    void SetUp() override {
        // The program runs its windows inside its main loop; a window that finds no loop makes a
        // temporary one of its own (the progress dialog does), which yielding must not outlive.
        activeLoop_.reset(new wxEventLoopActivator(&loop_));
        // The folder, the format and the cleared current name all come before ShowDataLogTool,
        // because the viewer fills its format menu on opening. The current name lives in
        // TheDlogTool(), outside the fixture, so without the reset the choice of one test would
        // reach the next.
        SetProgramFolderOverride(W(program_.path()));
        std::filesystem::create_directories(program_.path() + "/sdexcelCfg");
        // Column numbers here count values, not descriptors: col0 is VW100 and col3 the float at
        // MD8. The formula on col0 is what makes a raw 3 appear as 0.3; the other columns show
        // their raw values.
        PutFormat("Boiler", "[colinfo]\ncols=4\n[col0]\nen=1\nalias=Temp\nparas=x/10\n[col1]\nen=1\nalias=Level\n"
                            "[col2]\nen=1\nalias=Pressure\n[col3]\nen=1\nalias=Flow\n");
        TheDlogTool().Formats().SetCurrentName(wxString());
        viewer_ = ShowDataLogTool(nullptr);
        rstest::PumpEvents();
    }
    // Asks GetDataLogTool() and not viewer_, which dangles once a test has closed the viewer
    // itself. A closed top-level window is destroyed later from the event loop, so the wait has to
    // come before the loop is deactivated. The prompt is still installed here; it goes with the
    // fixture's members afterwards.
    void TearDown() override {
        if (GetDataLogTool()) {
            GetDataLogTool()->Close(true);
            EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
        }
        SetProgramFolderOverride(wxString());
        activeLoop_.reset();
    }

    // Formats saved by the user land below the settings home, apart from the program folder that
    // holds the supplied Boiler. A file found here was therefore written by the tool during the
    // test, and a missing folder means that nothing was saved.
    std::string UserFormats() const { return home_.path() + "/TavikConfig/sdexcelCfg/"; }
    // Puts the user manual where the tool looks for it and returns its path.
    std::string PutManual() {
        // Four bytes are enough for a manual, since the openers used in these tests don't read it;
        // what counts is that the file exists at this path.
        std::filesystem::create_directories(program_.path() + "/help");
        const std::string manual = program_.path() + "/help/Tavik52ExportExcel_manual.pdf";
        EXPECT_TRUE(rstest::WriteBytes(manual, {'%', 'P', 'D', 'F'}));
        return manual;
    }
    // A failed ASSERT leaves this helper and not the test that called it; the test is still marked
    // as failed.
    void PutFormat(const std::string& name, const std::string& text) {
        ASSERT_TRUE(rstest::WriteBytes(program_.path() + "/sdexcelCfg/" + name + ".txls",
                                       std::vector<uint8_t>(text.begin(), text.end())));
    }
    // A file of n records: record i holds i, 253, −i and i + 0.5.
    std::string WriteLog(uint32_t n, size_t extra = 0) {
        // For example, record 7 holds 7, 253, -7 and 7.5, so a cell tells which record and which
        // value it came from. The seconds wrap with i % 60 to stay in range for longer logs.
        DlogBuilder b = Builder();
        std::vector<uint8_t> f = b.Header();
        for (uint32_t i = 0; i < n; ++i)
            Append(&f, b.Record(Stamp(24, 3, 4, 5, 6, int(i % 60)), {double(i), 253, -double(i), i + 0.5}));
        // The extra bytes stand after the last whole record and look like the start of one more.
        // With 45 records and 5 extra bytes the file still has 45 complete records.
        f.insert(f.end(), extra, 0x5A);
        // The name is fixed, so a second call in the same test overwrites the first log. It holds
        // a space, which takes such a path through opening and exporting as well.
        const std::string path = dir_.File("dlog 24.dat");
        EXPECT_TRUE(rstest::WriteBytes(path, f));
        return path;
    }

    // Sends the command straight to the frame, past the menu and its greyed state; tests that care
    // about that state ask MenuEnabled(). If the command opens a modal dialog, this returns after
    // the dialog has ended, so such calls are wrapped in wxTEST_DIALOG.
    void Menu(wxFrame* frame, int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(frame);
        frame->ProcessWindowEvent(e);
        rstest::PumpEvents();
    }
    void Click(wxWindow* top, int id) {
        wxButton* b = Find<wxButton>(top, id);
        ASSERT_NE(b, nullptr);
        // An event sent by hand would reach the handler of a greyed button too, so the state a
        // user depends on is checked first.
        ASSERT_TRUE(b->IsEnabled());
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(b);
        b->ProcessWindowEvent(e);
        rstest::PumpEvents();
    }
    // Sends one arrow step to the viewer's page control. As with Click(), the enabled state is
    // checked first because the event itself would ignore it.
    void Spin(bool up) {
        wxSpinButton* s = Find<wxSpinButton>(viewer_, sdfilefram::ID_PAGE_SPIN);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->IsEnabled());
        wxSpinEvent e(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, sdfilefram::ID_PAGE_SPIN);
        e.SetEventObject(s);
        s->ProcessWindowEvent(e);
        rstest::PumpEvents();
    }
    // The path is queued before the command, because the viewer asks for the file while Menu() is
    // still running.
    void Open(const std::string& path) {
        prompt_.paths.push_back(W(path));
        Menu(viewer_, sdfilefram::ID_OPEN);
    }
    // Runs the export command to path and waits (bounded) for the worker to end.
    void Export(const std::string& path) {
        prompt_.paths.push_back(W(path));
        Menu(viewer_, sdfilefram::ID_EXPORT);
        WaitExport();
    }
    // The worker's end reaches the viewer through the event queue, so the wait must pump events;
    // merely sleeping would leave IsExporting() true until the limit. The limit keeps a stuck
    // worker from hanging the run.
    void WaitExport() {
        ASSERT_TRUE(rstest::PumpUntil([&] { return !viewer_->IsExporting(); }, "the export ends",
                                      rstest::Scaled(std::chrono::minutes(2))));
    }
    wxString Text(int id) { return Find<wxTextCtrl>(viewer_, id)->GetValue(); }
    wxListCtrl* Records() { return Find<wxListCtrl>(viewer_, sdfilefram::ID_RECORDS); }
    // Row 0 of the list holds the aliases, so the record at position k of the page is in row k +
    // 1. Column 0 is the record number and the values start at column 2: with offset 0, Cell(4, 2)
    // is the first value of record 3.
    wxString Cell(long row, int col) { return Records()->GetItemText(row, col); }
    bool MenuEnabled(int id) {
        // The menu states are set by update events that normally arrive in idle time. Forcing them
        // here avoids reading the state from before the last command.
        viewer_->UpdateWindowUI();
        return viewer_->GetMenuBar()->IsEnabled(id);
    }
    // Counts the error boxes since the test began, not since the last call. A test with several
    // steps therefore expects a growing total, such as 1 after the first failure and 2 after the
    // second.
    size_t Errors() const {
        size_t n = 0;
        for (const auto& s : prompt_.shown) n += s.kind == "error";
        return n;
    }
    size_t FilesIn(const std::string& dir) const {
        // Counts every entry directly in the folder, whatever its name, so a temporary file left
        // by an export is noticed as well as the workbook itself. The iterator throws if the
        // folder doesn't exist.
        return size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
    }

    // Declared before its activator, so that the activator is destroyed first even when TearDown
    // has not reset it.
    wxGUIEventLoop loop_;
    std::unique_ptr<wxEventLoopActivator> activeLoop_;
    rstest::TempDir program_;
    rstest::ScopedSettingsHome home_;
    rstest::TempDir dir_;
    // Must stay above scoped_, which takes its address on construction and, being destroyed first,
    // puts the previous prompt back while this one still exists.
    rstest::FakePrompt prompt_;
    rstest::ScopedPrompt scoped_{&prompt_};
    // Not owned: the window destroys itself after Close(). Tests that close the viewer give this a
    // new value before they use it again.
    sdfilefram* viewer_ = nullptr;
};

TEST_F(DataLogWindows, OpenPageAndExportAWorkbookWithAFormat) {
    ASSERT_NE(viewer_, nullptr);
    EXPECT_EQ(ShowDataLogTool(nullptr), viewer_) << "one viewer at a time";
    EXPECT_FALSE(Find<wxButton>(viewer_, sdfilefram::ID_READ)->IsEnabled());
    EXPECT_FALSE(MenuEnabled(sdfilefram::ID_EXPORT));
    EXPECT_TRUE(MenuEnabled(sdfilefram::ID_PARSER_TEST));
    // The format menu lists None and Boiler and picks Boiler.
    EXPECT_TRUE(viewer_->GetMenuBar()->IsChecked(sdfilefram::ID_FORMAT_FIRST + 1));
    EXPECT_EQ(viewer_->GetMenuBar()->GetLabel(sdfilefram::ID_FORMAT_FIRST + 1), "Boiler");

    const std::string log = WriteLog(45);
    Open(log);
    EXPECT_NE(Text(sdfilefram::ID_REPORT).Find("sd file check ok."), wxNOT_FOUND);
    EXPECT_NE(Text(sdfilefram::ID_REPORT).Find("total records: 45"), wxNOT_FOUND);
    EXPECT_EQ(Text(sdfilefram::ID_TOTAL), "45");
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "0");
    EXPECT_EQ(Find<wxListCtrl>(viewer_, sdfilefram::ID_DESCRIPTORS)->GetItemCount(), 3);
    EXPECT_TRUE(MenuEnabled(sdfilefram::ID_EXPORT));
    EXPECT_TRUE(MenuEnabled(sdfilefram::ID_FORMAT_TABLE));
    // One heading row and a page of 20 records.
    ASSERT_EQ(Records()->GetItemCount(), 1 + 20);
    EXPECT_EQ(Cell(0, 2), "Temp");
    EXPECT_EQ(Cell(4, 0), "3");
    EXPECT_EQ(Cell(4, 2), "0.3");  // x/10
    EXPECT_EQ(Cell(4, 4), "-3");

    // Pages start at 0, 20 and 40. The last holds the 5 records left of 45, and a further step
    // would start at 60, so it is refused and the offset stays where it is.
    Spin(true);
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "20");
    Spin(true);
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "40");
    EXPECT_EQ(Records()->GetItemCount(), 1 + 5);
    Spin(true);  // 60 is beyond the end
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "40");
    EXPECT_EQ(Cell(5, 0), "44");

    // Typing an offset changes nothing until Read is pressed. The log ends at record 44, so 100
    // gives the message and leaves the last page in the list.
    Find<wxTextCtrl>(viewer_, sdfilefram::ID_OFFSET)->SetValue("100");
    Click(viewer_, sdfilefram::ID_READ);
    EXPECT_EQ(Text(sdfilefram::ID_MESSAGE), "pos 100 is no Record, the resone is unknow.");
    EXPECT_EQ(Records()->GetItemCount(), 1 + 5) << "the list keeps what it showed";

    // The arrows count from the number in the field, not from the page shown. The list still shows
    // 40, from where a step back would give 20; from 15 it would give -5, which is held at 0.
    Find<wxTextCtrl>(viewer_, sdfilefram::ID_OFFSET)->SetValue("15");
    Spin(false);
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "0");
    EXPECT_EQ(Cell(1, 0), "0");
    Spin(false);
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "0");
    EXPECT_TRUE(SaveWindowShot(viewer_, "dlogtool_viewer.png"));

    const std::string out = dir_.File("dlog 24.xlsx");
    Export(out);
    EXPECT_EQ(Errors(), 0u);
    EXPECT_TRUE(viewer_->IsEnabled());
    std::vector<RecordedSheet> book;
    std::string why;
    // The workbook is read back from disk, so the checks below see what was really written and not
    // what the viewer meant to write.
    ASSERT_TRUE(dlogtest::DumpXlsx(out, &book, &why)) << why;
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0].name, "info");
    EXPECT_EQ(book[0].Text(2, 2), log);
    EXPECT_EQ(book[0].Number(6, 2), 45);
    EXPECT_EQ(book[1].Text(3, 2), "Temp");
    // The aliases are in sheet row 3 and record i in row 4 + i, so record 44 is in row 48. The
    // list shows records 0 to 19 at this point: the export covers the whole log, not the page on
    // screen.
    EXPECT_EQ(book[1].Number(4 + 7, 0), 7);
    // Record 7 has the raw value 7, and x/10 makes it 0.7. The formula thus applies to the
    // workbook as it does to the list.
    EXPECT_DOUBLE_EQ(book[1].Number(4 + 7, 2), 0.7);
    EXPECT_EQ(book[1].Number(4 + 44, 4), -44);
    EXPECT_EQ(book[1].Number(4 + 44, 5), 44.5);
}

// Another format shows the records from record 0 again, and the offset field says so: the paging
// commands go on from what is shown.
TEST_F(DataLogWindows, FormatChangeRestartsTheListAndTheOffsetAtRecordZero) {
    Open(WriteLog(45));
    Spin(true);
    ASSERT_EQ(Text(sdfilefram::ID_OFFSET), "20");
    ASSERT_EQ(Cell(1, 0), "20");
    Menu(viewer_, sdfilefram::ID_FORMAT_FIRST);  // "None"
    EXPECT_EQ(Cell(1, 0), "0");
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "0");
    // This step shows that the reset went deeper than the text: counting on from the old 20 would
    // give 40, counting from record 0 gives 20.
    Spin(true);
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "20");
    EXPECT_EQ(Cell(1, 0), "20");
    Menu(viewer_, sdfilefram::ID_FORMAT_FIRST + 1);  // "Boiler"
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "0");
    EXPECT_EQ(Cell(0, 2), "Temp");
    EXPECT_EQ(Cell(1, 0), "0");
}

// The arrows clicked with the mouse, as the platform's control reports them.
TEST_F(DataLogWindows, ClickedArrowsPageForwardAndBack) {
    Open(WriteLog(45));
    // The simulated mouse works in screen coordinates, so the window is brought to a known size
    // and to the front. The events are pumped before the control's rectangle is read, since the
    // layout has to be finished by then.
    viewer_->Restore();
    viewer_->SetSize(900, 700);
    viewer_->Raise();
    rstest::PumpEvents();
    wxSpinButton* spin = Find<wxSpinButton>(viewer_, sdfilefram::ID_PAGE_SPIN);
    ASSERT_NE(spin, nullptr);
    const wxRect r = spin->GetScreenRect();
    // A control squeezed to almost nothing would put both click points in nearly the same place.
    // At a width of 40 they lie 10 and 30 pixels from the left edge, well inside their own halves.
    ASSERT_GT(r.width, 8);
    // A horizontal spin button: "-" on the left, "+" on the right.
    const wxPoint down(r.x + r.width / 4, r.y + r.height / 2);
    const wxPoint up(r.x + r.width * 3 / 4, r.y + r.height / 2);
    wxUIActionSimulator sim;
    std::vector<std::string> offsets{Text(sdfilefram::ID_OFFSET).utf8_string()};
    for (const wxPoint& at : {up, up, down, down}) {
        const wxString before = Text(sdfilefram::ID_OFFSET);
        // The move is pumped before the click, so that the control has seen the pointer arrive
        // when the button goes down.
        sim.MouseMove(at);
        rstest::PumpEvents();
        sim.MouseClick();
        // Waiting for a change works because each of the four clicks moves the offset: 0, 20, 40,
        // 20, 0. A further click at either end would change nothing and run into the time limit.
        EXPECT_TRUE(rstest::PumpUntil([&] { return Text(sdfilefram::ID_OFFSET) != before; }, "the click moves the offset"));
        rstest::PumpEvents();
        offsets.push_back(Text(sdfilefram::ID_OFFSET).utf8_string());
    }
    EXPECT_EQ(offsets, (std::vector<std::string>{"0", "20", "40", "20", "0"}));
    EXPECT_EQ(Cell(1, 0), "0");
    EXPECT_TRUE(SaveWindowShot(viewer_, "dlogtool_viewer_paged.png"));
}

TEST_F(DataLogWindows, PartialRecordFileIsShownAndPaged) {
    Open(WriteLog(45, 5));
    EXPECT_NE(Text(sdfilefram::ID_REPORT).Find("sd file detection problem, data record is not complete, try to transform."),
              wxNOT_FOUND);
    Spin(true);
    Spin(true);
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "40");
    // The 5 stray bytes don't become a row: the last page still has records 40 to 44 and the
    // heading.
    EXPECT_EQ(Records()->GetItemCount(), 1 + 5);
}

TEST_F(DataLogWindows, RefusedFileDisablesReadAndExport) {
    // A good log comes first, so that the empty lists and greyed commands below prove that the old
    // file's state was cleared, not merely that nothing had been loaded.
    Open(WriteLog(45));
    const std::string bad = dir_.File("bad.dat");
    ASSERT_TRUE(rstest::WriteBytes(bad, {'Z', 'o', 'r', 'v', 'a', '?'}));
    Open(bad);
    EXPECT_NE(Text(sdfilefram::ID_REPORT).Find("sd file check error, code 2"), wxNOT_FOUND);
    EXPECT_FALSE(Find<wxButton>(viewer_, sdfilefram::ID_READ)->IsEnabled());
    EXPECT_FALSE(Find<wxSpinButton>(viewer_, sdfilefram::ID_PAGE_SPIN)->IsEnabled());
    EXPECT_FALSE(MenuEnabled(sdfilefram::ID_EXPORT));
    EXPECT_FALSE(MenuEnabled(sdfilefram::ID_FORMAT_TABLE));
    EXPECT_EQ(Find<wxListCtrl>(viewer_, sdfilefram::ID_DESCRIPTORS)->GetItemCount(), 0);
    EXPECT_EQ(Records()->GetItemCount(), 0) << "the previous file's records are gone";
}

TEST_F(DataLogWindows, ExportToAFolderThatCannotBeWrittenReportsAndLeavesNoFile) {
    Open(WriteLog(45));
    rstest::TempDir locked;
    ASSERT_EQ(chmod(locked.path().c_str(), 0555), 0);
    // The superuser writes anywhere: the process file system refuses it a file all the same.
    const std::string folder = access(locked.path().c_str(), W_OK) == 0 ? "/proc" : locked.path();
    Export(folder + "/out.xlsx");
    // Write permission comes back before the checks, as removing anything left in the folder would
    // need it.
    chmod(locked.path().c_str(), 0755);
    ASSERT_EQ(Errors(), 1u);
    EXPECT_NE(prompt_.shown.back().text.Find("out.xlsx"), wxNOT_FOUND) << prompt_.shown.back().text;
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.xlsx"));
    // Looks for entries of any name, so a temporary file left behind would count too.
    EXPECT_EQ(FilesIn(locked.path()), 0u);
    EXPECT_TRUE(viewer_->IsEnabled());
}

TEST_F(DataLogWindows, ShortReadDuringExportReportsAndDropsThePartialWorkbook) {
    const std::string log = WriteLog(45);
    // The order matters: opening checks the file and finds 45 records, and the cut afterwards
    // leaves the export with fewer bytes than that check promised.
    Open(log);
    // The file loses its last records after the check.
    std::filesystem::resize_file(log, std::filesystem::file_size(log) - 100);
    Export(dir_.File("out.xlsx"));
    ASSERT_EQ(Errors(), 1u);
    EXPECT_NE(prompt_.shown.back().text.Find("record"), wxNOT_FOUND) << prompt_.shown.back().text;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.xlsx")));
    // The one entry left is the log itself, so neither the workbook nor a temporary file remains.
    EXPECT_EQ(FilesIn(dir_.path()), 1u);
}

TEST_F(DataLogWindows, WorkerThatCannotStartClosesTheProgressAndSaysSo) {
    Open(WriteLog(45));
    ExcelThread::FailNextStartForTests();
    prompt_.paths.push_back(W(dir_.File("out.xlsx")));
    // The command is sent without Export(), whose wait would cover up a viewer that leaves the
    // exporting state late. Here it must be out of that state, and enabled again, as soon as the
    // command returns.
    Menu(viewer_, sdfilefram::ID_EXPORT);
    EXPECT_FALSE(viewer_->IsExporting());
    EXPECT_TRUE(viewer_->IsEnabled());
    ASSERT_EQ(Errors(), 1u);
    EXPECT_EQ(prompt_.shown.back().text, "Can't create ExcelThread!");
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.xlsx")));
}

TEST_F(DataLogWindows, ClosingDuringAnExportIsRefusedUntilItEnds) {
    Open(WriteLog(45));
    prompt_.paths.push_back(W(dir_.File("out.xlsx")));
    // Sent by hand because Menu() pumps events afterwards, which could let the export finish
    // before the checks below.
    wxCommandEvent command(wxEVT_MENU, sdfilefram::ID_EXPORT);
    viewer_->ProcessWindowEvent(command);
    // The worker's end reaches the window only through its event queue, so it still exports here.
    ASSERT_TRUE(viewer_->IsExporting());
    EXPECT_FALSE(viewer_->IsEnabled());
    EXPECT_TRUE(IsDataLogExportRunning());
    // Close(false) lets the window veto, and the false result is that veto. The viewer must still
    // be the current one afterwards.
    EXPECT_FALSE(viewer_->Close(false));
    EXPECT_EQ(GetDataLogTool(), viewer_);
    // The worker has to end before the test does, since TearDown closes the viewer with force.
    WaitExport();
    EXPECT_TRUE(std::filesystem::exists(dir_.File("out.xlsx")));
    EXPECT_FALSE(IsDataLogExportRunning());
}

// Drives the formula test dialog while it is shown.
class DriveParserTest : public wxExpectModalBase<parsertestdlg> {
protected:
    // Runs in place of the modal loop, and its return value becomes the result of ShowModal(). The
    // dialog is therefore shown by hand, so that it is laid out and can be captured, and hidden
    // again before returning.
    int OnInvoked(parsertestdlg* dlg) const override {
        dlg->Show();
        rstest::PumpEvents();
        wxTextCtrl* output = Find<wxTextCtrl>(dlg, parsertestdlg::ID_OUTPUT);
        Press(dlg, parsertestdlg::ID_RUN);
        EXPECT_EQ(output->GetValue(), "1");
        Find<wxTextCtrl>(dlg, parsertestdlg::ID_VALUE_X)->SetValue("3");
        Press(dlg, parsertestdlg::ID_RUN);
        Press(dlg, parsertestdlg::ID_RUN);
        EXPECT_EQ(output->GetValue(), "18");
        EXPECT_TRUE(SaveWindowShot(dlg, "dlogtool_parser_test.png"));
        // A uint_8 of 300 counts as 255.
        Find<wxTextCtrl>(dlg, parsertestdlg::ID_VALUE_X)->SetValue("300");
        Find<wxChoice>(dlg, parsertestdlg::ID_TYPE_X)->SetSelection(kDlogUint8);
        Find<wxTextCtrl>(dlg, parsertestdlg::ID_FUNCTION)->SetValue("x");
        Press(dlg, parsertestdlg::ID_RUN);
        EXPECT_EQ(output->GetValue(), "255");
        // An empty formula is answered in the output field, not with a box; a second modal dialog
        // would find no expectation here.
        Find<wxTextCtrl>(dlg, parsertestdlg::ID_FUNCTION)->SetValue("");
        Press(dlg, parsertestdlg::ID_RUN);
        EXPECT_EQ(output->GetValue(), "Function is Empty!");
        Press(dlg, parsertestdlg::ID_CLEAR);
        EXPECT_EQ(output->GetValue(), "");
        dlg->Hide();
        return wxID_CANCEL;
    }

private:
    // The handler runs before this returns, so the output can be read at once. The control must
    // exist, as the lookup is used unchecked.
    static void Press(wxWindow* dlg, int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(dlg->FindWindow(id));
        dlg->FindWindow(id)->ProcessWindowEvent(e);
    }
};

TEST_F(DataLogWindows, FormulaTestDialogRunsWithoutALoadedFile) {
    // wxTEST_DIALOG hands each modal dialog to the next expectation in its list and fails if one
    // is left over or missing. Without it the command would block in ShowModal().
    wxTEST_DIALOG(Menu(viewer_, sdfilefram::ID_PARSER_TEST), DriveParserTest());
}

// Escape quits the formula test dialog as "&Quit" does: it has no Cancel button to press.
TEST_F(DataLogWindows, EscapeQuitsTheFormulaTestDialog) {
    parsertestdlg dialog(viewer_, wxID_ANY, "formula test");
    // This dialog runs its real modal loop, so the key press is queued beforehand and delivered
    // from inside that loop. Capturing by reference works because ShowModal() returns before the
    // dialog leaves its scope.
    dialog.CallAfter([&dialog] {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(dialog.FindWindow(parsertestdlg::ID_FUNCTION));
        dialog.ProcessWindowEvent(escape);
        rstest::PumpEvents();
        // If the key was ignored, the dialog is still modal and would wait for ever. Ending it
        // with -2, which differs from wxID_CANCEL, turns the hang into a failed expectation.
        if (dialog.IsModal()) dialog.EndModal(-2);  // Escape did nothing
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

// Answers a text-entry box.
class AnswerEntry : public wxExpectModalBase<wxTextEntryDialog> {
public:
    // The value is put in the box whichever button is chosen. With wxID_CANCEL the caller sees a
    // cancelled box and must not use the text.
    AnswerEntry(const wxString& value, int id) : value_(value), id_(id) {}

protected:
    int OnInvoked(wxTextEntryDialog* dlg) const override {
        dlg->SetValue(value_);
        return id_;
    }

private:
    wxString value_;
    int id_;
};

// Answers the save dialog: renames through the entry box, then presses OK.
class DriveSaveDialog : public wxExpectModalBase<sdformatsavedlg> {
protected:
    int OnInvoked(sdformatsavedlg* dlg) const override {
        dlg->Show();
        rstest::PumpEvents();
        EXPECT_TRUE(SaveWindowShot(dlg, "dlogtool_format_save.png"));
        // Renaming opens the text-entry box while this function is still running. The expectation
        // for that box must therefore come after this one in the wxTEST_DIALOG list.
        PressOn(dlg, sdformatsavedlg::ID_RENAME);
        PressOn(dlg, wxID_OK);
        // Passes on the code that the OK handler left, so a refused OK is not reported to the
        // caller as an accepted one.
        return dlg->GetReturnCode();
    }

private:
    static void PressOn(wxWindow* dlg, int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(dlg->FindWindow(id));
        dlg->FindWindow(id)->ProcessWindowEvent(e);
    }
};

TEST_F(DataLogWindows, FormatTableEditsSaveOnCloseAndRefreshTheViewer) {
    Open(WriteLog(45));
    // Moves away from record 0 first; otherwise the return to record 0 at the end of the test
    // could not be seen.
    Find<wxTextCtrl>(viewer_, sdfilefram::ID_OFFSET)->SetValue("20");
    Click(viewer_, sdfilefram::ID_READ);
    ASSERT_EQ(Cell(1, 0), "20");
    Menu(viewer_, sdfilefram::ID_FORMAT_TABLE);
    // The menu command hands no window back, so the table is reached through its grid, searched by
    // name among all windows. The same search later shows when the table is gone.
    wxGrid* grid = dynamic_cast<wxGrid*>(wxWindow::FindWindowByName("grid"));
    ASSERT_NE(grid, nullptr);
    BugsGridFrame* table = dynamic_cast<BugsGridFrame*>(wxGetTopLevelParent(grid));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), "Boiler Device");
    EXPECT_FALSE(viewer_->IsEnabled()) << "the table is modal for the application";
    EXPECT_EQ(grid->GetNumberRows(), 4);
    EXPECT_EQ(grid->GetColLabelValue(3), "Enabale");
    EXPECT_EQ(grid->GetCellValue(1, 1), "VW102");
    EXPECT_TRUE(grid->IsReadOnly(0, 0));
    EXPECT_FALSE(grid->IsReadOnly(0, 4));
    EXPECT_TRUE(SaveWindowShot(table, "dlogtool_format_table.png"));

    // Untick "Enabale" of the second value as the check box editor does, and rename the first.
    grid->SetGridCursor(1, 3);
    ASSERT_TRUE(grid->CanEnableCellControl());
    grid->EnableCellEditControl();
    wxGridCellEditor* editor = grid->GetCellEditor(1, 3);
    // StartingClick() flips the check box as a mouse click on the cell would. GetCellEditor()
    // added a reference, which DecRef() gives back, and ending the edit is what writes the new
    // state into the cell.
    editor->StartingClick();
    editor->DecRef();
    grid->DisableCellEditControl();
    EXPECT_EQ(grid->GetCellValue(1, 3), "0");
    grid->SetCellValue(0, 4, "Temperature");

    // "Save Advanced..." under a new name from the entry box.
    wxTEST_DIALOG(Menu(table, BugsGridFrame::ID_SAVE_ADVANCED), DriveSaveDialog(),
                  AnswerEntry("Mill", wxID_OK));
    // At this point the edits exist under the new name alone. The table goes on editing Boiler,
    // and its own file appears in the user's folder when the table is closed below.
    const std::string userFormats = UserFormats();
    EXPECT_TRUE(std::filesystem::exists(userFormats + "Mill.txls"));
    EXPECT_FALSE(std::filesystem::exists(userFormats + "Boiler.txls"));

    Menu(table, BugsGridFrame::ID_EXIT);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !wxWindow::FindWindowByName("grid"); }, "the table window closes"));
    EXPECT_EQ(wxWindow::FindWindowByName("grid"), nullptr);
    EXPECT_EQ(GetDataLogTool(), viewer_) << "E&xit closes the table only";
    EXPECT_TRUE(viewer_->IsEnabled());
    EXPECT_TRUE(std::filesystem::exists(userFormats + "Boiler.txls"));
    // The viewer shows record 0 again, without the disabled value and with the new alias.
    EXPECT_EQ(Cell(1, 0), "0");
    EXPECT_EQ(Text(sdfilefram::ID_OFFSET), "0");
    // Two leading columns and three values, as one of the four is switched off. With VW102 gone,
    // Pressure moves from column 4 to column 3.
    EXPECT_EQ(Records()->GetColumnCount(), 2 + 3);
    EXPECT_EQ(Cell(0, 2), "Temperature");
    EXPECT_EQ(Cell(0, 3), "Pressure");
}

// The viewer again, as on a fresh install: no export format exists and none is current.
void DataLogWindows::ReopenAsFreshInstall() {
    // The old viewer must be gone before its formats are removed, and the new one opened after
    // that, so that its menu is built from a program folder without formats. The current name is
    // cleared too, as it outlives the viewer.
    viewer_->Close(true);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
    std::filesystem::remove_all(program_.path() + "/sdexcelCfg");
    TheDlogTool().Formats().SetCurrentName(wxString());
    viewer_ = ShowDataLogTool(nullptr);
    rstest::PumpEvents();
}

// A fresh install has no format: the table reached from "None" makes the first one.
TEST_F(DataLogWindows, FirstFormatIsMadeFromNoneAndUsedForTheExport) {
    ReopenAsFreshInstall();
    ASSERT_EQ(viewer_->GetMenuBar()->GetLabel(sdfilefram::ID_FORMAT_FIRST), "None");
    EXPECT_EQ(viewer_->GetMenuBar()->FindItem(sdfilefram::ID_FORMAT_FIRST + 1), nullptr);

    Open(WriteLog(45));
    ASSERT_TRUE(MenuEnabled(sdfilefram::ID_FORMAT_TABLE));
    Menu(viewer_, sdfilefram::ID_FORMAT_TABLE);
    wxGrid* grid = dynamic_cast<wxGrid*>(wxWindow::FindWindowByName("grid"));
    ASSERT_NE(grid, nullptr);
    BugsGridFrame* table = dynamic_cast<BugsGridFrame*>(wxGetTopLevelParent(grid));
    ASSERT_NE(table, nullptr);
    // The rows come from the values of the loaded log, so there are four of them even though no
    // format exists.
    EXPECT_EQ(grid->GetNumberRows(), 4);
    grid->SetCellValue(0, 4, "Temperature");
    grid->SetCellValue(3, 4, "Flow");
    EXPECT_TRUE(SaveWindowShot(table, "dlogtool_format_table_first.png"));

    // Save... asks for the device name of a first format.
    wxTEST_DIALOG(Menu(table, BugsGridFrame::ID_SAVE), DriveSaveDialog(), AnswerEntry("Pump", wxID_OK));
    EXPECT_TRUE(std::filesystem::exists(UserFormats() + "Pump.txls"));
    // Saving also makes the new format the current one. The viewer's menu lists and ticks it while
    // the table is still open, without the viewer being reopened.
    EXPECT_EQ(TheDlogTool().Formats().CurrentName(), "Pump");
    EXPECT_EQ(table->GetTitle(), "Pump Device");
    EXPECT_EQ(viewer_->GetMenuBar()->GetLabel(sdfilefram::ID_FORMAT_FIRST + 1), "Pump");
    EXPECT_TRUE(viewer_->GetMenuBar()->IsChecked(sdfilefram::ID_FORMAT_FIRST + 1));
    Menu(table, BugsGridFrame::ID_EXIT);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !wxWindow::FindWindowByName("grid"); }, "the table window closes"));
    EXPECT_EQ(Cell(0, 2), "Temperature");

    const std::string out = dir_.File("first.xlsx");
    Export(out);
    EXPECT_EQ(Errors(), 0u);
    std::vector<RecordedSheet> book;
    std::string why;
    ASSERT_TRUE(dlogtest::DumpXlsx(out, &book, &why)) << why;
    ASSERT_EQ(book.size(), 2u);
    // Values 0 and 3 got an alias, and the values start at sheet column 2, so the names appear in
    // columns 2 and 5.
    EXPECT_EQ(book[1].Text(3, 2), "Temperature");
    EXPECT_EQ(book[1].Text(3, 5), "Flow");
    EXPECT_EQ(book[1].Number(4 + 44, 4), -44);
}

// A first format closed with edits but no name: the user is asked, and a "no" drops the edits.
TEST_F(DataLogWindows, FirstFormatClosedUnnamedAsksAndDropsItsEdits) {
    ReopenAsFreshInstall();
    Open(WriteLog(5));
    Menu(viewer_, sdfilefram::ID_FORMAT_TABLE);
    wxGrid* grid = dynamic_cast<wxGrid*>(wxWindow::FindWindowByName("grid"));
    ASSERT_NE(grid, nullptr);
    grid->SetCellValue(0, 4, "Temperature");
    // The answer has to be waiting before Close(), because the question comes up while the window
    // is closing.
    prompt_.answers.push_back(IUserPrompt::kNo);
    wxGetTopLevelParent(grid)->Close();
    EXPECT_TRUE(rstest::PumpUntil([&] { return !wxWindow::FindWindowByName("grid"); }, "the table window closes"));
    ASSERT_FALSE(prompt_.shown.empty());
    EXPECT_EQ(prompt_.shown.back().kind, "yesno");
    EXPECT_EQ(Errors(), 0u);
    // Not even the folder exists, so the dropped format left no trace on disk.
    EXPECT_FALSE(std::filesystem::exists(UserFormats()));
    EXPECT_EQ(TheDlogTool().Formats().CurrentName(), "None");
    EXPECT_EQ(Cell(0, 2), "") << "no alias: the edit was dropped";
}

TEST_F(DataLogWindows, FormatTableClosedWithoutEditsWritesNothing) {
    Open(WriteLog(5));
    Menu(viewer_, sdfilefram::ID_FORMAT_TABLE);
    wxWindow* grid = wxWindow::FindWindowByName("grid");
    ASSERT_NE(grid, nullptr);
    wxGetTopLevelParent(grid)->Close();
    EXPECT_TRUE(rstest::PumpUntil([&] { return !wxWindow::FindWindowByName("grid"); }, "the table window closes"));
    EXPECT_EQ(wxWindow::FindWindowByName("grid"), nullptr);
    // Closing saves when there are edits, as the Boiler test above shows. Here nothing was
    // changed, so not even the user's format folder may appear.
    EXPECT_FALSE(std::filesystem::exists(UserFormats()));
    EXPECT_TRUE(viewer_->IsEnabled());
}

TEST_F(DataLogWindows, SaveDialogRefusesAnEmptyName) {
    Open(WriteLog(5));
    Menu(viewer_, sdfilefram::ID_FORMAT_TABLE);
    wxWindow* table = wxGetTopLevelParent(wxWindow::FindWindowByName("grid"));
    ASSERT_NE(table, nullptr);
    // Cancelling the entry box answers an empty name: OK refuses it and the dialog stays.
    class RenameThenOk : public wxExpectModalBase<sdformatsavedlg> {
    protected:
        int OnInvoked(sdformatsavedlg* dlg) const override {
            dlg->Show();
            // The two ids belong to different enumerations, and the casts give the list one
            // element type. The rename comes first, and its cancelled entry box leaves the name
            // empty for OK to refuse.
            for (int id : {int(sdformatsavedlg::ID_RENAME), int(wxID_OK)}) {
                wxCommandEvent e(wxEVT_BUTTON, id);
                e.SetEventObject(dlg->FindWindow(id));
                dlg->FindWindow(id)->ProcessWindowEvent(e);
            }
            EXPECT_TRUE(dlg->IsShown());
            EXPECT_EQ(dlg->GetDeviceName(), "");
            // The refused OK left the dialog open, so the test ends it as a cancel, which lets the
            // menu command return without saving.
            dlg->Hide();
            return wxID_CANCEL;
        }
    };
    wxTEST_DIALOG(Menu(dynamic_cast<wxFrame*>(table), BugsGridFrame::ID_SAVE_ADVANCED), RenameThenOk(),
                  AnswerEntry(wxString(), wxID_CANCEL));
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(prompt_.shown.back().text.Contains("\"ReName...\"")) << "the name field is read-only";
    // This is the file name that an empty device name would have produced.
    EXPECT_FALSE(std::filesystem::exists(UserFormats() + ".txls"));
    // The table disables the viewer while it is open, so it is closed and its events pumped before
    // TearDown closes the viewer.
    table->Close();
    rstest::PumpEvents();
}

// Looks at the about box while it is shown.
class LookAtAbout : public wxExpectModalBase<CAboutDialog> {
protected:
    int OnInvoked(CAboutDialog* dlg) const override {
        dlg->Show();
        rstest::PumpEvents();
        EXPECT_TRUE(SaveWindowShot(dlg, "dlogtool_about.png"));
        dlg->Hide();
        return wxID_OK;
    }
};

TEST_F(DataLogWindows, AboutBoxAndExit) {
    wxTEST_DIALOG(Menu(viewer_, sdfilefram::ID_ABOUT), LookAtAbout());
    Menu(viewer_, sdfilefram::ID_EXIT);
    // The exit command starts the closing, and the window goes later from the event loop, hence
    // the wait before the next checks.
    EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
    EXPECT_EQ(GetDataLogTool(), nullptr);
    EXPECT_FALSE(TheDlogTool().IsLoaded());
    // Opened again, it is a new viewer.
    viewer_ = ShowDataLogTool(nullptr);
    // The new pointer is not compared with the old one, since the memory of the destroyed viewer
    // may be used again at the same address.
    EXPECT_NE(GetDataLogTool(), nullptr);
}

TEST_F(DataLogWindows, ConfigurationToolOpensTheViewerThroughItsSlot) {
    // There is one viewer at a time, so the one from SetUp has to go first; the opener can then
    // create its own with main as the parent.
    viewer_->Close(true);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
    ASSERT_EQ(GetDataLogTool(), nullptr);
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "Tavik52Config");
    wxWindow* slot = nullptr;
    wxWindow* opened = OpenDataLogTool(main, &slot);
    rstest::PumpEvents();
    EXPECT_EQ(slot, opened);
    EXPECT_EQ(GetDataLogTool(), opened);
    EXPECT_EQ(opened->GetParent(), main);
    EXPECT_TRUE(opened->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_EQ(opened->GetMinSize(), wxSize(800, 600));
    opened->Close();
    // The viewer clears the slot as it goes, which writes to a local variable of this test.
    // Waiting here keeps that variable alive until the write has happened.
    EXPECT_TRUE(rstest::PumpUntil([&] { return !slot; }, "the viewer goes"));
    EXPECT_EQ(slot, nullptr) << "the slot is cleared when the viewer goes";
    main->Destroy();
    rstest::PumpEvents();
}

TEST_F(DataLogWindows, ViewerInChinese) {
    viewer_->Close(true);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
    // The texts are looked up while the windows are built, so the catalogue has to be loaded
    // between closing the old viewer and opening the new one.
    rstest::ScopedChineseCatalog zh;
    ASSERT_TRUE(zh.Loaded());
    viewer_ = ShowDataLogTool(nullptr);
    Open(WriteLog(30));
    EXPECT_EQ(viewer_->GetMenuBar()->GetMenuLabel(0), U8("文件(&F)"));
    EXPECT_EQ(Find<wxButton>(viewer_, sdfilefram::ID_READ)->GetLabel(), U8("读取"));
    EXPECT_TRUE(SaveWindowShot(viewer_, "dlogtool_viewer_zh.png"));
    // Closed inside the test, so that the viewer is gone before the catalogue is unloaded at the
    // end of the scope.
    viewer_->Close(true);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
}

// A global, because the opener is a plain function pointer and can't carry a test's state. It
// keeps its value between tests, so a test clears it before use.
wxString g_opened;
bool RecordOpen(const wxString& path) {
    g_opened = path;
    return true;
}

// Stands for a desktop that can't start anything: the false result makes the viewer report an
// error instead of naming a hand-over.
bool FailOpen(const wxString&) { return false; }

// The opener a test chose, given back when the test ends however it ends.
class ScopedOpener {
public:
    // Both setters return what was set before, and the members keep those values for the
    // destructor. With a null function the given program is run as the opener, as the tests with
    // an xdg-open of their own do.
    ScopedOpener(ShellOpenFunction function, const wxString& program)
        : function_(SetShellOpenFunction(function)), program_(SetShellOpenProgram(program)) {}
    ~ScopedOpener() {
        SetShellOpenProgram(program_);
        SetShellOpenFunction(function_);
    }
    // The returned function is dropped on purpose of the scope: function_ keeps the one from
    // before the test, so any number of changes still ends with the original restored.
    void Use(ShellOpenFunction function) { SetShellOpenFunction(function); }

private:
    ShellOpenFunction function_;
    wxString program_;
};

TEST_F(DataLogWindows, UserManualIsOpenedThroughTheShellLayer) {
    ScopedOpener opener(RecordOpen, wxString());
    g_opened.clear();
    Menu(viewer_, sdfilefram::ID_USER_MANUAL);
    ASSERT_EQ(Errors(), 1u) << "no manual in the test's program folder yet";
    EXPECT_NE(prompt_.shown.back().text.Find("Tavik52ExportExcel_manual.pdf"), wxNOT_FOUND);
    EXPECT_TRUE(g_opened.empty());

    const std::string manual = PutManual();
    Menu(viewer_, sdfilefram::ID_USER_MANUAL);
    EXPECT_EQ(g_opened, W(manual));
    // Still the one error from the missing manual: a successful opening adds none.
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(Text(sdfilefram::ID_MESSAGE).Contains(W(manual))) << "the user learns where the manual is";

    // A desktop with no program for PDF files: the user is told, with the manual's path.
    opener.Use(FailOpen);
    Menu(viewer_, sdfilefram::ID_USER_MANUAL);
    ASSERT_EQ(Errors(), 2u) << "no viewer, no word";
    EXPECT_EQ(prompt_.shown.back().text, "No program could be started to open " + W(manual) + ".");
}

// Without the desktop's opener (xdg-utils not installed) the manual is not said to be handed over:
// the user is told that no program could be started, with the manual's path.
TEST_F(DataLogWindows, UserManualReportsAnOpenerThatCannotStart) {
    const std::string manual = PutManual();
    {
        // No such file was created in the test's folder, so starting it fails. The inner scope
        // puts the real opener back before the checks.
        ScopedOpener opener(nullptr, W(dir_.File("xdg-open")));
        Menu(viewer_, sdfilefram::ID_USER_MANUAL);
    }
    ASSERT_EQ(Errors(), 1u);
    EXPECT_EQ(prompt_.shown.back().text, "No program could be started to open " + W(manual) + ".");
    EXPECT_FALSE(Text(sdfilefram::ID_MESSAGE).Contains("handed to"));
}

// xdg-open starts but finds no viewer for the manual and ends with a failure: the tool no longer
// says the manual was handed over, but what happened, in the user's language; a viewer closed
// before its opener ends hears nothing of it.
TEST_F(DataLogWindows, UserManualReportsAnOpenerThatFindsNoViewer) {
    const std::string manual = PutManual();
    // The release file is the signal between test and script: the script polls for it and ends
    // with status 3 once it appears. The loop is limited to 200 rounds of 0.1 seconds, about 20
    // seconds, so a script that is never released still ends.
    const std::string opener = dir_.File("xdg-open"), release = dir_.File("release");
    // Ends with xdg-open's "no application" once released.
    std::ofstream(opener) << "#!/bin/sh\ni=0\nwhile [ ! -e '" << release
                          << "' ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\nexit 3\n";
    // The stream was a temporary and is already closed, so the script is complete when it becomes
    // executable; a file still open for writing could not be run.
    ASSERT_EQ(0, chmod(opener.c_str(), 0755));
    ScopedOpener scopedOpener(nullptr, W(opener));
    // A test that stops early still lets its opener end at once.
    struct ReleaseAtEnd {
        std::string path;
        // Writing the file releases the script even when an ASSERT leaves the test early. If the
        // test has already released it, this changes nothing.
        ~ReleaseAtEnd() { std::ofstream(path) << "go"; }
    } releaseAtEnd{release};
    rstest::ScopedChineseCatalog zh;
    ASSERT_TRUE(zh.Loaded());
    // The viewer from SetUp was built in English, so it is replaced now that the catalogue is
    // loaded.
    viewer_->Close(true);
    ASSERT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
    viewer_ = ShowDataLogTool(nullptr);

    Menu(viewer_, sdfilefram::ID_USER_MANUAL);
    EXPECT_TRUE(Text(sdfilefram::ID_MESSAGE).Contains(U8("已交给桌面的PDF阅读器"))) << "the opener runs";
    EXPECT_EQ(Errors(), 0u);
    std::ofstream(release) << "go";
    // The failure arrives through the event queue after the script has ended, so it is waited for.
    // The 3 in the expected text is the script's exit status.
    ASSERT_TRUE(rstest::PumpUntil([&] { return Errors() == 1; }, "the opener's failure is reported"));
    const wxString said = U8("桌面无法打开用户手册") + W(manual) + U8("：xdg-open以状态3结束。请安装PDF阅读器或手动打开该文件。");
    EXPECT_EQ(prompt_.shown.back().text, said);
    EXPECT_EQ(Text(sdfilefram::ID_MESSAGE), said) << "the message field no longer says it was handed over";
    EXPECT_TRUE(SaveWindowShot(viewer_, "dlogtool_manual_not_opened_zh.png"));

    // Opened again, and the viewer closed before the opener ends.
    ASSERT_TRUE(rstest::PumpUntil([] { return WatchedProgramsPending() == 0; }, "the first opener is done with"));
    // Without this the second script would find the signal of the first run and end at once,
    // before the viewer could be closed. The wait above also makes the count of 1 below refer to
    // the second run alone.
    remove(release.c_str());
    Menu(viewer_, sdfilefram::ID_USER_MANUAL);
    ASSERT_EQ(WatchedProgramsPending(), 1u) << "the opener runs";
    viewer_->Close(true);
    ASSERT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
    viewer_ = nullptr;
    std::ofstream(release) << "go";
    // Once its end has been handed on, anything it posted is pending here.
    ASSERT_TRUE(rstest::PumpUntil([] { return WatchedProgramsPending() == 0; }, "the opener's end is handed on"));
    // Delivers whatever the opener's end may have posted. The error total must stay at the 1 from
    // the first run.
    rstest::PumpEvents();
    EXPECT_EQ(Errors(), 1u) << "a closed viewer reported the opener's end";
}

}  // namespace
