// The settings folder ($XDG_CONFIG_HOME/<application>, default ~/.config/<application>), the
// program folder (the executable's folder) and the check for names that become parts of paths.
#pragma once

#include <wx/string.h>

// Settings folder of an application; not created.
wxString GetSettingsFolder(const wxString& appName);

// Creates a folder and its parents; false when it does not exist afterwards.
bool EnsureFolder(const wxString& path);

// Folder of the running executable (no trailing separator).
wxString GetProgramFolder();

// Full path of the running executable.
wxString GetExecutablePath();

// Tests may point the program folder elsewhere; an empty path restores the real one.
void SetProgramFolderOverride(const wxString& path);

// Joins a folder and a file name with the platform separator.
wxString JoinPath(const wxString& folder, const wxString& name);

// True when name may become one component of a path: not empty, no separator, not "." or "..".
bool IsPlainFileName(const wxString& name);
