// The controller basics page: PLC scan time, watchdog time and power setting of the 6-byte
// controller record at image offset 0.
#include "cfgtool/machine_info.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/ui/tool_images.h"
#include "cfgtool/ui/widgets_page.h"

#include <wx/translation.h>

namespace {

// Declares the spin controls that edit single bytes of the controller record and sorts them into a
// power group and a scan time group. ParamFormPage is given the record size of 6, and these ids
// tie each control to its group.
enum { kMcuPower = 10001, kMcuScan = 10002, kMcuWatchdog = 10003 };

class mcu : public ParamFormPage {
public:
    mcu(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : ParamFormPage(book, images, GetControllerPageImage(), value, extra, label, 6) {}

private:
    void DeclareRows(gui::Form& form, std::vector<Group>& groups) override {
        AddByteSpin(form, kMcuPower, wxGetTranslation("Power:"), 2, GetMachineInfo().sysVoltageMin, 24);
        AddByteSpin(form, kMcuScan, wxGetTranslation("plc scan (ms):"), 0, 1, 100);
        AddByteSpin(form, kMcuWatchdog, wxGetTranslation("watch dog (ms):"), 1, 100, 255);
        groups.push_back({wxGetTranslation("power (V)"), {kMcuPower}});
        groups.push_back({wxGetTranslation("cpu scan time (ms)"), {kMcuScan, kMcuWatchdog}});
    }
    // The three spins use bytes 0 to 2. Bytes 3 to 5 have no control, so they are cleared before
    // the record is stored and whatever was loaded in them is not written back.
    void BeforeStore() override { Record()[3] = Record()[4] = Record()[5] = 0; }
};

}  // namespace

WidgetsPage* CreateMcu(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new mcu(book, images, value, extra, ConfigPageLabel(value));
}
