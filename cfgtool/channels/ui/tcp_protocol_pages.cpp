// The protocol pages of a TCP channel: Modbus TCP slaves (plain, router, active connect), the
// TCP-to-UART bridges, the CLF2500 gateway, the Modbus TCP master and the data-centre uploads.
// Each builds its controls and registers them in the owning channel page, which does the rest.
#include "cfgtool/channels/ui/ip_choice.h"
#include "cfgtool/channels/ui/ip_group_list.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/channels/ui/tcp_channel_page.h"
#include "cfgtool/machine_choices.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_command_ids.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace {

// Builds the controls of the TCP protocol pages, one class for each protocol. A page's constructor
// calls Complete, and its CreateContent starts with Begin, adds groups through the shared helpers
// and ends with the Apply row. The helpers store the control pointers in the owner's slot for the
// page's protocol code, which is where the channel page later finds them to load and store values.
// At the end, kRows ties protocol names to factory functions and TcpProtocolPages hands that table
// out.
wxString T(const char* text) { return wxGetTranslation(text); }

// Holds the groups that several pages share. The pages pass in their own control ids, since the
// channel page binds some handlers by id and those numbers have to agree on both sides.
class TcpProtocolPage : public ProtocolPage {
public:
    TcpProtocolPage(wxWindow* parent, uint8_t code) : ProtocolPage(parent, code) {}

protected:
    chntcp* Owner() const { return OwningTcpChannelPage(this); }
    // Finds the owner's slots by protocol code, creating the entry on first use. Entries of a
    // std::map stay where they are when others are added, so the helpers may keep the reference
    // while they build.
    TcpPageControls& Slots() {
        // Stands in when the page has no TCP channel page as owner, so helpers can store pointers
        // without a null test. It is shared by such pages, so what it holds must not be relied on.
        static TcpPageControls none;
        chntcp* owner = Owner();
        return owner ? owner->Slots(protocolCode) : none;
    }
    // Looks the channel up by the page's own index, with the same two bounds as chntcp::Channel,
    // so it also works without an owner. Callers must handle null.
    const ChannelInfo* Channel() const {
        const MachineInfo& m = GetMachineInfo();
        return channelIndex >= 0 && channelIndex < m.tcpCount && channelIndex < kMaxTcpChannels ? &m.tcp[channelIndex]
                                                                                                  : nullptr;
    }
    // Gives -1 both for no channel and for a channel without a group, so callers need one test, >=
    // 0.
    int AddressGroup() const { return Channel() ? Channel()->addressGroup : -1; }

