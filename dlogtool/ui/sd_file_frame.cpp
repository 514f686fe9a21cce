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
#include <wx/translation.h>

#include <algorithm>
#include <mutex>

namespace {

// Shows one SD data-log file: its descriptors, the check report and a page of records at a time,
// and exports it to a workbook. The loaded file and the formats live in the shared TheDlogTool();
// the window keeps only its controls and the running export. Menu commands pass through a static
// action table whose rules judge a fresh State() snapshot, both for greying items and before
// running them. Paging starts from the offset field, which therefore has to name the page shown.
// The export runs in an ExcelThread whose reports are queued to the window with CallAfter, and the
// worker is joined before the window goes.
wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

const char kManualFolder[] = "help";
const char kManualName[] = "Tavik52ExportExcel_manual.pdf";
// The page spin button is kept in the middle of its range, so both arrows always report.
const int kSpinMiddle = 50;

// A fixed-pitch font, so that widths counted in characters can be turned into pixels with
// CharWidth.
wxFont ListFont() { return wxFont(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL); }

int CharWidth(wxWindow* w) {
    // Measured in the window's current font, so callers set the font first.
    return w->GetTextExtent("W").GetWidth();
}

// A column wide enough for a cell's text: GTK pads every cell by more than the width rule's
// characters allow for, so time stamps and negative or real values would end in "...".
int CellWidth(wxWindow* list, const wxString& text, int charWidth) {
    wxString line = text;
    line.Replace("\n", wxString());
    // One character of room on each side: a text of 120 pixels with 8-pixel characters gives 136.
    return list->GetTextExtent(line).GetWidth() + 2 * charWidth;
}

}  // namespace

wxBEGIN_EVENT_TABLE(sdfilefram, wxFrame)
    EVT_BUTTON(sdfilefram::ID_READ, sdfilefram::OnRead)
    EVT_SPIN_UP(sdfilefram::ID_PAGE_SPIN, sdfilefram::OnNextPage)
    EVT_SPIN_DOWN(sdfilefram::ID_PAGE_SPIN, sdfilefram::OnPrevPage)
    EVT_TIMER(wxID_ANY, sdfilefram::OnExportTimer)
    EVT_CLOSE(sdfilefram::OnClose)
wxEND_EVENT_TABLE()

namespace {

using ViewerRow = sdfilefram::Actions::Row;

ActionUpdate Enabled(bool on) {
    ActionUpdate u;
    u.enabled = on;
    return u;
}
ActionUpdate NotExporting(const DlogViewerState& s) { return Enabled(!s.exporting); }
// Exporting and everything that changes the format need a file, and wait while an export is
// working from that file and format.
ActionUpdate FileLoaded(const DlogViewerState& s) { return Enabled(s.loaded && !s.exporting); }

// One row can serve a whole id range, as the format items do. Rows with a null rule do not depend
// on the viewer's state.
constexpr ViewerRow Row(int first, int last, const char* label, const char* help, ActionUpdate (*rule)(const DlogViewerState&),
                        void (sdfilefram::*handler)(const wxCommandEvent&)) {
    return {{first, last, label, nullptr, help, {}, ActionKind::Normal, nullptr, nullptr, nullptr, {}, ActionRoute::Window},
            rule,
            handler};
}

}  // namespace

const sdfilefram::Actions& sdfilefram::GetActions() {
    // Open waits for a running export, which reads the open file.
    static const ViewerRow rows[] = {
        Row(ID_OPEN, ID_OPEN, "&Open...", "Open an exisiting sd file...", NotExporting, &sdfilefram::OnOpen),
        Row(ID_EXPORT, ID_EXPORT, "&Export...", "export sd file to excel...", FileLoaded, &sdfilefram::OnExport),
        Row(ID_EXIT, ID_EXIT, "E&xit", nullptr, nullptr, &sdfilefram::OnExit),
        Row(ID_FORMAT_FIRST, ID_FORMAT_LAST, nullptr, nullptr, FileLoaded, &sdfilefram::OnSelectFormat),
        Row(ID_FORMAT_TABLE, ID_FORMAT_TABLE, "Format...", "Set Export excel file foramt...", FileLoaded,
            &sdfilefram::OnFormatTable),
        Row(ID_PARSER_TEST, ID_PARSER_TEST, "Paras test...", "Paras test...", nullptr, &sdfilefram::OnParserTest),
        Row(ID_USER_MANUAL, ID_USER_MANUAL, "user manual", nullptr, nullptr, &sdfilefram::OnUserManual),
        Row(ID_ABOUT, ID_ABOUT, "&About...", nullptr, nullptr, &sdfilefram::OnAbout),
    };
    static const Actions table("sdfilefram", rows, sizeof rows / sizeof rows[0]);
    return table;
}

