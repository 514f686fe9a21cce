// Starting another program as the Windows shell starts one: without a shell, not waited for, and
// with a clear answer whether it started. The program runs detached (its parent exits at once and
// is reaped here), so no child is left for this process to collect.
#pragma once

#include <wx/string.h>

#include <vector>

// Starts args[0] with the arguments args (a bare name is looked up in PATH, a path is taken as it
// is). True once the program itself runs; false when it could not be started: not found, not
// executable, no process to run it in, or an argument that has no file-system form.
bool StartProgram(const std::vector<wxString>& args);
