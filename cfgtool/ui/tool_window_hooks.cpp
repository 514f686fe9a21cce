// Hooks for windows of later libraries.
#include "cfgtool/ui/tool_window_hooks.h"

#include <map>

namespace {
SdFileToolFactory g_sdFactory = nullptr;
SdFileToolBusyCheck g_sdBusy = nullptr;
}  // namespace

void SetSdFileToolFactory(SdFileToolFactory factory) { g_sdFactory = factory; }
bool HasSdFileTool() { return g_sdFactory != nullptr; }
wxWindow* OpenSdFileTool(wxWindow* parent, wxWindow** slot) { return g_sdFactory ? g_sdFactory(parent, slot) : nullptr; }
void SetSdFileToolBusyCheck(SdFileToolBusyCheck check) { g_sdBusy = check; }
bool IsSdFileToolBusy() { return g_sdBusy != nullptr && g_sdBusy(); }

namespace {
std::map<int, ToolCommandHandler>& CommandHandlers() {
    static std::map<int, ToolCommandHandler> handlers;  // filled by static objects of other libraries
    return handlers;
}
}  // namespace

void SetToolCommandHandler(int id, ToolCommandHandler handler) {
    if (handler)
        CommandHandlers()[id] = handler;
    else
        CommandHandlers().erase(id);
}

bool HasToolCommandHandler(int id) { return CommandHandlers().count(id) != 0; }

bool RunToolCommandHandler(int id, wxWindow* frame) {
    auto it = CommandHandlers().find(id);
    if (it == CommandHandlers().end()) return false;
    it->second(frame);
    return true;
}
