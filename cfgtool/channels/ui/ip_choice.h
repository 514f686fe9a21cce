// The remote-host choice of the TCP protocol pages: "<None>", a static IPv4 address, or (when the
// channel has an IP/DNS group) a DNS name. Picking item 1 or 2 asks for the address in a text
// entry dialog until it is valid or cancelled; the owning channel page reads the item texts.
#pragma once

#include <wx/choice.h>

#include <cstdint>

class myIPChoice : public wxChoice {
public:
    myIPChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, int n = 0, const wxString choices[] = nullptr, long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = "choice");

    // Items "<None>", the static address and (when allowed) the DNS name; "<None>" selected.
    void Setup(bool dnsAllowed);
    // Item 1 shows the address and is selected; no dialog.
    void SetStaticIp(uint32_t ip);
    // Item 2 shows the name and is selected when DNS names are allowed; otherwise nothing changes.
    void SetDnsName(const wxString& name);
    bool DnsAllowed() const { return dnsAllowed_; }

    // The user's selection: asks for items 1 and 2, then tells the parent (a choice event, id -1).
    void OnSelect(wxCommandEvent& event);

private:
    // Asks for item's text until it is accepted or cancelled.
    void Ask(int item, const wxString& message);

    uint32_t staticIp_ = 0;
    wxString dnsName_ = "dc.example.com";
    bool dnsAllowed_ = true;
};
