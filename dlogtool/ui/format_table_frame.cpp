// The format table window.
#include "dlogtool/ui/format_table_frame.h"

#include "base/user_prompt.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/format_save_dlg.h"
#include "dlogtool/ui/sd_file_frame.h"
#include "platform/gui/first_show.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Shows the shared export format rows in a grid and writes the edits back when the window closes.
// The grid works through BugsGridTable directly on the rows held by TheDlogTool().Formats(), so an
// edit is in the shared rows before anything is saved. Menu commands are looked up in a static
// action table and dispatched to the frame's handlers. Closing runs Finish once, from OnClose or
// else from the destructor, and finished_ keeps the two from both doing it. A format without a
// name yet has no file, so its saves go through the dialog in SaveUnderAName.
wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

// Reports a failure to the user itself, so callers only have to stop on false.
bool SaveFormat(const wxString& name, wxFrame* window) {
    wxString error;
    if (TheDlogTool().Formats().SaveExportFormat(name, &error)) return true;
    UserPrompt().ShowError(error, window->GetTitle());
    return false;
}

}  // namespace

wxString BugsGridTable::GetColLabelValue(int col) { return Tr(CDlogFormatTable::ColumnLabel(col).utf8_str()); }

wxBEGIN_EVENT_TABLE(BugsGridFrame, wxFrame)
    EVT_CLOSE(BugsGridFrame::OnClose)
wxEND_EVENT_TABLE()

namespace {

using TableRow = BugsGridFrame::Actions::Row;

// The one id is both ends of the row's id range, and the null rule fits commands that depend on no
// state.
constexpr TableRow Row(int id, const char* label, const char* help, void (BugsGridFrame::*handler)(const wxCommandEvent&)) {
    return {{id, id, label, nullptr, help, {}, ActionKind::Normal, nullptr, nullptr, nullptr, {}, ActionRoute::Window},
            nullptr,
            handler};
}

}  // namespace

const BugsGridFrame::Actions& BugsGridFrame::GetActions() {
    static const TableRow rows[] = {
        Row(ID_SAVE, "&Save...", "Save to Device file...", &BugsGridFrame::OnSave),
        Row(ID_SAVE_ADVANCED, "&Save Advanced...", "Save to Device file...", &BugsGridFrame::OnSaveAdvanced),
        Row(ID_EXIT, "E&xit", nullptr, &BugsGridFrame::OnExit),
    };
    static const Actions table("BugsGridFrame", rows, sizeof rows / sizeof rows[0]);
    return table;
}

void BugsGridFrame::OnMenu(wxCommandEvent& event) {
    if (!GetActions().Find(event.GetId())) {
        event.Skip();
        return;
    }
    if (GetActions().Update(event.GetId(), DlogFormatTableState()).enabled) GetActions().Dispatch(*this, event);
}

void BugsGridFrame::OnMenuUpdate(wxUpdateUIEvent& event) {
    if (!GetActions().Find(event.GetId())) {
        event.Skip();
        return;
    }
    event.Enable(GetActions().Update(event.GetId(), DlogFormatTableState()).enabled);
}

BugsGridFrame::BugsGridFrame(sdfilefram* viewer)
    : wxFrame(viewer, wxID_ANY, Tr("Excel Data Format Table")), viewer_(viewer) {
    CDlogTool& tool = TheDlogTool();
    ShowTitle();
    // Its commands stop here: the viewer's and the main window's ids are the same numbers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    Bind(wxEVT_MENU, &BugsGridFrame::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &BugsGridFrame::OnMenuUpdate, this);
    // Disables the program's other top-level windows for as long as the object lives; Finish ends
    // that by resetting it.
    modal_.reset(new wxWindowDisabler(this));

    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    table_ = new BugsGridTable(&tool.Formats().Rows());
    // The true hands the table to the grid, which deletes it. The grid is a child window and
    // outlives the body of this frame's destructor, so Finish can still use table_ there.
    grid_->SetTable(table_, true, wxGrid::wxGridSelectCells);
    for (int col = 0; col < kFormatTableColumns; ++col) {
        if (!CDlogFormatTable::IsReadOnly(col)) continue;
        // A new attribute for each column, since SetColAttr takes over the reference it is given.
        wxGridCellAttr* attr = new wxGridCellAttr;
        attr->SetReadOnly();
        grid_->SetColAttr(col, attr);
    }
    wxMenu* file = new wxMenu;
    for (size_t i = 0; i < GetActions().Count(); ++i) {
        const ActionInfo& info = GetActions().At(i).info;
        file->Append(info.first, Tr(info.label), info.help ? Tr(info.help) : wxString());
    }
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, Tr("&file"));
    SetMenuBar(bar);
    FitToContent();
}

