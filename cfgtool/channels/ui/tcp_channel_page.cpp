// TCP channel page: the choice book of protocol pages and the records it loads and stores.
#include "cfgtool/channels/ui/tcp_channel_page.h"

#include "cfgtool/channels/ui/channel_page_kit.h"
#include "cfgtool/channels/ui/ip_choice.h"
#include "cfgtool/channels/ui/ip_group_list.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/ui/tool_images.h"
#include "cfgtool/value_parsers.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace {

// Moves the settings of one TCP channel between the controls of its protocol pages and the stored
// records. The controls sit in slots_, keyed by protocol code, where a null pointer means that the
// page has no such control. Loading decodes the records into a TcpChannelSettings for
// ShowControls; storing goes the other way, from ReadControls through Encode to the records.
// Command rows and data centres are held in two models beside the slots. CreateContent has to run
// first, because loading and storing both return false while book_ is null.
void SetText(wxTextCtrl* text, const wxString& value) {
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so filling a field from code does not
    // reach OnValueChanged as if the user had typed.
    if (text && text->GetValue() != value) text->ChangeValue(value);
}

}  // namespace

// The channel index is the low seven bits of v: a value ending in 0x83 gives channel 3. Channel()
// can be used in the body because channel_ is already initialised there.
chntcp::chntcp(wxTreebook* book, wxImageList* images, uint32_t v, int ex, const wxString& text)
    : WidgetsPage(book, images, GetConfigToolBitmap(86), v, ex, text), channel_(static_cast<int>(v & 0x7F)) {
    if (const ChannelInfo* ch = Channel()) label = ch->name;
    commands_.group = Channel() ? Channel()->cmdEntry : -1;
    // The smaller of the device's limit and kDataCentreMax wins; the Upxn page computes the same
    // cap for its list control.
    dataCentres_.SetMaxCount(std::min<int>(GetMachineInfo().Tcp_Upxn_dcMax, kDataCentreMax));
}

chntcp::~chntcp() = default;

// Returns null when the index is outside the machine's channel count or the fixed table size, so
// callers must test the result. The pointer leads into the machine info and is not the caller's to
// free.
const ChannelInfo* chntcp::Channel() const {
    const MachineInfo& m = GetMachineInfo();
    return channel_ >= 0 && channel_ < m.tcpCount && channel_ < kMaxTcpChannels ? &m.tcp[channel_] : nullptr;
}

// The dynamic_cast also yields null when the protocol page sits in a channel page of another
// class.
chntcp* OwningTcpChannelPage(const ProtocolPage* page) {
    return page ? dynamic_cast<chntcp*>(page->channelPage) : nullptr;
}

void chntcp::CreateContent() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("tcp set, select protecal."), wxDefaultPosition,
                              wxDefaultSize, 0, "staticText"),
             0, wxALL, 5);
    const ChannelInfo* ch = Channel();
    // The protocol pages register their controls in slots_ while they are built, so the host setup
    // below has to come after this call.
    book_ = BuildProtocolBook(this, top, ch ? ch->protocols : std::vector<wxString>(), channel_);
    book_->SetId(kTcpBookId);
    // Group 0 is a valid address group; a negative number means that the channel has none.
    const bool hasGroup = ch && ch->addressGroup >= 0;
    for (auto& [code, slots] : slots_)
        if (slots.host) slots.host->Setup(hasGroup);
    SetSizer(top);
    Bind(wxEVT_CHOICEBOOK_PAGE_CHANGING, &chntcp::OnProtocolPageChanging, this, kTcpBookId);
    Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, &chntcp::OnProtocolPageChanged, this, kTcpBookId);
    // Command events travel up from child windows, so one binding on this page serves the controls
    // of its protocol pages without naming their ids.
    Bind(wxEVT_CHOICE, &chntcp::OnChoice, this);
    Bind(wxEVT_SPINCTRL, &chntcp::OnValueChanged, this);
    Bind(wxEVT_CHECKBOX, &chntcp::OnValueChanged, this);
    Bind(wxEVT_TEXT, &chntcp::OnValueChanged, this);
    // These are the uid spins of the pages built with an "Ignore uid" box; a new page of that kind
    // needs its id here, or its spin will not follow the box.
    for (int id : {10053, 10029, 10085}) Bind(wxEVT_UPDATE_UI, &chntcp::OnIgnoreUidUpdateUI, this, id);
    // The same for the IP fields that stand beside an "Ignore" box in the "Safe Protect" group.
    for (int id : {10054, 10012, 10088}) Bind(wxEVT_UPDATE_UI, &chntcp::OnIgnoreIpUpdateUI, this, id);
    LoadFromDocument();
}

