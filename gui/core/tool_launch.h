// Helpers behind two main-window commands: starting the configuration tool (6046) and the
// diagnostics lines of the test tool (6065, 6077).
#pragma once

#include <wx/string.h>

#include <vector>

// Full path of the configuration tool beside this program.
wxString GetConfigToolPath(const wxString& programFolder);

// Starts the configuration tool by full path, asynchronously, without a shell and without
// arguments, in a session of its own: a Ctrl+C in the terminal that started this program does not
// end it with its unsaved configuration. False when it does not exist or could not be started.
bool LaunchConfigTool(const wxString& programFolder);

// The diagnostics lines for the compile page: two empty lines, the working folder, the system
// folder, the wxWidgets data folder and installation prefix. Changes nothing.
std::vector<wxString> CollectDiagnosticsLines();
