// The settings page of one serial channel (chnuart): the line settings and a choice book of the
// protocol pages the channel allows. The protocol pages build controls and register them here;
// this page loads, checks and stores them as the channel record, its router table and its
// master-command group (Modbus master commands, CLF2500 commands or the GPRS text).
#pragma once

#include "cfgtool/channels/clf_cmd.h"
#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/channels/uart_channel_settings.h"
#include "cfgtool/ui/widgets_page.h"

#include <cstdint>
#include <map>

class GprsTextCtrl;
class ProtocolPage;
class clfListCtrl;
class mbmListCtrl;
class myRouterChoice;
class wxBookCtrlEvent;
class wxButton;
class wxChoice;
class wxChoicebook;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
struct ChannelInfo;

enum { kGprsIspId = 10218 };

// The value controls one serial protocol page registers (null when the page has no such control).
struct UartPageControls {
    wxChoice* mode = nullptr;
    wxSpinCtrl* uid = nullptr;
    myRouterChoice* router[kRouterEntryCount] = {};
    wxSpinCtrl* timeout = nullptr;
    wxSpinCtrl* delay = nullptr;
    mbmListCtrl* commands = nullptr;
    wxChoice* hwMode = nullptr;
    wxSpinCtrl* sendDelay = nullptr;
    wxSpinCtrl* idle = nullptr;
    wxTextCtrl* base = nullptr;
    clfListCtrl* clfCommands = nullptr;
    wxChoice* clfPort = nullptr;
    wxStaticText* heading = nullptr;
    GprsTextCtrl* gprs = nullptr;
    wxButton* isp = nullptr;
    wxButton* apply = nullptr;
};

class chnuart : public WidgetsPage {
public:
    chnuart(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label);
    ~chnuart() override;

    void CreateContent() override;
    bool LoadFromDocument() override;
    bool StoreToDocument() override;

    UartPageControls& Slots(uint8_t code) { return slots_[code]; }
    const ChannelInfo* Channel() const;
    wxChoicebook* Book() const { return book_; }
    MbmCmdListModel& Commands() { return commands_; }
    ClfCmdListModel& ClfCommands() { return clfCommands_; }
    const wxString& GprsText() const { return gprsText_; }
    wxChoice* BaudChoice() const { return baud_; }
    wxChoice* DataBitsChoice() const { return dataBits_; }
    wxChoice* ParityChoice() const { return parity_; }
    wxChoice* StopBitsChoice() const { return stopBits_; }

private:
    UartChannelSettings ReadControls(uint8_t code) const;
    // The control that holds what Encode refused, or null.
    wxWindow* RefusedField(uint8_t code, UartError error) const;
    void ShowControls(uint8_t code, const UartChannelSettings& s);
    void ShowGprsLength();

    void OnApplyButton(wxCommandEvent& event);
    void OnSaveGprsText(wxCommandEvent& event);
    void OnProtocolChanging(wxBookCtrlEvent& event);
    void OnProtocolChanged(wxBookCtrlEvent& event);
    void OnTextChanged(wxCommandEvent& event);

    int channel_;
    wxChoice* baud_ = nullptr;
    wxChoice* dataBits_ = nullptr;
    wxChoice* parity_ = nullptr;
    wxChoice* stopBits_ = nullptr;
    wxChoicebook* book_ = nullptr;
    std::map<uint8_t, UartPageControls> slots_;
    MbmCmdListModel commands_;
    ClfCmdListModel clfCommands_;
    wxString gprsText_;
};

// The chnuart that owns a protocol page, or null.
chnuart* OwningUartChannelPage(const ProtocolPage* page);
