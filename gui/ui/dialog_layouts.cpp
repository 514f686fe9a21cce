// Layouts of the project properties, ladder display options and new project dialogs.
#include "gui/ui/dialog_layouts.h"

#include "base/text.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The flag codes of the layouts.
constexpr int C = wxALIGN_CENTER;
// wxALL puts the border on all four sides. These codes are wishes: Put passes them through
// FitSizerFlags, which drops what the receiving sizer cannot use.
constexpr int CA = wxALIGN_CENTER | wxALL;
constexpr int VA = wxALIGN_CENTER_VERTICAL | wxALL;
constexpr int VRA = wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL;
constexpr int EVA = wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL;
// No border at the top, so the row sits close under what comes before it.
constexpr int EVLRB = wxEXPAND | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM;
constexpr int CLR = wxALIGN_CENTER | wxLEFT | wxRIGHT;
constexpr int CTB = wxALIGN_CENTER | wxTOP | wxBOTTOM;
constexpr int V = wxALIGN_CENTER_VERTICAL;

// Proportion 0 keeps the item from growing along the sizer's direction. The border counts just for
// the sides named in flags; C and V name none, so with them the number has no effect.
void Put(wxSizer* sizer, wxWindow* window, int flags, int border = 5) {
    sizer->Add(window, 0, FitSizerFlags(sizer, flags), border);
}

// The outer sizer owns the child from here on. The child may still be empty, since nothing is
// measured until the layout runs; the layouts below rely on this and fill it afterwards.
void Put(wxSizer* sizer, wxSizer* child, int flags, int border = 5) {
    sizer->Add(child, 0, FitSizerFlags(sizer, flags), border);
}

void PutSpacer(wxSizer* sizer, int w, int h, int flags) {
    sizer->Add(w, h, 0, FitSizerFlags(sizer, flags), 5);
}

// All labels share one id, so a single label cannot be found by it.
wxStaticText* Label(wxWindow* parent, const char* text, const wxSize& size = wxDefaultSize,
                    long style = 0) {
    return new wxStaticText(parent, ID_LAYOUT_TEXT, U8(text), wxDefaultPosition, size, style,
                            "staticText");
}

// Starts empty; the dialog finds the field by its id and fills it.
wxTextCtrl* Text(wxWindow* parent, int id, const wxSize& size, long style = 0) {
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, size, style,
                          wxDefaultValidator, "text");
}

wxButton* Button(wxWindow* parent, int id, const char* text) {
    return new wxButton(parent, id, U8(text), wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, "button");
}

wxCheckBox* Check(wxWindow* parent, int id, const char* text, bool checked,
                  const wxSize& size = wxDefaultSize) {
    wxCheckBox* box = new wxCheckBox(parent, id, U8(text), wxDefaultPosition, size, 0,
                                     wxDefaultValidator, "check");
    // Setting the value in code sends no checkbox event, so handlers of the dialog do not run for
    // it.
    box->SetValue(checked);
    return box;
}

// A group box that keeps its contents off its frame: GTK 3 gives the sizer no side border, so
// the rows of the layouts' groups (laid out without borders of their own) covered the frame.
class GroupBox : public wxStaticBox {
public:
    GroupBox(wxWindow* parent, const wxString& label)
        : wxStaticBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "groupBox") {}
    // The static box sizer asks this for its insets: top for the upper edge, other for the
    // remaining three. The toolkit's value is kept where it is larger, so a side border of 0
    // becomes 6 while a top of 20, with room for the label, stays 20.
    void GetBordersForSizer(int* top, int* other) const override {
        wxStaticBox::GetBordersForSizer(top, other);
        *other = std::max(*other, kInset);
        *top = std::max(*top, kInset);
    }

private:
    static constexpr int kInset = 6;
};

// The sizer takes ownership of the box.
wxStaticBoxSizer* Group(wxWindow* parent, const char* label, int orient) {
    return new wxStaticBoxSizer(new GroupBox(parent, U8(label)), orient);
}

// The OK (default) and Cancel row of the first two layouts.
void PutOkCancel(wxWindow* parent, wxSizer* into) {
    // The standard ids let wxDialog close itself on these buttons without handlers of its own.
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    Put(into, buttons, CA);
    Put(buttons, MakeLabelButton(parent, wxID_OK, U8("OK确定")), CA);
    Put(buttons, MakeLabelButton(parent, wxID_CANCEL, U8("Cancel取消")), CA);
}

