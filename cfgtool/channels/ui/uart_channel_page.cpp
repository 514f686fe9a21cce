// Serial channel page: line settings, the choice book of protocol pages and the records it loads
// and stores.
#include "cfgtool/channels/ui/uart_channel_page.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "cfgtool/channels/gprs_text.h"
#include "cfgtool/channels/router_entry.h"
#include "cfgtool/channels/ui/channel_page_kit.h"
#include "cfgtool/channels/ui/clf_list.h"
#include "cfgtool/channels/ui/gprs_text_ctrl.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_images.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

// Moves one serial channel between the configuration image and its controls. The low seven bits of
// the page value pick the channel, and CreateContent builds the line choices and the protocol
// book, whose pages put their control pointers into slots_ under their protocol code.
// LoadFromDocument decodes the channel record into a UartChannelSettings, shows it, then fills the
// router pickers or the command group. StoreToDocument goes the other way and builds the record
// and the group before it writes either. Both work on the code of the page shown in the book, so
// they need CreateContent to have run first.
chnuart::chnuart(wxTreebook* book, wxImageList* images, uint32_t v, int ex, const wxString& text)
    : WidgetsPage(book, images, GetConfigToolBitmap(86), v, ex, text), channel_(static_cast<int>(v & 0x7F)) {
    if (const ChannelInfo* ch = Channel()) label = ch->name;
    // With no channel behind the page the group is -1, which lies outside the 0 to 15 range that
    // load and store accept.
    commands_.group = Channel() ? Channel()->cmdEntry : -1;
    // The GPRS page's own first steps run before the shared apply.
    Unbind(wxEVT_BUTTON, &chnuart::OnApply, this, kToolApply);
    Bind(wxEVT_BUTTON, &chnuart::OnApplyButton, this, kToolApply);
}

chnuart::~chnuart() = default;

// The index is held against the reported count and the array size, because the seven bits it comes
// from can reach 127. With a uartCount of 4, index 3 gives an entry and index 4 gives null, so
// callers test the result before using it.
const ChannelInfo* chnuart::Channel() const {
    const MachineInfo& m = GetMachineInfo();
    return channel_ >= 0 && channel_ < m.uartCount && channel_ < kMaxUartChannels ? &m.uart[channel_] : nullptr;
}

// A null page and a page owned by another kind of channel page both give null, so one test covers
// both cases.
chnuart* OwningUartChannelPage(const ProtocolPage* page) {
    return page ? dynamic_cast<chnuart*>(page->channelPage) : nullptr;
}

// The order matters: LoadFromDocument writes into the line choices and the book, so it comes last.
// The book handlers are bound only once the book exists, since they are tied to its id.
void chnuart::CreateContent() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("uart hw set"));
    auto* grid = new wxFlexGridSizer(4, 5, 10);
    // Each call fills two cells of the four-column grid, a label and its choice, so the four
    // settings take two rows. The new choice goes back through the pointer, which is how the
    // member fields get set.
    auto add = [&](const char* text, wxChoice** choice, const wxArrayString& items) {
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, wxGetTranslation(text), wxDefaultPosition,
                                   wxDefaultSize, 0, "staticText"),
                  0, wxALIGN_CENTER_VERTICAL);
        *choice = new wxChoice(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(120, -1), items, 0,
                               wxDefaultValidator, "choice");
        grid->Add(*choice, 0, wxALIGN_CENTER_VERTICAL);
    };
    const ChannelInfo* ch = Channel();
    wxArrayString rates;
    // Without a channel a baud count of 2 stands in, so the list can still be built.
    for (int i = 0; i < OfferedBaudRates(ch ? ch->baudCount : 2); ++i) rates.Add(BaudRateText(i));
    add(wxTRANSLATE("boudrate"), &baud_, rates);
    // The line settings read as the device's names for them, in every language, as the rates do.
    const auto items = [](std::initializer_list<const char*> texts) {
        wxArrayString a;
        for (const char* t : texts) a.Add(t);
        return a;
    };
    // Item order is part of the stored format: ReadControls passes on the selected index, not the
    // text. "8 bits" is index 1, for example, so reordering these lists would change what gets
    // stored.
    add(wxTRANSLATE("Bits"), &dataBits_, items({"7 bits", "8 bits"}));
    add(wxTRANSLATE("Parity"), &parity_, items({"None Parity", "Odd  Parity", "Even Parity"}));
    add(wxTRANSLATE("StopBit"), &stopBits_, items({"1 bit", "2 bits"}));
    box->Add(grid, 0, wxALL, 5);
    top->Add(box, 0, wxALL | wxEXPAND, 5);
    book_ = BuildProtocolBook(this, top, ch ? ch->protocols : std::vector<wxString>(), channel_);
    SetSizer(top);
    Bind(wxEVT_CHOICEBOOK_PAGE_CHANGING, &chnuart::OnProtocolChanging, this, book_->GetId());
    Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, &chnuart::OnProtocolChanged, this, book_->GetId());
    Bind(wxEVT_BUTTON, &chnuart::OnSaveGprsText, this, kGprsIspId);
    // No id is given, so these three catch events that bubble up from controls on the protocol
    // pages as well as the line settings.
    Bind(wxEVT_CHOICE, &chnuart::OnValueChanged, this);
    Bind(wxEVT_SPINCTRL, &chnuart::OnValueChanged, this);
    Bind(wxEVT_TEXT, &chnuart::OnTextChanged, this);
    LoadFromDocument();
}

