// Opening a document with the desktop's default application, as the Windows shell's "open"
// action does: xdg-open on Linux, started without a shell and not waited for.
#pragma once

#include <wx/string.h>

// Starts the default application for path; false when no opener could be started (whether the
// opener then finds an application is not known here).
bool ShellOpen(const wxString& path);

// Tests replace the opener so that nothing is started; null restores xdg-open. Returns the
// previous opener.
using ShellOpenFunction = bool (*)(const wxString& path);
ShellOpenFunction SetShellOpenFunction(ShellOpenFunction opener);

// Tests name the program that xdg-open's place takes (run as: program path); an empty name
// restores xdg-open. Returns the previous name.
wxString SetShellOpenProgram(const wxString& program);
