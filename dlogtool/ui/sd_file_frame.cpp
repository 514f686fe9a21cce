// The data-log viewer window.
#include "dlogtool/ui/sd_file_frame.h"

#include "base/app_folders.h"
#include "base/user_prompt.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/format_table_frame.h"
#include "dlogtool/ui/parser_test_dlg.h"
#include "gui/about/about_dialog.h"
#include "gui/core/builtin_texts.h"
#include "gui/ui/bitmap_resources.h"
#include "platform/shell_open.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

const char kManualFolder[] = "help";
const char kManualName[] = "Tavik52ExportExcel_manual.pdf";
// The page spin button is kept in the middle of its range, so both arrows always report.
const int kSpinMiddle = 50;

wxFont ListFont() { return wxFont(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL); }

int CharWidth(wxWindow* w) {
    return w->GetTextExtent("W").GetWidth();
}

}  // namespace

wxBEGIN_EVENT_TABLE(sdfilefram, wxFrame)
    EVT_MENU(sdfilefram::ID_OPEN, sdfilefram::OnOpen)
    EVT_MENU(sdfilefram::ID_EXPORT, sdfilefram::OnExport)
    EVT_MENU(sdfilefram::ID_EXIT, sdfilefram::OnExit)
    EVT_MENU_RANGE(sdfilefram::ID_FORMAT_FIRST, sdfilefram::ID_FORMAT_LAST, sdfilefram::OnSelectFormat)
    EVT_MENU(sdfilefram::ID_FORMAT_TABLE, sdfilefram::OnFormatTable)
    EVT_MENU(sdfilefram::ID_PARSER_TEST, sdfilefram::OnParserTest)
    EVT_MENU(sdfilefram::ID_USER_MANUAL, sdfilefram::OnUserManual)
    EVT_MENU(sdfilefram::ID_ABOUT, sdfilefram::OnAbout)
    EVT_UPDATE_UI(sdfilefram::ID_EXPORT, sdfilefram::OnUpdateLoaded)
    EVT_UPDATE_UI_RANGE(sdfilefram::ID_FORMAT_FIRST, sdfilefram::ID_FORMAT_LAST, sdfilefram::OnUpdateLoaded)
    EVT_UPDATE_UI(sdfilefram::ID_FORMAT_TABLE, sdfilefram::OnUpdateFormatTable)
    EVT_BUTTON(sdfilefram::ID_READ, sdfilefram::OnRead)
    EVT_SPIN_UP(sdfilefram::ID_PAGE_SPIN, sdfilefram::OnNextPage)
    EVT_SPIN_DOWN(sdfilefram::ID_PAGE_SPIN, sdfilefram::OnPrevPage)
    EVT_TIMER(wxID_ANY, sdfilefram::OnExportTimer)
    EVT_CLOSE(sdfilefram::OnClose)
wxEND_EVENT_TABLE()

sdfilefram* sdfilefram::current_ = nullptr;

sdfilefram::sdfilefram(wxWindow* parent, long style, wxWindow** slot)
    : wxFrame(parent, wxID_ANY, Tr("sdfilefram"), wxDefaultPosition, wxDefaultSize, style),
      timer_(this),
      slot_(slot) {
    if (slot_) *slot_ = this;
    current_ = this;
    // The icon of the program that opened the tool.
    wxTopLevelWindow* owner = parent ? wxDynamicCast(wxGetTopLevelParent(parent), wxTopLevelWindow) : nullptr;
    SetIcon(owner && owner->GetIcon().IsOk() ? owner->GetIcon() : GetAppIcon());
    TheDlogTool().ResetViewerState();
    BuildMenus();
    BuildControls();
    UpdateFileControls();
}

sdfilefram::~sdfilefram() {
    StopExport();
    if (table_) delete table_;  // saves its edits while the tables are still there
    TheDlogTool().ResetViewerState();
    if (slot_) *slot_ = nullptr;
    if (current_ == this) current_ = nullptr;
}

