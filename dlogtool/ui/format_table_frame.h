// The format table window: the current export format against the loaded file, one grid row per
// value, with the enabled flag, alias and script editable. It is modal for the application while
// open; closing it after an edit saves and reloads the format and refreshes the viewer.
#pragma once

#include "dlogtool/format_table.h"
#include "gui/core/action_table.h"

#include <wx/frame.h>
#include <wx/grid.h>

#include <memory>

class sdfilefram;
class wxWindowDisabler;

// The grid's table over the shared format rows (it holds no copy).
class BugsGridTable : public wxGridTableBase {
public:
    explicit BugsGridTable(std::vector<DlogFormatRow>* rows) : table_(rows) {}

    int GetNumberRows() override { return table_.RowCount(); }
    int GetNumberCols() override { return kFormatTableColumns; }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override { return table_.Value(row, col); }
    void SetValue(int row, int col, const wxString& value) override { table_.SetValue(row, col, value); }
    wxString GetTypeName(int row, int col) override { return table_.TypeName(row, col); }
    bool CanGetValueAs(int row, int col, const wxString& typeName) override {
        return table_.CanGetValueAs(row, col, typeName);
    }
    bool CanSetValueAs(int row, int col, const wxString& typeName) override {
        return table_.CanGetValueAs(row, col, typeName);
    }
    long GetValueAsLong(int row, int col) override { return table_.ValueAsLong(row, col); }
    bool GetValueAsBool(int row, int col) override { return table_.ValueAsBool(row, col); }
    void SetValueAsLong(int, int, long) override {}
    void SetValueAsBool(int row, int col, bool value) override { table_.SetValueAsBool(row, col, value); }
    wxString GetColLabelValue(int col) override;

    const CDlogFormatTable& Table() const { return table_; }

private:
    CDlogFormatTable table_;
};

// What the table window's command rules look at: its commands are always enabled.
struct DlogFormatTableState {};

class BugsGridFrame : public wxFrame {
public:
    enum { ID_SAVE = 5003, ID_SAVE_ADVANCED = 5004, ID_EXIT = 5006, ID_SAVE_DIALOG = 10204 };

    using Actions = ActionTable<BugsGridFrame, DlogFormatTableState>;
    // The window's own commands, decided and carried out here whatever the viewer and the main
    // window hold; its E&xit closes the table only.
    static const Actions& GetActions();

    explicit BugsGridFrame(sdfilefram* viewer);
    ~BugsGridFrame() override;

private:
    // The closing steps: the application-modal state ends, and after an edit the format is
    // saved and reloaded; the viewer is refreshed only when it stays.
    void Finish(bool refreshViewer);
    // Columns wide enough for their texts, and the window around the grid.
    void FitToContent();
    void ShowTitle();
    // The save dialog, then the save under its name; a first format becomes the viewer's current
    // format. False when cancelled or not saved.
    bool SaveUnderAName();

    void OnMenu(wxCommandEvent& event);
    void OnMenuUpdate(wxUpdateUIEvent& event);
    void OnSave(const wxCommandEvent& event);
    void OnSaveAdvanced(const wxCommandEvent& event);
    void OnExit(const wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    sdfilefram* viewer_;
    wxGrid* grid_ = nullptr;
    BugsGridTable* table_ = nullptr;  // owned by the grid
    std::unique_ptr<wxWindowDisabler> modal_;
    bool finished_ = false;

    wxDECLARE_EVENT_TABLE();
};