// Attaches a finished layout to its window. Without setSizer nothing happens, callFit included,
// and the sizer stays in the hands of whoever called the layout function.
void Install(wxWindow* parent, wxSizer* outer, bool callFit, bool setSizer, bool autoLayout) {
    if (!setSizer)
        return;
    if (autoLayout)
        parent->SetAutoLayout(true);
    // Has to come before the fitting, which measures the window with its sizer in place.
    parent->SetSizer(outer);
    if (callFit) {
        if (autoLayout)
            outer->Fit(parent);
        // Fits the window and also makes that size its minimum, so the user cannot shrink it until
        // controls are cut off.
        outer->SetSizeHints(parent);
    }
}

}  // namespace

// Removes alignment flags that have no meaning in a box sizer, which wxWidgets can answer with an
// assertion. VA in a vertical box loses its vertical centring and leaves just wxALL, so the item
// stands at the left; in a horizontal box VA passes unchanged.
int FitSizerFlags(const wxSizer* sizer, int flags) {
    // wxDynamicCast downcasts before it checks; dynamic_cast checks first.
    const wxBoxSizer* box = dynamic_cast<const wxBoxSizer*>(sizer);
    // Grid sizers are not box sizers and align in both directions within a cell, so their flags
    // stay whole. Static box sizers do derive from wxBoxSizer and are treated below.
    if (!box)
        return flags;
    const bool vertical = box->GetOrientation() == wxVERTICAL;
    // "Across" is the direction in which the box can align an item; "along" is the one in which it
    // lines items up, where position follows from order.
    const int across = vertical ? (wxALIGN_RIGHT | wxALIGN_CENTER_HORIZONTAL)
                                : (wxALIGN_BOTTOM | wxALIGN_CENTER_VERTICAL);
    const int along = vertical ? wxALIGN_BOTTOM : wxALIGN_RIGHT;
    const int alongCentre = vertical ? wxALIGN_CENTER_VERTICAL : wxALIGN_CENTER_HORIZONTAL;
    const int acrossCentre = vertical ? wxALIGN_CENTER_HORIZONTAL : wxALIGN_CENTER_VERTICAL;
    // An expanded item fills the width across, so aligning it there means nothing. A shaped one
    // keeps its proportions and may leave room, so its alignment stays. This must precede the
    // centring test: wxEXPAND with wxALIGN_CENTER in a vertical box loses the horizontal part
    // here, and so the vertical part below.
    if ((flags & wxEXPAND) && !(flags & wxSHAPED))
        flags &= ~across;
    flags &= ~along;
    // Centring in both directions is the accepted wxALIGN_CENTER; centring along alone is not.
    if ((flags & acrossCentre) != acrossCentre)
        flags &= ~alongCentre;
    return flags;
}

