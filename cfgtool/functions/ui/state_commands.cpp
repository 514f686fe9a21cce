// Main-window commands served by the state pages: "Synchronize time" shows the controller state
// page and sets the device clock from the PC; "Read SOE Rec" shows the SOE record viewer and
// reads the records. Both go through the page, so the device is read off the window's thread.
#include "cfgtool/functions/ui/state_pages.h"
#include "cfgtool/device_param.h"
#include "cfgtool/ui/widgets_page.h"
#include "cfgtool/ui/widgets_frame.h"

#include <wx/treebook.h>

namespace {

// The page of that type id in the main window's book, selected (and so built); null when the
// machine has none or an edited page keeps the selection.
WidgetsPage* SelectPage(WidgetsFrame& frame, uint32_t typeId) {
    wxTreebook* book = frame.Book();
    if (!book) return nullptr;
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        auto* page = dynamic_cast<WidgetsPage*>(book->GetPage(i));
        if (!page || (page->value & ~0xFFu) != typeId) continue;
        if (book->GetSelection() != static_cast<int>(i)) book->SetSelection(i);
        return book->GetSelection() == static_cast<int>(i) ? page : nullptr;
    }
    return nullptr;
}

}  // namespace

void SyncTimeCommand(WidgetsFrame& frame) {
    if (WidgetsPage* page = SelectPage(frame, kParamDeviceState)) SyncControllerClock(page);
}

void ReadSoeCommand(WidgetsFrame& frame) {
    if (WidgetsPage* page = SelectPage(frame, kParamSoeState)) ReadSoeRecordsInto(page);
}
