// The open configuration: its machine type, file, title, modified flag and categories, and the
// *.cfg file (an 88-byte header followed by the configuration image). The tool has at most one
// document; its content is the working configuration image.
#pragma once

#include "base/atomic_file.h"
#include "base/save_flow.h"
#include "cfgtool/config_image.h"
#include "cfgtool/doc_category.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

enum : size_t {
    kCfgHeaderSize = 88,
    kCfgFileType = 2,
    kCfgVersion = 4,
    kCfgV2FirstPart = 7862,    // image bytes 0..7861
    kCfgV2SecondStart = 8886,  // image bytes 8886..11523 follow
    kCfgMachineNameField = 40,
};

class ConfigDoc : private ISavedDocument {
public:
    // Loads the named machine description and builds the categories; valid when the name is not
    // empty and its description was loaded.
    explicit ConfigDoc(const wxString& machineType);
    virtual ~ConfigDoc();
    ConfigDoc(const ConfigDoc&) = delete;
    ConfigDoc& operator=(const ConfigDoc&) = delete;

    // SaveTo the path, or SaveAs when there is none. A file changed on disk since it was opened or
    // last saved is replaced only when the user says so; a read-only one offers Save As.
    virtual bool Save();
    // Asks for a file name ("*.cfg"; ".cfg" added when the name has no extension), then SaveTo;
    // a read-only file offers another name. A Save As that fails keeps the old name and file, and
    // the offer of another name says so.
    virtual bool SaveAs();
    // Default image with its retentive tables; title "NewProject%d". False when not valid.
    virtual bool New();
    // Reads a *.cfg file; messages on failure, and then the image is unchanged. A machine type this
    // tool does not list opens with the default description and a warning in the log.
    virtual bool Open(const wxString& path);
    // Title "UploadProject%d"; the transfer layer fills the image. False when not valid.
    virtual bool NewFromUpload();
    // Every category forgets its page.
    virtual void DetachPages();
    // Writes the file through a temporary file; a failure is reported (why, and that the file there
    // was not changed) and keeps the document modified.
    virtual bool SaveTo(const wxString& path);
    // Asks Yes, No or Cancel for a modified document and detaches the pages; false on Cancel or
    // when the save asked for failed, and then the document stays open. The caller deletes the
    // document on true.
    virtual bool Close();

    DocCat_page* FindCategory(uint32_t id) const;
    void SetCategoryName(uint32_t id, const wxString& name);
    void SetModified(bool modified) { modified_ = modified; }
    bool IsModified() const { return modified_; }
    // Runs Check on every category in order.
    void UpdateCategories();
    // Reloads every page that shows a category.
    void ReloadPages();

    bool IsValid() const { return valid_ != 0; }
    const wxString& GetPath() const { return path_; }
    const wxString& GetTitle() const { return title_; }
    const wxString& GetMachineType() const { return machineType_; }
    const std::vector<std::unique_ptr<DocCat_page>>& Categories() const { return categories_; }
    ConfigImage& Image() { return GetConfigImage(); }

    // Checks a file's header; shows the version and type messages. header receives the 88 bytes.
    static bool ReadCfgHeader(const uint8_t* file, size_t size, const wxString& path, uint8_t header[kCfgHeaderSize]);
    // Header and image as the file stores them; false when the machine name does not fit its field.
    bool BuildCfgFile(std::vector<uint8_t>* out);
    bool WriteCfgFile(CAtomicFile& file);

private:
    void BuildCategories();
    // What the save flow asks of the configuration, in the tool's words. WriteFile is SaveTo,
    // leaving a read-only file to the flow.
    Written WriteFile(const wxString& path, FileStamp* stamp) override;
    wxString SavePath(const wxString& chosen) const override;
    wxString ExtensionQuestion(const wxString& given, const wxString& path) const override;
    wxString ChangedQuestion(const wxString& path) const override;
    wxString ReadOnlyQuestion(const wxString& path) const override;
    wxString ReplaceQuestion(const wxString& path) const override;
    // A failed Save As leaves the configuration its old name and file.
    wxString NameKeptNote() const override;
    wxString ReplaceCaption() const override;
    wxString ReadOnlyCaption() const override;
    wxString ChooserTitle() const override;
    wxString ChooserWildcard() const override;

    uint32_t valid_ = 0;
    wxString path_;
    wxString title_;
    wxString machineType_;
    bool modified_ = false;
    std::vector<std::unique_ptr<DocCat_page>> categories_;
    uint8_t header_[kCfgHeaderSize] = {};
    bool nameFromFile_ = false;  // header_ holds the name field of the opened file
    CSaveFlow saveFlow_{*this};  // saves, and the file as this document last read or wrote it
    wxString refusingFolder_;    // the folder that took no new file at the last refused write
    wxString refusalWhy_;        // why the place refused it otherwise (a name too long, a full disk)
    AtomicWriteStep refusalStep_ = AtomicWriteStep::kOpen;  // the step of the save that failed
};

// The document the main window has open, or null; the transfer layer reaches it through this.
ConfigDoc* GetCurrentConfigDoc();
void SetCurrentConfigDoc(ConfigDoc* doc);
