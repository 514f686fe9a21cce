// The configuration document and its *.cfg file.
#include "cfgtool/config_doc.h"

#include "base/atomic_file.h"
#include "base/content_digest.h"
#include "base/byte_order.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/document_page.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/retentive_table.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <cstring>

namespace {
// Keeps the open configuration's identity (machine type, path, title, modified flag, categories)
// and moves its content between the shared configuration image and disk. Opening checks header and
// length before it touches any state, then loads the machine description, rebuilds the categories
// and fills the image. Saving runs through the save flow, which calls back into WriteFile; that
// builds the bytes with BuildCfgFile and commits them. The machine description must be loaded
// before the categories are built, since it decides how many there are.
int g_newCounter = 1;
// Uploads are numbered apart from new projects, so NewProject1 and UploadProject1 can both occur
// in one run. The counters start again with the program.
int g_uploadCounter = 1;

const char kMagic[] = "Tavik52 config file version 2";  // 29 characters and its NUL
// The header holds the type at byte 0, the version at 4, the magic text at 8..37, ten bytes kept
// as they were at 38..47, and the machine name at 48..87.
const size_t kMagicField = 8;
const size_t kNameField = 48;
// Bounds what Open reads into memory; the longest layout needs far less than this 1 MiB.
const size_t kMaxCfgFileSize = 1u << 20;
const uint32_t kCategoryValue = 2;  // every category of this tool carries it

wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

void Error(const wxString& text, const wxString& caption) { UserPrompt().ShowError(text, caption); }

wxString FileNamePart(const wxString& path) { return wxFileName(path).GetFullName(); }

// What failed, the file and why: the message of a save that failed at step.
wxString SaveFailedText(const wxString& path, const wxString& why, AtomicWriteStep step) {
    wxString headline;
    switch (step) {
    case AtomicWriteStep::kWrite: headline = Tr("Could not write this file."); break;
    case AtomicWriteStep::kReplace: headline = Tr("Could not replace this file."); break;
    default: headline = Tr("Could not open this file for saving."); break;
    }
    // The file's presence is looked up when the message is made, so the last sentence fits both an
    // overwrite that failed and a new name that was never created.
    return headline + "\n" + path + ": " + why + "\n" +
           (StampOfFile(path).exists ? Tr("The file there was not changed.") : Tr("Nothing was written."));
}

// A file that is read-only, a folder that takes no new file (folder not empty), or another reason
// of the place (why not empty).
wxString ReadOnlyText(const wxString& path, const wxString& folder, const wxString& why, AtomicWriteStep step) {
    // The order decides the text: a stated reason wins, then a refusing folder, and with both
    // empty the file itself is read-only.
    if (!why.empty()) return SaveFailedText(path, why, step);
    if (!folder.empty())
        return wxString::Format(
            Tr("The folder %s cannot take a new file: the configuration was not saved as %s and "
               "nothing was changed."),
            folder, path);
    return wxString::Format(
        Tr("The file %s is read-only: the configuration was not saved and the file was not changed."), path);
}

// Least length of a whole file. Version 2 leaves out image bytes 7862..8885, so it needs 88 + 7862
// + 2638 = 10588 bytes; every other accepted version needs 88 + 11524 = 11612.
size_t FileLengthFor(int32_t version) {
    if (version == 2)
        return kCfgHeaderSize + kCfgV2FirstPart + (ConfigImage::kSize - kCfgV2SecondStart);
    return kCfgHeaderSize + ConfigImage::kSize;
}
}  // namespace

// The categories are built even when loading fails, so only IsValid tells whether the document can
// be used. An empty name is never valid, whatever the load returned.
ConfigDoc::ConfigDoc(const wxString& machineType) : machineType_(machineType) {
    MachineLoadResult loaded = LoadMachineDescription(machineType);
    BuildCategories();
    valid_ = !machineType.empty() && loaded == kMachineLoaded ? 1 : 0;
}

ConfigDoc::~ConfigDoc() = default;

void ConfigDoc::BuildCategories() {
    categories_.clear();
    const MachineInfo& m = GetMachineInfo();
    for (const ConfigPageRow& row : ConfigPages()) {
        if (!row.category) continue;
        const int count = row.DocumentInstances(m);
        // The instance number is ORed into the row's code, so the cap keeps it inside the low
        // byte: 255 is 0xFF, while 256 would alter the next bit and with it the code.
        for (int i = 0; i < count && i < 256; ++i)
            categories_.emplace_back(row.category(nullptr, row.code | static_cast<uint32_t>(i), kCategoryValue));
    }
}