// Builds the controls as children of parent, which owns them, and returns the outer sizer whether
// or not it was installed.
wxSizer* ProjectPropertiesLayout(wxWindow* parent, bool callFit, bool setSizer) {
    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    // Three columns: label, field, and a spacer or button. Cells fill in the order of adding, so
    // each row must add exactly three.
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, 0, 0);
    Put(outer, grid, CA);

    // A height of -1 leaves the field at its default height.
    struct Row {
        const char* label;
        int id;
        int height;
        long style;
    };
    static const Row kRows[] = {
        {"Project Location工程位置:", ID_PROP_LOCATION, -1, wxTE_READONLY},
        {"Created on创建时间:", ID_PROP_CREATED, -1, wxTE_READONLY},
        {"Last saved修改时间:", ID_PROP_SAVED, -1, wxTE_READONLY},
        {"Version版本:", ID_PROP_VERSION, -1, 0},
        {"Author作者:", ID_PROP_AUTHOR, -1, 0},
        {"Company公司:", ID_PROP_COMPANY, -1, 0},
        {"Comment注释:", ID_PROP_COMMENT, 80, wxTE_MULTILINE},
    };
    // Counts by index because the first label alone gets the right-aligned style.
    for (size_t i = 0; i < sizeof(kRows) / sizeof(kRows[0]); ++i) {
        const Row& row = kRows[i];
        Put(grid, Label(parent, row.label, wxDefaultSize, i == 0 ? wxALIGN_RIGHT : 0), VRA);
        wxTextCtrl* field = Text(parent, row.id, wxSize(280, row.height), row.style);
        // Read-only fields are also disabled, so they look greyed and take no focus.
        if (row.style & wxTE_READONLY)
            field->Enable(false);
        Put(grid, field, VA);
        // Fills the third cell; without it the next label would move up into this row.
        PutSpacer(grid, 20, 20, CA);
    }
    // The last row uses its third cell for the browse button, so it needs no spacer.
    Put(grid, Label(parent, "Device Configuration File:", wxDefaultSize, wxALIGN_RIGHT), CA);
    Put(grid, Text(parent, ID_PROP_IO_FILE, wxSize(280, -1)), CA);
    Put(grid, Button(parent, ID_PROP_BROWSE, "Browse..."), CA);

    wxBoxSizer* bottom = new wxBoxSizer(wxVERTICAL);
    // EVLRB stretches this part over the dialog's width, which lets the line inside it span the
    // whole dialog.
    Put(outer, bottom, EVLRB);
    Put(bottom, new wxStaticLine(parent, ID_LAYOUT_LINE, wxDefaultPosition, wxSize(20, -1),
                                 wxLI_HORIZONTAL, "staticLine"),
        EVA);
    PutOkCancel(parent, bottom);

    Install(parent, outer, callFit, setSizer, true);
    return outer;
}

wxSizer* LadderDisplayOptionsLayout(wxWindow* parent, bool callFit, bool setSizer) {
    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = Group(parent, "Ladder梯形图显示选项(打钩为选定)", wxVERTICAL);
    Put(outer, group, CA);
    // Two equal columns, so each pass of the loop below adds one box and its colour button.
    wxGridSizer* grid = new wxGridSizer(2, 0, 0);
    Put(group, grid, CA);
    static const struct {
        int check;
        const char* text;
        int button;
    } kRows[] = {
        {ID_OPT_DESCRIPTION, "Description描述", ID_OPT_DESCRIPTION_COLOUR},
        {ID_OPT_WIRING, "Wiring Info线信息", ID_OPT_WIRING_COLOUR},
        {ID_OPT_NICKNAME, "Nickname别名", ID_OPT_NICKNAME_COLOUR},
    };
    // The boxes start unticked; the current options have to be set by the dialog.
    for (const auto& row : kRows) {
        Put(grid, Check(parent, row.check, row.text, false), VA);
        Put(grid, Button(parent, row.button, "Color颜色.."), CA);
    }
    PutOkCancel(parent, outer);

    Install(parent, outer, callFit, setSizer, true);
    return outer;
}

