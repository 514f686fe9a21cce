// Recent-projects list: settings keys, loading, saving and the submenu items.
#include "ide/file_history.h"

#include "gui/core/command_ids.h"

#include <wx/confbase.h>
#include <wx/menu.h>

// Keeps the recent paths in the base class's list and builds the menu items with its own labels.
// Loading replaces the list and then fills the registered menus. Filling only appends, so a menu
// that already holds the items would get them twice.
CFileHistory::CFileHistory(size_t maxFiles) : wxFileHistory(maxFiles, CMD_RECENT_FIRST) {
    // Items added later by the base class show full paths, like the ones built here.
    SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
}

wxString CFileHistory::KeyOf(int n) { return wxString::Format("/FileHistory/file%d", n); }

wxString CFileHistory::LabelOf(size_t i, const wxString& path) {
    wxString shown = path;
    shown.Replace("&", "&&");  // a path is text, not a mnemonic
    return wxString::Format("&%d %s", static_cast<int>(i + 1), shown);
}

void CFileHistory::LoadFromConfig(const wxConfigBase& config) {
    m_fileHistory.Clear();
    for (int n = 0; n < kRecentProjectCount && m_fileHistory.size() < m_fileMaxFiles; ++n) {
        wxString path;
        // A gap ends the list: with file1 empty, file2 is not read.
        if (!config.Read(KeyOf(n), &path) || path.empty())
            break;
        m_fileHistory.Add(path);
    }
    AddFilesToMenu();
}

void CFileHistory::SaveToConfig(wxConfigBase& config) {
    // Clears all keys first, so entries of a longer earlier list do not return at the next load.
    for (int n = 0; n < kRecentProjectCount; ++n)
        config.Write(KeyOf(n), wxString());
    for (size_t i = 0; i < m_fileHistory.size() && i < static_cast<size_t>(kRecentProjectCount); ++i)
        config.Write(KeyOf(static_cast<int>(i)), m_fileHistory[i]);
}

void CFileHistory::AddFilesToMenu(wxMenu* menu) {
    if (!menu)
        return;
    for (size_t i = 0; i < m_fileHistory.size(); ++i) {
        // The id follows the entry's index, so a skipped empty entry does not shift later ids.
        if (!m_fileHistory[i].empty())
            menu->Append(GetBaseId() + static_cast<int>(i), LabelOf(i, m_fileHistory[i]), wxString());
    }
}

void CFileHistory::AddFilesToMenu() {
    for (wxList::compatibility_iterator node = m_fileMenus.GetFirst(); node; node = node->GetNext())
        AddFilesToMenu(static_cast<wxMenu*>(node->GetData()));
}

void NoteSavedProject(wxFileHistory& history, const wxString& path, const wxString& previous) {
    if (!previous.empty() && previous != path)
        for (size_t i = 0; i < history.GetCount(); ++i)
            if (history.GetHistoryFile(i) == previous) {
                // Removing before adding frees a place, so a full list does not drop its oldest
                // entry for the renamed project.
                history.RemoveFileFromHistory(i);
                break;
            }
    history.AddFileToHistory(path);
}
