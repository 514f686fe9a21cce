// The Ethernet page: host name, DHCP and the static addresses of the device's Ethernet record.
#include "cfgtool/channels/ethernet_settings.h"
#include "cfgtool/config_image.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/gbk_text_guard.h"
#include "cfgtool/ui/tool_images.h"
#include "cfgtool/ui/widgets_page.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace {

enum { kEthIpId = 10030, kEthMaskId = 10033, kEthGatewayId = 10034, kEthDns1Id = 10036, kEthDns2Id = 10038 };
// One index serves kAddressIds, kAddressLabels, address_ and EthernetSettings::texts. A change of
// order in one has to be made in all of them, or a text would be stored under another label.
const int kAddressIds[kEthTextCount] = {kEthIpId, kEthMaskId, kEthGatewayId, kEthDns1Id, kEthDns2Id};

// Labels of the address texts, in the order of EthernetText.
const char* const kAddressLabels[kEthTextCount] = {
    wxTRANSLATE("IP Address:"), wxTRANSLATE("Subnet mask:"), wxTRANSLATE("Gateway IP Address:"),
    wxTRANSLATE("Primary DNS Server IP:"), wxTRANSLATE("Secondary DNS Server IP:")};

// Moves the Ethernet record between the working image and the controls: loading decodes the record
// and shows it, storing reads the controls, trims, shows the trimmed texts, encodes and
// dispatches. dhcp_ doubles as the sign that CreateContent has run; until then both directions
// return false.
class ethNethw : public WidgetsPage {
public:
    ethNethw(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetConfigToolBitmap(86), value, extra, label) {}

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto text = [this](const wxString& s) {
            return new wxStaticText(this, wxID_ANY, s, wxDefaultPosition, wxDefaultSize, 0, "staticText");
        };
        top->Add(text(wxGetTranslation(" Use the following information to identify the RTU,") + "\n" +
                      wxGetTranslation(" for example, ") + "\"" + wxGetTranslation("Water pump") + "\"" +
                      wxGetTranslation(" or ") + "\"" + wxGetTranslation("Water level monitoring") + "\"\n" +
                      wxGetTranslation(" max lenth 15 chars use hostname. ")),
                 0, wxALL, 5);
        auto* nameGrid = new wxFlexGridSizer(2, 5, 10);
        nameGrid->Add(text(wxGetTranslation("Compute Name:")), 0, wxALIGN_CENTER_VERTICAL);
        hostName_ = new wxTextCtrl(this, wxID_ANY, "Tavik52", wxDefaultPosition, wxSize(200, -1), 0,
                                   wxDefaultValidator, "text");
        // A Chinese name takes two bytes a character.
        LimitToGbkBytes(hostName_, EthernetHostNameLimit(GetMachineInfo()));
        nameGrid->Add(hostName_, 0, wxALIGN_CENTER_VERTICAL);
        top->Add(nameGrid, 0, wxALL, 5);
        top->Add(new wxStaticLine(this), 0, wxALL | wxEXPAND, 5);
        top->Add(text(wxGetTranslation(" If the network supports this function, then we can obtain") + "\n" +
                      wxGetTranslation(" the automatic assignment of IP set. Otherwise, you need to get.") + "\n" +
                      wxGetTranslation(" the proper IP settings from your network administrator.")),
                 0, wxALL, 5);
        dhcp_ = new wxCheckBox(this, wxID_ANY, wxGetTranslation("DHCP Client "), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "check");
        dhcp_->SetValue(true);
        top->Add(dhcp_, 0, wxALL, 5);
        const char* const* labels = kAddressLabels;
        // Two grids are needed because a separator line stands between the first three addresses
        // and the two DNS servers.
        wxFlexGridSizer* grids[2] = {new wxFlexGridSizer(2, 5, 10), new wxFlexGridSizer(2, 5, 10)};
        wxSize labelWidth;
        // The widest translated label sets the minimum width of every label, so the text fields of
        // the two separate grids line up whatever the language.
        for (int i = 0; i < kEthTextCount; ++i) labelWidth.IncTo(GetTextExtent(wxGetTranslation(labels[i])));
        for (int i = 0; i < kEthTextCount; ++i) {
            // Indexes 0 to 2 (address, mask, gateway) go to the first grid, 3 and 4 (the DNS
            // servers) to the second.
            wxFlexGridSizer* grid = grids[i < 3 ? 0 : 1];
            wxStaticText* label = text(wxGetTranslation(labels[i]));
            label->SetMinSize(wxSize(labelWidth.x, -1));
            grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
            address_[i] = new wxTextCtrl(this, kAddressIds[i], "0.0.0.0", wxDefaultPosition, wxSize(200, -1), 0,
                                         wxDefaultValidator, "text");
            grid->Add(address_[i], 0, wxALIGN_CENTER_VERTICAL);
            // The enabled state is worked out anew on each update event of this id, so neither
            // loading nor a click on the DHCP box has to enable or disable the fields itself.
            Bind(wxEVT_UPDATE_UI, &ethNethw::OnAddressUpdateUI, this, kAddressIds[i]);
        }
        top->Add(grids[0], 0, wxALL, 5);
        top->Add(new wxStaticLine(this), 0, wxALL | wxEXPAND, 5);
        top->Add(grids[1], 0, wxALL, 5);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(350);
        apply_ = MakeLabelButton(this, kToolApply, wxGetTranslation("&Apply"));
        row->Add(apply_);
        top->Add(row, 0, wxALL, 5);
        SetSizer(top);
        // Bound on the page without an id: command events travel up from the child controls, so
        // these two bindings cover the DHCP box, the host name and all five addresses.
        Bind(wxEVT_CHECKBOX, &ethNethw::OnValueChanged, this);
        Bind(wxEVT_TEXT, &ethNethw::OnValueChanged, this);
        // This comes last because ShowSettings touches every control created above. The result is
        // not needed: after a failure the starting values remain.
        LoadFromDocument();
    }

    bool LoadFromDocument() override {
        if (!dhcp_) return false;
        // Whatever filling the controls does to flags is undone after ShowSettings, so showing
        // stored values leaves the page's state as it was. The early return below needs no
        // restore, as no control has been touched by then.
        const uint32_t saved = flags;
        uint8_t record[kEthernetRecordSize] = {};
        DevParamRequest r;
        r.id = kParamEthernet;
        r.op = DevParamOp::Load;
        r.data = record;
        // The dispatcher fills the local record through r.data. On failure the controls keep what
        // they show.
        if (!DispatchDeviceParam(GetConfigImage(), r)) return false;
        EthernetSettings s;
        s.Decode(record);
        ShowSettings(s);
        flags = saved;
        return true;
    }

    bool StoreToDocument() override {
        if (!dhcp_) return false;
        // The trimmed texts are shown before the check, so the field named in a warning holds
        // exactly the text that was refused. The fields stay trimmed even when nothing is stored.
        EthernetSettings s = ReadSettings();
        s.TrimTexts();
        ShowSettings(s);
        uint8_t record[kEthernetRecordSize];
        // Encode reports the index of the refused address here. It stays -1 when no address is to
        // blame, and then the range test below skips the message and the focus change.
        int bad = -1;
        const EthernetError e = s.Encode(record, &bad);
        if (e == EthernetError::HostNameTooLong) {
            // The limit is named one less than the field size: a field of 16 bytes, say, would be
            // reported as 15.
            wxLogWarning(wxGetTranslation("The host name is longer than %d bytes; nothing was stored."),
                         static_cast<int>(kEthHostNameField - 1));
            return false;
        }
        if (e != EthernetError::None) {
            if (bad >= 0 && bad < kEthTextCount) {
                wxString field = wxGetTranslation(kAddressLabels[bad]);
                field.Trim();
                // The labels end in a colon for the page, but the warning quotes the bare name:
                // "Gateway IP Address:" becomes "Gateway IP Address". A translation may end in the
                // full-width colon instead, hence the second test, and trailing blanks are trimmed
                // first so that the colon really is the last character.
                if (field.EndsWith(":") || field.EndsWith(wxString::FromUTF8("："))) field.RemoveLast();
                wxLogWarning(wxGetTranslation("%s \"%s\" is not an IP address (four numbers 0 to 255 separated by "
                                              "dots); nothing was stored."),
                             field, address_[bad]->GetValue());
                // The focus goes to the refused field so that the user can correct it at once.
                address_[bad]->SetFocus();
            }
            return false;
        }
        DevParamRequest r;
        r.id = kParamEthernet;
        r.op = DevParamOp::Store;
        r.data = record;
        // Reached only with a fully encoded record, so a refused entry never alters the image.
        return DispatchDeviceParam(GetConfigImage(), r);
    }

