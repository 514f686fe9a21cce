/*
 * Works out folder paths from the environment and the running executable, with JoinPath putting
 * the parts together. The program folder override is the only shared state here, so its reader and
 * its writer both take g_overrideLock.
 */
#include "base/app_folders.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <mutex>
#include <unistd.h>

namespace {
std::mutex g_overrideLock;
wxString g_programFolderOverride;
}  // namespace

wxString GetSettingsFolder(const wxString& appName) {
    wxString base;
    // A relative value counts as unset, since it would move with the working directory.
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || base.empty() || !wxIsAbsolutePath(base)) {
        wxString home;
        if (!wxGetEnv("HOME", &home) || home.empty()) home = wxGetHomeDir();
        base = JoinPath(home, ".config");
    }
    return JoinPath(base, appName);
}

bool EnsureFolder(const wxString& path) {
    if (wxFileName::DirExists(path)) return true;
    wxFileName::Mkdir(path, 0755, wxPATH_MKDIR_FULL);
    // Mkdir's result is not used: another process may have made the folder meanwhile, which is
    // success too.
    return wxFileName::DirExists(path);
}

wxString GetExecutablePath() {
    char buf[4096];
    // readlink adds no terminating null, so n alone ends the path.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return wxString();
    return wxString::FromUTF8(buf, static_cast<size_t>(n));
}

wxString GetProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_overrideLock);
        if (!g_programFolderOverride.empty()) return g_programFolderOverride;
    }
    wxFileName exe(GetExecutablePath());
    return exe.GetPath();
}

void SetProgramFolderOverride(const wxString& path) {
    std::lock_guard<std::mutex> lock(g_overrideLock);
    g_programFolderOverride = path;
}

wxString JoinPath(const wxString& folder, const wxString& name) {
    if (folder.empty()) return name;
    wxString f = folder;
    if (!f.EndsWith(wxFILE_SEP_PATH)) f += wxFILE_SEP_PATH;
    return f + name;
}

bool IsPlainFileName(const wxString& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A null would cut the name short in C calls.
    return name.find_first_of(wxT("/\\")) == wxString::npos && name.find(wxUniChar(0)) == wxString::npos;
}
