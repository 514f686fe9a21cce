// Shell open through xdg-open.
#include "platform/shell_open.h"

#include "platform/process_launch.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::mutex g_programLock;
wxString g_program = "xdg-open";

bool XdgOpen(const wxString& path, ShellOpenFailed onFailed) {
    wxString program;
    {
        std::lock_guard<std::mutex> lock(g_programLock);
        program = g_program;
    }
    // Started directly with the path as its one argument, so no character of it reaches a shell;
    // false when the opener cannot be started at all (xdg-utils not installed). xdg-open ends once
    // it has handed the document on (on a bare X session only when the viewer closes), so its end
    // is watched, not waited for.
    return StartWatchedProgram({program, path}, [onFailed = std::move(onFailed)](int status) {
        if (status != 0 && onFailed) onFailed(status);
    });
}

std::atomic<ShellOpenFunction> g_opener{nullptr};

}  // namespace

bool ShellOpen(const wxString& path, ShellOpenFailed onFailed) {
    ShellOpenFunction f = g_opener.load();
    return f ? f(path) : XdgOpen(path, std::move(onFailed));
}

ShellOpenFunction SetShellOpenFunction(ShellOpenFunction opener) { return g_opener.exchange(opener); }

wxString SetShellOpenProgram(const wxString& program) {
    std::lock_guard<std::mutex> lock(g_programLock);
    wxString previous = g_program;
    g_program = program.empty() ? wxString("xdg-open") : program;
    return previous;
}
