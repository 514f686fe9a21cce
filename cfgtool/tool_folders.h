// Folders and small settings of the configuration tool: its settings folder and subfolders, the
// machine database shipped in the program folder and installed on first start, config.dat with
// the data-log download folder, and the user data folder.
#pragma once

#include <wx/string.h>

// Application name of the configuration tool; its settings folder is named after it.
extern const char* const kConfigToolAppName;

wxString GetToolSettingsFolder();
wxString GetMachineFolder();                           // <settings>/cfg_machine
wxString GetMachineListPath();                         // <settings>/cfg_machine/m_type.dat
wxString GetMachineDescriptionPath(const wxString& name);  // <settings>/cfg_machine/dat/<name>.dat
wxString GetToolConfigPath();                          // <settings>/cfg_config/config.dat

// Creates cfg_locale, cfg_machine (with dat) and cfg_config; false when one cannot be made.
bool EnsureToolFolders();

// Copies every file of the program folder's cfg_machine that the settings folder's cfg_machine
// lacks; files already there are left alone. False when a copy failed.
bool InstallMachineDatabase();

struct ToolConfig {
    wxString DlogSaveDir;
    wxString DlogSaveName;
    wxString DlogSavePath;
};
ToolConfig& GetToolConfig();

// Reads config.dat; an empty folder becomes the user data folder. Creates the download folder.
void LoadToolConfig();
// Writes the folder and the name back; false when the file cannot be written.
bool SaveToolConfig();

// The user's documents folder followed by "Tavik/", created when missing (trailing separator).
wxString GetUserDataFolder();
