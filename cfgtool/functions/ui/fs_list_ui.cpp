// The device data-log file list, the save-folder dialog and the data-log file state page.
#include "cfgtool/functions/ui/fs_list_ui.h"

#include "base/user_prompt.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/device_files.h"
#include "cfgtool/functions/dlog_download.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/ui/tool_images.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "cfgtool/ui/widgets_frame.h"
#include "link/link_wait.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/treebook.h>

#include <algorithm>
#include <mutex>

namespace {

// The window the download reports to; cleared when the page goes, under the lock the download
// thread posts under.
std::mutex g_targetMutex;
// Null until a page has built its controls and passed itself to SetDlogProgressTarget().
// PostProgress() drops its report while this is null, so a download can go on with no page to show
// it.
wxEvtHandler* g_progressTarget = nullptr;

// Takes the lock that PostProgress() holds from its null test to its post, so the target cannot
// change between those two steps.
void SetDlogProgressTarget(wxEvtHandler* target) {
    std::lock_guard<std::mutex> lock(g_targetMutex);
    g_progressTarget = target;
}

class WindowProgressSink : public IDlogProgressSink {
public:
    // Runs on the download thread, so it touches no control and hands the report over as a queued
    // event. The kind travels in the event's int, and the file number and percent are packed
    // together into its extra long. dlogAndFileState::OnDownloadProgress() unpacks them on the
    // window's thread.
    void PostProgress(int kind, uint32_t number, int percent) override {
        std::lock_guard<std::mutex> lock(g_targetMutex);
        if (!g_progressTarget) return;
        auto* e = new wxCommandEvent(wxEVT_MENU, kDlogProgressEventId);
        e->SetInt(kind);
        e->SetExtraLong(PackDlogProgress(number, percent));
        // wxQueueEvent() takes ownership of the event, so it is not deleted here. The lock is
        // still held, which keeps the page's destructor from finishing while its handler is in
        // use.
        wxQueueEvent(g_progressTarget, e);
    }
    void ReportFailure(uint32_t number, const wxString& text) override {
        Cfsname f;
        f.number = number;
        wxLogWarning("%s: %s", f.GetName(), text);  // handed to the window's thread by the log
    }
    void ReportLinkLost(size_t filesLeft, LinkCloseReason why) override {
        // The user's own close is no fault.
        if (why == kLinkNotClosed)
            wxLogError("%s", DlogLinkLostText(filesLeft, why));
        else
            wxLogMessage("%s", DlogLinkLostText(filesLeft, why));
    }
};

// A "..." button at least the given width; GTK needs more room than that for the dots.
wxButton* MakeEllipsisButton(wxWindow* parent, wxWindowID id, int width) {
    auto* button = new wxButton(parent, id, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    const wxSize best = button->GetBestSize();
    // The wider of the two wins: with a best width of 20 and a requested 28 the button gets 32,
    // with a best width of 10 it gets 28. The height of -1 leaves that side to the control.
    button->SetMinSize(wxSize(std::max(width, best.x + 12), -1));
    return button;
}

wxString FileName(uint32_t number) {
    Cfsname f;
    f.number = number;
    return f.GetName();
}

}  // namespace

bool StartDlogDownload() {
    const wxString folder = GetDlogSaveFolder();  // read on the window's thread
    // The folder is captured by value, so a folder chosen later does not redirect a download
    // already under way. The source and the sink are locals of the loop and live exactly as long
    // as one run of it. The loop has to be set before the thread is started below.
    SetDlogDownloadLoop([folder] {
        DeviceDlogFileSource device;
        WindowProgressSink sink;
        RunDlogFileDownload(device, folder, sink);
    });
    return StartFsDownloadThread();
}

// ---- DlogFsListCtrl ------------------------------------------------------------------------------

DlogFsListCtrl::DlogFsListCtrl(wxWindow* page, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : ReportListCtrl(page, id, &files_, pos, size, style) {
    // Bound after the base's handler, so it runs first: Delete deletes files on the device.
    Bind(wxEVT_LIST_KEY_DOWN, &DlogFsListCtrl::OnKeyDown, this);
}

void DlogFsListCtrl::FillFromFileList() {
    // The model is refilled first because the base was given a pointer to files_ and builds the
    // control's rows from it.
    files_.FillFrom(GetDlogFileList());
    FillList();
}

// SetPercent() stores the figure in the model and gives back the row, negative when there is none
// to update. The row is also checked against the control's own count before the cell is written.
// Rewriting one cell instead of calling FillList() leaves the other rows and the selection alone
// during a download.
void DlogFsListCtrl::UpdateItemPercent(uint32_t number, int percent) {
    const int row = files_.SetPercent(number, percent);
    if (row >= 0 && row < GetItemCount()) SetItem(row, 2, files_.CellText(static_cast<size_t>(row), 2));
}

// Works like UpdateItemPercent(): the model changes first, then column 2 takes whatever text the
// model now gives for that row.
void DlogFsListCtrl::MarkItemUnanswered(uint32_t number) {
    const int row = files_.SetUnanswered(number);
    if (row >= 0 && row < GetItemCount()) SetItem(row, 2, files_.CellText(static_cast<size_t>(row), 2));
}

// Copies the control's selection into the model, which the start, delete and copy commands work
// on. The search begins at -1 and goes on from the last hit until it returns -1. With rows 1 and 4
// selected it yields 1, 4, -1, and the model gets {1, 4} in ascending order.
void DlogFsListCtrl::SyncSelectionFromControl() {
    std::vector<size_t> rows;
    long item = -1;
    while ((item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) >= 0) rows.push_back(static_cast<size_t>(item));
    files_.SetSelection(std::move(rows));
}

void DlogFsListCtrl::OnStart() {
    SyncSelectionFromControl();
    // PrepareStart() works on the selection just copied; when it returns false no thread is
    // started.
    if (!files_.PrepareStart()) return;
    StartDlogDownload();  // a thread that cannot start is logged; the flag stays until "Stop Upata"
}

// Clears the flag and returns without waiting for the thread. The flag can therefore be off while
// the thread still runs, which is why deleting files and reading the list test
// IsFsDownloadRunning() as well.
void DlogFsListCtrl::OnStop() { SetDlogFsUpdating(false); }

// Does nothing during a download or with no row selected, and asks before it touches the device.
// Files the device refuses come back in a list and are logged one by one, so one refusal does not
// hide another. The rows are rebuilt afterwards whether or not there were refusals.
void DlogFsListCtrl::OnDeleteFiles() {
    if (IsFsDownloadRunning() || IsDlogFsUpdating()) return;
    // The selection is read before the question is put, so the count shown and the files deleted
    // come from the same model selection.
    SyncSelectionFromControl();
    if (files_.Selection().empty()) return;
    const wxString question = wxString::Format(
        wxGetTranslation("Delete %d data-log files on the device? They cannot be restored."),
        static_cast<int>(files_.Selection().size()));
    if (!UserPrompt().AskYesNo(question, wxGetTranslation("Delete Files"))) return;
    std::vector<uint32_t> refused;
    files_.DeleteSelectedFiles(&refused);
    for (uint32_t number : refused)
        wxLogWarning(wxGetTranslation("The device did not delete the file %s."), FileName(number));
    FillList();
}

void DlogFsListCtrl::OnCopyToSd() {
    // The model's selection is brought up to date even when a running download then stops the
    // copy.
    SyncSelectionFromControl();
    if (IsFsDownloadRunning()) return;
    if (!files_.CopySelectedToSd()) wxLogWarning("%s", wxGetTranslation("Copying the files to the SD card failed."));
}

bool DlogFsListCtrl::RunCustom(int id) {
    switch (id) {
    case kFsStart: OnStart(); break;
    case kFsStop: OnStop(); break;
    case kFsDelete: OnDeleteFiles(); break;
    case kFsCopyToSd: OnCopyToSd(); break;
    default: break;
    }
    return false;  // the rows are kept up to date by the commands themselves
}

// Keys other than Delete, and events without a row, are skipped so that the base's handler still
// gets them. A Delete on a row is consumed here even when the command turns out to be disabled.
void DlogFsListCtrl::OnKeyDown(wxListEvent& event) {
    if (event.GetKeyCode() != WXK_DELETE || event.GetIndex() < 0) {
        event.Skip();
        return;
    }
    // The row becomes the current one before the menu item is looked up, so the key obeys the same
    // enabled test as the menu command for that row. The storage handed to the lookup stays alive
    // for as long as the item is used.
    files_.SetCurrent(event.GetIndex());
    std::vector<ListMenuItem> storage;
    const ListMenuItem* item = files_.FindMenuItem(kFsDelete, &storage);
    if (item && files_.IsItemEnabled(*item)) OnDeleteFiles();
}

// ---- fsDlogDirectionSet ---------------------------------------------------------------------------

fsDlogDirectionSet::fsDlogDirectionSet(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style),
      form_(GetToolConfig().DlogSaveDir, GetToolConfig().DlogSaveName, GetToolConfig().DlogSavePath) {
    // form_ was built from the same three settings that fill the controls below, so the form and
    // the window agree from the start. The settings themselves change only in Accept(), so Cancel
    // has nothing to undo.
    const ToolConfig& c = GetToolConfig();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("Dirction")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    directory_ = new wxTextCtrl(this, wxID_ANY, c.DlogSaveDir, wxDefaultPosition, wxSize(450, -1));
    row1->Add(directory_, 1, wxALL | wxEXPAND, 5);
    auto* choose = MakeEllipsisButton(this, wxID_ANY, 28);
    row1->Add(choose, 0, wxALL, 5);
    top->Add(row1, 0, wxEXPAND);
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("Name")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    name_ = new wxTextCtrl(this, wxID_ANY, c.DlogSaveName, wxDefaultPosition, wxSize(150, -1));
    row2->Add(name_, 0, wxALL, 5);
    row2->Add(new wxStaticText(this, wxID_ANY,
                               wxGetTranslation("Name will replacement by machine name when it is Empty.")),
              0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(row2, 0, wxEXPAND);
    path_ = new wxStaticText(this, wxID_ANY, c.DlogSavePath);
    top->Add(path_, 0, wxALL | wxEXPAND, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, wxGetTranslation("OK")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, wxGetTranslation("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER);
    SetSizerAndFit(top);
    CentreOverParent(*this);

    // The handlers are bound once the controls exist, since they use directory_, name_ and path_.
    choose->Bind(wxEVT_BUTTON, &fsDlogDirectionSet::OnChooseFolder, this);
    name_->Bind(wxEVT_TEXT, &fsDlogDirectionSet::OnNameChanged, this);
    // Replaces wxDialog's own handling of OK, which would close the dialog. The event is not
    // skipped, so a refused folder leaves the dialog open with its texts intact. Cancel keeps the
    // standard handling.
    Bind(wxEVT_BUTTON, &fsDlogDirectionSet::OnOk, this, wxID_OK);
}

// The form works out the directory and the full path, and the controls are then set from the form.
// ChangeValue() sends no text event, so the path label has to be updated here explicitly.
void fsDlogDirectionSet::ChooseFolder(const wxString& folder) {
    form_.ChooseFolder(folder);
    directory_->ChangeValue(form_.Directory());
    path_->SetLabel(form_.FullPath());
}

void fsDlogDirectionSet::OnChooseFolder(wxCommandEvent&) {
    // The chooser opens at the form's current directory; cancelling it leaves both the form and
    // the controls as they were.
    wxDirDialog chooser(this, "Choose a folder", form_.Directory());
    if (chooser.ShowModal() == wxID_OK) ChooseFolder(chooser.GetPath());
}

void fsDlogDirectionSet::OnNameChanged(wxCommandEvent&) {
    // Runs on each edit of the name, so the label shows the resulting path while the user types.
    form_.SetName(name_->GetValue());
    path_->SetLabel(form_.FullPath());
}

// Takes the texts straight from the controls, which covers a directory typed by hand and not
// picked with the chooser. The results go into locals first, so a refusal leaves the settings
// unchanged. Only the settings in memory are updated here; whoever opened the dialog calls
// SaveToolConfig() after wxID_OK.
bool fsDlogDirectionSet::Accept() {
    ToolConfig& c = GetToolConfig();
    wxString dir, name, path;
    if (!form_.Accept(directory_->GetValue(), name_->GetValue(), &dir, &name, &path)) {
        wxLogWarning(wxGetTranslation("The folder %s cannot be used."), directory_->GetValue() + name_->GetValue());
        return false;
    }
    c.DlogSaveDir = dir;
    c.DlogSaveName = name;
    c.DlogSavePath = path;
    return true;
}

void fsDlogDirectionSet::OnOk(wxCommandEvent&) {
    if (Accept()) EndModal(wxID_OK);
}

// ---- dlogAndFileState -----------------------------------------------------------------------------

dlogAndFileState::dlogAndFileState(wxTreebook* book, wxImageList* images, uint32_t v, int ex, const wxString& text)
    : WidgetsPage(book, images, GetControllerPageImage(), v, ex, text) {
    // Bound under the same event type and id that WindowProgressSink posts. The page becomes the
    // target only at the end of CreateContent(), so it gets no progress from the sink before the
    // status text, gauge and list exist.
    Bind(wxEVT_MENU, &dlogAndFileState::OnDownloadProgress, this, kDlogProgressEventId);
}

// Waits for a post in progress, then clears the target so that later reports are dropped. The
// comparison keeps an old page from cutting off a newer one that has since registered itself.
dlogAndFileState::~dlogAndFileState() {
    std::lock_guard<std::mutex> lock(g_targetMutex);
    if (g_progressTarget == this) g_progressTarget = nullptr;
}

void dlogAndFileState::CreateContent() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("datalog and file save state....")), 0, wxALL, 5);

    auto* dirBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation("Direction Set..."));
    // Controls inside the box are created as children of the static box, not of the page. Their
    // command events still travel up to the page, where the handlers are bound by id.
    wxWindow* db = dirBox->GetStaticBox();
    dirBox->Add(new wxStaticText(db, wxID_ANY, wxGetTranslation("Full Path:")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pathText_ = new wxTextCtrl(db, wxID_ANY, wxString(), wxDefaultPosition, wxSize(550, -1), wxTE_READONLY);
    dirBox->Add(pathText_, 0, wxALL, 5);
    auto* dirButton = MakeEllipsisButton(db, kDirectionId, 30);
    dirBox->Add(dirButton, 0, wxALL, 5);
    top->Add(dirBox, 0, wxALL, 5);
    top->Add(new wxStaticLine(this), 0, wxALL | wxEXPAND, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("Datalog file maintenance")), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(new wxButton(this, kReadListId, wxGetTranslation("Read file list")), 0, wxALL, 5);
    // The fixed width and wxST_NO_AUTORESIZE keep the label from changing size with each new text,
    // so the gauge beside it stays put.
    status_ = new wxStaticText(this, wxID_ANY, " ", wxDefaultPosition, wxSize(120, -1),
                               wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    row->Add(status_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The range is 100, so a percent can be set as the gauge's value without conversion.
    gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(245, -1));
    row->Add(gauge_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(row, 0);

    list_ = new DlogFsListCtrl(this, kFileListId);
    top->Add(list_, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();

    Bind(wxEVT_BUTTON, &dlogAndFileState::OnDirectionSet, this, kDirectionId);
    Bind(wxEVT_UPDATE_UI, &dlogAndFileState::OnDirectionUpdateUI, this, kDirectionId);
    Bind(wxEVT_BUTTON, &dlogAndFileState::OnReadFileList, this, kReadListId);
    // Registered after the controls are made, because progress events use them without testing for
    // null.
    SetDlogProgressTarget(this);
    pathText_->ChangeValue(GetDlogSaveFolder());
    list_->FillFromFileList();
}

void dlogAndFileState::OnDirectionSet(wxCommandEvent&) {
    // The folder stays fixed while the updating flag is set. The update handler below also
    // disables the button, but this test holds even if a click arrives before the button has been
    // redrawn.
    if (IsDlogFsUpdating()) return;
    fsDlogDirectionSet dialog(this, wxID_ANY, wxGetTranslation("Datalog file save dirction set"));
    if (dialog.ShowModal() == wxID_OK) {
        // Accept() has already changed the settings in memory, so what remains is to store them
        // and show the resulting folder.
        SaveToolConfig();
        pathText_->ChangeValue(GetDlogSaveFolder());
    }
}

void dlogAndFileState::OnDirectionUpdateUI(wxUpdateUIEvent& event) { event.Enable(!IsDlogFsUpdating()); }

void dlogAndFileState::OnReadFileList(wxCommandEvent&) {
    // Both tests are needed, because after a stop the flag is clear while the thread may still be
    // running. Progress events also look up their files in the list that this command reads again.
    if (IsDlogFsUpdating() || IsFsDownloadRunning()) return;
    // Said unless the user ended the wait.
    if (!RefreshDlogFileList() && !WindowConnectsRefused())
        wxLogWarning("%s", wxGetTranslation("The device's file list could not be read to its end."));
    // Also after a failure: the list may have been emptied or partly read again, and rows must
    // never outlive their records.
    list_->FillFromFileList();
    pathText_->ChangeValue(GetDlogSaveFolder());
}

void dlogAndFileState::OnDownloadProgress(wxCommandEvent& event) {
    uint32_t number = 0;
    int percent = 0;
    UnpackDlogProgress(event.GetExtraLong(), &number, &percent);
    const int index = FindDlogFileIndex(number);
    // Events are handled some time after they were posted, so the file may no longer be in the
    // list. The record is looked up by number each time, and a null file is handled below.
    Cfsname* file = index >= 0 ? GetDlogFileList()[static_cast<size_t>(index)].get() : nullptr;
    const int kind = event.GetInt();
    if (kind == kDownloadNoAnswer) {
        // As the status bar does for the polling: from the first read left unanswered, while the
        // read is asked again.
        status_->SetLabel(FileName(number) + wxGetTranslation(" no answer"));
        list_->MarkItemUnanswered(number);
        return;
    }
    // Start and percent reports mean nothing without a record and are dropped. The checking and
    // done reports go on, so the label and the gauge are still brought up to date.
    if (!file && (kind == kDownloadStarts || kind == kDownloadPercent)) return;
    // A negative percent means the report carries no figure, so the stored one stays.
    if (file && percent >= 0) file->percent = percent;
    // With 40 stored and a report of -1, 40 is shown. With no record the report's own percent is
    // used, or 0 when that is negative.
    const int shown = file ? file->percent : (percent >= 0 ? percent : 0);
    const wxString name = FileName(number);
    switch (kind) {
    case kDownloadStarts:
        status_->SetLabel(name + wxString::Format("( %d%% )", shown));
        gauge_->SetValue(0);
        break;
    case kDownloadFileDone:
        status_->SetLabel(wxString());
        gauge_->SetValue(0);
        break;
    case kDownloadChecking:
        status_->SetLabel(name + wxGetTranslation(" check..."));
        gauge_->SetValue(0);
        break;
    case kDownloadPercent:
        status_->SetLabel(name + wxString::Format(" (%d%%)", shown));
        // The figure is held within the gauge's range, so 130 would give a full bar and -5 an
        // empty one. The label above shows it unclamped.
        gauge_->SetValue(std::min(100, std::max(0, shown)));
        break;
    default: break;
    }
    // Reached by each kind that did not return above, including those the switch does not name. A
    // number without a row is ignored by the list.
    list_->UpdateItemPercent(number, shown);
}

// ---- Main-window commands --------------------------------------------------------------------------

namespace {

// The file state page of the main window's book, or null; selected (and so built) when asked.
dlogAndFileState* FindStatePage(WidgetsFrame& frame, bool select) {
    wxTreebook* book = frame.Book();
    if (!book) return nullptr;
    // Pages are recognised by their type, not by position or label, and the first match decides
    // the result.
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        auto* page = dynamic_cast<dlogAndFileState*>(book->GetPage(i));
        if (!page) continue;
        // Without selecting, the page may come back before its content was built, so its control
        // pointers can still be null.
        if (!select) return page;
        if (book->GetSelection() != static_cast<int>(i)) book->SetSelection(i);
        // An edited page elsewhere keeps the selection; the page is then not built.
        return book->GetSelection() == static_cast<int>(i) && page->FileList() ? page : nullptr;
    }
    return nullptr;
}

}  // namespace

void DlogListUpdateCommand(WidgetsFrame& frame) {
    // OnReadFileList() makes the same tests, but making them here first avoids switching pages for
    // a read that would be refused.
    if (IsDlogFsUpdating() || IsFsDownloadRunning()) return;
    dlogAndFileState* page = FindStatePage(frame, true);
    if (!page) return;
    // The handler ignores its event, so this one only satisfies the signature. The call is direct
    // and the rows are refilled by the time it returns.
    wxCommandEvent event(wxEVT_BUTTON, dlogAndFileState::kReadListId);
    page->OnReadFileList(event);
}

// Works without the state page, since the dialog is a child of the frame and writes to the shared
// settings.
void DirectionSetCommand(WidgetsFrame& frame) {
    if (IsDlogFsUpdating()) return;
    fsDlogDirectionSet dialog(&frame, wxID_ANY, wxGetTranslation("Datalog file save dirction set"));
    if (dialog.ShowModal() != wxID_OK) return;
    SaveToolConfig();
    dlogAndFileState* page = FindStatePage(frame, false);
    // The text control is null until the page is built. Nothing is lost then, because
    // CreateContent() reads the save folder itself.
    if (page && page->PathText()) page->PathText()->ChangeValue(GetDlogSaveFolder());
}

WidgetsPage* CreateDlogState(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new dlogAndFileState(book, images, value, extra, ConfigPageLabel(value));
}