void chntcp::OnChoice(wxCommandEvent& event) {
    OnEdited();
    event.Skip();
}

void chntcp::OnProtocolPageChanged(wxBookCtrlEvent& event) {
    OnEdited();
    event.Skip();
}

void chntcp::OnProtocolPageChanging(wxBookCtrlEvent& event) {
    VetoProtocolSwitch(event, book_, *this, TcpProtocolIsRouter);
}

// Several spins share this handler, so the event's own window is matched against the slots to find
// the check box that belongs to it. Without a match the enabled state is left alone.
void chntcp::OnIgnoreUidUpdateUI(wxUpdateUIEvent& event) {
    for (const auto& [code, s] : slots_)
        if (s.uid && s.uid == event.GetEventObject() && s.ignoreUid) {
            event.Enable(!s.ignoreUid->GetValue());
            return;
        }
}

void chntcp::OnIgnoreIpUpdateUI(wxUpdateUIEvent& event) {
    for (const auto& [code, s] : slots_)
        if (s.ip && s.ip == event.GetEventObject() && s.ignoreIp) {
            event.Enable(!s.ignoreIp->GetValue());
            return;
        }
}

// Bits 0 to 7 hold the system events and bits 8 to 23 the dlog events. With system boxes 0 and 2
// and the first dlog box ticked, the mask is 1 + 4 + 256 = 0x105. A code without slots gives 0.
uint32_t chntcp::GetEventMask(uint8_t code) const {
    auto it = slots_.find(code);
    if (it == slots_.end()) return 0;
    uint32_t mask = 0;
    for (int i = 0; i < 8; ++i)
        if (it->second.systemEvents[i] && it->second.systemEvents[i]->GetValue()) mask |= 1u << i;
    for (int k = 0; k < 16; ++k)
        if (it->second.dlogEvents[k] && it->second.dlogEvents[k]->GetValue()) mask |= 1u << (8 + k);
    return mask;
}

// Unpacks the layout that GetEventMask builds, and also refreshes which boxes can be used. It
// looks the code up with find, so an unknown code does not add an empty slot.
void chntcp::SetEventMask(uint8_t code, uint32_t mask) {
    auto it = slots_.find(code);
    if (it == slots_.end()) return;
    TcpPageControls& s = it->second;
    for (int i = 0; i < 8; ++i) {
        if (!s.systemEvents[i]) continue;
        s.systemEvents[i]->SetValue((mask >> i) & 1);
        bool named = false;
        s.systemEvents[i]->SetLabel(UploadSystemEventLabel(i, &named));
        // The value was set before this, and a disabled box still reports its value, so
        // GetEventMask returns the bit of an unnamed event unchanged.
        if (!named) s.systemEvents[i]->Disable();
    }
    for (int k = 0; k < 16; ++k) {
        if (s.dlogEvents[k]) s.dlogEvents[k]->SetValue((mask >> (8 + k)) & 1);
        if (UploadDlogBoxEnabled(k)) continue;
        if (s.dlogEvents[k]) s.dlogEvents[k]->Disable();
        if (s.dlogNumbers[k]) s.dlogNumbers[k]->Disable();
    }
}

