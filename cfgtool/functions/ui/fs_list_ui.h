// The device data-log file list, the dialog that sets the local save folder, and the data-log
// file state page that holds the list and shows the download's progress.
#pragma once

#include "cfgtool/functions/fs_list.h"
#include "cfgtool/ui/report_list_ctrl.h"
#include "cfgtool/ui/widgets_page.h"

#include <wx/dialog.h>

class WidgetsFrame;
class wxButton;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

// Holds the rows ahead of the list base, which reads them while it is built.
struct DlogFsRowsHolder {
    DlogFsListModel files_;
};

class DlogFsListCtrl : private DlogFsRowsHolder, public ReportListCtrl {
public:
    DlogFsListCtrl(wxWindow* page, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

    DlogFsListModel& Files() { return files_; }
    // Rows from the program's file list.
    void FillFromFileList();
    // Rewrites the percent cell of the file's row.
    void UpdateItemPercent(uint32_t number, int percent);
    // The percent cell of the file's row says that the device does not answer.
    void MarkItemUnanswered(uint32_t number);

    void OnStart();
    void OnStop();
    void OnDeleteFiles();
    void OnCopyToSd();

protected:
    bool RunCustom(int id) override;

private:
    void SyncSelectionFromControl();
    void OnKeyDown(wxListEvent& event);
};

class fsDlogDirectionSet : public wxDialog {
public:
    fsDlogDirectionSet(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(400, 300),
                       long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // OK: the directory and name texts become the settings when the folder exists or can be
    // made; false (the dialog stays) otherwise.
    bool Accept();
    // The folder chooser's result (tests call it in place of the chooser).
    void ChooseFolder(const wxString& folder);
    const wxString& FullPath() const { return form_.FullPath(); }

    wxTextCtrl* DirectoryText() const { return directory_; }
    wxTextCtrl* NameText() const { return name_; }
    wxStaticText* PathLabel() const { return path_; }

private:
    void OnChooseFolder(wxCommandEvent& event);
    void OnNameChanged(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    DlogDirectionForm form_;
    wxTextCtrl* directory_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxStaticText* path_ = nullptr;
    wxString accepted_;
};

class dlogAndFileState : public WidgetsPage {
public:
    enum { kDirectionId = 10110, kReadListId = 10111, kFileListId = 10112 };

    dlogAndFileState(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label);
    ~dlogAndFileState() override;

    void CreateContent() override;

    wxTextCtrl* PathText() const { return pathText_; }
    wxStaticText* StatusLabel() const { return status_; }
    wxGauge* Gauge() const { return gauge_; }
    DlogFsListCtrl* FileList() const { return list_; }

    // The commands as the page's controls run them.
    void OnReadFileList(wxCommandEvent& event);
    void OnDirectionSet(wxCommandEvent& event);

private:
    void OnDirectionUpdateUI(wxUpdateUIEvent& event);
    void OnDownloadProgress(wxCommandEvent& event);

    wxTextCtrl* pathText_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxGauge* gauge_ = nullptr;
    DlogFsListCtrl* list_ = nullptr;
};

// Starts the download thread over the queued files, reporting to the progress target.
bool StartDlogDownload();

// The main-window commands of the data-log files: "Datalog file list updata" shows the file state
// page and reads the list; "Direction set..." asks for the folder downloads are saved in.
void DlogListUpdateCommand(WidgetsFrame& frame);
void DirectionSetCommand(WidgetsFrame& frame);