bool ConfigDoc::New() {
    if (!valid_) return false;
    ConfigImage& image = GetConfigImage();
    image = MakeDefaultConfigImage();
    // Comes after the defaults are assigned, because that assignment replaces the whole image,
    // this table included.
    BuildRetentiveRangeTable(image.At(ConfigImage::kRetentive));
    path_.clear();
    // With no path and nothing remembered by the flow, the first Save turns into Save As.
    saveFlow_.Forget();
    title_ = wxString::Format("NewProject%d", g_newCounter++);
    return true;
}

// Leaves the image alone, unlike New, since the transfer layer supplies the content.
bool ConfigDoc::NewFromUpload() {
    if (!valid_) return false;
    path_.clear();
    saveFlow_.Forget();
    title_ = wxString::Format("UploadProject%d", g_uploadCounter++);
    return true;
}

bool ConfigDoc::ReadCfgHeader(const uint8_t* file, size_t size, const wxString& path, uint8_t header[kCfgHeaderSize]) {
    const wxString typeError = Tr("Could not open this file, this file type is not match!");
    // Must come first: the checks below read up to byte 87.
    if (size < kCfgHeaderSize) {
        Error(typeError, path);
        return false;
    }
    const int32_t type = static_cast<int32_t>(GetU32LE(file));
    const int32_t version = static_cast<int32_t>(GetU32LE(file + 4));
    // The version is read as signed, so 0xFFFFFFFF becomes -1 and is turned away here instead of
    // being reported as too new.
    bool ok = type == kCfgFileType && version >= 0;
    // A version 5 file gets this message and then the type message below.
    if (ok && version > static_cast<int32_t>(kCfgVersion)) {
        Error(wxString::Format(Tr("App support file version %d, this file version is %d"), static_cast<int>(kCfgVersion),
                               static_cast<int>(version)),
              Tr("App version is too low!"));
        ok = false;
    }
    // Compares 30 bytes, the closing NUL included, so a longer text with the same beginning does
    // not match. The ten bytes after it are not looked at.
    if (ok && std::memcmp(file + kMagicField, kMagic, sizeof kMagic) != 0) ok = false;
    // A name field without its NUL is not a name this tool wrote.
    if (ok && std::memchr(file + kNameField, 0, kCfgMachineNameField) == nullptr) ok = false;
    if (!ok) {
        Error(typeError, path);
        return false;
    }
    std::memcpy(header, file, kCfgHeaderSize);
    return true;
}

bool ConfigDoc::Open(const wxString& path) {
    // Taken before the read: if another program writes the file in between, the stamp is older
    // than what is on disk and does not pass for the newer file.
    FileStamp stamp = StampOfFile(path);
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, &file, kMaxCfgFileSize)) {
        Error(Tr("Could not open this file for reading."), path);
        return false;
    }
    // The digest covers the very bytes that were read, not a second look at the file.
    stamp.hasDigest = CContentDigest::Of(file.data(), file.size(), &stamp.digest);
    uint8_t header[kCfgHeaderSize];
    if (!ReadCfgHeader(file.data(), file.size(), path, header)) return false;
    const int32_t version = static_cast<int32_t>(GetU32LE(header + 4));
    // Guards the fixed-size copies below. A longer file is accepted and its extra bytes are
    // ignored.
    if (file.size() < FileLengthFor(version)) {
        Error(Tr("This file is shorter than its format needs; it is damaged and was not opened."), path);
        return false;
    }
    const char* nameBytes = reinterpret_cast<const char*>(header + kNameField);
    // The strlen stays inside the header because ReadCfgHeader has found a NUL within the 40 name
    // bytes.
    const wxString name = FromGbk(nameBytes, std::strlen(nameBytes));
    // An unlisted or unsafe name is never used as a path: its description reads as all defaults,
    // and the name stays in the document so that saving writes it back.
    if (LoadMachineDescription(name) == kMachineRefused) return false;
    if (!name.empty() && !IsListedMachine(name))
        wxLogWarning(Tr("The machine type \"%s\" of %s is unknown here; its settings use the defaults."), name, path);
    // Destroys the former categories, so pointers got from FindCategory before this are dead. It
    // follows the load because the instance counts come from the new description.
    BuildCategories();

    machineType_ = name;
    valid_ = name.empty() ? 0 : 1;
    // A file with an empty name leaves the document invalid and header_ as it was; BuildCfgFile
    // then writes the name from machineType_.
    nameFromFile_ = valid_ != 0;
    if (valid_) std::memcpy(header_, header, kCfgHeaderSize);

    ConfigImage& image = GetConfigImage();
    const uint8_t* body = file.data() + kCfgHeaderSize;
    if (version == 2) {
        // The older layout lacks the end of the master-command data region.
        ConfigImage def = MakeDefaultConfigImage();
        // In version 2 the body's bytes 0..7861 keep their place, image bytes 7862..8885 take the
        // defaults, and the body goes on at its byte 7862 for image byte 8886. Copying it in one
        // piece would shift everything after the gap by 1024 bytes.
        std::memcpy(image.At(0), body, kCfgV2FirstPart);
        std::memcpy(image.At(kCfgV2FirstPart), def.At(kCfgV2FirstPart), kCfgV2SecondStart - kCfgV2FirstPart);
        std::memcpy(image.At(kCfgV2SecondStart), body + kCfgV2FirstPart, ConfigImage::kSize - kCfgV2SecondStart);
    } else {
        std::memcpy(image.At(0), body, ConfigImage::kSize);
    }
    path_ = title_ = path;
    // Hands the flow the state of the file as it was read, against which a later save notices a
    // change made on disk.
    saveFlow_.Read(path, stamp);
    modified_ = false;
    return true;
}

