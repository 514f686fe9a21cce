// The protocol pages of a serial channel: Modbus slave (plain and router), Modbus master, UART to
// TCP, the CLF2500 gateway and master, and the GPRS modem text. Each builds its controls and
// registers them in the owning channel page, which loads and stores them.
#include "cfgtool/channels/ui/clf_list.h"
#include "cfgtool/channels/ui/gprs_text_ctrl.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/channels/ui/uart_channel_page.h"
#include "cfgtool/machine_choices.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_command_ids.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace {

// Builds the controls of the serial protocols and hands them to the owning channel page; no values
// are loaded or stored here. Each page class calls Complete in its constructor and lays itself out
// in CreateContent: Begin first, then its groups, then ApplyRow. The control pointers go into the
// owner's slots under the page's protocol code, where the channel page finds them when it loads,
// stores or handles events. The table at the end pairs protocol names with functions that create
// the pages.
wxString T(const char* text) { return wxGetTranslation(text); }

// A sample configuration text, shown until a stored one is loaded; addresses and the account
// are placeholders.
const char* const kGprsSample =
    "<### 2018/10/20 12:24:25\n"
    "LOC=longitude , latitude\n"
    "NAME=Tavik52 sample\n"
    "SNTP=\"ntp.example.com\",32\n"
    "TCP=MB,255,{mb.example.com,9501}\n"
    "TCP=UPX1,0_1_1_52,{192.0.2.10,9501}\n"
    "TCP=UPXN,0_1_1_52,{192.0.2.11,9501},{192.0.2.12,9501},{dc.example.com,9502},\n"
    "{backup.example.com,65534}\n"
    "E_SRV=\"smtp.example.com\",25\n"
    "E_AUTH=\"device@example.com\",\"password\"\n"
    "E_FROM=\"device@example.com\",\"GPRS_TEST\"\n"
    "E_SEND={0,0,\"ops@example.com\"},{1,0,\"ops2@example.com\"},{2,0,\"ops3@example.com\"}\n"
    "E_DO=2,30,49\n"
    "FTP\n"
    "HTTP\n"
    "###>";

