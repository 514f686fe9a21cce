// The workspace's instruction tree "指令": every instruction of the instruction table under twenty
// categories plus the project's subroutines, greyed above the controller's instruction level.
// Dragging an entry onto a ladder cell, or double-clicking it, asks the main window to place it
// in the active ladder view (command 6110 with the element kind).
#pragma once

#include "editor/ui/workspace.h"

#include <wx/treectrl.h>

class CElement;
class CLadderCanvas;

class InsItemData : public wxTreeItemData {
public:
    // Root, categories and subroutines (value and enabled set afterwards for a subroutine).
    explicit InsItemData(int type) : type(type) {}
    // An instruction.
    InsItemData(int kind, bool enabled) : type(6), value(kind), enabled(enabled) {}

    int type;
    wxString text;
    int value = 0;
    bool enabled = false;
};

class TreeCtrlInstruct : public wxTreeCtrl, public IInstructionTreePage {
public:
    explicit TreeCtrlInstruct(wxWindow* parent);

    wxWindow* GetWindow() override { return this; }
    // Rebuilds the whole tree for the open project's controller.
    void Fill() override;
    void RefreshSubroutines() override { FillSubroutines(); }
    void FillSubroutines();

    InsItemData* GetData(const wxTreeItemId& item) const;
    wxTreeItemId GetSubroutinesNode() const { return subroutines_; }
    // Posts 6110 for the entry when it is enabled; false when it places nothing.
    bool PlaceItem(const wxTreeItemId& item);
    // The drag of an entry, as the mouse handlers run it (also used by tests).
    void BeginDrag(const wxTreeItemId& item);
    void TrackDrag(const wxPoint& screen);
    void FinishDrag();

private:
    void OnBeginDrag(wxTreeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnActivated(wxTreeEvent& event);
    void OnExpanding(wxTreeEvent& event);
    void OnItemMenu(wxTreeEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnNothing(wxTreeEvent&) {}

    wxTreeItemId subroutines_;
    bool dragging_ = false;
    wxTreeItemId dragItem_;
    bool overCell_ = false;
    CElement* target_ = nullptr;
    CLadderCanvas* targetCanvas_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
