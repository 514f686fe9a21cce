// Export column formats: listing, loading and saving `*.txls` files, and the merged row table.
#include "dlogtool/export_format.h"

#include "base/app_folders.h"
#include "base/atomic_file.h"
#include "base/text.h"

#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/translation.h>

#include <algorithm>
#include <memory>
#include <vector>

const char kDlogFormatNone[] = wxTRANSLATE("None");  // the name stays English; its menu item is translated
const char kDlogFormatFolderName[] = "sdexcelCfg";
const char kDlogFormatExtension[] = ".txls";

namespace {

const char kToolAppName[] = "TavikConfig";
const long kNewFileStyle = wxCONFIG_USE_NO_ESCAPE_CHARACTERS;
const long kFormatFileStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS;

wxString ColumnKey(size_t i, const char* key) { return wxString::Format("/col%d/%s", int(i), key); }

// What a format file may hold: four lines per column of the most values a record has, a few
// other lines, and texts up to their fields' lengths. The configuration reader spends tens of
// microseconds on every line, so a file beyond this is no format and is not read.
const size_t kMaxFormatBytes = 8u << 20;
const size_t kMaxFormatLines = 4 * static_cast<size_t>(kDlogMaxValues) + 64;
const size_t kMaxFormatGroups = static_cast<size_t>(kDlogMaxValues) + 16;

bool FormatFileFits(const wxString& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, kMaxFormatBytes)) return false;
    size_t lines = 0, groups = 0;
    bool lineStart = true;
    for (uint8_t b : bytes) {
        if (lineStart && b == '[') ++groups;
        lineStart = b == '\n' || b == '\r';
        if (b == '\n') ++lines;
    }
    return lines <= kMaxFormatLines && groups <= kMaxFormatGroups;
}

// The format file as a configuration: the file's content when path names one (GBK or UTF-8,
// told apart by the bytes), else empty. Never writes back on its own.
std::unique_ptr<wxFileConfig> OpenFormatConfig(const wxString& path) {
    auto cfg = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                              path.empty() ? kNewFileStyle : kFormatFileStyle,
                                              wxConvAuto(wxFONTENCODING_CP936));
    cfg->DisableAutoSave();
    // Aliases and scripts are the user's texts: "$HOME" stays "$HOME", in reading and saving.
    cfg->SetExpandEnvVars(false);
    return cfg;
}

void AddFormatNames(const wxString& folder, std::vector<wxString>* names) {
    if (folder.empty() || !wxDir::Exists(folder)) return;
    wxDir dir(folder);
    if (!dir.IsOpened()) return;
    wxString file;
    const size_t extLen = wxStrlen(kDlogFormatExtension);
    for (bool more = dir.GetFirst(&file, wxString("*") + kDlogFormatExtension, wxDIR_FILES); more;
         more = dir.GetNext(&file)) {
        if (file.length() <= extLen || !file.EndsWith(kDlogFormatExtension)) continue;
        wxString name = file.Left(file.length() - extLen);
        if (name != kDlogFormatNone) names->push_back(name);
    }
}

}  // namespace

// The running program's folders do not change, so each path is made once; a program folder or
// settings home pointed elsewhere (as tests and benchmarks do) is followed, not kept.
const wxString& CDlogExportFormats::GetExportFormatFolder() {
    const wxString base = GetProgramFolder();
    if (programFolder_.empty() || base != programBase_) {
        programBase_ = base;
        programFolder_ = JoinPath(base, kDlogFormatFolderName);
    }
    return programFolder_;
}

const wxString& CDlogExportFormats::GetUserExportFormatFolder() {
    const wxString base = GetSettingsFolder(kToolAppName);
    if (userFolder_.empty() || base != userBase_) {
        userBase_ = base;
        userFolder_ = JoinPath(base, kDlogFormatFolderName);
    }
    return userFolder_;
}

std::vector<wxString> CDlogExportFormats::ListExportFormats() {
    std::vector<wxString> found;
    AddFormatNames(GetExportFormatFolder(), &found);
    AddFormatNames(GetUserExportFormatFolder(), &found);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<wxString> names;
    names.push_back(kDlogFormatNone);
    for (const wxString& n : found) {
        if (names.size() >= static_cast<size_t>(kDlogFormatMenuMax)) break;
        names.push_back(n);
    }
    return names;
}

int CDlogExportFormats::BuildFormatMenu(std::vector<wxString>* names) {
    *names = ListExportFormats();
    int checked = -1;
    if (!current_.empty()) {
        auto it = std::find(names->begin(), names->end(), current_);
        if (it != names->end()) checked = static_cast<int>(it - names->begin());
    }
    if (checked < 0) {
        checked = names->size() >= 2 ? 1 : 0;
        current_ = (*names)[checked];
    }
    LoadExportFormat(current_);
    return checked;
}

void CDlogExportFormats::SelectExportFormat(const wxString& name, const DlogValueList& values) {
    current_ = name;
    LoadExportFormat(name);
    BuildFormatRows(values);
}

