// Hooks for windows of later libraries.
#include "cfgtool/ui/tool_window_hooks.h"

namespace {
SdFileToolFactory g_sdFactory = nullptr;
}  // namespace

void SetSdFileToolFactory(SdFileToolFactory factory) { g_sdFactory = factory; }
bool HasSdFileTool() { return g_sdFactory != nullptr; }
wxWindow* OpenSdFileTool(wxWindow* parent, wxWindow** slot) { return g_sdFactory ? g_sdFactory(parent, slot) : nullptr; }