// "plant" becomes "plant.cfg", while "plant.txt" stays as chosen.
wxString ConfigDoc::SavePath(const wxString& chosen) const {
    return wxFileName(chosen).HasExt() ? chosen : chosen + ".cfg";
}

wxString ConfigDoc::ExtensionQuestion(const wxString&, const wxString& path) const {
    return wxString::Format(Tr("A file named %s already exists.\nReplace it?"), path);
}

wxString ConfigDoc::ChangedQuestion(const wxString& path) const {
    return wxString::Format(Tr("The file %s has been changed on disk since it was opened or last saved (by another "
                               "window or program).\nReplace it with this configuration?"),
                            path);
}

wxString ConfigDoc::ReadOnlyQuestion(const wxString& path) const {
    return ReadOnlyText(path, refusingFolder_, refusalWhy_, refusalStep_) + "\n" + Tr("Save the configuration under another name?");
}

wxString ConfigDoc::ReplaceQuestion(const wxString& path) const {
    return wxString::Format(Tr("A file named %s already exists.\nReplace it?"), path);
}

// Empty for a document that has no file yet, as there is no earlier name to keep.
wxString ConfigDoc::NameKeptNote() const {
    if (path_.empty()) return wxString();
    return wxString::Format(Tr("No: the configuration stays the one of %s, and Save writes that file."), path_);
}

wxString ConfigDoc::ReplaceCaption() const { return Tr("Confirm"); }
wxString ConfigDoc::ReadOnlyCaption() const { return Tr("Confirm"); }
wxString ConfigDoc::ChooserTitle() const { return Tr("Save as"); }
wxString ConfigDoc::ChooserWildcard() const { return "*.cfg"; }

bool ConfigDoc::Save() {
    if (path_.empty()) return SaveAs();
    return saveFlow_.Save(path_, path_);
}

// Proposes only the last part of the title, which after Open or a save is a full path.
bool ConfigDoc::SaveAs() { return saveFlow_.SaveAs(wxString(), FileNamePart(title_)); }

bool ConfigDoc::BuildCfgFile(std::vector<uint8_t>* out) {
    // The current version is written whatever was opened, so a 10588-byte version 2 file is saved
    // as a version 4 file of 11612 bytes.
    PutU32LE(header_, kCfgFileType);
    PutU32LE(header_ + 4, kCfgVersion);
    // The field's last 10 bytes keep what the header holds, as older versions wrote them.
    std::memcpy(header_ + kMagicField, kMagic, sizeof kMagic);
    // An opened file's name goes back exactly as it was read, whether this tool knows it or not.
    if (!nameFromFile_) {
        std::string name;
        // The limit of 39 bytes leaves room for the NUL that ReadCfgHeader demands. A name that
        // does not fit fails here, before out is touched.
        if (!ToGbkLimited(machineType_, kCfgMachineNameField - 1, &name)) return false;
        std::memset(header_ + kNameField, 0, kCfgMachineNameField);
        std::memcpy(header_ + kNameField, name.data(), name.size());
    }
    out->assign(header_, header_ + kCfgHeaderSize);
    const ConfigImage& image = GetConfigImage();
    out->insert(out->end(), image.Data(), image.Data() + ConfigImage::kSize);
    return true;
}

// Opening and committing the file are left to the caller.
bool ConfigDoc::WriteCfgFile(CAtomicFile& file) {
    std::vector<uint8_t> bytes;
    return BuildCfgFile(&bytes) && file.Write(bytes.data(), bytes.size());
}

