// The data-log tool's window: opens an SD data-log file, shows its header check and channel
// descriptors, pages through its records, picks the export format and starts the format table,
// the formula test dialog and the workbook export. The state it shows is the program's one
// CDlogTool; the window only mirrors it.
#pragma once

#include "dlogtool/excel_thread.h"
#include "gui/core/action_table.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <vector>

class BugsGridFrame;
class wxButton;
class wxListCtrl;
class wxProgressDialog;
class wxSpinButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
struct DlogRecordPage;

// What the viewer's command rules look at.
struct DlogViewerState {
    bool loaded = false;     // a file passed its check
    bool exporting = false;  // the export worker runs
    wxString formatName;     // the current export format
};

class sdfilefram : public wxFrame, private IDlogExportSink {
public:
    using Actions = ActionTable<sdfilefram, DlogViewerState>;
    // The viewer's own commands: it decides their states and carries them out, whatever the
    // window that opened it holds.
    static const Actions& GetActions();

    // Menu and control ids.
    enum {
        ID_OPEN = 5000,
        ID_EXPORT = 5003,
        ID_EXIT = 5006,
        ID_FORMAT_TABLE = 5012,
        ID_PARSER_TEST = 5013,
        ID_ABOUT = 5014,
        ID_USER_MANUAL = 5020,
        ID_FORMAT_FIRST = 7000,
        ID_FORMAT_LAST = 7100,
        ID_DESCRIPTORS = 10100,
        ID_REPORT,
        ID_TOTAL,
        ID_OFFSET,
        ID_READ,
        ID_STEP,
        ID_PAGE_SPIN,
        ID_MESSAGE,
        ID_RECORDS,
    };

    // slot (may be null) is the opener's pointer to the one viewer: set here, cleared when the
    // viewer goes.
    sdfilefram(wxWindow* parent, long style, wxWindow** slot = nullptr);
    ~sdfilefram() override;

    // Shows up to count records from offset in the record list, or the no-record message.
    void ShowPage(uint32_t offset, uint32_t count);
    // The step control's value.
    int GetStep() const;
    // True while the export worker runs.
    bool IsExporting() const { return worker_ != nullptr; }
    // The viewer that exists, or null (the program has one at a time).
    static sdfilefram* Current() { return current_; }

    // The format table window went (it calls this from its destructor).
    void OnFormatTableGone() { table_ = nullptr; }
    // The format table was closed after an edit: show the records again from record 0.
    void OnFormatTableClosed();
    // The format table saved a first format: list it in "Format Set" and make it current.
    void OnFormatAdded(const wxString& name);
    DlogViewerState State() const;

private:
    void BuildMenus();
    wxMenu* BuildFormatMenu();
    void BuildControls();
    void FillDescriptorList();
    void FillRecordList(const DlogRecordPage& page);
    void ShowNoRecord(uint32_t offset);
    // Record 0 in the list and in the offset field (after a format change).
    void ShowFirstPage();
    void ClearFileControls();
    void UpdateFileControls();
    // The offset field as a number; false when it holds none.
    bool ReadOffsetField(uint32_t* offset) const;

    void OnMenu(wxCommandEvent& event);
    void OnMenuUpdate(wxUpdateUIEvent& event);
    void OnOpen(const wxCommandEvent& event);
    void OnExport(const wxCommandEvent& event);
    void OnExit(const wxCommandEvent& event);
    void OnSelectFormat(const wxCommandEvent& event);
    void OnFormatTable(const wxCommandEvent& event);
    void OnParserTest(const wxCommandEvent& event);
    void OnUserManual(const wxCommandEvent& event);
    // The manual's opener ended without opening it (on this window's thread).
    void OnManualNotOpened(const wxString& path, int status);
    void OnAbout(const wxCommandEvent& event);
    void OnRead(wxCommandEvent& event);
    void RecentrePageSpin();
    void OnNextPage(wxSpinEvent& event);
    void OnPrevPage(wxSpinEvent& event);
    void OnExportTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);

    // Export: the worker reports on its own thread; these queue the values to this window.
    void OnExportStage(const wxString& text) override;
    void OnExportDone(int result, const wxString& error) override;
    void OnExportFinished(int result, const wxString& error);
    void CloseExportProgress();
    // Stops a running export and waits for its worker (the window is going).
    void StopExport();

    wxListCtrl* descriptors_ = nullptr;
    wxTextCtrl* report_ = nullptr;
    wxTextCtrl* total_ = nullptr;
    wxTextCtrl* offset_ = nullptr;
    wxButton* read_ = nullptr;
    wxSpinCtrl* step_ = nullptr;
    wxSpinButton* pageSpin_ = nullptr;
    wxTextCtrl* message_ = nullptr;
    wxListCtrl* records_ = nullptr;
    wxTimer timer_;
    wxWindow** slot_ = nullptr;

    std::vector<wxString> formatNames_;
    BugsGridFrame* table_ = nullptr;
    wxProgressDialog* progress_ = nullptr;
    std::unique_ptr<ExcelThread> worker_;
    // Lets the opener's thread queue its report to this window while the window exists.
    struct OpenerNotice;
    std::shared_ptr<OpenerNotice> openerNotice_;

    static sdfilefram* current_;

    wxDECLARE_EVENT_TABLE();
};
