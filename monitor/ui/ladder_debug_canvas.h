// The online ladder view of one program block: the block's networks drawn with the controller's
// live state every 500 ms, read-only, a cursor over the cells, and a popup per element from which
// the user inverts, pulses, sets or clears a bit or writes a value to the running controller.
#pragma once

#include "ladderview/ui/ladder_tab_views.h"
#include "monitor/operand_menu_model.h"
#include "monitor/operand_write_command.h"

#include <wx/scrolwin.h>
#include <wx/timer.h>

class CElemDrawUtil;
class CLadder;
class CRS232;
class CRung;
class CladderInfo;
class wxMenu;

// What the online view needs of the main window for its writes; the main window hands it to each
// online view it makes.
class IOnlineLadderHost {
public:
    virtual ~IOnlineLadderHost() = default;
    virtual int GetCpuType() const { return 0; }
    // The one link object, or null.
    virtual CRS232* GetLink() const { return nullptr; }
    // True when the connected controller is of the project's type; a mismatch is reported.
    virtual bool CheckControllerType() { return true; }
};

class CLadderDebugCanvas : public wxScrolledWindow, public ILadderMonitorView, private IOperandWriteHost {
public:
    CLadderDebugCanvas(wxWindow* parent, const wxPoint& pos, const wxSize& size, IOnlineLadderHost& host);
    ~CLadderDebugCanvas() override;

    // ILadderMonitorView.
    wxWindow* GetWindow() override { return this; }
    void UpdateScrollbars(bool refresh) override;
    CElement* GetCursorElement() override;
    void SetCursorElement(CElement* element, bool alignTop) override;
    void ShowElementAt(int x, int y, CElement* element) override;
    void Notify(int code) override;

    void OnDraw(wxDC& dc) override;
    CladderInfo* GetBlock() const;
    CLadder* GetLadder() const;
    // Area code at block coordinates, with the network and element there; reports the position.
    int HitTest(int x, int y, CRung** rung, CElement** element);
    void RestorePreviousCursor();
    void ClearNetworkSelection(bool redraw);
    // The popup for the current element after a hit of `code` (null: none is shown).
    wxMenu* BuildPopupMenu(int code);
    // Runs a popup command (6124..6193).
    OperandWriteResult RunOperandCommand(int id);
    const OperandMenuModel& GetMenuModel() const { return menuModel_; }

private:
    bool AskValue(const CElementParam& operand, uint32_t* value) override;
    bool CheckControllerType() override;

    void DrawNetwork(wxDC& dc, CRung* rung, int number);
    void RefreshElement(CElement* element);
    void EnsureElementVisible(CElement* element, bool alignTop);
    void EnsureRectVisible(const wxRect& rect);
    void DropCursor();
    void MoveCursor(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnOperandCommand(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    IOnlineLadderHost& host_;
    bool needsLayout_ = true;
    CElemDrawUtil* kit_ = nullptr;
    OperandMenuModel menuModel_;
    wxTimer timer_;

    wxDECLARE_EVENT_TABLE();
};