sdfilefram* sdfilefram::current_ = nullptr;

// Shared between the window and the callback given to ShellOpen, which may come after the window
// is gone. The callback holds its own reference and looks at window under the lock; null means
// there is nobody left to tell.
struct sdfilefram::OpenerNotice {
    std::mutex lock;
    sdfilefram* window = nullptr;
};

sdfilefram::sdfilefram(wxWindow* parent, long style, wxWindow** slot)
    : wxFrame(parent, wxID_ANY, Tr("sdfilefram"), wxDefaultPosition, wxDefaultSize, style),
      timer_(this),
      slot_(slot) {
    // The caller's pointer is filled here and set back to null in the destructor, so the variable
    // it points to has to outlive the window.
    if (slot_) *slot_ = this;
    current_ = this;
    openerNotice_ = std::make_shared<OpenerNotice>();
    openerNotice_->window = this;
    // Menu and update events stop here: the opener's rules for the same ids are not ours.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    Bind(wxEVT_MENU, &sdfilefram::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &sdfilefram::OnMenuUpdate, this);
    // The icon of the program that opened the tool.
    wxTopLevelWindow* owner = parent ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent)) : nullptr;
    // Without a parent, or with one that has no valid icon, the program's own icon is used.
    SetIcon(owner && owner->GetIcon().IsOk() ? owner->GetIcon() : GetAppIcon());
    // Before the menus and controls are built, since they read the current format and whether a
    // file is loaded.
    TheDlogTool().ResetViewerState();
    BuildMenus();
    BuildControls();
    UpdateFileControls();
}

sdfilefram::~sdfilefram() {
    {
        // From here on a late ShellOpen callback finds null. The lock is held for this block only,
        // so such a callback does not have to wait for the export to stop.
        std::lock_guard<std::mutex> guard(openerNotice_->lock);
        openerNotice_->window = nullptr;
    }
    // Before the tool's state is reset below: the worker uses the tool and reports to this window.
    StopExport();
    if (table_) delete table_;  // saves its edits while the tables are still there
    TheDlogTool().ResetViewerState();
    if (slot_) *slot_ = nullptr;
    // A second viewer opened through OpenDataLogTool may have taken over current_; its entry must
    // stay.
    if (current_ == this) current_ = nullptr;
}

namespace {

// The items of a menu in order; 0 stands for a separator.
void AppendItems(wxMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
        if (id == 0) {
            menu->AppendSeparator();
            continue;
        }
        // Every id passed in, other than 0, needs a row with a label in GetActions(), as the
        // result is used without a test.
        const ActionInfo* info = sdfilefram::GetActions().FindInfo(id);
        menu->Append(id, Tr(info->label), info->help ? Tr(info->help) : wxString());
    }
}

}  // namespace

void sdfilefram::BuildMenus() {
    wxMenu* file = new wxMenu;
    AppendItems(file, {ID_OPEN, 0, ID_EXPORT, 0, ID_EXIT});
    wxMenu* help = new wxMenu;
    AppendItems(help, {ID_USER_MANUAL, 0, ID_ABOUT});

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, Tr("&file"));
    // Has to stay the second menu: OnFormatAdded replaces the menu at index 1.
    bar->Append(BuildFormatMenu(), Tr("Format Set"));
    bar->Append(help, Tr("&Help"));
    SetMenuBar(bar);
}

wxMenu* sdfilefram::BuildFormatMenu() {
    wxMenu* format = new wxMenu;
    // Refills formatNames_ and returns the index of the entry to check. Item ids are
    // ID_FORMAT_FIRST plus the index in that list, and OnSelectFormat reverses this, so list and
    // menu have to be rebuilt together.
    const int checked = TheDlogTool().Formats().BuildFormatMenu(&formatNames_);
    // Names beyond the reserved id range get no item. "None" is translated for display only;
    // formatNames_ keeps the original word, which SelectFormat receives.
    for (size_t i = 0; i < formatNames_.size() && ID_FORMAT_FIRST + int(i) <= ID_FORMAT_LAST; ++i)
        format->AppendRadioItem(ID_FORMAT_FIRST + int(i), formatNames_[i] == kDlogFormatNone
                                                              ? wxGetTranslation(kDlogFormatNone)
                                                              : formatNames_[i]);
    if (checked >= 0 && size_t(checked) < formatNames_.size()) format->Check(ID_FORMAT_FIRST + checked, true);
    // Also ends the radio group, so the commands below are not part of the choice.
    format->AppendSeparator();
    AppendItems(format, {ID_FORMAT_TABLE, ID_PARSER_TEST});
    return format;
}