void chnuart::OnProtocolChanged(wxBookCtrlEvent& event) {
    OnEdited();
    event.Skip();
}

// The predicate singles out kProtoMbsr, the one protocol whose router table can be held by another
// channel. StoreToDocument checks the holder again.
void chnuart::OnProtocolChanging(wxBookCtrlEvent& event) {
    VetoProtocolSwitch(event, book_, *this, [](uint8_t code) { return code == kProtoMbsr; });
}

// Uses find rather than the index operator, so asking for the length does not create an empty
// entry for a channel without a GPRS page. The result replaces the page's description line.
void chnuart::ShowGprsLength() {
    auto it = slots_.find(kProtoUartGprs);
    if (it == slots_.end() || !it->second.gprs || !it->second.heading) return;
    it->second.heading->SetLabel(wxString::Format(wxGetTranslation("this is gprs text param. Length:%d, remain bytes:%d."),
                                                  static_cast<int>(it->second.gprs->GetTextLength()),
                                                  static_cast<int>(it->second.gprs->RemainingBytes())));
}

// The CLF list takes its base from a text field, so it is refilled on text events, whichever field
// they come from. ChangeValue raises no such event in wxWidgets, so code that sets text that way
// must refresh whatever depends on it.
void chnuart::OnTextChanged(wxCommandEvent& event) {
    auto clf = slots_.find(kProtoMClf2500);
    if (clf != slots_.end() && clf->second.clfCommands) clf->second.clfCommands->FillList();
    if (ShownProtocolCode(book_) == kProtoUartGprs) ShowGprsLength();
    OnValueChanged(event);
}

// Normalising comes before OnApply so that the text being applied is the tidied one, and the
// length line is renewed to match it.
void chnuart::OnApplyButton(wxCommandEvent& event) {
    if (book_ && ShownProtocolCode(book_) == kProtoUartGprs) {
        if (GprsTextCtrl* gprs = slots_[kProtoUartGprs].gprs) gprs->Normalise();
        ShowGprsLength();
    }
    OnApply(event);
}

// Saves what the control holds now, including edits not yet applied, rather than gprsText_. An
// empty path ends the handler without a prompt.
void chnuart::OnSaveGprsText(wxCommandEvent&) {
    GprsTextCtrl* gprs = slots_[kProtoUartGprs].gprs;
    if (!gprs) return;
    const wxString path = SaveGprsTextAs(gprs->GetValue());
    if (!path.empty()) UserPrompt().AskYesNo(path, "OnBtnIspGprsClick Event");
}

// Starts from a default UartChannelSettings and overwrites what the page has controls for, so a
// page without a mode choice leaves ascii at its default. An unselected line choice is passed on
// as -1; RefusedField later looks for that same state. The holding register base is left out
// because it is free text that StoreToDocument has to parse.
UartChannelSettings chnuart::ReadControls(uint8_t code) const {
    UartChannelSettings s;
    s.protocol = code;
    s.baud = baud_->GetSelection();
    s.dataBits = dataBits_->GetSelection();
    s.parity = parity_->GetSelection();
    s.stopBits = stopBits_->GetSelection();
    auto it = slots_.find(code);
    if (it == slots_.end()) return s;
    const UartPageControls& c = it->second;
    if (c.mode) s.ascii = c.mode->GetSelection() == 1;
    s.unitId = SpinValue(c.uid, s.unitId);
    s.responseTimeout = SpinValue(c.timeout, s.responseTimeout);
    s.cmdDelay = SpinValue(c.delay, s.cmdDelay);
    if (c.hwMode) s.hwMode = c.hwMode->GetSelection();
    s.sendDelay = SpinValue(c.sendDelay, s.sendDelay);
    s.idleChars = SpinValue(c.idle, s.idleChars);
    if (c.clfPort) {
        const int sel = c.clfPort->GetSelection();
        // The client data is an integer channel id carried in a pointer, not an address, so it
        // must not be dereferenced. No selection gives -1.
        s.clfPort = sel >= 0 ? static_cast<int>(reinterpret_cast<intptr_t>(c.clfPort->GetClientData(
                                   static_cast<unsigned>(sel))))
                             : -1;
    }
    // Only the length goes into the settings; the text itself travels in the command group.
    if (c.gprs) s.gprsLength = static_cast<int>(c.gprs->GetTextLength());
    return s;
}

