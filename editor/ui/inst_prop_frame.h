// The element properties dialog: a small captionless modal window just below a ladder cell with
// the element's symbol as a preview and one text field per operand where the operand belongs on
// the symbol. "Save changes" (or Enter in a field) stores the edited texts into the element and
// validates them; "Cancel" (or Escape) leaves it untouched. The dialog is dragged by its body.
#pragma once

#include "editor/inst_prop_form.h"

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <vector>

class CElement;
class CInstPropFrame;
class wxToolBar;

// An operand field: Enter and Escape go to the dialog.
class CElemTextCtrl : public wxTextCtrl {
public:
    CElemTextCtrl(CInstPropFrame* parent, wxWindowID id, const wxString& value, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTE_PROCESS_ENTER);

private:
    void OnChar(wxKeyEvent& event);

    CInstPropFrame* owner_;

    wxDECLARE_EVENT_TABLE();
};

class CInstPropFrame : public wxDialog {
public:
    static constexpr int kBrowseToolId = 10083;

    // Null gives an empty dialog without tool bar and fields.
    CInstPropFrame(CElement* element, wxWindow* parent, const wxPoint& pos, const wxSize& size = wxDefaultSize);
    ~CInstPropFrame() override;

    bool IsModified() const { return form_.IsModified(); }
    virtual void SaveChanges(wxCommandEvent& event);

    const std::vector<CElemTextCtrl*>& Fields() const { return fields_; }
    int GetPreviewTop() const { return previewTop_; }
    // Enter saves and Escape cancels, from the dialog or a field.
    void OnChar(wxKeyEvent& event);

private:
    void FitWidthToContents();
    void LayoutFields();
    void Finish(int code);
    void PlaceToolBar();
    void OnPaint(wxPaintEvent& event);
    void OnOK(wxCommandEvent& event) { SaveChanges(event); }
    void OnCancel(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    // Under the cell it edits, kept on the display that holds that point.
    void MoveUnderCell();

    InstPropForm form_;
    wxPoint anchor_;  // the bottom-left corner of the cell, in screen coordinates
    wxPoint dragStart_;
    bool dragging_ = false;
    wxToolBar* toolBar_ = nullptr;
    int kind_ = 0;
    std::vector<CElemTextCtrl*> fields_;
    int previewTop_ = 0;

    wxDECLARE_EVENT_TABLE();
};