// Taken anew for each question, so the rules never judge by an outdated load or export state.
DlogViewerState sdfilefram::State() const {
    DlogViewerState s;
    s.loaded = TheDlogTool().IsLoaded();
    s.exporting = IsExporting();
    s.formatName = TheDlogTool().Formats().CurrentName();
    return s;
}

void sdfilefram::OnMenu(wxCommandEvent& event) {
    const Actions& actions = GetActions();
    // An accelerator or a stale menu does not run a command its rule refuses.
    if (!actions.Find(event.GetId())) {
        // Ids without a row go on to other handlers of this frame; the blocking style set in the
        // constructor keeps them from the opener.
        event.Skip();
        return;
    }
    if (actions.Update(event.GetId(), State()).enabled) actions.Dispatch(*this, event);
}

void sdfilefram::OnMenuUpdate(wxUpdateUIEvent& event) {
    const Actions& actions = GetActions();
    if (!actions.Find(event.GetId())) {
        event.Skip();
        return;
    }
    event.Enable(actions.Update(event.GetId(), State()).enabled);
}

void sdfilefram::BuildControls() {
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* check = new wxStaticBoxSizer(wxHORIZONTAL, panel, Tr("sd file check "));
    descriptors_ = new wxListCtrl(check->GetStaticBox(), ID_DESCRIPTORS, wxDefaultPosition, wxSize(-1, 160),
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    descriptors_->SetFont(ListFont());
    // After SetFont, because the result depends on the font.
    const int w = CharWidth(descriptors_);
    int listWidth = 0;
    for (const DlogListColumn& c : CDlogTool::DescriptorColumns()) {
        const wxString heading = Tr(c.heading.utf8_str());
        // The wider of the column's character count and its translated heading, which may be
        // longer than the count allows for.
        const int width = std::max(c.widthChars * w, CellWidth(descriptors_, heading, w));
        descriptors_->AppendColumn(heading, wxLIST_FORMAT_LEFT, width);
        listWidth += width;
    }
    // The sum of the columns plus 24 pixels to spare. The list gets no share of extra width below,
    // so this minimum is what keeps its columns visible; the report takes the rest.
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
    // With the value at 50 of 0 to 100 neither arrow is at its limit.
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

// Empties the display only; the tool's loaded file is not touched.
void sdfilefram::ClearFileControls() {
    descriptors_->DeleteAllItems();
    report_->Clear();
    offset_->Clear();
    total_->Clear();
    message_->Clear();
    records_->ClearAll();  // a refused file must not seem to show the previous file's records
}

void sdfilefram::UpdateFileControls() {
    // Read and the page arrows work on records, so they follow the load state. Call this after
    // anything that may change it.
    const bool loaded = TheDlogTool().IsLoaded();
    read_->Enable(loaded);
    pageSpin_->Enable(loaded);
}

void sdfilefram::FillDescriptorList() {
    descriptors_->DeleteAllItems();
    const std::vector<std::vector<wxString>> rows = TheDlogTool().DescriptorRows();
    for (size_t r = 0; r < rows.size(); ++r) {
        // Inserting creates the row with its first cell, and the others are set on the index
        // returned. Each descriptor row therefore needs at least one cell.
        long item = descriptors_->InsertItem(long(r), rows[r][0]);
        for (size_t c = 1; c < rows[r].size(); ++c) descriptors_->SetItem(item, int(c), rows[r][c]);
    }
}

void sdfilefram::FillRecordList(const DlogRecordPage& page) {
    // Held until Thaw so that the list is not redrawn for each column, cell and width.
    records_->Freeze();
    // Removes the columns as well as the rows, as the next page may come with different columns.
    records_->ClearAll();
    records_->SetFont(ListFont());
    const int w = CharWidth(records_);
    std::vector<int> widths;
    for (size_t c = 0; c < page.columns.size(); ++c) {
        // The starting width; the cells can only widen it further down.
        widths.push_back(page.columns[c].widthChars * w);
        records_->AppendColumn(page.columns[c].heading, wxLIST_FORMAT_LEFT, widths.back());
    }
    for (size_t r = 0; r < page.rows.size(); ++r) {
        std::vector<wxString> row = page.rows[r];
        // The head row's first two cells are the tool's words; the rest are the user's aliases.
        if (r == 0)
            for (size_t c = 0; c < row.size() && c < 2; ++c) row[c] = wxGetTranslation(row[c]);
        // An empty row still gets an item, so the items stay in step with the page's rows.
        long item = records_->InsertItem(long(r), row.empty() ? wxString() : row[0]);
        for (size_t c = 1; c < row.size(); ++c) records_->SetItem(item, int(c), row[c]);
        // Example with 8-pixel characters: a column of 10 characters starts at 80, and a cell text
        // of 90 pixels raises it to 90 + 16 = 106. Cells beyond the last column have no width to
        // raise.
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], CellWidth(records_, row[c], w));
    }
    for (size_t c = 0; c < widths.size(); ++c) records_->SetColumnWidth(int(c), widths[c]);
    records_->Thaw();
}

