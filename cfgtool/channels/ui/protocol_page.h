// The base of the protocol pages and the choice book of a channel page. A protocol page only
// builds controls: the channel page that owns the book loads and stores them, and the command
// events of the controls travel up through the book to it.
#pragma once

#include "cfgtool/channels/protocol_registry.h"

#include <wx/panel.h>

#include <cstdint>
#include <vector>

class wxChoicebook;
class wxFlexGridSizer;
class wxSizer;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxStaticText;

class ProtocolPage : public wxPanel {
public:
    ProtocolPage(wxWindow* parent, uint8_t protocolCode);

    // Builds the page's controls; a concrete page calls it from its constructor (Complete).
    virtual void CreateContent() = 0;

    uint8_t protocolCode;
    int channelIndex = -1;
    wxWindow* channelPage = nullptr;  // the owner of the choice book; not owned

protected:
    // Keeps the channel index and the channel page (the parent's parent) and builds the content.
    void Complete(int channel);

    // The pages' control kit: a titled group added to the page's sizer, a grid of label and
    // control columns in a group, one labelled row, a label, a spin control 120 pixels wide.
    wxStaticBoxSizer* Group(wxSizer* top, const wxString& title);
    static wxFlexGridSizer* Grid(wxStaticBoxSizer* box, int columns = 2);
    static void Row(wxFlexGridSizer* grid, wxStaticBoxSizer* box, const wxString& label, wxWindow* control);
    static wxStaticText* Label(wxWindow* parent, const wxString& text);
    static wxSpinCtrl* Spin(wxStaticBoxSizer* box, int id, int min, int max, int initial, bool wrap);
    // The label of a router table's unit range 0..3 ("uid (1-32) master channel" …), translated.
    static wxString RouterRangeLabel(int range);
};

// Creates the choice book of a channel page (500 pixels wide at first, never narrower than its
// widest page) with one page per protocol the channel allows, in the order of the allowed list,
// and adds it to the sizer (when given) expanding horizontally with a 5-pixel border. The first
// page added is shown.
wxChoicebook* BuildProtocolBook(wxWindow* channelPage, wxSizer* sizer, const std::vector<wxString>& allowed,
                                int channelIndex);
// The same over chosen rows (ProtocolPagesFor gives the channel's rows).
wxChoicebook* BuildProtocolBook(wxWindow* channelPage, wxSizer* sizer, const std::vector<const ProtocolPageRow*>& rows,
                                int channelIndex);
// The protocol pages of the UART and of the TCP channels, each beside its classes.
ProtocolPageTable UartProtocolPages();
ProtocolPageTable TcpProtocolPages();
// Shows the page of a stored protocol byte (option bit ignored); nothing changes when no page has it.
void ShowStoredProtocol(wxChoicebook* book, uint8_t stored);
// The code of the shown page; 255 when the book shows none.
uint8_t ShownProtocolCode(const wxChoicebook* book);
// The protocol page of the book with that code (first in book order), or null.
ProtocolPage* FindProtocolPage(const wxChoicebook* book, uint8_t code);
