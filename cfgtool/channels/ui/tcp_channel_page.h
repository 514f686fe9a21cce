// The settings page of one TCP channel (chntcp): a choice book of the protocol pages the
// channel allows. The protocol pages only build controls and register them here; this page
// loads, checks and stores them as the channel record, its router table, address group and
// master-command group.
#pragma once

#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/channels/static_ip_list.h"
#include "cfgtool/channels/tcp_channel_settings.h"
#include "cfgtool/ui/widgets_page.h"

#include <cstdint>
#include <map>

class ProtocolPage;
class ipGroupListCtrl;
class mbmListCtrl;
class myIPChoice;
class myRouterChoice;
class wxBookCtrlEvent;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxChoicebook;
class wxSpinCtrl;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
struct ChannelInfo;

enum { kTcpBookId = 10046 };

// The value controls one TCP protocol page registers (null when the page has no such control).
struct TcpPageControls {
    wxCheckBox* ignoreUid = nullptr;
    wxSpinCtrl* uid = nullptr;
    wxTextCtrl* port = nullptr;
    wxCheckBox* ignoreIp = nullptr;
    wxTextCtrl* ip = nullptr;
    myRouterChoice* router[kRouterEntryCount] = {};
    myIPChoice* host = nullptr;
    wxChoice* uart = nullptr;
    wxSpinCtrl* sendDelay = nullptr;
    wxSpinCtrl* connectTimeout = nullptr;
    wxSpinCtrl* responseTimeout = nullptr;
    wxSpinCtrl* cmdDelay = nullptr;
    wxChoice* protocol = nullptr;
    wxChoice* uidChoice = nullptr;
    wxChoice* format = nullptr;
    wxCheckBox* systemEvents[8] = {};
    wxCheckBox* dlogEvents[16] = {};
    wxStaticText* dlogNumbers[16] = {};
    mbmListCtrl* commands = nullptr;
    ipGroupListCtrl* dataCentres = nullptr;
    wxButton* apply = nullptr;
};

class chntcp : public WidgetsPage {
public:
    chntcp(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label);
    ~chntcp() override;

    void CreateContent() override;
    bool LoadFromDocument() override;
    bool StoreToDocument() override;

    // The slots of a protocol page's code; the page fills them while building.
    TcpPageControls& Slots(uint8_t code) { return slots_[code]; }
    const ChannelInfo* Channel() const;
    int ChannelIndex() const { return channel_; }
    wxChoicebook* Book() const { return book_; }
    MbmCmdListModel& Commands() { return commands_; }
    IpAddressListModel& DataCentreList() { return dataCentres_; }

    uint32_t GetUpx1EventMask() const { return GetEventMask(kProtoTcpUpx1); }
    void SetUpx1EventMask(uint32_t mask) { SetEventMask(kProtoTcpUpx1, mask); }
    uint32_t GetUpxnEventMask() const { return GetEventMask(kProtoTcpUpxn); }
    void SetUpxnEventMask(uint32_t mask) { SetEventMask(kProtoTcpUpxn, mask); }

private:
    uint32_t GetEventMask(uint8_t code) const;
    void SetEventMask(uint8_t code, uint32_t mask);
    TcpChannelSettings ReadControls(uint8_t code) const;
    void ShowControls(uint8_t code, const TcpChannelSettings& s);
    void TrimTextFields(uint8_t code);
    // The control that holds what Encode refused, or null.
    wxWindow* RefusedField(uint8_t code, TcpError error) const;

    void OnProtocolPageChanging(wxBookCtrlEvent& event);
    void OnProtocolPageChanged(wxBookCtrlEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnIgnoreUidUpdateUI(wxUpdateUIEvent& event);
    void OnIgnoreIpUpdateUI(wxUpdateUIEvent& event);

    int channel_;
    wxChoicebook* book_ = nullptr;
    std::map<uint8_t, TcpPageControls> slots_;
    MbmCmdListModel commands_;
    IpAddressListModel dataCentres_;
};

// The chntcp that owns a protocol page, or null.
chntcp* OwningTcpChannelPage(const ProtocolPage* page);
