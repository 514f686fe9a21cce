// Shell open through xdg-open.
#include "platform/shell_open.h"

#include "platform/process_launch.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex g_programLock;
wxString g_program = "xdg-open";

bool XdgOpen(const wxString& path) {
    wxString program;
    {
        std::lock_guard<std::mutex> lock(g_programLock);
        program = g_program;
    }
    // Started directly with the path as its one argument, so no character of it reaches a shell;
    // false when the opener cannot be started at all (xdg-utils not installed).
    return StartProgram({program, path});
}

std::atomic<ShellOpenFunction> g_opener{nullptr};

}  // namespace

bool ShellOpen(const wxString& path) {
    ShellOpenFunction f = g_opener.load();
    return f ? f(path) : XdgOpen(path);
}

ShellOpenFunction SetShellOpenFunction(ShellOpenFunction opener) { return g_opener.exchange(opener); }

wxString SetShellOpenProgram(const wxString& program) {
    std::lock_guard<std::mutex> lock(g_programLock);
    wxString previous = g_program;
    g_program = program.empty() ? wxString("xdg-open") : program;
    return previous;
}
