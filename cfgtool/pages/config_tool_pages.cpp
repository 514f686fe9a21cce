// The page kit, built from the rows of the page table; the page libraries are linked as any
// other library, since this file names every page they hold.
#include "cfgtool/pages/config_tool_pages.h"

#include "cfgtool/channels/ethernet_settings.h"
#include "cfgtool/config_image.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/device_param.h"
#include "cfgtool/functions/email_records.h"
#include "cfgtool/functions/ui/fs_list_ui.h"
#include "cfgtool/functions/ui/state_pages.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/texts_over_limits.h"
#include "cfgtool/texts_with_controls.h"
#include "cfgtool/tool_command_ids.h"

#include <vector>

// Each page factory is defined beside its page class.
#define CONFIG_PAGE(name, label, code, key, count, mode, block, bytes, instances, leaf, category, page) \
    WidgetsPage* page(wxTreebook* book, wxImageList* images, uint32_t value, int extra);
#define CONFIG_BLOCK(...)
#include "cfgtool/config_pages.def"
#undef CONFIG_PAGE

namespace {

#define CONFIG_PAGE(name, label, code, key, count, mode, block, bytes, instances, leaf, category, page) {code, page},
const PageFactoryRow kPages[] = {
#include "cfgtool/config_pages.def"
};
#undef CONFIG_PAGE
#undef CONFIG_BLOCK

const ToolPageCommand kCommands[] = {
    {kToolSyncTime, SyncTimeCommand},
    {kToolReadSoe, ReadSoeCommand},
    {kToolDlogListUpdate, DlogListUpdateCommand},
    {kToolDirection, DirectionSetCommand},
};

bool HasPage(uint32_t code, const MachineInfo& machine) {
    const ConfigPageRow* row = ConfigPages().Find(code);
    return row && row->PageInstances(machine) > 0;
}

// The boxes over GBK fields (the Ethernet host name and the e-mail account and signature), then the
// texts that hold a control character.
void TellTextsOverLimits() {
    const MachineInfo& machine = GetMachineInfo();
    std::vector<TextOverLimit> found;
    uint8_t ethernet[kEthernetRecordSize] = {};
    if (HasPage(kParamEthernet, machine) && DispatchImageParam(kParamEthernet, DevParamOp::Load, ethernet))
        found = EthernetTextsOverLimits(ethernet, machine);
    EmailBlocks mail;
    if (HasPage(kParamMailAccount, machine) && DispatchImageParam(kParamMailAccount, DevParamOp::Load, mail.account) &&
        DispatchImageParam(kParamMailSignature, DevParamOp::Load, mail.signature)) {
        const std::vector<TextOverLimit> more = EmailTextsOverLimits(mail, machine);
        found.insert(found.end(), more.begin(), more.end());
    }
    LogTextsOverLimits(found);
    LogTextsWithControls(FindTextsWithControls(GetConfigImage(), machine));
}

const ConfigToolPageKit kKit{kPages, sizeof kPages / sizeof kPages[0], kCommands,
                             sizeof kCommands / sizeof kCommands[0], TellTextsOverLimits};

}  // namespace

const ConfigToolPageKit& ConfigToolPages() { return kKit; }
