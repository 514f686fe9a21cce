// The editing side of the ladder canvas: the canvas forwards its mouse, keys and edit commands
// here; this turns them into calls of the headless editing controller and serves the
// controller's view, dialogs, instruction picker and clipboard with the canvas and wx windows.
#pragma once

#include "editor/ladder_edit_controller.h"
#include "editor/ui/ladder_canvas.h"

#include <wx/clipbrd.h>

class wxMenu;

// The system clipboard with the two ladder formats, registered by name.
class WxLadderClipboard : public ILadderClipboard {
public:
    bool Put(LadderClipFormat format, const ByteVector& data) override;
    bool Get(LadderClipFormat* format, ByteVector* data) override;
};

// True when the clipboard offers ladder elements or networks (the model's paste check).
bool LadderClipboardHasData();

class LadderCanvasEditInput : public ILadderCanvasInput,
                              private ILadderEditView,
                              private ILadderEditDialogs,
                              private IInstructionPicker {
public:
    explicit LadderCanvasEditInput(CLadderCanvas* canvas);

    // The controller, bound to the canvas's block of the moment.
    LadderEditController& Controller();

    void OnMotion(CLadderCanvas& canvas, wxMouseEvent& event) override { event.Skip(); }
    void OnLeaveWindow(CLadderCanvas& canvas, wxMouseEvent& event) override { event.Skip(); }
    void OnEnterWindow(CLadderCanvas& canvas, wxMouseEvent& event) override;
    void OnLeftUp(CLadderCanvas& canvas, wxMouseEvent& event) override;
    void OnLeftDClick(CLadderCanvas& canvas, wxMouseEvent& event) override;
    void OnLeftDown(CLadderCanvas& canvas, wxMouseEvent& event) override;
    void OnKeyDown(CLadderCanvas& canvas, wxKeyEvent& event) override;
    void OnRightDown(CLadderCanvas& canvas, wxMouseEvent& event) override;
    void OnContextMenu(CLadderCanvas& canvas, wxContextMenuEvent& event) override;
    void OnInsertDeleteCommand(CLadderCanvas& canvas, wxCommandEvent& event) override;
    void OnEditCommand(CLadderCanvas& canvas, wxCommandEvent& event) override;
    void Undo(CLadderCanvas& canvas) override;
    void Cut(CLadderCanvas& canvas) override;
    void Copy(CLadderCanvas& canvas) override;
    void Paste(CLadderCanvas& canvas) override;

    // The context menu of an area (129: inside a selected network); null for area 0.
    wxMenu* CreateContextMenu(int area, CRung* rung);

private:
    CanvasHit HitAt(const wxPoint& client);

    // ILadderEditView
    void RefreshCell(CElement* element) override;
    void RefreshAll() override;
    void EnsureVisible(CElement* element) override;
    void ScrollRectIntoView(int x, int y, int width, int height) override;
    void UpdateScrollbars() override;
    void SetLayoutPending() override;
    void MeasureBlock() override;
    void MeasureRung(CRung* rung) override;
    void TakeFocus() override;
    void Beep() override;
    // ILadderEditDialogs
    bool EditElement(CElement& copy, const CElement& cell, int xOffset, bool* modified) override;
    bool EditComment(wxString* text) override;
    bool AskInsert(int* what, int* where, int* count) override;
    // IInstructionPicker
    int PickInstruction(int page, int shownKind) override;

    CLadderCanvas* canvas_;
    WxLadderClipboard clipboard_;
    LadderEditController controller_;
};

// The editing side of a canvas, or null when the canvas has another input.
LadderCanvasEditInput* GetEditInput(CLadderCanvas* canvas);