void sdfilefram::ShowNoRecord(uint32_t offset) { message_->SetValue(CDlogTool::NoRecordMessage(offset)); }

void sdfilefram::ShowPage(uint32_t offset, uint32_t count) {
    DlogRecordPage page;
    // Starts as the requested offset, so the message has an offset to name even if ReadPage sets
    // none.
    uint32_t failed = offset;
    if (!TheDlogTool().ReadPage(offset, count, &page, &failed)) {
        // The list is left alone on failure: the page shown before stays, with the message below
        // it.
        ShowNoRecord(failed);
        return;
    }
    FillRecordList(page);
}

void sdfilefram::ShowFirstPage() {
    // The paging commands start from the offset field, so it names the page shown.
    if (TheDlogTool().IsLoaded()) offset_->SetValue("0");
    ShowPage(0, GetStep());
}

// False means the text is no usable offset; the paging commands then do nothing and leave the
// field for the user to correct.
bool sdfilefram::ReadOffsetField(uint32_t* offset) const { return ParseDlogPageOffset(offset_->GetValue(), offset); }

void sdfilefram::OnOpen(const wxCommandEvent&) {
    CDlogTool& tool = TheDlogTool();
    const wxString path =
        UserPrompt().ChooseFileToOpen(Tr("Testing open file dialog"), tool.OpenFolder(), Tr("sd files |*.*"));
    // Cancelling leaves the file shown so far untouched, which is why the controls are cleared
    // only after this.
    if (path.empty()) return;
    ClearFileControls();
    wxString report, openError;
    const int code = tool.OpenFile(path, &report, &openError);
    // Shown for a refused file too, since the report tells what the check found.
    report_->AppendText(report);
    if (!openError.empty()) UserPrompt().ShowError(openError, GetTitle());
    // Only a usable file fills the totals, descriptors and records; otherwise they stay empty from
    // the clearing above.
    if (IsDlogCheckUsable(code)) {
        total_->SetValue(wxString::Format("%u", tool.File().RecordCount()));
        offset_->SetValue("0");
        FillDescriptorList();
        ShowPage(0, GetStep());
    }
    // Outside the test, because a failed open can also change whether a file is loaded.
    UpdateFileControls();
}

void sdfilefram::OnRead(wxCommandEvent&) {
    uint32_t offset = 0;
    if (!TheDlogTool().IsLoaded() || !ReadOffsetField(&offset)) return;
    // The offset field stays as typed, so the arrows go on from this page.
    ShowPage(offset, GetStep());
}

void sdfilefram::RecentrePageSpin() {
    // Not from inside the spin button's own event: wxGTK then records the clicked value after the
    // handler, and the next click reports the opposite arrow or nothing.
    CallAfter([this] { pageSpin_->SetValue(kSpinMiddle); });
}

