// The editing view of one program block: a scrolled window that lays out and paints the block's
// networks as a ladder diagram (only those in view), maps pointer positions to networks, rows and
// cells, keeps the scroll range in step with the program, scrolls cells into view and answers
// the block's view notifications. The editing behaviour (cursor keys, mouse editing, clipboard,
// context menu, inserting and deleting) lives in an ILadderCanvasInput the canvas forwards to.
#pragma once

#include <wx/scrolwin.h>

#include <functional>
#include <memory>

class CElement;
class CElemDrawUtil;
class CLadder;
class CLadderCanvas;
class CRung;
class CladderInfo;

// The canvas's input, filled by the editing side. Every handler gets the canvas it serves.
class ILadderCanvasInput {
public:
    virtual ~ILadderCanvasInput() = default;
    virtual void OnMotion(CLadderCanvas& canvas, wxMouseEvent& event) { event.Skip(); }
    virtual void OnLeaveWindow(CLadderCanvas& canvas, wxMouseEvent& event) { event.Skip(); }
    virtual void OnEnterWindow(CLadderCanvas& canvas, wxMouseEvent& event) { event.Skip(); }
    virtual void OnLeftUp(CLadderCanvas& canvas, wxMouseEvent& event) { event.Skip(); }
    virtual void OnLeftDClick(CLadderCanvas& canvas, wxMouseEvent& event) { event.Skip(); }
    // By default a click makes the cell under the pointer current.
    virtual void OnLeftDown(CLadderCanvas& canvas, wxMouseEvent& event);
    virtual void OnKeyDown(CLadderCanvas& canvas, wxKeyEvent& event) { event.Skip(); }
    virtual void OnRightDown(CLadderCanvas& canvas, wxMouseEvent& event) { event.Skip(); }
    virtual void OnContextMenu(CLadderCanvas& canvas, wxContextMenuEvent& event) {}
    // 6098..6104 (rows, columns, networks).
    virtual void OnInsertDeleteCommand(CLadderCanvas& canvas, wxCommandEvent& event) {}
    // Edit commands the ladder tab passes on: 6013, 6014, 6017..6035 and 6110.
    virtual void OnEditCommand(CLadderCanvas& canvas, wxCommandEvent& event) {}
    virtual void Undo(CLadderCanvas& canvas) {}
    virtual void Cut(CLadderCanvas& canvas) {}
    virtual void Copy(CLadderCanvas& canvas) {}
    virtual void Paste(CLadderCanvas& canvas) {}
};

class CLadderCanvas : public wxScrolledWindow {
public:
    CLadderCanvas(wxWindow* parent, const wxPoint& pos, const wxSize& size);
    ~CLadderCanvas() override;

    // The block and network list of the ladder tab two levels up; null when it shows none.
    CladderInfo* GetBlock() const;
    CLadder* GetLadder() const;
    CElemDrawUtil* GetDrawKit() const { return drawKit_; }
    ILadderCanvasInput* GetInput() const { return input_.get(); }
    // The label the instruction tree recognises the canvas by.
    wxString GetLabel() const override { return "ldview"; }

    // Straight to the toolkit: the container's own check takes a focus the toolkit refused (asked
    // while the main window was disabled) for one the canvas holds, and then does nothing.
    void SetFocus() override { SetFocusIgnoringChildren(); }

    void OnDraw(wxDC& dc) override;
    void UpdateScrollbars(bool refresh);
    void MeasureBlock(wxDC& dc);
    void MeasureRung(CRung* rung);
    // The next paint measures the whole block again.
    void SetLayoutPending() { layoutPending_ = true; }
    bool IsLayoutPending() const { return layoutPending_; }

    // Area code at logical (x, y) with the network and element there; shows the position in the
    // status bar. The element result is set only for the areas 2 and 4.
    int HitTest(int x, int y, CRung** rung, CElement** element);
    CElement* ElementAtScreenPoint(const wxPoint& screen);
    static CElement* ResolveBoxCell(CElement* element);
    void EnsureVisible(CElement* element);
    void ScrollRectIntoView(const wxRect& rect);

    // The block's view notification codes.
    void Notify(int code);

    // Makes the element current (null: none), remembering the previous one, and scrolls to it.
    void SetCurrentElement(CElement* element);
    // Takes over the current element and the view start (scroll units) from the monitor view.
    void SetCurrentAndScroll(int x, int y, CElement* element);
    // Repaints one cell over its scrolled rectangle.
    void RefreshElement(CElement* element);
    // Unselects every network of the block.
    void ClearRungSelection(bool repaint);

private:
    void OnScrollWin(wxScrollWinEvent& event);
    void OnMotion(wxMouseEvent& event) { input_->OnMotion(*this, event); }
    void OnLeaveWindow(wxMouseEvent& event) { input_->OnLeaveWindow(*this, event); }
    void OnEnterWindow(wxMouseEvent& event) { input_->OnEnterWindow(*this, event); }
    void OnLeftUp(wxMouseEvent& event) { input_->OnLeftUp(*this, event); }
    void OnLeftDClick(wxMouseEvent& event) { input_->OnLeftDClick(*this, event); }
    void OnLeftDown(wxMouseEvent& event) { input_->OnLeftDown(*this, event); }
    void OnKeyDown(wxKeyEvent& event) { input_->OnKeyDown(*this, event); }
    void OnRightDown(wxMouseEvent& event) { input_->OnRightDown(*this, event); }
    void OnContextMenu(wxContextMenuEvent& event) { input_->OnContextMenu(*this, event); }
    void OnInsertDeleteCommand(wxCommandEvent& event) { input_->OnInsertDeleteCommand(*this, event); }

    bool layoutPending_ = true;
    CElemDrawUtil* drawKit_ = nullptr;
    std::unique_ptr<ILadderCanvasInput> input_;

    wxDECLARE_EVENT_TABLE();
};