// Starts from the defaults of TcpChannelSettings and overwrites them where the page has a control,
// so a missing control leaves its default in place.
TcpChannelSettings chntcp::ReadControls(uint8_t code) const {
    TcpChannelSettings s;
    s.protocol = code;
    auto it = slots_.find(code);
    if (it == slots_.end()) return s;
    const TcpPageControls& c = it->second;
    if (c.ignoreUid) s.ignoreUid = c.ignoreUid->GetValue();
    s.uid = SpinValue(c.uid, s.uid);
    if (c.port) s.portText = c.port->GetValue();
    if (c.ignoreIp) s.ignoreIp = c.ignoreIp->GetValue();
    if (c.ip) s.ipText = c.ip->GetValue();
    // The master page registers an IP field but no "Ignore" box, so the flag is cleared here
    // whatever its default.
    if (code == kProtoMbmTcp) s.ignoreIp = false;
    for (size_t i = 0; i < kRouterEntryCount; ++i)
        if (c.router[i]) s.router[i] = c.router[i]->GetEntry();
    if (c.host) {
        s.hostItem = c.host->GetSelection();
        s.hostText = s.hostItem >= 0 ? c.host->GetString(static_cast<unsigned>(s.hostItem)) : wxString();
    }
    if (c.uart) {
        const int sel = c.uart->GetSelection();
        s.uartName = sel >= 0 ? c.uart->GetString(static_cast<unsigned>(sel)) : wxString();
        // For this protocol the choice entries carry the UART number itself, cast to a pointer, as
        // client data. It is cast back to an integer and must not be dereferenced; -1 stands for
        // no selection.
        if (code == kProtoMbsTcpClf2500)
            s.clfUartId = sel >= 0 ? static_cast<int>(reinterpret_cast<intptr_t>(c.uart->GetClientData(
                                         static_cast<unsigned>(sel))))
                                   : -1;
    }
    s.sendDelay = SpinValue(c.sendDelay, s.sendDelay);
    s.connectTimeout = SpinValue(c.connectTimeout, s.connectTimeout);
    s.responseTimeout = SpinValue(c.responseTimeout, s.responseTimeout);
    s.cmdDelay = SpinValue(c.cmdDelay, s.cmdDelay);
    if (c.protocol) s.protocolIndex = c.protocol->GetSelection();
    if (c.uidChoice) s.uidIndex = c.uidChoice->GetSelection();
    if (c.format) s.formatIndex = c.format->GetSelection();
    s.eventMask = GetEventMask(code);
    // The rows come from the model that the list control shares, not from a slot.
    if (code == kProtoTcpUpxn) s.dataCentres = dataCentres_.Rows();
    return s;
}

void chntcp::ShowControls(uint8_t code, const TcpChannelSettings& s) {
    auto it = slots_.find(code);
    if (it == slots_.end()) return;
    TcpPageControls& c = it->second;
    if (c.ignoreUid) c.ignoreUid->SetValue(s.ignoreUid);
    SetSpin(c.uid, s.uid);
    SetText(c.port, s.portText);
    if (c.ignoreIp) c.ignoreIp->SetValue(s.ignoreIp);
    SetText(c.ip, s.ipText);
    for (size_t i = 0; i < kRouterEntryCount; ++i)
        if (c.router[i]) c.router[i]->SetEntry(s.router[i].mask, s.router[i].channel);
    if (c.host) {
        // A hostItem equal to neither constant leaves the host choice as it is, which
        // LoadFromDocument relies on.
        if (s.hostItem == kHostStaticIp) c.host->SetStaticIp(s.hostIp);
        if (s.hostItem == kHostDnsName) c.host->SetDnsName(s.hostText);
    }
    if (c.uart) {
        if (code == kProtoMbsTcpClf2500) {
            // Clearing first makes a stored UART number that is missing from the list show as no
            // selection, not as the previous one.
            c.uart->SetSelection(wxNOT_FOUND);
            for (unsigned i = 0; i < c.uart->GetCount(); ++i)
                if (reinterpret_cast<intptr_t>(c.uart->GetClientData(i)) == s.clfUartId) c.uart->SetSelection(i);
        } else {
            // The name search is case-sensitive, and a name that is not found clears the
            // selection.
            c.uart->SetSelection(s.uartName.empty() ? wxNOT_FOUND : c.uart->FindString(s.uartName, true));
        }
    }
    SetSpin(c.sendDelay, s.sendDelay);
    SetSpin(c.connectTimeout, s.connectTimeout);
    SetSpin(c.responseTimeout, s.responseTimeout);
    SetSpin(c.cmdDelay, s.cmdDelay);
    SelectIndex(c.protocol, s.protocolIndex);
    SelectIndex(c.uidChoice, s.uidIndex);
    SelectIndex(c.format, s.formatIndex);
    if (code == kProtoTcpUpx1 || code == kProtoTcpUpxn) SetEventMask(code, s.eventMask);
    if (code == kProtoTcpUpxn) {
        // The model is set before FillList so that the list is redrawn from the new rows.
        dataCentres_.SetRows(s.dataCentres);
        if (c.dataCentres) c.dataCentres->FillList();
    }
}

