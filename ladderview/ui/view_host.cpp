// The views' main-window host.
#include "ladderview/ui/view_host.h"

namespace {

// Resolves the host at each ViewHost() call: the installed pointer, or the do-nothing default
// while that is null.
ILadderViewHost g_default;
ILadderViewHost* g_host = nullptr;

}  // namespace

ILadderViewHost& ViewHost() { return g_host ? *g_host : g_default; }

ILadderViewHost* SetLadderViewHost(ILadderViewHost* host) {
    ILadderViewHost* previous = g_host;
    g_host = host;
    return previous;
}
