// Generated-style layouts of three dialogs: each creates every control as a child of the given
// window with a fixed id, arranges them in nested sizers and returns the outer sizer. The ids are
// the contract between a layout and its dialog, which finds its controls by them.
#pragma once

class wxSizer;
class wxWindow;

// Every static text of these layouts.
constexpr int ID_LAYOUT_TEXT = 10007;
constexpr int ID_LAYOUT_LINE = 10018;

// Project properties.
constexpr int ID_PROP_LOCATION = 10046;
constexpr int ID_PROP_CREATED = 10047;
constexpr int ID_PROP_SAVED = 10048;
constexpr int ID_PROP_VERSION = 10049;
constexpr int ID_PROP_AUTHOR = 10050;
constexpr int ID_PROP_COMPANY = 10051;
constexpr int ID_PROP_COMMENT = 10052;
constexpr int ID_PROP_IO_FILE = 10053;
constexpr int ID_PROP_BROWSE = 10054;

// Ladder display options: three switches, each with its colour button.
constexpr int ID_OPT_DESCRIPTION = 10055;
constexpr int ID_OPT_DESCRIPTION_COLOUR = 10056;
constexpr int ID_OPT_WIRING = 10057;
constexpr int ID_OPT_WIRING_COLOUR = 10058;
constexpr int ID_OPT_NICKNAME = 10059;
constexpr int ID_OPT_NICKNAME_COLOUR = 10060;

// New project.
constexpr int ID_NEW_SERIES = 7001;
constexpr int ID_NEW_CPU_TYPE = 7002;
constexpr int ID_NEW_LADDER = 7003;
constexpr int ID_NEW_STL = 7004;
constexpr int ID_NEW_SFC = 7005;
constexpr int ID_NEW_PARAM_TEXT = 7006;
constexpr int ID_NEW_ADVANCED = 7010;
constexpr int ID_NEW_FOLDER = 7011;
constexpr int ID_NEW_PROGRAM = 7012;
constexpr int ID_NEW_BROWSE = 7013;
constexpr int ID_NEW_TITLE = 7014;

// With setSizer the outer sizer is installed on the parent (which then owns it); with callFit
// too the parent is fitted (the first two layouts) and gets its size hints from it.
wxSizer* ProjectPropertiesLayout(wxWindow* parent, bool callFit, bool setSizer);
wxSizer* LadderDisplayOptionsLayout(wxWindow* parent, bool callFit, bool setSizer);
// Installs the sizer and size hints only: no automatic layout, no fit.
wxSizer* NewProgramLayout(wxWindow* parent, bool callFit, bool setSizer);

// Sizer flags with the alignment bits that wxWidgets ignores (and asserts on) for this sizer
// removed: vertical alignment in a vertical box, horizontal in a horizontal one, alignment
// across wxEXPAND. The look does not change.
int FitSizerFlags(const wxSizer* sizer, int flags);
