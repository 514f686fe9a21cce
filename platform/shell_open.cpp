// Shell open through xdg-open.
#include "platform/shell_open.h"

#include <wx/utils.h>

#include <atomic>

namespace {

bool XdgOpen(const wxString& path) {
    // An argument vector, so no character of the path reaches a shell.
    const wxString program = "xdg-open";
    const wchar_t* argv[] = {program.wc_str(), path.wc_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) != 0;
}

std::atomic<ShellOpenFunction> g_opener{nullptr};

}  // namespace

bool ShellOpen(const wxString& path) {
    ShellOpenFunction f = g_opener.load();
    return f ? f(path) : XdgOpen(path);
}

ShellOpenFunction SetShellOpenFunction(ShellOpenFunction opener) { return g_opener.exchange(opener); }