void chnuart::ShowControls(uint8_t code, const UartChannelSettings& s) {
    SelectIndex(baud_, s.baud);
    SelectIndex(dataBits_, s.dataBits);
    SelectIndex(parity_, s.parity);
    SelectIndex(stopBits_, s.stopBits);
    auto it = slots_.find(code);
    if (it == slots_.end()) return;
    UartPageControls& c = it->second;
    SelectIndex(c.mode, s.ascii ? 1 : 0);
    SetSpin(c.uid, s.unitId);
    SetSpin(c.timeout, s.responseTimeout);
    SetSpin(c.delay, s.cmdDelay);
    SelectIndex(c.hwMode, s.hwMode);
    SetSpin(c.sendDelay, s.sendDelay);
    SetSpin(c.idle, s.idleChars);
    // The port is found by its exact, case-sensitive name. If the list lacks it, FindString
    // returns wxNOT_FOUND, the choice ends up with no selection, and ReadControls then reports -1.
    if (c.clfPort) c.clfPort->SetSelection(c.clfPort->FindString(ChannelNameFromId(s.clfPort), true));
    if (c.base) c.base->ChangeValue(wxString::Format("%d", s.holdRegBase));
}

// Both records are read before any control is touched, so a failure there leaves the page as it
// was. From then on flags is put back before returning, so changes that filling the controls makes
// to it do not last.
bool chnuart::LoadFromDocument() {
    const ChannelInfo* ch = Channel();
    if (!book_ || !ch) return false;
    const uint32_t saved = flags;
    uint8_t router[kRouterTableRecordSize] = {};
    uint8_t record[kUartChannelRecordSize] = {};
    if (!LoadRouterTable(*ch, router)) return false;
    if (!DispatchImageParam(value, DevParamOp::Load, record)) return false;
    // The stored protocol is shown as stored; the router rule guards the user's switches only.
    ShowStoredProtocol(book_, record[0]);
    // Bit 0 is not part of the protocol code: a first byte of 0x03 gives code 0x02. The full byte
    // still goes to Decode with the record.
    const uint8_t code = record[0] & 0xFE;
    // Decoding on top of the current control values means a setting that Decode does not touch
    // keeps what the page shows.
    UartChannelSettings s = ReadControls(code);
    s.Decode(record, ch->baudCount);
    ShowControls(code, s);
    if (code == kProtoMbsr && ch->routerTable >= 0) {
        UartPageControls& c = slots_[kProtoMbsr];
        RouterEntry entries[kRouterEntryCount];
        DecodeRouterTable(router, entries);
        for (size_t i = 0; i < kRouterEntryCount; ++i)
            if (c.router[i]) c.router[i]->SetEntry(entries[i].mask, entries[i].channel);
    }
    const uint8_t shown = ShownProtocolCode(book_);
    // The group is decoded only when the book really shows the stored protocol; otherwise its
    // payload would have no matching page.
    if (ch->cmdEntry >= 0 && ch->cmdEntry < 16 && shown == code) {
        std::vector<uint8_t> raw, payload;
        CmdGroupHeader header;
        wxString error;
        // A failed read fails the load, while a group that is read but cannot be parsed or decoded
        // only logs a warning and leaves the current rows in place.
        if (!ReadCmdGroup(GetConfigImage(), ch->cmdEntry, &raw)) {
            flags = saved;
            return false;
        }
        if (!ParseCmdGroupRecord(raw, &header, &payload, &error)) {
            wxLogWarning("%s: %s", label, error);
        } else if (code == kProtoMbm) {
            std::vector<MbmCmdRecord> list;
            if (DecodeMbmCommands(header, payload, &list, &error)) {
                // The rows go into the model first, because FillList redraws the list from it.
                commands_.SetRows(list);
                if (slots_[code].commands) slots_[code].commands->FillList();
            } else {
                wxLogWarning("%s: %s", label, error);
            }
        } else if (code == kProtoMClf2500) {
            std::vector<ClfCmdRecord> list;
            if (DecodeClfCommands(header, payload, &list, &error)) {
                clfCommands_.SetRows(list);
                if (slots_[code].clfCommands) slots_[code].clfCommands->FillList();
            } else {
                wxLogWarning("%s: %s", label, error);
            }
        } else if (code == kProtoUartGprs) {
            gprsText_ = GprsTextFromPayload(payload);
            if (slots_[code].gprs) slots_[code].gprs->ChangeValue(gprsText_);
            ShowGprsLength();
        }
    }
    flags = saved;
    return true;
}

