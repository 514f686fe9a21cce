// The format table window.
#include "dlogtool/ui/format_table_frame.h"

#include "base/user_prompt.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/format_save_dlg.h"
#include "dlogtool/ui/sd_file_frame.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

void SaveFormat(const wxString& name, wxFrame* window) {
    wxString error;
    if (!TheDlogTool().Formats().SaveExportFormat(name, &error)) UserPrompt().ShowError(error, window->GetTitle());
}

}  // namespace

wxString BugsGridTable::GetColLabelValue(int col) { return Tr(CDlogFormatTable::ColumnLabel(col).utf8_str()); }

wxBEGIN_EVENT_TABLE(BugsGridFrame, wxFrame)
    EVT_MENU(BugsGridFrame::ID_SAVE, BugsGridFrame::OnSave)
    EVT_MENU(BugsGridFrame::ID_SAVE_ADVANCED, BugsGridFrame::OnSaveAdvanced)
    EVT_MENU(BugsGridFrame::ID_EXIT, BugsGridFrame::OnExit)
    EVT_CLOSE(BugsGridFrame::OnClose)
wxEND_EVENT_TABLE()

BugsGridFrame::BugsGridFrame(sdfilefram* viewer)
    : wxFrame(viewer, wxID_ANY, Tr("Excel Data Format Table")), viewer_(viewer) {
    CDlogTool& tool = TheDlogTool();
    SetTitle(DlogFormatTableTitle(tool.Formats().CurrentName()));
    modal_.reset(new wxWindowDisabler(this));

    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    table_ = new BugsGridTable(&tool.Formats().Rows());
    grid_->SetTable(table_, true, wxGrid::wxGridSelectCells);
    for (int col = 0; col < kFormatTableColumns; ++col) {
        if (!CDlogFormatTable::IsReadOnly(col)) continue;
        wxGridCellAttr* attr = new wxGridCellAttr;
        attr->SetReadOnly();
        grid_->SetColAttr(col, attr);
    }
    wxMenu* file = new wxMenu;
    file->Append(ID_SAVE, Tr("&Save..."), Tr("Save to Device file..."));
    file->Append(ID_SAVE_ADVANCED, Tr("&Save Advanced..."), Tr("Save to Device file..."));
    file->Append(ID_EXIT, Tr("E&xit"));
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, Tr("&file"));
    SetMenuBar(bar);
    FitToContent();
}

void BugsGridFrame::FitToContent() {
    grid_->AutoSizeColumns(false);
    // Room to type an alias or a script.
    const int editWidth = grid_->GetTextExtent("W").GetWidth() * 16;
    for (int col : {int(kFormatColAlias), int(kFormatColScript)})
        grid_->SetColSize(col, std::max(grid_->GetColSize(col), editWidth));
    // (wxGrid::Fit would size the columns anew.)
    // A long format fits the screen; the grid scrolls the rest.
    wxSize size = grid_->GetBestSize();
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    size.SetWidth(std::min(size.GetWidth(), screen.GetWidth() * 9 / 10));
    size.SetHeight(std::min(size.GetHeight(), screen.GetHeight() * 8 / 10));
    SetClientSize(size);
    Centre();
}

BugsGridFrame::~BugsGridFrame() {
    // Destroyed with the viewer: save what was edited, but leave the going viewer alone.
    if (!finished_) Finish(false);
    if (viewer_) viewer_->OnFormatTableGone();
}

void BugsGridFrame::Finish(bool refreshViewer) {
    finished_ = true;
    if (grid_ && grid_->IsCellEditControlEnabled()) grid_->SaveEditControlValue();
    modal_.reset();
    wxString error;
    const bool changed = FinishFormatTable(table_->Table(), &TheDlogTool().Formats(), &error);
    if (!error.empty()) UserPrompt().ShowError(error, GetTitle());
    if (refreshViewer && viewer_) {
        if (changed)
            viewer_->OnFormatTableClosed();
        else {
            viewer_->Raise();
            viewer_->SetFocus();
        }
    }
}

void BugsGridFrame::OnSave(wxCommandEvent&) { SaveFormat(TheDlogTool().Formats().CurrentName(), this); }

void BugsGridFrame::OnSaveAdvanced(wxCommandEvent&) {
    sdformatsavedlg dlg(this, TheDlogTool().Formats().CurrentName(), ID_SAVE_DIALOG, Tr("sdformatsavedlg"),
                        wxDefaultPosition, wxSize(400, 300));
    if (dlg.ShowModal() == wxID_OK) SaveFormat(dlg.GetDeviceName(), this);
}

void BugsGridFrame::OnExit(wxCommandEvent&) { Close(false); }

void BugsGridFrame::OnClose(wxCloseEvent&) {
    if (!finished_) Finish(true);
    Destroy();
}
