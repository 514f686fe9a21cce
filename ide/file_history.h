// The recent-projects list: the last eight project files opened or saved, numbered items of the
// "Most Recent Files" submenus (ids 5051 to 5058), stored under /FileHistory/file0..file7 of the
// editor settings file.
#pragma once

#include <wx/filehistory.h>

class wxConfigBase;

constexpr int kRecentProjectCount = 8;

class CFileHistory : public wxFileHistory {
public:
    explicit CFileHistory(size_t maxFiles = kRecentProjectCount);

    // Replaces the entries with the stored ones, stopping at the first missing or empty key,
    // then fills every registered menu.
    virtual void LoadFromConfig(const wxConfigBase& config);
    // Writes all eight keys: the entries, then the empty text for the unused ones.
    virtual void SaveToConfig(wxConfigBase& config);

    // Appends one item per entry, "&1 <path>" with id 5051 first (no separator).
    void AddFilesToMenu(wxMenu* menu) override;
    void AddFilesToMenu() override;

    // The settings key of entry n ("/FileHistory/file<n>").
    static wxString KeyOf(int n);
    // The menu label of entry i.
    static wxString LabelOf(size_t i, const wxString& path);
};

// A saved project: path goes first in the list, and previous (when not empty), the name the
// project had before its extension was added, leaves it: no entry names a stale file.
void NoteSavedProject(wxFileHistory& history, const wxString& path, const wxString& previous);