void BugsGridFrame::FitToContent() {
    // False keeps the fitted widths from becoming minimum widths, so the user can still narrow a
    // column.
    grid_->AutoSizeColumns(false);
    // Room to type an alias or a script.
    const int editWidth = grid_->GetTextExtent("W").GetWidth() * 16;
    for (int col : {int(kFormatColAlias), int(kFormatColScript)})
        grid_->SetColSize(col, std::max(grid_->GetColSize(col), editWidth));
    // (wxGrid::Fit would size the columns anew.)
    // A long format fits the screen; the grid scrolls the rest.
    wxSize size = grid_->GetBestSize();
    const wxRect screen = WorkAreaOf(*this);
    // At most nine tenths of the work area's width and eight tenths of its height: on 1920 × 1080
    // that is 1728 × 864.
    size.SetWidth(std::min(size.GetWidth(), screen.GetWidth() * 9 / 10));
    size.SetHeight(std::min(size.GetHeight(), screen.GetHeight() * 8 / 10));
    SetClientSize(size);
    CentreOverParent(*this);
}

BugsGridFrame::~BugsGridFrame() {
    // Destroyed with the viewer: save what was edited, but leave the going viewer alone.
    if (!finished_) Finish(false);
    if (viewer_) viewer_->OnFormatTableGone();
}

void BugsGridFrame::Finish(bool refreshViewer) {
    // Set before any prompt below, so that the destructor does not run these steps a second time.
    finished_ = true;
    // Text still in an open cell editor is not in the table yet; without this the last edit would
    // be missed by IsModified and by the save.
    if (grid_ && grid_->IsCellEditControlEnabled()) grid_->SaveEditControlValue();
    // The other windows are enabled again before the viewer is raised and given the focus below.
    modal_.reset();
    CDlogExportFormats& formats = TheDlogTool().Formats();
    if (table_->Table().IsModified() && IsNewDlogFormat(formats.CurrentName())) {
        // A first format that was never named: offer to name it, else its edits go.
        if (refreshViewer && viewer_ &&
            UserPrompt().AskYesNo(Tr("Save the new format under a device name? Otherwise its edits are dropped."),
                                  GetTitle()))
            SaveUnderAName();
        // Asked again because SaveUnderAName may have named the format meanwhile. It is still
        // unnamed after a "no", a cancelled dialog or a failed save, and also when the viewer is
        // going and no question was put.
        if (IsNewDlogFormat(formats.CurrentName())) TheDlogTool().SelectFormat(formats.CurrentName());
    }
    wxString error;
    const bool changed = FinishFormatTable(table_->Table(), &TheDlogTool().Formats(), &error);
    if (!error.empty()) UserPrompt().ShowError(error, GetTitle());
    if (refreshViewer && viewer_) {
        // After a change the viewer reads its first page again with the new format; otherwise it
        // only comes to the front and keeps the page it shows.
        if (changed)
            viewer_->OnFormatTableClosed();
        else {
            viewer_->Raise();
            viewer_->SetFocus();
        }
    }
}

void BugsGridFrame::ShowTitle() {
    const wxString& name = TheDlogTool().Formats().CurrentName();
    SetTitle(IsNewDlogFormat(name) ? Tr("New format: Save... gives it a device name") : DlogFormatTableTitle(name));
}

void BugsGridFrame::OnSave(const wxCommandEvent& event) {
    // A first format has no file yet: it is saved under the name the user gives.
    if (IsNewDlogFormat(TheDlogTool().Formats().CurrentName())) {
        OnSaveAdvanced(event);
        return;
    }
    SaveFormat(TheDlogTool().Formats().CurrentName(), this);
}

void BugsGridFrame::OnSaveAdvanced(const wxCommandEvent&) { SaveUnderAName(); }

bool BugsGridFrame::SaveUnderAName() {
    CDlogExportFormats& formats = TheDlogTool().Formats();
    // Taken before the save, because OnFormatAdded below changes the current name and the answer
    // would then be different.
    const bool first = IsNewDlogFormat(formats.CurrentName());
    sdformatsavedlg dlg(this, first ? wxString() : formats.CurrentName(), ID_SAVE_DIALOG, Tr("sdformatsavedlg"),
                        wxDefaultPosition, wxSize(400, 300));
    if (dlg.ShowModal() != wxID_OK) return false;
    if (!SaveFormat(dlg.GetDeviceName(), this)) return false;
    // Only a first format switches the viewer to the new name. Saving a named format under another
    // name leaves the current format as it was.
    if (first && viewer_) {
        // The first format becomes the current one and is listed in "Format Set" at once.
        viewer_->OnFormatAdded(dlg.GetDeviceName());
        ShowTitle();
    }
    return true;
}

void BugsGridFrame::OnExit(const wxCommandEvent&) { Close(false); }

void BugsGridFrame::OnClose(wxCloseEvent&) {
    // Close requests, E&xit included, finish here while the viewer is still there to be refreshed;
    // the destructor then finds finished_ set.
    if (!finished_) Finish(true);
    Destroy();
}
