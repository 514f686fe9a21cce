// The ladder's find and replace dialog: three pages ("查找", "替换", "触点替换") over the result
// grid and a status line; a thin window over FindReplaceModel. Modeless, at most one per ladder
// work window, which opens it with the find and replace commands.
#pragma once

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/grid.h>

#include <array>

#include "editor/find_replace_model.h"

class wxChoice;
class wxComboBox;
class wxNotebook;
class wxTextCtrl;
class CladderFindReplaceDialog;

class CLadderFindTable : public wxGridTableBase {
public:
    explicit CLadderFindTable(CladderFindReplaceDialog* dialog) : dialog_(dialog) {}

    int GetNumberRows() override;
    int GetNumberCols() override { return 4; }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override;
    void SetValue(int, int, const wxString&) override {}
    void SetValueAsLong(int, int, long) override {}
    void SetValueAsBool(int, int, bool) override {}
    long GetValueAsLong(int, int) override { return -1; }
    // The grid's way to jump to a result: false for a row without a result.
    bool GetValueAsBool(int row, int col) override;
    wxString GetColLabelValue(int col) override;
    // Each column's row with the longest entry (-1: none), found with one check of each result.
    std::array<int, 4> LongestRows();

    // Opens the result's block in the ladder view and makes its element current; false when the
    // result no longer exists in the project.
    bool GoToResult(int row);
    // The same for a search the program runs, without bringing any page to the front: the block's
    // page, shown or not, makes the element current, and the keyboard focus stays where it is.
    bool ShowResult(int row);

private:
    CladderFindReplaceDialog* dialog_;
};

class CLadderFindGrid : public wxGrid {
public:
    CLadderFindGrid(wxWindow* parent, const wxPoint& pos, const wxSize& size);

    // Installs the table (owned by the grid) in row-selection mode with the column layout.
    void SetResults(CLadderFindTable* table, bool searched);
    bool GoToRow(int row);
    // Shows the row's result for a search the program runs (CLadderFindTable::ShowResult); the grid
    // does not take the keyboard focus.
    bool ShowRow(int row);
    bool HasSearched() const { return searched_; }

private:
    void OnCellClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnLabelClick(wxGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Widens a column past widths[col] where its longest entry needs it.
    void WidenForLongestEntries(const int* widths);
    void OnGridWindowPaint(wxPaintEvent& event);
    void SelectAndGo(int row);

    bool searched_ = false;

    wxDECLARE_EVENT_TABLE();
};

class CladderFindReplaceDialog : public wxDialog {
public:
    static constexpr int kNextFindId = 11100;
    static constexpr int kNextReplaceId = 11101;
    static constexpr int kNextContactId = 11102;
    static constexpr int kReplaceId = 11103;
    static constexpr int kReplaceAllId = 11104;
    static constexpr int kContactReplaceId = 11105;
    static constexpr int kContactReplaceAllId = 11106;

    CladderFindReplaceDialog(wxWindow* parent, const wxString& findText, const wxString& title, int page);
    ~CladderFindReplaceDialog() override;

    void SetOwnerLink(wxDialog** link) { ownerLink_ = link; }
    void ShowPage(int page);
    void RefreshSearch();
    void Search();
    void FindNext();
    void ReplaceCurrent();
    void ReplaceAll();
    void ContactReplaceCurrent();
    void ContactReplaceAll();
    void ClearResults();
    void AddFindHistory(const wxString& text);
    void AddReplaceHistory();

    FindReplaceModel& Model() { return model_; }
    CLadderFindGrid* GetGrid() const { return grid_; }
    wxNotebook* GetNotebook() const { return notebook_; }
    wxComboBox* GetFindBox(int page) const { return page == 1 ? findBox1_ : findBox0_; }
    wxComboBox* GetReplaceBox() const { return replaceBox_; }
    wxChoice* GetContactChoice() const { return contactChoice_; }
    wxChoice* GetContactReplaceChoice() const { return contactReplaceChoice_; }
    wxString GetStatusText() const;


private:
    void CreateLayout();
    void FillHistories();
    void GiveGridTable();
    // byUser false: run by the program after an edit, the keyboard focus stays where it is.
    void RunSearch(bool byUser);
    bool CursorRowSelected(int* row) const;
    int ChoiceKind(const wxChoice* choice) const;
    void SetStatus(const wxString& text);
    void AfterChange();

    void OnClose(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnReplaceAll(wxCommandEvent& event);
    void OnContactReplace(wxCommandEvent& event);
    void OnContactReplaceAll(wxCommandEvent& event);
    void OnUpdateReplace(wxUpdateUIEvent& event);
    void OnUpdateContactReplace(wxUpdateUIEvent& event);
    void OnUpdateContactReplaceAll(wxUpdateUIEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    FindReplaceModel model_;
    wxString findText_;
    wxTextCtrl* status_ = nullptr;
    wxNotebook* notebook_ = nullptr;
    CLadderFindGrid* grid_ = nullptr;
    wxComboBox* currentFindBox_ = nullptr;
    wxComboBox* findBox0_ = nullptr;
    wxComboBox* findBox1_ = nullptr;
    wxComboBox* replaceBox_ = nullptr;
    wxChoice* contactChoice_ = nullptr;
    wxChoice* contactReplaceChoice_ = nullptr;
    wxDialog** ownerLink_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