void sdfilefram::OnNextPage(wxSpinEvent&) {
    // Before the early returns, so that the button is centred again even when no page is turned.
    RecentrePageSpin();
    uint32_t offset = 0, next = 0;
    if (!TheDlogTool().IsLoaded() || !ReadOffsetField(&offset)) return;
    // False means there is no page to go to; field and list then keep the current one.
    if (!DlogNextPageOffset(offset, GetStep(), TheDlogTool().File().RecordCount(), &next)) return;
    // Stored in the field because the next click starts from there.
    offset_->SetValue(wxString::Format("%u", next));
    ShowPage(next, GetStep());
}

void sdfilefram::OnPrevPage(wxSpinEvent&) {
    RecentrePageSpin();
    uint32_t offset = 0, prev = 0;
    if (!TheDlogTool().IsLoaded() || !ReadOffsetField(&offset)) return;
    // As in OnNextPage, false leaves everything as it is. No record count is passed, as going back
    // is bounded by the start of the file.
    if (!DlogPrevPageOffset(offset, GetStep(), &prev)) return;
    offset_->SetValue(wxString::Format("%u", prev));
    ShowPage(prev, GetStep());
}

void sdfilefram::OnExit(const wxCommandEvent&) { Close(false); }

void sdfilefram::OnSelectFormat(const wxCommandEvent& event) {
    // The reverse of BuildFormatMenu's numbering: ID_FORMAT_FIRST gives index 0. An index outside
    // the list is refused below.
    const size_t index = size_t(event.GetId() - ID_FORMAT_FIRST);
    if (!TheDlogTool().IsLoaded() || index >= formatNames_.size()) return;
    TheDlogTool().SelectFormat(formatNames_[index]);
    // Back to the start, as the new format can bring other columns.
    ShowFirstPage();
}

void sdfilefram::OnFormatTable(const wxCommandEvent&) {
    // Under "None" the table makes a first format.
    if (table_ || !TheDlogTool().IsLoaded()) return;
    table_ = new BugsGridFrame(this);
    table_->Show();
}

// Called by the table window after a changed format was finished. The records are read again so
// that they show the new aliases and scripts.
void sdfilefram::OnFormatTableClosed() {
    Raise();
    SetFocus();
    ShowFirstPage();
}

void sdfilefram::OnFormatAdded(const wxString& name) {
    // Before the menu is rebuilt, so that BuildFormatMenu checks the new name.
    TheDlogTool().Formats().SetCurrentName(name);
    wxMenuBar* bar = GetMenuBar();
    // Replace hands back the old menu, which then belongs to the caller and has to be deleted.
    delete bar->Replace(1, BuildFormatMenu(), Tr("Format Set"));
}

void sdfilefram::OnParserTest(const wxCommandEvent&) {
    // A new dialog each time, so it opens with the starting values and not with the last test.
    parsertestdlg dlg(this, parsertestdlg::ID_DIALOG, Tr("parsertestdlg"));
    dlg.ShowModal();
}

void sdfilefram::OnUserManual(const wxCommandEvent&) {
    const wxString path = JoinPath(JoinPath(GetProgramFolder(), kManualFolder), kManualName);
    if (!wxFileName::FileExists(path)) {
        UserPrompt().ShowError(wxString::Format(Tr("The user manual %s is not installed."), path), GetTitle());
        return;
    }
    // The callback captures this and not the window itself, which may be destroyed before the
    // desktop's opener ends.
    const std::shared_ptr<OpenerNotice> notice = openerNotice_;
    const auto failed = [notice, path](int status) {
        std::lock_guard<std::mutex> guard(notice->lock);
        if (sdfilefram* window = notice->window)
            window->CallAfter([window, path, status] { window->OnManualNotOpened(path, status); });
    };
    if (!ShellOpen(path, failed)) {
        UserPrompt().ShowError(wxString::Format(Tr("No program could be started to open %s."), path), GetTitle());
        return;
    }
    // Whether a PDF viewer then shows it is not known here: say where the manual is.
    message_->SetValue(wxString::Format(
        Tr("The user manual %s was handed to the desktop's PDF viewer; if no viewer opens, open the file by hand."),
        path));
}

// Runs from the window's event loop. The text replaces the earlier note that the manual was handed
// over, and stays readable after the error box is closed.
void sdfilefram::OnManualNotOpened(const wxString& path, int status) {
    const wxString text = wxString::Format(
        Tr("The desktop could not open the user manual %s: xdg-open ended with status %d. Install a PDF viewer or "
           "open the file by hand."),
        path, status);
    message_->SetValue(text);
    UserPrompt().ShowError(text, GetTitle());
}

