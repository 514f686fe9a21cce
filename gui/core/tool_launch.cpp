// Starting the configuration tool and collecting the diagnostics lines.
#include "gui/core/tool_launch.h"

#include "base/app_folders.h"
#include "platform/process_launch.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

wxString GetConfigToolPath(const wxString& programFolder) {
    return JoinPath(programFolder, "Tavik52Config");
}

bool LaunchConfigTool(const wxString& programFolder) {
    const wxString path = GetConfigToolPath(programFolder);
    if (!wxFileName::IsFileExecutable(path))
        return false;
    // Run directly, so no shell sees the path; a file that cannot run (not a program for this
    // machine, a lost interpreter) is known at once.
    return StartProgram({path});
}

std::vector<wxString> CollectDiagnosticsLines() {
    std::vector<wxString> lines;
    lines.push_back(wxString());
    lines.push_back(wxString());
    lines.push_back(wxGetCwd());
    lines.push_back(wxGetOSDirectory());
    lines.push_back(wxStandardPaths::Get().GetDataDir());
    lines.push_back(wxStandardPaths::Get().GetInstallPrefix());
    return lines;
}
