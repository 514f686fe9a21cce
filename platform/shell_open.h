// Opening a document with the desktop's default application, as the Windows shell's "open"
// action does: xdg-open on Linux, started without a shell and not waited for.
#pragma once

#include <wx/string.h>

#include <functional>

// Called when the opener has ended without opening the document: with its exit status (xdg-open's
// 3 when no tool for the desktop is found, 4 when no application could open it), on a thread of the
// opener's own. A window posts it to its own thread.
using ShellOpenFailed = std::function<void(int status)>;

// Starts the default application for path; false when no opener could be started. Once started,
// the opener's end is watched without waiting for it: a failure it reports comes to onFailed.
bool ShellOpen(const wxString& path, ShellOpenFailed onFailed = ShellOpenFailed());

// Tests replace the opener so that nothing is started; null restores xdg-open. Returns the
// previous opener. A replaced opener reports only whether it started.
using ShellOpenFunction = bool (*)(const wxString& path);
ShellOpenFunction SetShellOpenFunction(ShellOpenFunction opener);

// Tests name the program that xdg-open's place takes (run as: program path); an empty name
// restores xdg-open. Returns the previous name.
wxString SetShellOpenProgram(const wxString& program);
