// Settings folders, installation of the shipped machine database, config.dat and the user data
// folder of the configuration tool.
#include "cfgtool/tool_folders.h"

#include "base/app_folders.h"
#include "base/atomic_file.h"
#include "base/text.h"
#include "cfgtool/ini_file.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

// GetToolSettingsFolder passes this name on, so changing it changes where existing settings and
// installed machine files are looked for.
const char* const kConfigToolAppName = "TavikConfig";

namespace {
// The one shared copy: LoadToolConfig fills it, GetToolConfig hands out a reference to it, and
// SaveToolConfig writes from it.
ToolConfig g_toolConfig;

// Copies the files of one folder level (and recurses) without replacing existing ones.
bool CopyMissing(const wxString& from, const wxString& to) {
    if (!EnsureFolder(to)) return false;
    wxDir dir(from);
    if (!dir.IsOpened()) return false;
    bool ok = true;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name)) {
        wxString target = JoinPath(to, name);
        // A file already present counts as success, so a repeated run keeps the user's copy and
        // adds only what is missing.
        if (wxFileName::FileExists(target)) continue;
        std::vector<uint8_t> bytes;
        // A failed file only clears ok; the loop goes on, so one bad file does not keep the others
        // from being installed.
        if (!ReadWholeFile(JoinPath(from, name), &bytes) || !WriteFileAtomic(target, bytes)) ok = false;
    }
    // A second pass over the same directory, now for subfolders. Neither pass asks for
    // wxDIR_HIDDEN, so hidden entries are not copied.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name))
        if (!CopyMissing(JoinPath(from, name), JoinPath(to, name))) ok = false;
    return ok;
}
}  // namespace

wxString GetToolSettingsFolder() { return GetSettingsFolder(kConfigToolAppName); }
wxString GetMachineFolder() { return JoinPath(GetToolSettingsFolder(), "cfg_machine"); }
wxString GetMachineListPath() { return JoinPath(GetMachineFolder(), "m_type.dat"); }
wxString GetMachineDescriptionPath(const wxString& name) {
    return JoinPath(JoinPath(GetMachineFolder(), "dat"), name + ".dat");
}
wxString GetToolConfigPath() { return JoinPath(JoinPath(GetToolSettingsFolder(), "cfg_config"), "config.dat"); }

bool EnsureToolFolders() {
    wxString root = GetToolSettingsFolder();
    // The chain stops at the first failure, leaving later folders untried.
    return EnsureFolder(JoinPath(root, "cfg_locale")) && EnsureFolder(JoinPath(GetMachineFolder(), "dat")) &&
           EnsureFolder(JoinPath(root, "cfg_config"));
}

bool InstallMachineDatabase() {
    wxString shipped = JoinPath(GetProgramFolder(), "cfg_machine");
    // Checked first because CopyMissing creates its target before it opens the source.
    if (!wxFileName::DirExists(shipped)) return false;
    return CopyMissing(shipped, GetMachineFolder());
}

ToolConfig& GetToolConfig() { return g_toolConfig; }

void LoadToolConfig() {
    CIniFile ini;
    ini.Load(GetToolConfigPath());
    ToolConfig& c = g_toolConfig;
    c.DlogSaveDir = ini.Read("/DlogAndFs/fs_dirction_dir");
    c.DlogSaveName = wxString();
    if (c.DlogSaveDir.empty()) c.DlogSaveDir = GetUserDataFolder();
    c.DlogSaveName = ini.Read("/DlogAndFs/fs_dirction_Name");
    // Plain concatenation, so the folder must bring its own trailing separator, as
    // GetUserDataFolder does: "/docs/Tavik/" and "log" give "/docs/Tavik/log".
    c.DlogSavePath = c.DlogSaveDir + c.DlogSaveName;
    if (!c.DlogSavePath.empty() && !wxFileName::DirExists(c.DlogSavePath))
        wxFileName::Mkdir(c.DlogSavePath, wxS_DIR_DEFAULT | 0777, wxPATH_MKDIR_FULL);
}

// Rebuilds the whole file from two values, in GBK; the key spellings must match those
// LoadToolConfig reads. DlogSavePath is not stored, and only a new load derives it again.
bool SaveToolConfig() {
    if (!EnsureFolder(JoinPath(GetToolSettingsFolder(), "cfg_config"))) return false;
    std::string text = "[DlogAndFs]\n";
    text += "fs_dirction_dir=" + ToGbk(g_toolConfig.DlogSaveDir) + "\n";
    text += "fs_dirction_Name=" + ToGbk(g_toolConfig.DlogSaveName) + "\n";
    return WriteFileAtomic(GetToolConfigPath(), text);
}

wxString GetUserDataFolder() {
    wxString docs = wxStandardPaths::Get().GetDocumentsDir();
    wxString folder = JoinPath(docs, "Tavik");
    // The result is not checked, so the path is returned even when the folder could not be made.
    EnsureFolder(folder);
    return folder + wxFILE_SEP_PATH;
}