// For SerialChoice the first line setting without a selection is returned, in the order shown.
// Other errors, apart from ClfPort, have no field, and the caller then moves no focus.
wxWindow* chnuart::RefusedField(uint8_t code, UartError error) const {
    if (error == UartError::SerialChoice) {
        for (wxChoice* line : {baud_, dataBits_, parity_, stopBits_})
            if (line && line->GetSelection() < 0) return line;
        return nullptr;
    }
    auto it = slots_.find(code);
    if (error != UartError::ClfPort || it == slots_.end()) return nullptr;
    return it->second.clfPort;
}

// All steps that can refuse the user's input run before the first write, so a refusal leaves the
// stored record, router table and group untouched.
bool chnuart::StoreToDocument() {
    const ChannelInfo* ch = Channel();
    if (!book_ || !ch) return false;
    const uint8_t code = ShownProtocolCode(book_);
    if (code == 255) return false;
    UartChannelSettings s = ReadControls(code);
    if (code == kProtoMClf2500) {
        UartPageControls& c = slots_[code];
        if (!c.base) return false;
        wxString text = c.base->GetValue();
        uint16_t base = 0;
        // The parser gets the text by pointer, and on success the field is set to whatever it left
        // there. On refusal the field gets the focus instead.
        if (!ParseU16Text(text, &base)) {
            wxLogWarning("%s: %s", label, HoldRegBaseRefusalText(text));
            c.base->SetFocus();
            return false;
        }
        c.base->ChangeValue(text);
        s.holdRegBase = base;
    }
    uint8_t record[kUartChannelRecordSize];
    const UartError e = s.Encode(record);
    if (e != UartError::None) {
        wxLogWarning("%s: %s", label, UartRefusalText(e, s));
        if (wxWindow* field = RefusedField(code, e)) field->SetFocus();
        return false;
    }
    // The holder may have changed since the switch was allowed.
    if (code == kProtoMbsr && RouterTableHeldByOther(*this)) return false;
    std::vector<uint8_t> group;
    const bool hasGroup = ch->cmdEntry >= 0 && ch->cmdEntry < 16;
    if (hasGroup) {
        // Only the low byte of the channel id fits the group header, so an id of 0x0103 would be
        // written as 0x03.
        const uint8_t idByte = static_cast<uint8_t>(ch->id & 0xFF);
        wxString error;
        bool built = true;
        if (code == kProtoMbm) {
            built = EncodeMbmCommands(idByte, commands_.Rows(), &group, &error);
        } else if (code == kProtoMClf2500) {
            built = EncodeClfCommands(idByte, clfCommands_.Rows(), &group, &error);
        } else if (code == kProtoUartGprs && slots_[code].gprs) {
            gprsText_ = slots_[code].gprs->GetValue();
            built = EncodeGprsText(idByte, gprsText_, &group, &error);
        } else {
            // Protocols without commands still write a group, with an empty payload. After a
            // switch from Modbus master to slave this replaces the old command list in the image.
            built = BuildCmdGroupRecord(CmdGroupHeader{idByte, 0, 0}, {}, &group, &error);
        }
        if (!built) {
            wxLogWarning("%s: %s", label, error);
            return false;
        }
    }
    bool ok = DispatchImageParam(value, DevParamOp::Store, record);
    if (!ok) return false;
    if (code == kProtoMbsr && ch->routerTable >= 0) {
        RouterEntry entries[kRouterEntryCount];
        // A row without a picker keeps the default RouterEntry, so the table is always encoded at
        // full size.
        for (size_t i = 0; i < kRouterEntryCount; ++i)
            if (myRouterChoice* r = slots_[code].router[i]) entries[i] = r->GetEntry();
        uint8_t table[kRouterTableRecordSize];
        EncodeRouterTable(entries, table);
        ok = StoreRouterTable(*ch, table);
    }
    RefreshDocumentCategory(value);
    if (hasGroup) ok = WriteCmdGroup(GetConfigImage(), ch->cmdEntry, group);
    return ok;
}

// The label passed here is a fallback: the constructor replaces it with the channel's own name
// when the channel exists.
WidgetsPage* CreateChnuart(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new chnuart(book, images, value, extra, ConfigPageLabel(value));
}