wxString CDlogExportFormats::FindFormatFile(const wxString& name) {
    if (!IsPlainFileName(name) || name == kDlogFormatNone) return wxString();
    for (const wxString& folder : {GetUserExportFormatFolder(), GetExportFormatFolder()}) {
        wxString path = JoinPath(folder, name + kDlogFormatExtension);
        if (wxFileName::FileExists(path)) return path;
    }
    return wxString();
}

int CDlogExportFormats::LoadExportFormat(const wxString& name) {
    columns_.clear();
    scripts_.Clear();
    wxString path = FindFormatFile(name);
    if (path.empty() || !wxFileName::IsFileReadable(path) || !FormatFileFits(path)) return -1;
    ReadExportColumns(path);
    CompileColumnScripts();
    return 0;
}

void CDlogExportFormats::ReadExportColumns(const wxString& path) {
    std::unique_ptr<wxFileConfig> cfg = OpenFormatConfig(path);
    long cols = cfg->ReadLong("/colinfo/cols", 0);
    // A column count beyond what a record can hold is a damaged file, not a format.
    cols = std::max(0L, std::min(cols, static_cast<long>(kDlogMaxValues)));
    for (long i = 0; i < cols; ++i) {
        DlogColumnFormat c;
        c.enabled = cfg->ReadBool(ColumnKey(i, "en"), true);
        c.alias = cfg->Read(ColumnKey(i, "alias"), wxString());
        c.script = cfg->Read(ColumnKey(i, "paras"), wxString());
        columns_.push_back(c);
    }
}

void CDlogExportFormats::CompileColumnScripts() { scripts_.Compile(ColumnScripts()); }

bool CDlogExportFormats::SaveExportFormat(const wxString& name, wxString* error) {
    if (!IsPlainFileName(name) || name == kDlogFormatNone) {
        if (error) *error = wxString::Format(wxGetTranslation("\"%s\" cannot name a format file."), name);
        return false;
    }
    // Every row goes back, so the edits of rows beyond the loaded columns are kept too.
    if (columns_.size() < rows_.size()) columns_.resize(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        columns_[i].enabled = rows_[i].enabled;
        columns_[i].alias = rows_[i].alias;
        columns_[i].script = rows_[i].script;
    }

    const wxString& folder = GetUserExportFormatFolder();
    if (!EnsureFolder(folder)) {
        if (error) *error = wxString::Format(wxGetTranslation("Cannot create the folder %s."), folder);
        return false;
    }
    // The other content of the file stays, unless the file is too large to be a format.
    wxString existing = FindFormatFile(name);
    if (!existing.empty() && !FormatFileFits(existing)) existing.clear();
    std::unique_ptr<wxFileConfig> cfg = OpenFormatConfig(existing);
    cfg->Write("/colinfo/cols", static_cast<long>(columns_.size()));
    for (size_t i = 0; i < columns_.size(); ++i) {
        cfg->Write(ColumnKey(i, "en"), columns_[i].enabled);
        cfg->Write(ColumnKey(i, "alias"), columns_[i].alias);
        cfg->Write(ColumnKey(i, "paras"), columns_[i].script);
    }
    wxMemoryOutputStream out;
    if (!cfg->Save(out, wxConvUTF8)) {
        if (error) *error = wxGetTranslation("Cannot build the format file.");
        return false;
    }
    std::string utf8(out.GetLength(), '\0');
    out.CopyTo(&utf8[0], utf8.size());
    // GBK as the device tools have always stored it; a text GBK cannot hold keeps the file
    // in UTF-8 with its mark, so nothing typed is lost.
    std::string bytes;
    if (!ToGbkStrict(wxString::FromUTF8(utf8.data(), utf8.size()), &bytes)) bytes = "\xEF\xBB\xBF" + utf8;
    wxString path = JoinPath(folder, name + kDlogFormatExtension);
    wxString why;
    if (!WriteFileAtomic(path, bytes, &why)) {
        if (error) *error = wxString::Format(wxGetTranslation("Cannot write %s: %s"), path, why);
        return false;
    }
    return true;
}

void CDlogExportFormats::BuildFormatRows(const DlogValueList& values) {
    rows_.clear();
    size_t n = std::max(values.size(), columns_.size());
    rows_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        DlogFormatRow& r = rows_[i];
        if (i < values.size()) {
            r.defName = values[i].defName;
            r.valueName = values[i].valueName;
            r.dataType = values[i].dataType;
        }
        if (i < columns_.size()) {
            r.enabled = columns_[i].enabled;
            r.alias = columns_[i].alias;
            r.script = columns_[i].script;
        }
    }
}

void CDlogExportFormats::ClearTables() {
    columns_.clear();
    scripts_.Clear();
    rows_.clear();
}

std::vector<wxString> CDlogExportFormats::ColumnScripts() const {
    std::vector<wxString> s;
    s.reserve(columns_.size());
    for (const DlogColumnFormat& c : columns_) s.push_back(c.script);
    return s;
}