void sdfilefram::OnAbout(const wxCommandEvent&) {
    wxAboutDialogInfo info;
    info.SetName("Dialogs tavik52 sd file check");
    info.SetVersion("Version 0.2");
    info.SetDescription(Tr("This tool shows different sd file info"));
    info.SetCopyright(Tr("Reads SD-card data-log files of the Tavik52 RTU and exports them to workbooks."));
    info.SetWebSite(GetWebAddress(), GetWebAddress());
    CAboutDialog dlg(info);
    dlg.ShowModal();
}

void sdfilefram::OnExport(const wxCommandEvent&) {
    CDlogTool& tool = TheDlogTool();
    if (!tool.IsLoaded() || IsExporting()) return;
    CDlogExportPlace& place = tool.ExportPlace();
    // Sets up the folder and file name that the save dialog offers for this file.
    place.Prepare(tool.File());
    const wxString path = ChooseFileToSaveAsking(Tr("Save as"), place.Folder(), place.FileName(), DlogWorkbookWildcard(),
                                                 Tr("A file named %s already exists.\nReplace it?"), Tr("Confirm"));
    if (path.empty()) return;
    // Remembered as soon as it is chosen, whether or not the export then succeeds.
    place.Remember(path);
    // Done here, before the worker starts, so that the format rows are not rebuilt while it runs.
    tool.Formats().BuildFormatRows(tool.Values());

    // Without wxPD_APP_MODAL only this window is disabled, not the whole program. The bar is
    // pulsed and shows no share done, so the maximum of 100 has no meaning for the user.
    progress_ = new wxProgressDialog(Tr("excel Export dialog"), Tr("Convert data ... Wait the Program finish."), 100,
                                     this, wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    worker_.reset(new ExcelThread(tool, path, this));
    if (!worker_->Start()) {
        // No thread is running, so there is nothing to join. Worker and progress dialog go before
        // the error box appears.
        worker_.reset();
        CloseExportProgress();
        UserPrompt().ShowError(Tr("Can't create ExcelThread!"), Tr("excel Export dialog"));
        return;
    }
    // Ten pulses a second keep the bar moving between the worker's stage messages.
    timer_.Start(100);
}

void sdfilefram::OnExportTimer(wxTimerEvent&) {
    if (progress_) progress_->Pulse();
}

void sdfilefram::OnExportStage(const wxString& text) {
    // The queued call runs later, when the caller's string may be gone, so it carries its own
    // copy.
    const wxString copy = text;
    CallAfter([this, copy] {
        // Tested when the call runs and not when it is queued: the dialog may have been closed in
        // between.
        if (progress_) progress_->Pulse(Tr(copy.utf8_str()));
    });
}

void sdfilefram::OnExportDone(int result, const wxString& error) {
    const wxString copy = error;
    // Queued because finishing joins the worker, and a thread cannot wait for its own end.
    CallAfter([this, result, copy] { OnExportFinished(result, copy); });
}

void sdfilefram::OnExportFinished(int result, const wxString& error) {
    if (worker_) {
        // The worker reports its end before its thread has quite returned; the object may be
        // destroyed only after that.
        worker_->Join();
        worker_.reset();
    }
    CloseExportProgress();
    // Success and cancelling are silent. The progress dialog is closed by now, so the error box
    // appears over an enabled window.
    if (result != kDlogExportOk && result != kDlogExportCancelled) UserPrompt().ShowError(error, Tr("excel Export dialog"));
}

void sdfilefram::CloseExportProgress() {
    // Called on each way an export can end, and harmless without one: the timer may be stopped
    // already and a null progress_ is passed over.
    timer_.Stop();
    if (progress_) {
        delete progress_;  // enables this window again
        progress_ = nullptr;
    }
}

void sdfilefram::StopExport() {
    if (worker_) {
        // Cancel only asks; Join then blocks the window's thread until the worker has stopped, so
        // how long this takes depends on how soon it notices.
        worker_->Cancel();
        worker_->Join();
        worker_.reset();
    }
    CloseExportProgress();
}

void sdfilefram::OnClose(wxCloseEvent& event) {
    // A close that can be refused waits for the export. One that cannot goes on to Destroy, and
    // the destructor stops the worker.
    if (IsExporting() && event.CanVeto()) {
        event.Veto();
        UserPrompt().ShowMessage(Tr("The export is still running; close the window when it has ended."), GetTitle());
        return;
    }
    Destroy();
}
