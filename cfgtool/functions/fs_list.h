// The device's data-log files as the file list shows them (number, size, percentage copied), the
// list's commands (start and stop the download, delete files on the device, copy files to the SD
// card) and the rules of the save-folder dialog. Rows carry file numbers; the records stay in the
// program's file list.
#pragma once

#include "cfgtool/cfsname.h"
#include "cfgtool/report_list_model.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

enum : int { kFsStart = 6083, kFsStop = 6084, kFsDelete = 6085, kFsCopyToSd = 6086 };
enum : size_t { kFsCopyMaxFiles = 7 };

struct DlogFsRow {
    uint32_t number = 0;
    uint32_t size = 0;
    int percent = 0;
    bool unanswered = false;  // the download's read of it is left unanswered
};

class DlogFsListModel : public VectorListModel<DlogFsRow> {
public:
    std::vector<Column> Columns() const override;
    wxString CellText(size_t row, size_t column) const override;
    std::vector<ListMenuItem> MenuItems() const override;
    bool IsItemEnabled(const ListMenuItem& item) const override;
    bool KeyAdds() const override { return false; }

    // Rows from the file list, in its order.
    void FillFrom(const CfsnameArray& files);
    // Sets the percentage of the file's row, which no longer shows a silence; the row, or -1 when
    // no row has the number.
    int SetPercent(uint32_t number, int percent);
    // The file's row shows, beside its percentage, that the device does not answer; the row or -1.
    int SetUnanswered(uint32_t number);
    // Empties the download queue and queues the number of every selected row, in row order.
    void QueueSelected() const;
    // Removes the file's record from the file list and its row; false when the list lacks it.
    bool RemoveFile(uint32_t number);

    // "Start Upata": false (nothing done) while the download thread runs; otherwise sets the
    // updating flag and queues the selection. The caller starts the thread.
    bool PrepareStart() const;
    // "Delete Files": deletes the selected files on the device one by one while the updating
    // flag stays set; a refused file stays. Nothing while the thread runs. Returns the numbers
    // deleted; *refused receives those the device refused.
    std::vector<uint32_t> DeleteSelectedFiles(std::vector<uint32_t>* refused);
    // "Copy all Files to SD Card": the first seven selected files, or every file when nothing is
    // selected. False when the thread runs or the device refused.
    bool CopySelectedToSd();
};

// The save-folder dialog's rules.
class DlogDirectionForm {
public:
    DlogDirectionForm(const wxString& directory, const wxString& name, const wxString& fullPath);

    // A folder from the chooser: it gets a trailing separator; the full path uses the name the
    // dialog opened with.
    void ChooseFolder(const wxString& folder);
    // The name text changed: the full path follows.
    void SetName(const wxString& name);
    const wxString& Directory() const { return directory_; }
    const wxString& FullPath() const { return fullPath_; }

    // OK with the texts: the directory gets its separator, the full-path folder is made (one
    // level) when missing. True with the three values when it exists.
    bool Accept(const wxString& directoryText, const wxString& nameText, wxString* directory, wxString* name,
                wxString* fullPath);

private:
    wxString directory_;
    wxString openedName_;
    wxString fullPath_;
};

// A folder path with a trailing separator.
wxString WithTrailingSeparator(const wxString& folder);
