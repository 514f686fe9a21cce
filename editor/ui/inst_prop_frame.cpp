// The element properties dialog.
#include "editor/ui/inst_prop_frame.h"

#include "base/text.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "gui/ui/layout_bitmaps.h"
#include "model/element.h"
#include "platform/gui/first_show.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(CElemTextCtrl, wxTextCtrl)
    EVT_CHAR(CElemTextCtrl::OnChar)
wxEND_EVENT_TABLE()

CElemTextCtrl::CElemTextCtrl(CInstPropFrame* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, "text"), owner_(parent) {}

void CElemTextCtrl::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE) && owner_ != nullptr) {
        owner_->OnChar(event);
        return;
    }
    event.Skip();
}

wxBEGIN_EVENT_TABLE(CInstPropFrame, wxDialog)
    EVT_PAINT(CInstPropFrame::OnPaint)
    EVT_MENU(wxID_OK, CInstPropFrame::OnOK)
    EVT_MENU(wxID_CANCEL, CInstPropFrame::OnCancel)
    EVT_CHAR(CInstPropFrame::OnChar)
    EVT_CHAR_HOOK(CInstPropFrame::OnChar)
    EVT_LEFT_DOWN(CInstPropFrame::OnLeftDown)
    EVT_MOTION(CInstPropFrame::OnMotion)
    EVT_LEFT_UP(CInstPropFrame::OnLeftUp)
    EVT_SIZE(CInstPropFrame::OnSize)
wxEND_EVENT_TABLE()

CInstPropFrame::CInstPropFrame(CElement* element, wxWindow* parent, const wxPoint& pos, const wxSize& size)
    // Created at the default position and moved under the cell once its size is known (below).
    : wxDialog(parent, wxID_ANY, "Properties...", wxDefaultPosition, size, wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      form_(element),
      anchor_(pos) {
    if (element == nullptr) {
        MoveUnderCell();
        return;
    }
    kind_ = element->GetKind();
    SetSize(form_.DialogWidth(), InstPropForm::kDialogHeight);
    toolBar_ = new wxToolBar(this, wxID_ANY, wxPoint(0, 0), wxSize(70, -1), wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER,
                             "toolbar");
    toolBar_->SetToolBitmapSize(wxSize(12, 11));
    toolBar_->SetMargins(2, 2);
    toolBar_->AddTool(kBrowseToolId, wxString(), LayoutBitmaps(2), U8("Browse elements元件例表"));
    toolBar_->AddTool(wxID_OK, wxString(), LayoutBitmaps(0), U8("Save changes保存"));
    toolBar_->AddTool(wxID_CANCEL, wxString(), LayoutBitmaps(1), U8("Cancel取消"));
    toolBar_->Realize();
    for (int i = 0; i < form_.GetOperandCount(); ++i)
        fields_.push_back(new CElemTextCtrl(this, wxID_ANY, form_.GetOperandText(i)));
    FitWidthToContents();
    LayoutFields();
    PlaceToolBar();
    // GTK centres a dialog on its parent when it first shows unless a position was asked for before
    // that; a position given at creation is only remembered, so the move must come after it.
    MoveUnderCell();
}

CInstPropFrame::~CInstPropFrame() {
    // The fields are children of the dialog; the window destroys them.
    fields_.clear();
}

void CInstPropFrame::FitWidthToContents() {
    // A GTK text field needs room for its frame and padding besides the text: a narrow element
    // would show only the tail of an operand such as "VB10" in a compare contact's half. The dialog
    // grows so that a usual operand (or a longer one, up to a limit) shows whole, and so that its
    // tools are not cut at the right edge.
    int fieldWidth = 0;
    for (CElemTextCtrl* f : fields_) {
        const int text = std::min(std::max(f->GetTextExtent(f->GetValue()).x, f->GetTextExtent("VD1000").x), 240);
        fieldWidth = std::max(fieldWidth, f->GetSizeFromTextSize(text + 4).x);
    }
    const int need = std::max(form_.WidthForFields(fieldWidth), toolBar_->GetBestSize().x);
    const wxSize client = GetClientSize();
    if (need > client.x) SetClientSize(need, client.y);
}

void CInstPropFrame::PlaceToolBar() {
    // The tools at their own size (a fixed 60 or 70 pixels hides them behind an overflow arrow on
    // GTK), at the dialog's right edge.
    const wxSize best = toolBar_->GetBestSize();
    toolBar_->SetSize(std::max(0, GetClientSize().x - best.x), 0, best.x, best.y);
}

void CInstPropFrame::LayoutFields() {
    InstPropMetrics m;
    const wxSize client = GetClientSize();
    m.clientWidth = client.x;
    m.clientHeight = client.y;
    m.toolBarHeight = toolBar_ != nullptr ? toolBar_->GetBestSize().y : 0;
    m.charHeight = GetCharHeight();
    m.fieldHeight = fields_.empty() ? 0 : fields_[0]->GetBestSize().y;
    InstPropLayout layout = form_.Layout(m);
    // GTK text fields are taller than the 100-pixel frame allows for: the dialog grows so that
    // every field and the symbol under a contact's or coil's field stay whole.
    int need = m.clientHeight;
    const bool symbolBelow = layout.previewTop > m.toolBarHeight;
    if (!form_.FieldsAlongBottom())
        for (const InstPropField& f : layout.fields) need = std::max(need, f.y + m.fieldHeight + 4);
    if (symbolBelow) need = std::max(need, layout.previewTop + 44);
    if (need > m.clientHeight) {
        SetClientSize(m.clientWidth, need);
        m.clientHeight = need;
        layout = form_.Layout(m);
    }
    for (size_t i = 0; i < fields_.size() && i < layout.fields.size(); ++i) {
        const InstPropField& f = layout.fields[i];
        const int y = std::min(f.y, m.clientHeight - m.fieldHeight - 2);
        fields_[i]->SetSize(f.x, y, f.width, -1, wxSIZE_AUTO);
    }
    previewTop_ = layout.previewTop;
    if (!fields_.empty()) {
        fields_[0]->SetFocus();
        fields_[0]->SelectAll();
    }
}

void CInstPropFrame::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (previewTop_ == 0) return;
    const CElemDrawUtil* kit = GetDrawKit();
    if (kit == nullptr) return;
    const wxSize c = GetClientSize();
    DcPainter painter(dc);
    painter.SetPen(kit->faceLightPen);
    painter.SetBrush(kit->faceLightBrush);
    painter.DrawRectangle(2, previewTop_ + 2, c.x - 4, c.y - previewTop_ - 4);
    painter.SetBrush(RsBrush());
    painter.SetPen(RsPen());
    kit->DrawElementSymbol(painter, kind_, 2, previewTop_ + 6, c.x - 4, c.y - previewTop_ - 8, false);
}

