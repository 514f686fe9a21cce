// The report list of the settings pages, over a ReportListModel: 10-point fixed-pitch font,
// columns in widths of "W", a context menu on right click or the menu key (the row under the
// pointer becomes current), F2 adds, F3 and Enter or double click edit, Delete deletes, header
// clicks sort. After every change of the rows it posts a choice-selected command event with id -1
// to its parent, which the page takes as an edit. A list with its own editor dialog derives from it
// and opens the dialog in AddRow/EditRow.
#pragma once

#include "cfgtool/report_list_model.h"

#include <wx/listctrl.h>

#include <functional>
#include <memory>

class wxMenu;

class ReportListCtrl : public wxListCtrl {
public:
    // The model outlives the control (pages own their rows).
    ReportListCtrl(wxWindow* parent, wxWindowID id, ReportListModel* model,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxLC_REPORT);

    ReportListModel& Model() { return *model_; }
    // Rebuilds the rows from the model.
    virtual void FillList();
    // The width of "W" in the list's font.
    int CharWidth() const { return charWidth_; }
    // A column's width: its share of "W", or more when its heading needs it.
    int ColumnWidth(const wxString& title, int widthInW) const;

    // Runs a context-menu command as if chosen (after the menu was opened).
    void RunCommand(int id);
    // The context menu as it would be shown now, with its enabled states.
    wxMenu* BuildContextMenu();
    // Opens the context menu for the row at a point of the row area (the coordinates HitTest
    // takes); a point of (-1, -1) means the keyboard's menu key: the centre of the list is taken.
    void OpenContextMenu(const wxPoint& clientPos);

    // For tests: instead of showing the popup, the hook receives the menu and returns the id to run
    // (wxID_NONE for none). Null restores the real popup.
    using MenuHook = std::function<int(wxMenu&)>;
    static void SetMenuHook(MenuHook hook);

protected:
    // Opens the editor on a new row and puts it in place on OK (at: append when past the end).
    // True when the rows changed.
    virtual bool AddRow(size_t /*at*/) { return false; }
    // Opens the editor on a copy of the row and writes it back on OK. True when it changed.
    virtual bool EditRow(size_t /*row*/) { return false; }
    // A kCustom menu item. True when the rows changed.
    virtual bool RunCustom(int /*id*/) { return false; }
    // F2 while the list has no room for another row; the list says nothing unless it overrides.
    virtual void AddRefused() {}
    // Refills and tells the parent.
    void Changed();
    void NotifyParent();

private:
    void SetupColumns();
    void SyncSelection();
    // Selects the row alone and makes it the list's focused row.
    void SelectOnly(long item);
    void DoAdd(bool insert);
    void DoEdit();
    void OnKeyDown(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    // The window that holds the rows (below the headers in the generic list), or the list.
    wxWindow* RowsWindow();
    void OnMenu(wxCommandEvent& event);

    ReportListModel* model_;
    int charWidth_ = 8;
    bool menuJustShown_ = false;  // until the event dispatch that showed the menu has ended
};