void sdfilefram::BuildMenus() {
    wxMenu* file = new wxMenu;
    file->Append(ID_OPEN, Tr("&Open..."), Tr("Open an exisiting sd file..."));
    file->AppendSeparator();
    file->Append(ID_EXPORT, Tr("&Export..."), Tr("export sd file to excel..."));
    file->AppendSeparator();
    file->Append(ID_EXIT, Tr("E&xit"));

    wxMenu* format = new wxMenu;
    const int checked = TheDlogTool().Formats().BuildFormatMenu(&formatNames_);
    for (size_t i = 0; i < formatNames_.size() && ID_FORMAT_FIRST + int(i) <= ID_FORMAT_LAST; ++i)
        format->AppendRadioItem(ID_FORMAT_FIRST + int(i), formatNames_[i]);
    if (checked >= 0 && size_t(checked) < formatNames_.size()) format->Check(ID_FORMAT_FIRST + checked, true);
    format->AppendSeparator();
    format->Append(ID_FORMAT_TABLE, Tr("Format..."), Tr("Set Export excel file foramt..."));
    format->Append(ID_PARSER_TEST, Tr("Paras test..."), Tr("Paras test..."));

    wxMenu* help = new wxMenu;
    help->Append(ID_USER_MANUAL, Tr("user manual"));
    help->AppendSeparator();
    help->Append(ID_ABOUT, Tr("&About..."));

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, Tr("&file"));
    bar->Append(format, Tr("Format Set"));
    bar->Append(help, Tr("&Help"));
    SetMenuBar(bar);
}

