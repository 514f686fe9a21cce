// The host in force: a default one until the main window installs itself.
#include "model/host.h"

#include "model/ladder_doc.h"
#include "model/ladder_manager.h"

namespace {

IModelHost g_defaultHost;
IModelHost* g_host = nullptr;

}  // namespace

IModelHost& Host() { return g_host ? *g_host : g_defaultHost; }

IModelHost* SetModelHost(IModelHost* host) {
    IModelHost* previous = g_host;
    g_host = host;
    return previous;
}

bool IModelHost::HasSubroutine(int number) const {
    const CLadderDoc* doc = GetDocument();
    const CladderManager* blocks = doc ? doc->GetLadderManager() : nullptr;
    return blocks && blocks->FindBlock(2, number) != nullptr;
}