// Nests boxes in place of a grid: a column holds the upper group with choices, kinds and options,
// and below it the group with folder, program and title.
wxSizer* NewProgramLayout(wxWindow* parent, bool callFit, bool setSizer) {
    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    Put(outer, column, C);

    wxStaticBoxSizer* top = Group(parent, "", wxVERTICAL);
    Put(column, top, CA);

    wxBoxSizer* typeRow = new wxBoxSizer(wxHORIZONTAL);
    Put(top, typeRow, C);
    wxBoxSizer* choices = new wxBoxSizer(wxVERTICAL);
    Put(typeRow, choices, CLR);
    // Placeholder entries; the dialog fills both choices from the controller tables.
    const wxString series[] = {"QX5", "QX5E"};
    const wxString types[] = {"QX5-CPU1", "QX5-CPU2"};
    // In this vertical box VA shrinks to wxALL, so the text starts at the left; the fixed width of
    // 250 matches the choice below it.
    Put(choices, Label(parent, "controller Serials(系列)", wxSize(250, -1)), VA);
    Put(choices, new wxChoice(parent, ID_NEW_SERIES, wxDefaultPosition, wxSize(250, -1), 2, series,
                              0, wxDefaultValidator, "choice"),
        CA);
    Put(choices, Label(parent, "controller TYPE(型号)", wxSize(250, -1)), VA);
    Put(choices, new wxChoice(parent, ID_NEW_CPU_TYPE, wxDefaultPosition, wxSize(250, -1), 2, types,
                              0, wxDefaultValidator, "choice"),
        CA);
    // Stands to the right of the choices with a wider border of 15. The labels are plain English
    // here, so PutOkCancel is not used.
    wxBoxSizer* okCancel = new wxBoxSizer(wxVERTICAL);
    Put(typeRow, okCancel, CA, 15);
    Put(okCancel, MakeLabelButton(parent, wxID_OK, "OK"), CA);
    Put(okCancel, MakeLabelButton(parent, wxID_CANCEL, "Cancel"), CA);

    wxBoxSizer* kindRow = new wxBoxSizer(wxHORIZONTAL);
    Put(top, kindRow, C);
    wxStaticBoxSizer* kinds = Group(parent, "Program type(编程方式)", wxHORIZONTAL);
    Put(kindRow, kinds, C, 15);
    wxBoxSizer* kindsLeft = new wxBoxSizer(wxVERTICAL);
    Put(kinds, kindsLeft, CA);
    wxBoxSizer* kindsLeftInner = new wxBoxSizer(wxVERTICAL);
    Put(kindsLeft, kindsLeftInner, CA);
    Put(kindsLeftInner, Check(parent, ID_NEW_LADDER, "LADDER", true), CA);
    Put(kindsLeftInner, Check(parent, ID_NEW_STL, "STL", false), VA);
    wxBoxSizer* kindsRight = new wxBoxSizer(wxVERTICAL);
    Put(kinds, kindsRight, CA, 10);
    Put(kindsRight, Check(parent, ID_NEW_SFC, "SFC", false), VA);
    // An empty label as filler: it takes the place beside STL and keeps the column at least 80
    // wide.
    Put(kindsRight, Label(parent, "", wxSize(80, -1)), CA);
    wxBoxSizer* paramColumn = new wxBoxSizer(wxVERTICAL);
    Put(kindRow, paramColumn, C);
    wxStaticBoxSizer* param = Group(parent, "controller PARAM(参数)", wxVERTICAL);
    Put(paramColumn, param, CA);
    Put(param, Text(parent, ID_NEW_PARAM_TEXT, wxSize(160, 67), wxTE_MULTILINE | wxTE_READONLY), C);

    wxBoxSizer* optionRow = new wxBoxSizer(wxHORIZONTAL);
    Put(top, optionRow, CA);
    // Has no fixed id, unlike its neighbour, so the dialog cannot look it up by one.
    Put(optionRow, Check(parent, wxID_ANY, "Creat Menery Map files", true, wxSize(180, -1)), C);
    Put(optionRow, Check(parent, ID_NEW_ADVANCED, "Advicence Set", true, wxSize(180, -1)), C);

    wxStaticBoxSizer* props = Group(parent, "Set Program Properties", wxVERTICAL);
    Put(column, props, CA);
    wxBoxSizer* folderRow = new wxBoxSizer(wxHORIZONTAL);
    // In the vertical group V is reduced to no flags at all: the three rows start at the left
    // without borders.
    Put(props, folderRow, V);
    // The labels of the three rows are all 100 wide, which lines up the fields without a grid.
    Put(folderRow, Label(parent, "Driction", wxSize(100, -1)), C);
    Put(folderRow, Text(parent, ID_NEW_FOLDER, wxSize(280, -1)), CTB);
    wxBoxSizer* programRow = new wxBoxSizer(wxHORIZONTAL);
    Put(props, programRow, V);
    Put(programRow, Label(parent, "Program", wxSize(100, -1)), C);
    // Narrower than the 280 of the other two fields, leaving room for the button in the same row.
    Put(programRow, Text(parent, ID_NEW_PROGRAM, wxSize(200, -1)), C);
    Put(programRow, Button(parent, ID_NEW_BROWSE, "Brow"), CA);
    wxBoxSizer* titleRow = new wxBoxSizer(wxHORIZONTAL);
    Put(props, titleRow, V);
    Put(titleRow, Label(parent, "Titel", wxSize(100, -1)), C);
    Put(titleRow, Text(parent, ID_NEW_TITLE, wxSize(280, -1)), C);

    // The same steps as Install with autoLayout false; callFit again counts just when the sizer is
    // set.
    if (setSizer) {
        parent->SetSizer(outer);
        if (callFit)
            outer->SetSizeHints(parent);
    }
    return outer;
}
