// The channel pages' shared control, book, router-table and document steps.
#include "cfgtool/channels/ui/channel_page_kit.h"

#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"

#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/spinctrl.h>

int SpinValue(const wxSpinCtrl* spin, int fallback) { return spin ? spin->GetValue() : fallback; }

void SetSpin(wxSpinCtrl* spin, int value) {
    if (spin) spin->SetValue(value);
}

void SelectIndex(wxChoice* choice, int index) {
    if (!choice) return;
    // The sign is tested before the cast, so -1 never turns into a huge unsigned index. With 8
    // items, index 7 is selected while 8 and -1 both clear the selection.
    choice->SetSelection(index >= 0 && static_cast<unsigned>(index) < choice->GetCount() ? index : wxNOT_FOUND);
}

void VetoProtocolSwitch(wxBookCtrlEvent& event, const wxChoicebook* book, const WidgetsPage& channelPage,
                        bool (*isRouter)(uint8_t code)) {
    const int next = event.GetSelection();
    // The range check runs before GetPage, so a selection of -1 or one past the last page gives a
    // null page and ends in the veto below, as does a page of another class.
    auto* page = next >= 0 && static_cast<size_t>(next) < book->GetPageCount()
                     ? dynamic_cast<ProtocolPage*>(book->GetPage(static_cast<size_t>(next)))
                     : nullptr;
    if (!page) {
        event.Veto();
        return;
    }
    // The table holder is looked up for router protocols only; other protocols switch freely.
    if (isRouter(page->protocolCode) && RouterTableHeldByOther(channelPage)) event.Veto();
}

bool LoadRouterTable(const ChannelInfo& channel, uint8_t* table) {
    // The index is OR-ed into the parameter id, so a negative one has to stop here: cast to
    // unsigned, -1 would set every bit of the id.
    if (channel.routerTable < 0) return true;
    return DispatchImageParam(kParamRouterTable | static_cast<uint32_t>(channel.routerTable), DevParamOp::Load, table);
}

bool StoreRouterTable(const ChannelInfo& channel, uint8_t* table) {
    // Having no table counts as a failure here, while loading treats it as success.
    if (channel.routerTable < 0) return false;
    return DispatchImageParam(kParamRouterTable | static_cast<uint32_t>(channel.routerTable), DevParamOp::Store, table);
}

void RefreshDocumentCategory(uint32_t pageValue) {
    if (ConfigDoc* doc = GetCurrentConfigDoc())
        if (DocCat_page* cat = doc->FindCategory(pageValue)) cat->Refresh();
}
