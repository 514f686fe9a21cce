// The device data-log file list's rows and commands, and the save-folder dialog's rules.
#include "cfgtool/functions/fs_list.h"

#include "cfgtool/device_files.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <algorithm>

// The headings are the list's own names of its columns, shown untranslated.
std::vector<ReportListModel::Column> DlogFsListModel::Columns() const {
    return {{wxString("file name"), 15},
            {wxString("size(bytes)"), 20},
            {wxString("Process(%)"), 15}};
}

wxString DlogFsListModel::CellText(size_t row, size_t column) const {
    // A stale index gets an empty text, so the list may ask for a row that has just been removed.
    if (row >= rows_.size()) return wxString();
    // The row is copied into a temporary Cfsname so that the name and percentage texts come from
    // that type's own formatting; the file list itself is not consulted.
    Cfsname f;
    f.number = rows_[row].number;
    f.size = rows_[row].size;
    f.percent = rows_[row].percent;
    switch (column) {
    case 0: return f.GetName();
    case 1: return wxString::Format("%u", static_cast<unsigned>(f.size));
    // The suffix is added to the last known percentage instead of replacing it, so the progress
    // reached before the silence stays readable.
    case 2: return rows_[row].unanswered ? f.GetPercentText() + wxGetTranslation(" no answer") : f.GetPercentText();
    default: return wxString();
    }
}

std::vector<ListMenuItem> DlogFsListModel::MenuItems() const {
    return {
        {kFsStart, wxGetTranslation("Start Upata"), ListCommand::kCustom, ListEnable::kHasCurrent},
        {kFsStop, wxGetTranslation("Stop Upata"), ListCommand::kCustom, ListEnable::kAlways},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kFsDelete, wxGetTranslation("Delete Files"), ListCommand::kCustom, ListEnable::kHasCurrent},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kFsCopyToSd, wxGetTranslation("Copy all Files to SD Card"), ListCommand::kCustom, ListEnable::kAlways},
    };
}

// The four commands are decided by id here, so the enable values in MenuItems() do not count for
// them. Stop, listed there as kAlways, is enabled only during an update, and Start and Delete need
// both a current row and no update. Other items fall back to IsEnabled().
bool DlogFsListModel::IsItemEnabled(const ListMenuItem& item) const {
    const bool updating = IsDlogFsUpdating();
    switch (item.id) {
    case kFsStart:
    case kFsDelete: return !updating && Current() >= 0;
    case kFsStop: return updating;
    case kFsCopyToSd: return !updating;
    default: return IsEnabled(item.enable);
    }
}

void DlogFsListModel::FillFrom(const CfsnameArray& files) {
    std::vector<DlogFsRow> rows;
    // The fourth member is left at its default, so refilling the list also drops every "no answer"
    // mark.
    for (const auto& f : files) rows.push_back({f->number, f->size, f->percent});
    SetRows(std::move(rows));
}

// The first row with the number is changed and its index returned, so a caller can redraw that one
// row.
int DlogFsListModel::SetPercent(uint32_t number, int percent) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].number != number) continue;
        rows_[i].percent = percent;
        rows_[i].unanswered = false;
        return static_cast<int>(i);
    }
    return -1;
}

// The percentage is left alone; the mark stays until SetPercent() reports progress for the same
// number or the rows are refilled.
int DlogFsListModel::SetUnanswered(uint32_t number) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].number != number) continue;
        rows_[i].unanswered = true;
        return static_cast<int>(i);
    }
    return -1;
}

void DlogFsListModel::QueueSelected() const {
    ClearDlogDownloadQueue();
    for (size_t row : Selection())
        if (row < rows_.size()) QueueDlogFile(rows_[row].number);
}

// The file list decides the result: without a record there, even an existing row is left in place.
// Erasing shifts the later rows up (after removing row 2, old row 3 is row 2), hence the cursor
// reset.
bool DlogFsListModel::RemoveFile(uint32_t number) {
    const int index = FindDlogFileIndex(number);
    if (index < 0) return false;
    CfsnameArray& files = GetDlogFileList();
    files.erase(files.begin() + index);
    auto it = std::find_if(rows_.begin(), rows_.end(), [number](const DlogFsRow& r) { return r.number == number; });
    if (it != rows_.end()) rows_.erase(it);
    ResetCursor();
    return true;
}