void sdfilefram::BuildControls() {
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* check = new wxStaticBoxSizer(wxHORIZONTAL, panel, Tr("sd file check "));
    descriptors_ = new wxListCtrl(check->GetStaticBox(), ID_DESCRIPTORS, wxDefaultPosition, wxSize(-1, 160),
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    descriptors_->SetFont(ListFont());
    const int w = CharWidth(descriptors_);
    int listWidth = 0;
    for (const DlogListColumn& c : CDlogTool::DescriptorColumns()) {
        descriptors_->AppendColumn(Tr(c.heading.utf8_str()), wxLIST_FORMAT_LEFT, c.widthChars * w);
        listWidth += c.widthChars * w;
    }
    descriptors_->SetMinSize(wxSize(listWidth + 24, 160));
    report_ = new wxTextCtrl(check->GetStaticBox(), ID_REPORT, wxString(), wxDefaultPosition, wxSize(-1, 160),
                             wxTE_MULTILINE | wxTE_READONLY);
    check->Add(descriptors_, 0, wxEXPAND | wxALL, 4);
    check->Add(report_, 1, wxEXPAND | wxALL, 4);
    top->Add(check, 0, wxEXPAND | wxALL, 4);

    wxBoxSizer* paging = new wxBoxSizer(wxHORIZONTAL);
    const int centre = wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT;
    paging->Add(new wxStaticText(panel, wxID_ANY, Tr("total:")), 0, centre, 4);
    total_ = new wxTextCtrl(panel, ID_TOTAL, wxString(), wxDefaultPosition, wxSize(110, -1), wxTE_READONLY);
    paging->Add(total_, 0, centre, 4);
    paging->Add(new wxStaticText(panel, wxID_ANY, Tr("offset:")), 0, centre, 4);
    offset_ = new wxTextCtrl(panel, ID_OFFSET, wxString(), wxDefaultPosition, wxSize(110, -1));
    paging->Add(offset_, 0, centre, 4);
    read_ = new wxButton(panel, ID_READ, Tr("read"));
    paging->Add(read_, 0, centre, 4);
    paging->Add(new wxStaticText(panel, wxID_ANY, Tr("step:")), 0, centre, 4);
    step_ = new wxSpinCtrl(panel, ID_STEP, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                           kDlogMinStep, kDlogMaxStep, kDlogDefaultStep);
    paging->Add(step_, 0, centre, 4);
    paging->Add(new wxStaticText(panel, wxID_ANY, Tr("pre<<")), 0, centre, 4);
    pageSpin_ = new wxSpinButton(panel, ID_PAGE_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_HORIZONTAL);
    pageSpin_->SetRange(0, 100);
    pageSpin_->SetValue(kSpinMiddle);
    paging->Add(pageSpin_, 0, centre, 4);
    paging->Add(new wxStaticText(panel, wxID_ANY, Tr(">>Next")), 0, centre, 4);
    top->Add(paging, 0, wxALL, 4);

    records_ = new wxListCtrl(panel, ID_RECORDS, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    records_->SetFont(ListFont());
    top->Add(records_, 1, wxEXPAND | wxALL, 4);

    message_ = new wxTextCtrl(panel, ID_MESSAGE, wxString(), wxDefaultPosition, wxSize(760, 100),
                              wxTE_MULTILINE | wxTE_READONLY);
    top->Add(message_, 0, wxEXPAND | wxALL, 4);

    panel->SetSizer(top);
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);
}

int sdfilefram::GetStep() const { return step_->GetValue(); }

void sdfilefram::ClearFileControls() {
    descriptors_->DeleteAllItems();
    report_->Clear();
    offset_->Clear();
    total_->Clear();
    message_->Clear();
}

void sdfilefram::UpdateFileControls() {
    const bool loaded = TheDlogTool().IsLoaded();
    read_->Enable(loaded);
    pageSpin_->Enable(loaded);
}

void sdfilefram::FillDescriptorList() {
    descriptors_->DeleteAllItems();
    const std::vector<std::vector<wxString>> rows = TheDlogTool().DescriptorRows();
    for (size_t r = 0; r < rows.size(); ++r) {
        long item = descriptors_->InsertItem(long(r), rows[r][0]);
        for (size_t c = 1; c < rows[r].size(); ++c) descriptors_->SetItem(item, int(c), rows[r][c]);
    }
}

void sdfilefram::FillRecordList(const DlogRecordPage& page) {
    records_->Freeze();
    records_->ClearAll();
    records_->SetFont(ListFont());
    const int w = CharWidth(records_);
    for (size_t c = 0; c < page.columns.size(); ++c)
        records_->AppendColumn(page.columns[c].heading, wxLIST_FORMAT_LEFT, page.columns[c].widthChars * w);
    for (size_t r = 0; r < page.rows.size(); ++r) {
        const std::vector<wxString>& row = page.rows[r];
        long item = records_->InsertItem(long(r), row.empty() ? wxString() : row[0]);
        for (size_t c = 1; c < row.size(); ++c) records_->SetItem(item, int(c), row[c]);
    }
    records_->Thaw();
}

void sdfilefram::ShowNoRecord(uint32_t offset) { message_->SetValue(CDlogTool::NoRecordMessage(offset)); }

void sdfilefram::ShowPage(uint32_t offset, uint32_t count) {
    DlogRecordPage page;
    uint32_t failed = offset;
    if (!TheDlogTool().ReadPage(offset, count, &page, &failed)) {
        ShowNoRecord(failed);
        return;
    }
    FillRecordList(page);
}

bool sdfilefram::ReadOffsetField(uint32_t* offset) const { return ParseDlogPageOffset(offset_->GetValue(), offset); }

void sdfilefram::OnOpen(wxCommandEvent&) {
    CDlogTool& tool = TheDlogTool();
    const wxString path = UserPrompt().ChooseFileToOpen(Tr("Testing open file dialog"), tool.OpenFolder(), "sd files |*.*");
    if (path.empty()) return;
    ClearFileControls();
    wxString report, openError;
    const int code = tool.OpenFile(path, &report, &openError);
    report_->AppendText(report);
    if (!openError.empty()) UserPrompt().ShowError(openError, GetTitle());
    if (IsDlogCheckUsable(code)) {
        total_->SetValue(wxString::Format("%u", tool.File().RecordCount()));
        offset_->SetValue("0");
        FillDescriptorList();
        ShowPage(0, GetStep());
    }
    UpdateFileControls();
}

void sdfilefram::OnRead(wxCommandEvent&) {
    uint32_t offset = 0;
    if (!TheDlogTool().IsLoaded() || !ReadOffsetField(&offset)) return;
    ShowPage(offset, GetStep());
}

void sdfilefram::OnNextPage(wxSpinEvent&) {
    pageSpin_->SetValue(kSpinMiddle);
    uint32_t offset = 0, next = 0;
    if (!TheDlogTool().IsLoaded() || !ReadOffsetField(&offset)) return;
    if (!DlogNextPageOffset(offset, GetStep(), TheDlogTool().File().RecordCount(), &next)) return;
    offset_->SetValue(wxString::Format("%u", next));
    ShowPage(next, GetStep());
}

void sdfilefram::OnPrevPage(wxSpinEvent&) {
    pageSpin_->SetValue(kSpinMiddle);
    uint32_t offset = 0, prev = 0;
    if (!TheDlogTool().IsLoaded() || !ReadOffsetField(&offset)) return;
    if (!DlogPrevPageOffset(offset, GetStep(), &prev)) return;
    offset_->SetValue(wxString::Format("%u", prev));
    ShowPage(prev, GetStep());
}

void sdfilefram::OnExit(wxCommandEvent&) { Close(false); }

void sdfilefram::OnSelectFormat(wxCommandEvent& event) {
    const size_t index = size_t(event.GetId() - ID_FORMAT_FIRST);
    if (!TheDlogTool().IsLoaded() || index >= formatNames_.size()) return;
    TheDlogTool().SelectFormat(formatNames_[index]);
    ShowPage(0, GetStep());
}

void sdfilefram::OnFormatTable(wxCommandEvent&) {
    const wxString& name = TheDlogTool().Formats().CurrentName();
    if (table_ || !TheDlogTool().IsLoaded() || name.empty() || name == kDlogFormatNone) return;
    table_ = new BugsGridFrame(this);
    table_->Show();
}

void sdfilefram::OnFormatTableClosed() {
    Raise();
    SetFocus();
    ShowPage(0, GetStep());
}

void sdfilefram::OnParserTest(wxCommandEvent&) {
    parsertestdlg dlg(this, parsertestdlg::ID_DIALOG, Tr("parsertestdlg"));
    dlg.ShowModal();
}

void sdfilefram::OnUserManual(wxCommandEvent&) {
    const wxString path = JoinPath(JoinPath(GetProgramFolder(), kManualFolder), kManualName);
    if (!wxFileName::FileExists(path)) {
        UserPrompt().ShowError(wxString::Format(Tr("The user manual %s is not installed."), path), GetTitle());
        return;
    }
    if (!ShellOpen(path))
        UserPrompt().ShowError(wxString::Format(Tr("No program could be started to open %s."), path), GetTitle());
}

void sdfilefram::OnAbout(wxCommandEvent&) {
    wxAboutDialogInfo info;
    info.SetName("Dialogs tavik52 sd file check");
    info.SetVersion("Version 0.2");
    info.SetDescription(Tr("This tool shows different sd file info"));
    info.SetCopyright(Tr("Reads SD-card data-log files of the Tavik52 RTU and exports them to workbooks."));
    info.SetWebSite(GetWebAddress(), GetWebAddress());
    CAboutDialog dlg(info);
    dlg.ShowModal();
}

void sdfilefram::OnUpdateLoaded(wxUpdateUIEvent& event) { event.Enable(TheDlogTool().IsLoaded() && !IsExporting()); }

void sdfilefram::OnUpdateFormatTable(wxUpdateUIEvent& event) {
    const wxString& name = TheDlogTool().Formats().CurrentName();
    event.Enable(TheDlogTool().IsLoaded() && !IsExporting() && !name.empty() && name != kDlogFormatNone);
}

void sdfilefram::OnExport(wxCommandEvent&) {
    CDlogTool& tool = TheDlogTool();
    if (!tool.IsLoaded() || IsExporting()) return;
    CDlogExportPlace& place = tool.ExportPlace();
    place.Prepare(tool.File());
    const wxString path =
        UserPrompt().ChooseFileToSave(Tr("Save as"), place.Folder(), place.FileName(), kDlogWorkbookWildcard);
    if (path.empty()) return;
    place.Remember(path);
    tool.Formats().BuildFormatRows(tool.Values());

    progress_ = new wxProgressDialog(Tr("excel Export dialog"), Tr("Convert data ... Wait the Program finish."), 100,
                                     this, wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    worker_.reset(new ExcelThread(tool, path, this));
    if (!worker_->Start()) {
        worker_.reset();
        CloseExportProgress();
        UserPrompt().ShowError(Tr("Can't create ExcelThread!"), Tr("excel Export dialog"));
        return;
    }
    timer_.Start(100);
}

void sdfilefram::OnExportTimer(wxTimerEvent&) {
    if (progress_) progress_->Pulse();
}

void sdfilefram::OnExportStage(const wxString& text) {
    const wxString copy = text;
    CallAfter([this, copy] {
        if (progress_) progress_->Pulse(Tr(copy.utf8_str()));
    });
}

void sdfilefram::OnExportDone(int result, const wxString& error) {
    const wxString copy = error;
    CallAfter([this, result, copy] { OnExportFinished(result, copy); });
}

void sdfilefram::OnExportFinished(int result, const wxString& error) {
    if (worker_) {
        worker_->Join();
        worker_.reset();
    }
    CloseExportProgress();
    if (result != kDlogExportOk && result != kDlogExportCancelled) UserPrompt().ShowError(error, Tr("excel Export dialog"));
}

void sdfilefram::CloseExportProgress() {
    timer_.Stop();
    if (progress_) {
        delete progress_;  // enables this window again
        progress_ = nullptr;
    }
}

void sdfilefram::StopExport() {
    if (worker_) {
        worker_->Cancel();
        worker_->Join();
        worker_.reset();
    }
    CloseExportProgress();
}

void sdfilefram::OnClose(wxCloseEvent& event) {
    if (IsExporting() && event.CanVeto()) {
        event.Veto();
        UserPrompt().ShowMessage(Tr("The export is still running; close the window when it has ended."), GetTitle());
        return;
    }
    Destroy();
}