bool ConfigDoc::SaveTo(const wxString& path) {
    const Written written = saveFlow_.Write(path);
    // WriteFile stays silent about a refusal so that the flow can offer another name; a direct
    // SaveTo makes no such offer and reports it here.
    if (written == Written::kReadOnly) Error(ReadOnlyText(path, refusingFolder_, refusalWhy_, refusalStep_), path);
    return written == Written::kSaved;
}

// Path, title and modified flag change only after the commit, so each failing return leaves the
// document as it was, still tied to its old file.
ISavedDocument::Written ConfigDoc::WriteFile(const wxString& path, FileStamp* stamp) {
    CAtomicFile file;
    // What the place refused, for the question that offers another name.
    const auto refused = [&] {
        // All three values are set anew each time, so nothing from an earlier refusal gets into
        // ReadOnlyQuestion. They are stored before the result is returned because that question is
        // built from them afterwards.
        refusingFolder_ = file.Refusal() == SaveRefusal::kFolderTakesNoFile ? file.Folder() : wxString();
        refusalWhy_ = file.Refusal() == SaveRefusal::kCannotWriteThere ? file.Error() : wxString();
        refusalStep_ = file.Report().failedStep;
        return file.Refused();
    };
    if (!file.Open(path)) {
        if (refused()) return Written::kReadOnly;
        Error(SaveFailedText(path, file.Error(), file.Report().failedStep), path);
        return Written::kFailed;
    }
    std::vector<uint8_t> bytes;
    if (!BuildCfgFile(&bytes)) {
        file.Discard();
        Error(wxString::Format(Tr("The machine type name \"%s\" does not fit the file header."), machineType_), path);
        return Written::kFailed;
    }
    // Commit runs only if the whole content was written, so a partial write never replaces the
    // file.
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        if (refused()) return Written::kReadOnly;
        Error(SaveFailedText(path, file.Error(), file.Report().failedStep), path);
        return Written::kFailed;
    }
    *stamp = file.Stamp();
    path_ = title_ = path;
    modified_ = false;
    // The configuration is already stored at this point: these two notices do not turn the result
    // into a failure.
    if (!file.OwnerKept())
        UserPrompt().ShowMessage(
            wxString::Format(
                Tr("The configuration was saved, but the file %s now belongs to you: its owner or group "
                   "could not be kept."),
                path),
            path);
    if (!file.ModeKept())
        UserPrompt().ShowMessage(
            wxString::Format(
                Tr("The configuration was saved, but the file %s could not keep its permissions: only you "
                   "may read it now."),
                path),
            path);
    return Written::kSaved;
}

// An unmodified document closes without a question. No gives up the changes and goes on to detach
// the pages.
bool ConfigDoc::Close() {
    if (modified_) {
        wxString text = wxString::Format(wxGetTranslation("The file has modify. save file?\n%s"), FileNamePart(title_));
        // Cancel, or a save that failed or was cancelled, keeps the document and its changes.
        const IUserPrompt::Answer answer = UserPrompt().AskYesNoCancel(text, wxGetTranslation("Confirm"));
        if (answer == IUserPrompt::kCancel) return false;
        if (answer == IUserPrompt::kYes && !Save()) return false;
    }
    DetachPages();
    return true;
}

// Clears the links only and destroys no page. Afterwards ReloadPages finds nothing to reload.
void ConfigDoc::DetachPages() {
    for (auto& c : categories_) c->page = nullptr;
}

// The document keeps ownership; the pointer holds until the categories are next rebuilt.
DocCat_page* ConfigDoc::FindCategory(uint32_t id) const {
    for (const auto& c : categories_)
        if (c->id == id) return c.get();
    return nullptr;
}

// An id without a category is ignored.
void ConfigDoc::SetCategoryName(uint32_t id, const wxString& name) {
    if (DocCat_page* c = FindCategory(id)) c->name = name;
}

void ConfigDoc::UpdateCategories() {
    for (auto& c : categories_) c->Check();
}

void ConfigDoc::ReloadPages() {
    for (auto& c : categories_)
        if (c->page) c->page->LoadFromDocument();
}

namespace {
// Does not own the document: setting another one deletes nothing, so whoever deletes the current
// document has to replace this pointer too.
ConfigDoc* g_currentDoc = nullptr;
}  // namespace

ConfigDoc* GetCurrentConfigDoc() { return g_currentDoc; }
void SetCurrentConfigDoc(ConfigDoc* doc) { g_currentDoc = doc; }
