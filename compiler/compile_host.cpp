// The installed compile host.
#include "compiler/compile_host.h"

namespace {
// Holds the installed compile host without owning it; while none is installed, the default object
// answers.
ICompileHost g_default;
ICompileHost* g_host = nullptr;
}  // namespace

ICompileHost& CompileHost() { return g_host != nullptr ? *g_host : g_default; }

ICompileHost* SetCompileHost(ICompileHost* host) {
    ICompileHost* previous = g_host;
    g_host = host;
    return previous;
}