private:
    // The texts are taken as typed; trimming and checking are left to StoreToDocument and Encode.
    EthernetSettings ReadSettings() const {
        EthernetSettings s;
        s.hostName = hostName_->GetValue();
        s.dhcp = dhcp_->GetValue();
        for (int i = 0; i < kEthTextCount; ++i) s.texts[i] = address_[i]->GetValue();
        return s;
    }
    void ShowSettings(const EthernetSettings& s) {
        // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look
        // like user input to OnValueChanged. The comparison leaves an equal text alone, which
        // keeps the caret where the user had it.
        if (hostName_->GetValue() != s.hostName) hostName_->ChangeValue(s.hostName);
        dhcp_->SetValue(s.dhcp);
        for (int i = 0; i < kEthTextCount; ++i)
            if (address_[i]->GetValue() != s.texts[i]) address_[i]->ChangeValue(s.texts[i]);
    }
    // The addresses can be edited only while DHCP is off. A greyed field keeps its text, and
    // ReadSettings still reads it.
    void OnAddressUpdateUI(wxUpdateUIEvent& event) { event.Enable(dhcp_ && !dhcp_->GetValue()); }

    wxTextCtrl* hostName_ = nullptr;
    wxCheckBox* dhcp_ = nullptr;
    wxTextCtrl* address_[kEthTextCount] = {};
    wxButton* apply_ = nullptr;
};

}  // namespace

WidgetsPage* CreateEthNethw(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new ethNethw(book, images, value, extra, ConfigPageLabel(value));
}