// Shared base of the serial pages. It keeps no control pointers of its own, so the slots are the
// one place to look for them, and a control left unregistered is invisible to the channel page.
class UartProtocolPage : public ProtocolPage {
public:
    UartProtocolPage(wxWindow* parent, uint8_t code) : ProtocolPage(parent, code) {}

protected:
    chnuart* Owner() const { return OwningUartChannelPage(this); }
    // The first call for a code creates its entry in the owner's map, and map references stay
    // valid as further entries are added. A page without a channel page owner writes into one
    // static set shared by all such pages, so callers need no null test, but nothing may be read
    // back from it as if it belonged to one page.
    UartPageControls& Slots() {
        static UartPageControls none;
        chnuart* owner = Owner();
        return owner ? owner->Slots(protocolCode) : none;
    }
    // Null when the index is outside the reported or the supported channels. The pages then use -1
    // for the group, table or id they would have taken from it.
    const ChannelInfo* Channel() const {
        const MachineInfo& m = GetMachineInfo();
        return channelIndex >= 0 && channelIndex < m.uartCount && channelIndex < kMaxUartChannels
                   ? &m.uart[channelIndex]
                   : nullptr;
    }
    // Has to come before the other builders, since it creates the top sizer they add to. The
    // heading is registered because the GPRS page's text is later replaced by a length line.
    // Callers mark the description with wxTRANSLATE, which only tags it for extraction; the lookup
    // happens here.
    wxBoxSizer* Begin(const char* description) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        Slots().heading = Label(this, T(description));
        top->Add(Slots().heading, 0, wxALL, 5);
        SetSizer(top);
        return top;
    }
    // Selects the first item so that ReadControls finds a valid index. An empty item list leaves
    // nothing selected, and the caller has to select after filling it. The choice is not placed in
    // a sizer here; that is also up to the caller.
    static wxChoice* Choice(wxStaticBoxSizer* box, std::initializer_list<const char*> items, int width = 120) {
        auto* c = new wxChoice(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(width, -1), 0, nullptr, 0,
                               wxDefaultValidator, "choice");
        for (const char* item : items) c->Append(T(item));
        if (c->GetCount() > 0) c->SetSelection(0);
        return c;
    }
    // The page binds no handlers to these buttons. Their clicks travel up the window chain as
    // command events, and the channel page picks them up by the ids kToolApply and kGprsIspId, so
    // those ids must match its bindings.
    void ApplyRow(wxSizer* top, bool withIsp = false) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (withIsp) {
            Slots().isp = MakeLabelButton(this, kGprsIspId, T("ISP..."));
            row->Add(Slots().isp);
        }
        row->AddSpacer(400);
        Slots().apply = MakeLabelButton(this, kToolApply, T("&Apply"));
        row->Add(Slots().apply);
        top->Add(row, 0, wxALL, 5);
    }
    // "mode and uid": the RTU/ASCII choice, a spacer and the unit id (wraps).
    void ModeAndUid(wxSizer* top) {
        wxStaticBoxSizer* box = Group(top, T("mode and uid"));
        // Five columns for five cells: mode label, mode choice, spacer, uid label, uid field.
        // Adding a cell would push the last one onto a second row.
        auto* grid = new wxFlexGridSizer(5, 5, 10);
        box->Add(grid, 0, wxALL, 5);
        // The order carries meaning: ReadControls treats index 1 as ASCII, and ShowControls
        // selects 1 or 0 to match.
        Slots().mode = Choice(box, {"RTU", "ASCii"});
        grid->Add(Label(box->GetStaticBox(), T("mode")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(Slots().mode, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(5);
        Slots().uid = Spin(box, wxID_ANY, 1, 254, 1, true);
        grid->Add(Label(box->GetStaticBox(), T("uid")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(Slots().uid, 0, wxALIGN_CENTER_VERTICAL);
    }
};

class ProtocolPage_mbs : public UartProtocolPage {
public:
    // Complete is called here and not in the base class because a virtual call made while
    // UartProtocolPage is still being constructed would not reach this class's CreateContent. The
    // other page classes follow the same pattern.
    ProtocolPage_mbs(wxWindow* parent, uint8_t code, int channel) : UartProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is mbs mode modbus slave."));
        ModeAndUid(top);
        ApplyRow(top);
    }
};

class ProtocolPage_mbsr : public UartProtocolPage {
public:
    ProtocolPage_mbsr(wxWindow* parent, uint8_t code, int channel) : UartProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this mode is modbus slave and Router."));
        ModeAndUid(top);
        wxStaticBoxSizer* box = Group(top, T("Router Table"));
        wxFlexGridSizer* grid = Grid(box);
        // The position in the slot array is the row of the router table: picker 0 shows and
        // supplies entry 0, and so on up to 3. Load and store pair them by index alone.
        for (int i = 0; i < 4; ++i) {
            auto* choice = new myRouterChoice(i, box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(320, -1));
            Row(grid, box, RouterRangeLabel(i), choice);
            if (Channel()) choice->SetOwnerName(Channel()->name);
            choice->Reset();
            Slots().router[i] = choice;
        }
        // The title is set a second time to include the table number, or -1 without a channel. A
        // negative number also makes load and store pass over the table.
        box->GetStaticBox()->SetLabel(wxString::Format(T("Router Table: %d"), Channel() ? Channel()->routerTable : -1));
        ApplyRow(top);
    }
};

class ProtocolPage_mbm : public UartProtocolPage {
public:
    ProtocolPage_mbm(wxWindow* parent, uint8_t code, int channel) : UartProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is modbus master mode."));
        wxStaticBoxSizer* box = Group(top, T("mode"));
        wxFlexGridSizer* grid = Grid(box);
        Slots().mode = Choice(box, {"RTU", "ASCii"});
        Row(grid, box, T("mode"), Slots().mode);
        // The unit is a tenth of a second, so the range 1 to 100 means 0.1 to 10 seconds, and a
        // value of 30 waits 3 seconds. The delay below counts in milliseconds.
        Slots().timeout = Spin(box, wxID_ANY, 1, 100, 1, false);
        Row(grid, box, T("Response Timeout(0.1s)"), Slots().timeout);
        Slots().delay = Spin(box, wxID_ANY, 0, 250, 0, false);
        Row(grid, box, T("Delay Between two cmds(ms)"), Slots().delay);
        top->Add(new wxStaticLine(this), 0, wxALL | wxEXPAND, 5);
        top->Add(Label(this, T("modbus master cmds, click [ Edit ] add, delete cmds.")), 0, wxALL, 5);
        // The list works directly on the owner's command model, so it can only be built when there
        // is an owner. StoreToDocument encodes the rows of that same model, which is why edits in
        // the list need no copying back.
        if (chnuart* owner = Owner()) {
            Slots().commands = new mbmListCtrl(&owner->Commands(), this, wxID_ANY, wxDefaultPosition, wxSize(480, 160));
            Slots().commands->SetGroup(Channel() ? Channel()->cmdEntry : -1);
            top->Add(Slots().commands, 1, wxALL | wxEXPAND, 5);
        }
        ApplyRow(top);
    }
};

// This page registers neither a mode nor a unit id, so those settings keep their defaults when the
// channel page reads the controls.
class ProtocolPage_Uart2Tcp : public UartProtocolPage {
public:
    ProtocolPage_Uart2Tcp(wxWindow* parent, uint8_t code, int channel) : UartProtocolPage(parent, code) {
        Complete(channel);
    }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is Uart to TCP mode."));
        wxStaticBoxSizer* box = Group(top, T("hw mode"));
        wxFlexGridSizer* grid = Grid(box);
        // The hardware mode is stored by position, so RS485 is 0, RS232 is 1 and RS422 is 2. New
        // modes belong at the end.
        Slots().hwMode = Choice(box, {"RS485", "RS232", "RS422"});
        Row(grid, box, T("HW Mode"), Slots().hwMode);
        Slots().sendDelay = Spin(box, wxID_ANY, 1, 100, 1, false);
        Row(grid, box, T("Delay after uart sent (ms)"), Slots().sendDelay);
        Slots().idle = Spin(box, wxID_ANY, 2, 20, 2, false);
        Row(grid, box, T("Wire Idel Delay Pack TCP( char ) "), Slots().idle);
        ApplyRow(top);
    }
};

