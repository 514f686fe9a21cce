// The router entry of one group of 32 unit ids on a slave protocol page (myRouterChoice: items
// "<None>" and the entry text) and its editor (dlg_routerEdit: master port and 32 unit boxes).
#pragma once

#include "cfgtool/channels/router_entry.h"

#include <wx/choice.h>
#include <wx/dialog.h>

class WidgetsPage;
class wxCheckBox;

// The router rule seen from a channel settings page: true, with the rule's line in the log, when
// another channel runs the router table of the page's channel in router mode.
bool RouterTableHeldByOther(const WidgetsPage& channelPage);

enum { kRouterDialogId = 10159, kRouterPortId = 10160, kRouterSelectAllId = 10161, kRouterClearAllId = 10162 };

class dlg_routerEdit : public wxDialog {
public:
    dlg_routerEdit() = default;
    // Entry k (unit ids 32 k + 1 ..), opened on an entry text; owner: the channel that owns the
    // table, which is not offered as a port.
    bool Create(int entry, const wxString& entryText, const wxString& owner, wxWindow* parent,
                wxWindowID id = kRouterDialogId);

    wxCheckBox* Box(int i) const { return i >= 0 && i < 32 ? boxes_[i] : nullptr; }
    wxChoice* Ports() const { return ports_; }
    // Builds the result text from the boxes and the port (what OK does).
    void StoreResult();
    const wxString& Result() const { return result_; }

private:
    void OnSelectAll(wxCommandEvent&);
    void OnClearAll(wxCommandEvent&);
    void OnOk(wxCommandEvent& event);

    int firstUnit_ = 1;
    wxChoice* ports_ = nullptr;
    wxCheckBox* boxes_[32] = {};
    wxString result_;

    wxDECLARE_DYNAMIC_CLASS(dlg_routerEdit);
};

class myRouterChoice : public wxChoice {
public:
    myRouterChoice(int entry, wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, int n = 0, const wxString choices[] = nullptr, long style = 0,
                   const wxValidator& validator = wxDefaultValidator, const wxString& name = wxChoiceNameStr);

    // "<None>" and the default entry text, "<None>" selected.
    void Reset();
    // The stored entry, shown selected (also for channel 255 and mask 0).
    void SetEntry(uint32_t mask, uint8_t channel);
    uint32_t GetMask() const;
    uint8_t GetChannelId() const;
    RouterEntry GetEntry() const { return {GetChannelId(), GetMask()}; }
    // The channel that owns the router table (left out of the editor's ports); by default the
    // label of the settings page the choice sits on.
    void SetOwnerName(const wxString& owner) { owner_ = owner; }
    wxString OwnerName() const;

private:
    void OnSelect(wxCommandEvent& event);
    void NotifyParent();
    void FitEntry();

    int entry_;
    wxString owner_;
};
