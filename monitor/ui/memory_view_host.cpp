/*
 * Holds the host that the monitor windows call; null puts the default back, and the default is
 * reported as null.
 */
#include "monitor/ui/memory_view_host.h"

namespace {
IMemoryViewHost g_defaultHost;
IMemoryViewHost* g_host = &g_defaultHost;
}  // namespace

IMemoryViewHost& MemoryViewHost() { return *g_host; }

IMemoryViewHost* SetMemoryViewHost(IMemoryViewHost* host) {
    IMemoryViewHost* previous = g_host == &g_defaultHost ? nullptr : g_host;
    g_host = host ? host : &g_defaultHost;
    return previous;
}