// On success the updating flag is still set on return, unlike in the delete and copy commands,
// which clear it themselves.
bool DlogFsListModel::PrepareStart() const {
    if (IsFsDownloadRunning()) return false;
    SetDlogFsUpdating(true);
    QueueSelected();
    return true;
}

std::vector<uint32_t> DlogFsListModel::DeleteSelectedFiles(std::vector<uint32_t>* refused) {
    std::vector<uint32_t> deleted;
    if (IsFsDownloadRunning()) return deleted;
    SetDlogFsUpdating(true);
    QueueSelected();
    uint32_t number = 0;
    // The loop runs on queued numbers, not row indexes, because RemoveFile() shifts the rows as it
    // goes. Clearing the updating flag from elsewhere ends it before the next file.
    while (IsDlogFsUpdating() && FrontDlogFile(&number)) {
        if (DeleteDeviceFile(number)) {
            RemoveFile(number);
            deleted.push_back(number);
        } else if (refused) {
            refused->push_back(number);
        }
        // Refused files leave the queue too; otherwise the same number would stay at the front and
        // the loop would not end.
        UnqueueDlogFile(number);
    }
    SetDlogFsUpdating(false);
    ResetCursor();
    return deleted;
}

bool DlogFsListModel::CopySelectedToSd() {
    if (IsFsDownloadRunning()) return false;
    SetDlogFsUpdating(true);
    QueueSelected();
    std::vector<uint8_t> numbers;
    uint32_t number = 0;
    size_t n = 0;
    while (n < kFsCopyMaxFiles && FrontDlogFile(&number)) {
        // Each file takes three bytes, high byte first, from the low 24 bits: 0x012345 becomes 01
        // 23 45.
        numbers.push_back(static_cast<uint8_t>(number >> 16));
        numbers.push_back(static_cast<uint8_t>(number >> 8));
        numbers.push_back(static_cast<uint8_t>(number));
        UnqueueDlogFile(number);
        ++n;
    }
    // With more than seven files selected, the rest would otherwise stay queued.
    ClearDlogDownloadQueue();
    // The count passed is in files, not bytes: two files give n = 2 and six bytes.
    const bool ok = n > 0 ? CopyDeviceFilesToSd(kCopyListedFiles, static_cast<uint8_t>(n), numbers.data())
                          : CopyDeviceFilesToSd(kCopyAllFiles, 0, nullptr);
    SetDlogFsUpdating(false);
    return ok;
}

wxString WithTrailingSeparator(const wxString& folder) {
    // An empty folder stays empty, since a separator alone would name the root.
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last())) return folder;
    return folder + wxFILE_SEP_PATH;
}

DlogDirectionForm::DlogDirectionForm(const wxString& directory, const wxString& name, const wxString& fullPath)
    : directory_(directory), openedName_(name), fullPath_(fullPath) {}

void DlogDirectionForm::ChooseFolder(const wxString& folder) {
    directory_ = WithTrailingSeparator(folder);
    fullPath_ = directory_ + openedName_;
}

// Only the full path changes; openedName_ keeps the opening name, which a later ChooseFolder()
// uses again.
void DlogDirectionForm::SetName(const wxString& name) { fullPath_ = directory_ + name; }

bool DlogDirectionForm::Accept(const wxString& directoryText, const wxString& nameText, wxString* directory,
                               wxString* name, wxString* fullPath) {
    const wxString dir = WithTrailingSeparator(directoryText);
    const wxString path = dir + nameText;
    // Relative folders are refused before anything is created on disk.
    if (path.empty() || !wxFileName::DirName(dir).IsAbsolute()) return false;
    // Without wxPATH_MKDIR_FULL the parent folder must already exist. The result is ignored
    // because the next check decides, and the outputs are written only after it passes.
    if (!wxFileName::DirExists(path)) wxFileName::Mkdir(path, wxS_DIR_DEFAULT, 0);
    if (!wxFileName::DirExists(path)) return false;
    *directory = dir;
    *name = nameText;
    *fullPath = path;
    return true;
}
