// The options dialog: the colour of each of the thirteen colour categories, the four element
// widths and the symbol-name switch, on two pages with a sample network. The pages edit working
// copies; only OK stores them into the drawing kit.
#pragma once

#include "editor/option_model.h"

#include <wx/dialog.h>
#include <wx/panel.h>

class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxComboBox;
class wxListBox;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

class COptionLadderPreview : public wxPanel {
public:
    COptionLadderPreview(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    void SetLayout(const OptionPreviewLayout& layout) { layout_ = layout; }
    const OptionPreviewLayout& GetLayout() const { return layout_; }
    void Relayout();

private:
    void OnPaint(wxPaintEvent& event);

    OptionPreviewLayout layout_;
    CElemDrawUtil* kit_;

    wxDECLARE_EVENT_TABLE();
};

class COptionPanelColors : public wxPanel {
public:
    COptionPanelColors(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    void Apply();
    void ResetAll();
    const OptionColoursForm& GetForm() const { return form_; }
    wxListBox* GetCategoryList() const { return list_; }
    wxColourPickerCtrl* GetForegroundPicker() const { return foreground_; }
    wxColourPickerCtrl* GetBackgroundPicker() const { return background_; }
    wxStaticText* GetSample() const { return sample_; }

private:
    void ShowCategory(bool withLabel);
    void OnColourChanged(wxColourPickerEvent& event);
    void OnCategorySelected(wxCommandEvent& event);

    wxListBox* list_ = nullptr;
    wxStaticText* sample_ = nullptr;
    wxColourPickerCtrl* foreground_ = nullptr;
    wxColourPickerCtrl* background_ = nullptr;
    OptionColoursForm form_;
    CElemDrawUtil* kit_;

    wxDECLARE_EVENT_TABLE();
};

class COptionPanelLadder : public wxPanel {
public:
    COptionPanelLadder(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    void Apply();
    void ResetAll();
    const OptionLadderForm& GetForm() const { return form_; }
    wxListBox* GetKindList() const { return kinds_; }
    wxSpinCtrl* GetWidthSpin() const { return width_; }
    wxComboBox* GetSymbolCombo() const { return symbol_; }
    COptionLadderPreview* GetPreview() const { return preview_; }

private:
    void UpdatePreview();
    // The spin shows the form's kind: its range and width.
    void ShowKindWidth();
    void OnSymbolChoice(wxCommandEvent& event);
    void OnWidthSpin(wxSpinEvent& event);
    void OnKindSelected(wxCommandEvent& event);

    wxSpinCtrl* width_ = nullptr;
    wxComboBox* symbol_ = nullptr;
    wxListBox* kinds_ = nullptr;
    COptionLadderPreview* preview_ = nullptr;
    OptionLadderForm form_;
    CElemDrawUtil* kit_;
    // Set while the page itself changes its controls: what they report then is not the user's.
    bool ownChange_ = false;

    wxDECLARE_EVENT_TABLE();
};

class COptionDlg : public wxDialog {
public:
    COptionDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    bool IsLadderShowChanged() const { return true; }
    COptionPanelColors* GetColoursPage() const { return colours_; }
    COptionPanelLadder* GetLadderPage() const { return ladder_; }

private:
    void OnOK(wxCommandEvent& event);
    void OnResetAll(wxCommandEvent& event);

    COptionPanelColors* colours_ = nullptr;
    COptionPanelLadder* ladder_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The main window's options command: shows the dialog and, on OK, applies the kit's settings.
// Returns true when the dialog ended with OK (the caller refreshes its views).
bool RunOptionsDialog(wxWindow* parent);
