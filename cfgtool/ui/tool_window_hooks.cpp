// Hooks for windows of later libraries.
#include "cfgtool/ui/tool_window_hooks.h"

namespace {
// Both pointers stay null until the program installs them; until then no viewer opens and the busy
// check answers false. Setting null takes a hook out again.
SdFileToolFactory g_sdFactory = nullptr;
SdFileToolBusyCheck g_sdBusy = nullptr;
}  // namespace

void SetSdFileToolFactory(SdFileToolFactory factory) { g_sdFactory = factory; }
bool HasSdFileTool() { return g_sdFactory != nullptr; }
wxWindow* OpenSdFileTool(wxWindow* parent, wxWindow** slot) { return g_sdFactory ? g_sdFactory(parent, slot) : nullptr; }
void SetSdFileToolBusyCheck(SdFileToolBusyCheck check) { g_sdBusy = check; }
bool IsSdFileToolBusy() { return g_sdBusy != nullptr && g_sdBusy(); }