class ProtocolPage_mbsCLF2500 : public UartProtocolPage {
public:
    ProtocolPage_mbsCLF2500(wxWindow* parent, uint8_t code, int channel) : UartProtocolPage(parent, code) {
        Complete(channel);
    }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is mbs mode Uart Modbus Slave Gatway to CLF2500."));
        ModeAndUid(top);
        wxStaticBoxSizer* box = Group(top, T("Port Connected CLF2500  (usart)"));
        wxFlexGridSizer* grid = Grid(box);
        // Created empty because its items are serial channels rather than fixed texts. They are
        // filled in below, and the channel page later reads the chosen item's client data as a
        // channel id.
        Slots().clfPort = Choice(box, {}, 180);
        Row(grid, box, T("Port"), Slots().clfPort);
        FillUartChannelChoice(Slots().clfPort, Channel() ? Channel()->id : -1);
        // Choice could not preselect anything in an empty list, so the first port is selected
        // here. If no port was added the selection stays empty.
        if (Slots().clfPort->GetCount() > 0) Slots().clfPort->SetSelection(0);
        ApplyRow(top);
    }
};

class ProtocolPage_mCLF2500 : public UartProtocolPage {
public:
    ProtocolPage_mCLF2500(wxWindow* parent, uint8_t code, int channel) : UartProtocolPage(parent, code) {
        Complete(channel);
    }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is Uart CLF2500 Master mode."));
        wxStaticBoxSizer* box = Group(top, T("mode"));
        wxFlexGridSizer* grid = Grid(box);
        // A plain text field, so its content is unchecked until the store, where it must parse as
        // a 16-bit number from 0 to 65535 or the store is refused.
        Slots().base = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, "0", wxDefaultPosition, wxSize(120, -1), 0,
                                      wxDefaultValidator, "text");
        Row(grid, box, T("HoldRegBase"), Slots().base);
        Slots().timeout = Spin(box, wxID_ANY, 1, 100, 1, false);
        Row(grid, box, T("Response Timeout(0.1s)"), Slots().timeout);
        Slots().delay = Spin(box, wxID_ANY, 0, 250, 0, false);
        Row(grid, box, T("Delay Between two cmds(ms)"), Slots().delay);
        top->Add(new wxStaticLine(this), 0, wxALL | wxEXPAND, 5);
        top->Add(Label(this, T("CLF2500 master cmds, click [ Edit ] add, delete cmds.")), 0, wxALL, 5);
        if (chnuart* owner = Owner()) {
            Slots().clfCommands =
                new clfListCtrl(&owner->ClfCommands(), this, wxID_ANY, wxDefaultPosition, wxSize(480, 160));
            // Ties the list to the base field before the first FillList, so that fill can already
            // use it. Later edits of the field reach the list through the channel page's text
            // handler.
            Slots().clfCommands->SetBaseText(Slots().base);
            top->Add(Slots().clfCommands, 1, wxALL | wxEXPAND, 5);
            Slots().clfCommands->FillList();
        }
        ApplyRow(top);
    }
};

