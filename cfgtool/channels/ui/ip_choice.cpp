// Remote-host choice.
#include "cfgtool/channels/ui/ip_choice.h"

#include "cfgtool/channels/tcp_channel_settings.h"
#include "cfgtool/value_parsers.h"
#include "gui/widgets/text_entry_dialog.h"

#include <wx/log.h>
#include <wx/translation.h>

namespace {
// Dialog rounds are user answers; the bound only guards against a dialog that never ends.
const int kMaxAskRounds = 1000;
}  // namespace

myIPChoice::myIPChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int n,
                       const wxString choices[], long style, const wxValidator& validator, const wxString& name)
    : wxChoice(parent, id, pos, size, n, choices, style, validator, name) {}

// Can be called again when the channel changes: the items are rebuilt from the remembered address
// and name. The order of the Append calls matters, since kHostStaticIp and kHostDnsName are used
// as item positions.
void myIPChoice::Setup(bool dnsAllowed) {
    dnsAllowed_ = dnsAllowed;
    Clear();
    Append(wxGetTranslation("<None>"));
    Append(FormatIpAddress(staticIp_));
    if (dnsAllowed_) Append(dnsName_);
    SetSelection(0);
    // Removing the handler first keeps repeated calls from piling up bindings; on the first call
    // there is none to remove, which does no harm.
    Unbind(wxEVT_CHOICE, &myIPChoice::OnSelect, this);
    Bind(wxEVT_CHOICE, &myIPChoice::OnSelect, this);
}

void myIPChoice::SetStaticIp(uint32_t ip) {
    staticIp_ = ip;
    // Before Setup there is no item to change, so the address is only remembered and Setup puts it
    // into the list later.
    if (GetCount() < 2) return;
    SetString(kHostStaticIp, FormatIpAddress(ip));
    SetSelection(kHostStaticIp);
}

void myIPChoice::SetDnsName(const wxString& name) {
    dnsName_ = name;
    // The name is remembered even when DNS names are not allowed, and a later Setup that allows
    // them shows it.
    if (!dnsAllowed_ || GetCount() < 3) return;
    SetString(kHostDnsName, name);
    SetSelection(kHostDnsName);
}

void myIPChoice::Ask(int item, const wxString& message) {
    // The dialog opens with the item's present text. After a refusal value holds the refused text,
    // so the user corrects it instead of typing it again.
    wxString value = GetString(static_cast<unsigned>(item));
    for (int round = 0; round < kMaxAskRounds; ++round) {
        MyTextEntryDialog dialog(this, message, wxGetTranslation("Please enter a string"), value);
        dialog.SetMaxLength(31);
        // A cancel leaves the item's text unchanged, though the item itself stays selected.
        if (dialog.ShowModal() != wxID_OK) return;
        value = dialog.GetValue();
        wxString accepted;
        if (AcceptRemoteHostText(item, value, &accepted)) {
            // The item takes the accepted form handed back by the check, not the raw entry.
            SetString(static_cast<unsigned>(item), accepted);
            SetSelection(item);
            return;
        }
        // Asked again, after the page's own words for the text refused.
        wxLogWarning("%s", RemoteHostRefusalText(item, value));
    }
}

void myIPChoice::OnSelect(wxCommandEvent&) {
    const int item = GetSelection();
    if (item == kHostStaticIp)
        Ask(item, wxGetTranslation("enter the static ip\nfor example 192.168.1.100"));
    else if (item == kHostDnsName)
        Ask(item, wxGetTranslation("enter the dns name") + "\n" + wxGetTranslation("for example ") + "dc.example.com");
    // The original event is not skipped, so it ends here and the parent receives this one instead,
    // after the dialog has closed and the item text is final. It is sent for "<None>" and after a
    // cancel as well.
    wxCommandEvent changed(wxEVT_CHOICE, -1);
    changed.SetEventObject(this);
    changed.SetInt(GetSelection());
    if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(changed);
}