// The router, address group and channel records are read before any control is touched, so a
// failed read among them leaves the page showing what it showed before.
bool chntcp::LoadFromDocument() {
    const ChannelInfo* ch = Channel();
    if (!book_ || !ch) return false;
    // Filling the controls may change flags; the saved value is put back at the end so that a
    // finished load leaves them as they were.
    const uint32_t saved = flags;
    uint8_t router[kRouterTableRecordSize] = {};
    uint8_t group[kIpDnsGroupRecordSize] = {};
    uint8_t record[kTcpChannelRecordSize] = {};
    if (!LoadRouterTable(*ch, router)) return false;
    if (ch->addressGroup >= 0 && !DispatchImageParam(kParamAddressGroup | static_cast<uint32_t>(ch->addressGroup), DevParamOp::Load, group))
        return false;
    if (!DispatchImageParam(value, DevParamOp::Load, record)) return false;
    // The stored protocol is shown as stored; the router rule guards the user's switches only.
    ShowStoredProtocol(book_, record[0]);
    const uint8_t code = record[0];
    if (slots_.count(code)) {
        // Decode works on top of the values now shown, so a setting it does not touch keeps its
        // present control value.
        TcpChannelSettings s = ReadControls(code);
        s.hostItem = -2;  // only what the record names changes the remote host
        s.Decode(record, ch->addressGroup >= 0 ? group : nullptr, ch->routerTable >= 0 ? router : nullptr);
        ShowControls(code, s);
    }
    if (code == kProtoMbmTcp && ch->cmdEntry >= 0 && ch->cmdEntry < 16) {
        std::vector<uint8_t> raw;
        CmdGroupHeader header;
        std::vector<uint8_t> payload;
        std::vector<MbmCmdRecord> commands;
        wxString error;
        if (!ReadCmdGroup(GetConfigImage(), ch->cmdEntry, &raw)) return false;
        // A command group that is read but cannot be decoded gives a warning and leaves the old
        // rows, and the load goes on; a failed read above ends it.
        if (ParseCmdGroupRecord(raw, &header, &payload, &error) && DecodeMbmCommands(header, payload, &commands, &error)) {
            commands_.SetRows(commands);
            if (slots_[kProtoMbmTcp].commands) slots_[kProtoMbmTcp].commands->FillList();
        } else {
            wxLogWarning("%s: %s", label, error);
        }
    }
    flags = saved;
    return true;
}

// Writes the trimmed texts back to the fields, so that the user sees the text that StoreToDocument
// then reads and encodes.
void chntcp::TrimTextFields(uint8_t code) {
    auto it = slots_.find(code);
    if (it == slots_.end()) return;
    TcpChannelSettings s = ReadControls(code);
    s.TrimTexts();
    SetText(it->second.port, s.portText);
    SetText(it->second.ip, s.ipText);
}