class ProtocolPage_mUart_GPRS : public UartProtocolPage {
public:
    ProtocolPage_mUart_GPRS(wxWindow* parent, uint8_t code, int channel) : UartProtocolPage(parent, code) {
        Complete(channel);
    }
    void CreateContent() override {
        wxBoxSizer* top = Begin(wxTRANSLATE("this is gprs text param."));
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, T("Gprs text param"));
        top->Add(box, 1, wxALL | wxEXPAND, 5);
        // The sample is real content of the control, not a hint: it stays until a stored text is
        // loaded over it, and applying the page before that would store the sample.
        Slots().gprs = new GprsTextCtrl(box->GetStaticBox(), wxID_ANY, T(kGprsSample), wxDefaultPosition,
                                        wxSize(-1, 300), wxTE_MULTILINE | wxHSCROLL | wxTE_DONTWRAP);
        Slots().gprs->SetGroup(Channel() ? Channel()->cmdEntry : -1);
        box->Add(Slots().gprs, 1, wxALL | wxEXPAND, 5);
        ApplyRow(top, true);
    }
};

// Gives each page constructor the same plain function signature, so that classes of different
// types can sit in one table. A page class must therefore offer a constructor taking parent, code
// and channel.
template <class Page>
ProtocolPage* Make(wxWindow* parent, uint8_t code, int channel) {
    return new Page(parent, code, channel);
}

// A row holds only the name and the creating function; the protocol code is handed in by the
// caller when the page is made. A new protocol page needs its class above and a row here.
const ProtocolPageRow kRows[] = {
    {"mbs", Make<ProtocolPage_mbs>},
    {"mbsr", Make<ProtocolPage_mbsr>},
    {"mbm", Make<ProtocolPage_mbm>},
    {"Uart2Tcp", Make<ProtocolPage_Uart2Tcp>},
    {"mbsCLF2500", Make<ProtocolPage_mbsCLF2500>},
    {"mCLF2500", Make<ProtocolPage_mCLF2500>},
    {"mUart_GPRS", Make<ProtocolPage_mUart_GPRS>},
};

}  // namespace

// The count is worked out from the array, so added rows are included without further change. The
// table has static storage, so the returned pointer stays valid for the whole run.
ProtocolPageTable UartProtocolPages() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
