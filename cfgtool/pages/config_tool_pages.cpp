// The page kit, built from the rows of the page table; the page libraries are linked as any
// other library, since this file names every page they hold.
#include "cfgtool/pages/config_tool_pages.h"

#include "cfgtool/functions/ui/fs_list_ui.h"
#include "cfgtool/functions/ui/state_pages.h"
#include "cfgtool/tool_command_ids.h"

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

const ConfigToolPageKit kKit{kPages, sizeof kPages / sizeof kPages[0], kCommands, sizeof kCommands / sizeof kCommands[0]};

}  // namespace

const ConfigToolPageKit& ConfigToolPages() { return kKit; }