void CInstPropFrame::SaveChanges(wxCommandEvent&) {
    std::vector<wxString> texts;
    for (CElemTextCtrl* f : fields_) texts.push_back(f->GetValue());
    form_.SaveChanges(texts);
    Finish(wxID_OK);
}

void CInstPropFrame::Finish(int code) {
    // Shown modelessly (a test's picture) the dialog only records its answer.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

void CInstPropFrame::OnCancel(wxCommandEvent&) { Finish(wxID_CANCEL); }

void CInstPropFrame::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        wxCommandEvent ok(wxEVT_MENU, wxID_OK);
        SaveChanges(ok);
        return;
    }
    if (key == WXK_ESCAPE) {
        Finish(wxID_CANCEL);
        return;
    }
    event.Skip();
}

void CInstPropFrame::OnLeftDown(wxMouseEvent& event) {
    if (!HasCapture()) CaptureMouse();
    SetCursor(wxCursor(wxCURSOR_HAND));
    dragStart_ = event.GetPosition();
    dragging_ = true;
}

void CInstPropFrame::OnMotion(wxMouseEvent& event) {
    if (!event.LeftIsDown() || !dragging_) return;
    const wxPoint screen = ClientToScreen(event.GetPosition());
    Move(screen.x - dragStart_.x, screen.y - dragStart_.y);
}

void CInstPropFrame::OnLeftUp(wxMouseEvent&) {
    if (HasCapture()) ReleaseMouse();
    SetCursor(wxCursor(wxCURSOR_ARROW));
    dragging_ = false;
}

void CInstPropFrame::MoveUnderCell() {
    if (anchor_ == wxDefaultPosition) return;
    Move(MoveOntoArea(wxRect(anchor_, GetSize()), WorkAreaAt(anchor_)).GetPosition());
}

void CInstPropFrame::OnSize(wxSizeEvent& event) {
    if (toolBar_ != nullptr) PlaceToolBar();
    event.Skip();
}