wxWindow* chntcp::RefusedField(uint8_t code, TcpError error) const {
    auto it = slots_.find(code);
    if (it == slots_.end()) return nullptr;
    const TcpPageControls& c = it->second;
    switch (error) {
    case TcpError::Port: return c.port;
    // Pages have either a host choice or a plain IP field for the address, so the one that exists
    // gets the focus. The cast gives both branches a common pointer type.
    case TcpError::Address: return c.host ? static_cast<wxWindow*>(c.host) : c.ip;
    case TcpError::RemoteHost:
    case TcpError::DnsName: return c.host;
    case TcpError::ClfPort: return c.uart;
    default: return nullptr;
    }
}

// Trims, reads and encodes before anything is written, so refused input leaves the document
// unchanged. The channel record goes first, then the router table, address group and command
// group.
bool chntcp::StoreToDocument() {
    const ChannelInfo* ch = Channel();
    if (!book_ || !ch) return false;
    const uint8_t code = ShownProtocolCode(book_);
    if (code == 255) return false;
    TrimTextFields(code);
    const TcpChannelSettings s = ReadControls(code);
    const bool hasGroup = ch->addressGroup >= 0;
    TcpEncoded out;
    const TcpError e = s.Encode(hasGroup, &out);
    // Handled apart from the other refusals because no field can cure a missing group, so the
    // focus is not moved.
    if (e == TcpError::NoGroup) {
        wxLogWarning(wxGetTranslation("%s: this protocol keeps its data centre in an IP/DNS group, and the channel "
                                      "has none; nothing was stored."),
                     label);
        return false;
    }
    if (e != TcpError::None) {
        if (e == TcpError::Address && code == kProtoMbmTcp) {
            // The field may be labelled "IP or dns name", yet the record keeps only an IPv4 address.
            wxLogWarning(wxGetTranslation("%s: \"%s\" is not an IPv4 address; the Modbus TCP master connects to a "
                                          "dotted address such as 192.168.1.10 and keeps no host name. Nothing was "
                                          "stored."),
                         label, s.ipText);
        } else {
            wxLogWarning("%s: %s", label, TcpRefusalText(e, s));
        }
        if (wxWindow* field = RefusedField(code, e)) field->SetFocus();
        return false;
    }
    // The holder may have changed since the switch was allowed.
    if (TcpProtocolIsRouter(code) && RouterTableHeldByOther(*this)) return false;
    if (code == kProtoMbmTcp) {
        uint32_t ip = 0;
        // Shows the accepted address in its normal dotted form; the record in out is already
        // encoded and does not change.
        if (ParseIpAddress(s.ipText, &ip)) SetText(slots_[code].ip, FormatIpAddress(ip));
    }
    bool ok = DispatchImageParam(value, DevParamOp::Store, out.record);
    if (!ok) return false;
    if (out.writeRouter && ch->routerTable >= 0) ok = StoreRouterTable(*ch, out.router);
    RefreshDocumentCategory(value);
    if (hasGroup) ok = DispatchImageParam(kParamAddressGroup | static_cast<uint32_t>(ch->addressGroup), DevParamOp::Store, out.group);
    if (ch->cmdEntry >= 0 && ch->cmdEntry < 16) {
        std::vector<uint8_t> record;
        wxString error;
        const uint8_t idByte = static_cast<uint8_t>(ch->id & 0xFF);
        // A protocol other than the master writes a group with no commands, replacing any that an
        // earlier master setup left in this entry.
        const bool built = code == kProtoMbmTcp ? EncodeMbmCommands(idByte, commands_.Rows(), &record, &error)
                                                : BuildCmdGroupRecord(CmdGroupHeader{idByte, 0, 0}, {}, &record, &error);
        if (!built) {
            wxLogWarning("%s: %s", label, error);
            return false;
        }
        ok = WriteCmdGroup(GetConfigImage(), ch->cmdEntry, record);
    }
    return ok;
}

// The label passed here stays in use if the value names no channel; otherwise the constructor
// replaces it with the channel's name.
WidgetsPage* CreateChntcp(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new chntcp(book, images, value, extra, ConfigPageLabel(value));
}
