// The GPRS configuration text of the "mUart_GPRS" protocol page: a multi-line text with its byte
// counts and a context menu that saves the text to and loads it from .ctxt files.
#pragma once

#include "cfgtool/channels/gprs_text.h"

#include <wx/textctrl.h>

class wxMenu;

enum {
    kMenuGprsRemaining = 6083,
    kMenuGprsSave = 6084,
    kMenuGprsDelete = 6085,
    kMenuGprsClearAll = 6086,
    kMenuGprsLoad = 6087,
};

class GprsTextCtrl : public wxTextCtrl {
public:
    GprsTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxTE_MULTILINE | wxHSCROLL, const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = wxTextCtrlNameStr);

    // The channel's master-command group, for the budget.
    void SetGroup(int group) { group_ = group; }
    // Bytes of the text as stored, without its zero byte.
    size_t GetTextLength() const { return GprsTextBytes(GetValue()); }
    // What the area leaves: the size less the other groups and the text (the zero byte not counted).
    long RemainingBytes() const;
    // Rewrites the text between a fresh opening line and the closing marker.
    void Normalise();

    wxMenu* BuildContextMenu() const;
    // A context-menu command as if chosen; the file commands ask through the user prompt.
    void RunCommand(int id);

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);
    void Load();

    int group_ = -1;
};