    // Has to come first in CreateContent, because the other helpers add to the sizer it returns.
    // The description arrives untranslated: callers mark it with wxTRANSLATE so that it can be
    // collected for the catalogue, and T looks it up here at run time.
    wxBoxSizer* Begin(const char* description) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(Label(this, T(description)), 0, wxALL, 5);
        SetSizer(top);
        if (Channel()) SetLabel(Channel()->name);
        return top;
    }
    // The control's parent is the static box, not the page, as wxWidgets advises for controls
    // placed inside a wxStaticBoxSizer.
    static wxTextCtrl* Text(wxStaticBoxSizer* box, int id, const wxString& initial) {
        return new wxTextCtrl(box->GetStaticBox(), id, initial, wxDefaultPosition, wxSize(160, -1), 0,
                              wxDefaultValidator, "text");
    }
    static wxCheckBox* Check(wxStaticBoxSizer* box, int id, const wxString& label, bool checked) {
        auto* c = new wxCheckBox(box->GetStaticBox(), id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                 "check");
        c->SetValue(checked);
        return c;
    }
    // Called last by the pages, so that the button comes below the groups; the spacer moves it 400
    // pixels to the right.
    void ApplyRow(wxSizer* top) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(400);
        Slots().apply = MakeLabelButton(this, kToolApply, T("&Apply"));
        row->Add(Slots().apply);
        top->Add(row, 0, wxALL, 5);
    }

    // "uid and port": optional "Ignore uid", the uid spin (wraps), the port text.
    void UidAndPort(wxSizer* top, int ignoreId, int uidId, int portId, const char* port, bool withIgnore,
                    bool ignoreChecked = true) {
        wxStaticBoxSizer* box = Group(top, T("uid and port"));
        wxFlexGridSizer* grid = Grid(box);
        TcpPageControls& s = Slots();
        // With the "Ignore uid" box, the check box takes the grid cell where the other layout puts
        // the "uid" label, so the spin lands in the same column either way.
        if (withIgnore) {
            s.ignoreUid = Check(box, ignoreId, T("Ignore uid"), ignoreChecked);
            grid->Add(s.ignoreUid, 0, wxALIGN_CENTER_VERTICAL);
            // The range is 1 to 254 and wraps, so stepping up from 254 gives 1.
            s.uid = Spin(box, uidId, 1, 254, 1, true);
            grid->Add(s.uid, 0, wxALIGN_CENTER_VERTICAL);
        } else {
            s.uid = Spin(box, uidId, 1, 254, 1, true);
            Row(grid, box, T("uid"), s.uid);
        }
        // A portId of 0 means no port field here. The active-connect pages pass 0 because
        // DataCentre registers their port, and the slot has room for one port control.
        if (portId) {
            s.port = Text(box, portId, port);
            Row(grid, box, T("port"), s.port);
        }
    }
    void SafeProtect(wxSizer* top, int ignoreId, int ipId) {
        wxStaticBoxSizer* box = Group(top, T("Safe Protect"));
        wxFlexGridSizer* grid = Grid(box);
        TcpPageControls& s = Slots();
        // Ticked at the start, which greys the IP field through chntcp::OnIgnoreIpUpdateUI until
        // the user clears it or a load changes it.
        s.ignoreIp = Check(box, ignoreId, T("Ignore"), true);
        grid->Add(s.ignoreIp, 0, wxALIGN_CENTER_VERTICAL);
        // The empty spacer fills the cell beside the check box, so that the "IP Address" label
        // begins a new row.
        grid->AddSpacer(0);
        s.ip = Text(box, ipId, "0.0.0.0");
        Row(grid, box, T("IP Address"), s.ip);
    }
    // The choices take consecutive ids from firstId: a page passing 10015 uses 10015 to 10018, so
    // those numbers must be free on that page.
    void RouterTable(wxSizer* top, int firstId) {
        const int table = Channel() ? Channel()->routerTable : -1;
        wxStaticBoxSizer* box = Group(top, T("Router Table"));
        wxFlexGridSizer* grid = Grid(box);
        for (int i = 0; i < 4; ++i) {
            auto* choice = new myRouterChoice(i, box->GetStaticBox(), firstId + i, wxDefaultPosition, wxSize(320, -1));
            Row(grid, box, RouterRangeLabel(i), choice);
            if (Channel()) choice->SetOwnerName(Channel()->name);
            choice->Reset();
            Slots().router[i] = choice;
        }
        box->GetStaticBox()->SetLabel(wxString::Format(T("Router Table: %d"), table));
    }
    // "Remotor Data Center": the remote-host choice and the port; relabelled with the group.
    void DataCentre(wxSizer* top, int hostId, int portId) {
        wxStaticBoxSizer* box = Group(top, T("Remotor Data Center"));
        // Four columns put the host and port on a single line: label, choice, label, text.
        wxFlexGridSizer* grid = Grid(box, 4);
        // The choice is not finished here: chntcp::CreateContent calls Setup on it after the whole
        // book is built, telling it whether the channel has an address group.
        Slots().host = new myIPChoice(box->GetStaticBox(), hostId, wxDefaultPosition, wxSize(200, -1));
        Row(grid, box, T("IP or dns name"), Slots().host);
        Slots().port = Text(box, portId, "13000");
        Row(grid, box, T("port"), Slots().port);
        // With an address group, the title shows its number to tell the user that DNS names can be
        // entered.
        if (AddressGroup() >= 0)
            box->GetStaticBox()->SetLabel(wxString::Format(T("Remotor Data Center( support dns name: %d )"), AddressGroup()));
    }
    // "system event...", "event of dlog..." and "protocol and upx Event format" of the upload pages.
    void UploadEvents(wxSizer* top, int firstSystemId, int protocolId, int uidId, int formatId) {
        TcpPageControls& s = Slots();
        wxStaticBoxSizer* sys = Group(top, T("system event..."));
        auto* sysRow = new wxBoxSizer(wxHORIZONTAL);
        // These texts last only until SetEventMask runs, which gives the boxes the labels from
        // UploadSystemEventLabel and disables those without a name.
        const char* const initial[8] = {
            wxTRANSLATE("syslog"), "SOE", wxTRANSLATE("rev"), "rev", "rev", "rev", "rev", "rev"};
        for (int i = 0; i < 8; ++i) {
            // A firstSystemId of 0 lets wxWidgets choose the ids; otherwise they run on from it,
            // so 10036 gives 10036 to 10043.
            s.systemEvents[i] = new wxCheckBox(sys->GetStaticBox(), firstSystemId ? firstSystemId + i : wxID_ANY,
                                               T(initial[i]), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                                               wxDefaultValidator, "check");
            sysRow->Add(s.systemEvents[i], 0, wxRIGHT, 8);
        }
        sys->Add(sysRow, 0, wxALL, 5);
        wxStaticBoxSizer* dlog = Group(top, T("event of dlog..."));
        // The 19 columns are 16 events plus three gaps; another number would push the check boxes
        // out from under their numbers.
        auto* grid = new wxFlexGridSizer(19, 2, 4);
        // The first pass adds the row of numbers and the second the row of check boxes, because a
        // grid sizer fills row by row.
        for (int row = 0; row < 2; ++row) {
            for (int k = 0; k < 16; ++k) {
                // Puts a gap before events 5, 9 and 13, in both rows, which splits the events into
                // groups of four.
                if (k > 0 && k % 4 == 0) grid->AddSpacer(12);
                if (row == 0) {
                    // Numbers count from 1 for the user while the slots count from 0, so the box
                    // under "1" is dlogEvents[0], bit 8 of the mask.
                    s.dlogNumbers[k] = Label(dlog->GetStaticBox(), wxString::Format("%d", k + 1));
                    grid->Add(s.dlogNumbers[k], 0, wxALIGN_CENTER_HORIZONTAL);
                } else {
                    s.dlogEvents[k] = new wxCheckBox(dlog->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition,
                                                     wxDefaultSize, 0, wxDefaultValidator, "check");
                    grid->Add(s.dlogEvents[k], 0, wxALIGN_CENTER_HORIZONTAL);
                }
            }
        }
        dlog->Add(grid, 0, wxALL, 5);
        wxStaticBoxSizer* fmt = Group(top, T("protocol and upx Event format"));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        const MachineInfo& m = GetMachineInfo();
        // Builds one labelled choice from a list of machine names and preselects the preferred
        // one. If no name matches, nothing is selected.
        auto choice = [&](int id, const char* label, const std::vector<wxString>& items, const wxString& preferred) {
            row->Add(Label(fmt->GetStaticBox(), T(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
            auto* c = new wxChoice(fmt->GetStaticBox(), id, wxDefaultPosition, wxSize(160, -1), 0, nullptr, 0,
                                   wxDefaultValidator, "choice");
            int selection = wxNOT_FOUND;
            for (const wxString& item : items) {
                const wxString shown = MachineNameText(item);
                // The name is compared both raw and as shown, since the preferred text may be
                // given in either form. The first match wins. It is tested before Append, so
                // GetCount is the index the item is about to get: 2 for the third item.
                if (selection == wxNOT_FOUND && (item == preferred || shown == preferred))
                    selection = static_cast<int>(c->GetCount());
                // Entries stay in the order of the machine's list, because ReadControls keeps the
                // selected index as the setting, not the text. Sorting or skipping names would
                // change what an index means.
                c->Append(shown);
            }
            c->SetSelection(selection);
            row->Add(c, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
            return c;
        };
        // The preferred "<None>" is translated, and can still match because the names are also
        // compared in their shown form.
        s.protocol = choice(protocolId, wxTRANSLATE("protocol"), m.upxNProtocol, T("<None>"));
        s.uidChoice = choice(uidId, wxTRANSLATE("upx Event UID"), m.upxNUid, T("<None>"));
        s.format = choice(formatId, wxTRANSLATE("upx Event format"), m.upxNfmt, "Debug");
        fmt->Add(row, 0, wxALL, 5);
    }
    void FillUartChoice(wxChoice* choice) { AppendUartChannelChoices(choice); }
};

// 0x06: Modbus TCP slave.
class ProtocolPage_mbsTcp : public TcpProtocolPage {
public:
    // Complete is called from this constructor and not from the base class, because a virtual call
    // made while a base constructor runs does not reach the derived override. The other page
    // classes follow the same pattern.
    ProtocolPage_mbsTcp(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this mode is modbus tcp slave."));
        // The ids 10053 and 10054 are among those bound in chntcp::CreateContent to follow the
        // ignore boxes, so a change here needs one there.
        UidAndPort(top, 10052, 10053, 10056, "502", true);
        SafeProtect(top, 10055, 10054);
        ApplyRow(top);
    }
};

// 0x08: Modbus TCP slave with a router table.
class ProtocolPage_mbsrTcp : public TcpProtocolPage {
public:
    ProtocolPage_mbsrTcp(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is modbus tcp slave, has Router function."));
        // There is no "Ignore uid" box on this page, so its id is 0 and goes unused, and the uid
        // spin stays editable.
        UidAndPort(top, 0, 10009, 10010, "502", false);
        SafeProtect(top, 10011, 10012);
        RouterTable(top, 10000);
        ApplyRow(top);
    }
};

// 0x0A: Modbus TCP slave that connects to a data centre.
class ProtocolPage_mbsZTcp : public TcpProtocolPage {
public:
    ProtocolPage_mbsZTcp(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is modbus tcp slave active connect data center."));
        // The port id is 0, as the port of this page is that of the data centre added next; the
        // empty port text is not used.
        UidAndPort(top, 10028, 10029, 0, "", true);
        DataCentre(top, 10026, 10027);
        ApplyRow(top);
    }
};

// 0x0C: the same with a router table.
class ProtocolPage_mbsrZTcp : public TcpProtocolPage {
public:
    ProtocolPage_mbsrZTcp(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is modbus tcp(has Router) active connect data center."));
        UidAndPort(top, 0, 10005, 0, "", false);
        DataCentre(top, 10008, 10013);
        // The table takes ids 10015 to 10018, clear of the 10008 and 10013 used by the data centre
        // above.
        RouterTable(top, 10015);
        ApplyRow(top);
    }
};

// The "Uart ID and Uart Wait ms When sent message" group of the bridges.
wxStaticBoxSizer* UartGroup(TcpProtocolPage* page, wxSizer* top, wxChoice** uart, wxSpinCtrl** delay, int uartId,
                            int delayId, int delayMin, wxWindow* (*label)(wxWindow*, const wxString&)) {
    // The new controls are returned through uart and delay, which the callers point at their
    // slots, so building the group also registers both controls.
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, page, T("Uart ID and Uart Wait ms When sent message"));
    top->Add(box, 0, wxALL | wxEXPAND, 5);
    box->Add(label(box->GetStaticBox(), T("UartId:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    *uart = new wxChoice(box->GetStaticBox(), uartId, wxDefaultPosition, wxSize(120, -1), 0, nullptr, 0,
                         wxDefaultValidator, "choice");
    box->Add(*uart, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    box->AddSpacer(30);
    // The spin for this label runs from delayMin to 100 and starts at delayMin. It wraps, so
    // stepping up from 100 gives delayMin again.
    box->Add(label(box->GetStaticBox(), T("Delay after uart sent (ms)")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    *delay = new wxSpinCtrl(box->GetStaticBox(), delayId, wxString(), wxDefaultPosition, wxSize(120, -1),
                            wxSP_ARROW_KEYS | wxSP_WRAP, delayMin, 100, delayMin, "wxSpinCtrl");
    box->Add(*delay, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    AppendUartChannelChoices(*uart);
    return box;
}

// Has the plain signature that UartGroup expects for its label argument.
wxWindow* PlainLabel(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

// 0x10: TCP client bridged to a UART channel.
class ProtocolPage_tcp2Uart_Client : public TcpProtocolPage {
public:
    ProtocolPage_tcp2Uart_Client(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) {
        Complete(channel);
    }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is TCP to uart clent mode;"));
        TcpPageControls& s = Slots();
        // The shortest delay is 0 ms for the client, while the server page passes 1.
        UartGroup(this, top, &s.uart, &s.sendDelay, 10081, 10074, 0, PlainLabel);
        wxStaticBoxSizer* box = Group(top, T("Remotor TCP to Uart Device IP"));
        wxFlexGridSizer* grid = Grid(box, 2);
        s.host = new myIPChoice(box->GetStaticBox(), 10075, wxDefaultPosition, wxSize(200, -1));
        // The label names the address group when there is one, because this page builds its host
        // choice itself and does not use DataCentre.
        const wxString hostLabel = AddressGroup() >= 0
                                       ? wxString::Format(T("Remotor Data Center( support dns name: %d )"), AddressGroup())
                                       : T("IP or dns name");
        Row(grid, box, hostLabel, s.host);
        s.port = Text(box, 10076, "9999");
        Row(grid, box, T("port"), s.port);
        // Counted in tenths of a second: 10 to 100 means 1 to 10 seconds, and the initial 30 is 3
        // seconds. It does not wrap, so stepping past the end cannot jump to the other limit.
        s.connectTimeout = Spin(box, 10084, 10, 100, 30, false);
        Row(grid, box, T("Connect Timeout(0.1s)"), s.connectTimeout);
        ApplyRow(top);
    }
};

// 0x12: TCP server bridged to a UART channel.
class ProtocolPage_tcp2Uart_Server : public TcpProtocolPage {
public:
    ProtocolPage_tcp2Uart_Server(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) {
        Complete(channel);
    }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is TCP to uart Server mode;"));
        TcpPageControls& s = Slots();
        UartGroup(this, top, &s.uart, &s.sendDelay, 10078, 10079, 1, PlainLabel);
        wxStaticBoxSizer* box = Group(top, T("TCP Port"));
        wxFlexGridSizer* grid = Grid(box);
        // A server waits for connections, so this page has a port and no remote host, and its host
        // slot stays null.
        s.port = Text(box, 10082, "9999");
        Row(grid, box, T("port"), s.port);
        ApplyRow(top);
    }
};

// 0x16: Modbus TCP slave gateway to a CLF2500 on a UART channel.
class ProtocolPage_mbsTcpCLF2500 : public TcpProtocolPage {
public:
    ProtocolPage_mbsTcpCLF2500(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) {
        Complete(channel);
    }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this mode is Modbus Tcp Slave Gatway to CLF2500."));
        UidAndPort(top, 10083, 10085, 10086, "508", true);
        SafeProtect(top, 10087, 10088);
        wxStaticBoxSizer* box = Group(top, T("Port Connected CLF2500 (usart)"));
        wxFlexGridSizer* grid = Grid(box);
        // ReadControls and ShowControls treat this choice in their own way for this protocol: they
        // use the UART number held as client data, so entries must carry it.
        Slots().uart = new wxChoice(box->GetStaticBox(), 10089, wxDefaultPosition, wxSize(180, -1), 0, nullptr, 0,
                                    wxDefaultValidator, "choice");
        Row(grid, box, T("Port "), Slots().uart);
        // The filler gets the channel's id, or -1 when the index names no channel.
        FillUartChannelChoice(Slots().uart, Channel() ? Channel()->id : -1);
        ApplyRow(top);
    }
};

// 0x82: Modbus TCP master with its command list.
class ProtocolPage_mbmTcp : public TcpProtocolPage {
public:
    ProtocolPage_mbmTcp(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is modbus tcp master mode."));
        TcpPageControls& s = Slots();
        wxStaticBoxSizer* box = Group(top, T("Remotor Data Center and Timer"));
        wxFlexGridSizer* grid = Grid(box, 4);
        // This address goes into the ip slot, not the host slot, so it is read as plain text, and
        // a refused address puts the focus back on this field.
        s.ip = Text(box, 10020, wxString());
        const int lenDns = GetMachineInfo().lenDns;
        // Allows one character less than lenDns: a lenDns of 32 allows 31. The test skips 0 and 1,
        // since a maximum of 0 would mean no limit to wxWidgets.
        if (lenDns > 1) s.ip->SetMaxLength(static_cast<unsigned long>(lenDns - 1));
        Row(grid, box, AddressGroup() >= 0 ? T("IP or dns name") : T("IP Address"), s.ip);
        s.port = Text(box, 10014, "502");
        Row(grid, box, T("port"), s.port);
        // In tenths of a second, so the initial 10 is 1 second and the top value 10 seconds; the
        // command delay below is in milliseconds.
        s.responseTimeout = Spin(box, 10165, 1, 100, 10, false);
        Row(grid, box, T("Response Timeout(0.1s)"), s.responseTimeout);
        s.cmdDelay = Spin(box, 10166, 0, 250, 0, false);
        Row(grid, box, T("Delay Between two cmds(ms)"), s.cmdDelay);
        s.connectTimeout = Spin(box, 10025, 1, 100, 30, false);
        Row(grid, box, T("Connect Timeout(0.1s)"), s.connectTimeout);
        top->Add(new wxStaticLine(this), 0, wxALL | wxEXPAND, 5);
        top->Add(Label(this, T("modbus master cmds, click [ Edit ] add, delete cmds.")), 0, wxALL, 5);
        // The list works on the owner's command model, the same rows StoreToDocument encodes, so
        // without an owner there is nothing to show and no list is built.
        if (chntcp* owner = Owner()) {
            s.commands = new mbmListCtrl(&owner->Commands(), this, 10022, wxDefaultPosition, wxSize(480, 160));
            s.commands->SetGroup(Channel() ? Channel()->cmdEntry : -1);
            // The proportion of 1 gives the list the spare height when the page grows; the rows
            // above and below keep theirs.
            top->Add(s.commands, 1, wxALL | wxEXPAND, 5);
        }
        ApplyRow(top);
    }
};

// 0x84: upload to one data centre.
class ProtocolPage_Tcp_Upx1 : public TcpProtocolPage {
public:
    ProtocolPage_Tcp_Upx1(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is tavik52 active connect datacenter, then send data."));
        DataCentre(top, 10019, 10023);
        // The 0 leaves the ids of the system event boxes to wxWidgets; the Upxn page passes fixed
        // ones.
        UploadEvents(top, 0, 10167, 10201, 10168);
        ApplyRow(top);
        // Besides clearing the boxes, this sets their labels and disables the events that are not
        // available. It must follow UploadEvents, which creates the boxes; before that the slots
        // are null and the call would do nothing.
        if (chntcp* owner = Owner()) owner->SetUpx1EventMask(0);
    }
};

// 0x86: upload to each data centre of a list.
class ProtocolPage_Tcp_Upxn : public TcpProtocolPage {
public:
    ProtocolPage_Tcp_Upxn(wxWindow* parent, uint8_t code, int channel) : TcpProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top =
            Begin(wxTRANSLATE("tavik52 active connect mulity datacenter by list, then send data."));
        TcpPageControls& s = Slots();
        // The same cap as the one the chntcp constructor gives the model. It is used for both the
        // title and the list, so the number shown is the limit that applies.
        const int most = std::min<int>(GetMachineInfo().Tcp_Upxn_dcMax, kDataCentreMax);
        wxStaticBoxSizer* box = Group(top, wxString::Format(T("Remotor Data Center (max %d)"), most));
        if (chntcp* owner = Owner()) {
            // The list edits the owner's data-centre model directly, and ReadControls takes the
            // rows from that model when storing.
            s.dataCentres = new ipGroupListCtrl(&owner->DataCentreList(), box->GetStaticBox(), 10169,
                                                wxDefaultPosition, wxSize(300, 110));
            s.dataCentres->SetMaxCount(most);
            box->Add(s.dataCentres, 0, wxALL, 5);
        }
        auto* portRow = new wxBoxSizer(wxHORIZONTAL);
        portRow->Add(Label(box->GetStaticBox(), T("port")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        // One port serves the whole list; the data centres have no port field of their own on this
        // page.
        s.port = Text(box, 10035, "13000");
        portRow->Add(s.port, 0, wxALIGN_CENTER_VERTICAL);
        box->Add(portRow, 0, wxALL, 5);
        UploadEvents(top, 10036, 10072, 10200, 10073);
        ApplyRow(top);
        // As on the Upx1 page, this runs after UploadEvents so that the new boxes get their labels
        // and enabled state before any record is loaded.
        if (chntcp* owner = Owner()) owner->SetUpxnEventMask(0);
    }
};

// Gives the page classes one common function type, since the address of a constructor cannot be
// put in a table.
template <class Page>
ProtocolPage* Make(wxWindow* parent, uint8_t code, int channel) {
    return new Page(parent, code, channel);
}

// Pairs a protocol name with the function that creates its page. A new page class needs a row here
// to be reachable through TcpProtocolPages.
const ProtocolPageRow kRows[] = {
    {"mbsTcp", Make<ProtocolPage_mbsTcp>},
    {"mbsrTcp", Make<ProtocolPage_mbsrTcp>},
    {"mbsZTcp", Make<ProtocolPage_mbsZTcp>},
    {"mbsrZTcp", Make<ProtocolPage_mbsrZTcp>},
    {"tcp2Uart_Client", Make<ProtocolPage_tcp2Uart_Client>},
    {"tcp2Uart_Server", Make<ProtocolPage_tcp2Uart_Server>},
    {"mbsTcpCLF2500", Make<ProtocolPage_mbsTcpCLF2500>},
    {"mbmTcp", Make<ProtocolPage_mbmTcp>},
    {"Tcp_Upx1", Make<ProtocolPage_Tcp_Upx1>},
    {"Tcp_Upxn", Make<ProtocolPage_Tcp_Upxn>},
};

}  // namespace

// The row count is computed from the array, so adding a row needs no change here. kRows has static
// storage, so the returned pointer stays valid while the program runs.
ProtocolPageTable TcpProtocolPages() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
