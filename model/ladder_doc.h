// The open project of the programming environment: header, system block, program blocks and
// symbol tables, with new, open, save, save as, close and the save prompt. The main window owns
// one; the windows that show it subscribe to its changes.
#pragma once

#include "base/atomic_file.h"
#include "base/save_flow.h"
#include "model/cross_ref.h"
#include "model/document_observer.h"
#include "model/project_file.h"
#include "model/project_header.h"
#include "model/project_limits.h"
#include "model/system_block.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class CladderManager;
class CSymbolTabMrg;
class IBusyIndicator;

class CLadderDoc : private ISavedDocument {
public:
    CLadderDoc();
    virtual ~CLadderDoc();
    CLadderDoc(const CLadderDoc&) = delete;
    CLadderDoc& operator=(const CLadderDoc&) = delete;

    // Document operations.
    virtual bool OnSaveModified();
    virtual bool Close();
    virtual bool Save();
    virtual bool SaveAs();
    virtual bool Revert() { return false; }
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const wxString& path);
    virtual bool OnSaveDocument(const wxString& path);
    virtual bool OnCloseDocument();
    virtual bool GetPrintableName(wxString& name) const;
    virtual bool DeleteContents();

    void SetFilename(const wxString& name);
    wxString GetFilename() const { return fileName_; }
    void SetPath(const wxString& path) { path_ = path; }
    const wxString& GetPath() const { return path_; }
    void SetModified(bool flag);
    bool IsModified() const { return modified_; }
    void SetHasFile(bool flag) { hasFile_ = flag; }
    bool HasFile() const { return hasFile_; }
    void SetCompiled(bool flag) { compiled_ = flag; }
    bool IsCompiled() const { return compiled_; }
    bool SetCpuType(int type);
    int GetCpuType() const { return cpuType_; }
    void SetDebugMode(bool flag);
    bool IsDebugMode() const { return debugMode_; }
    void ResetOnlineData();
    // Takes over a 174-byte system block read from the controller; anything but kSysBlockTaken
    // leaves the record unchanged.
    SystemBlockTakeOver SetSystemBlock(const uint8_t* block, size_t size);

    // Header texts: each keeps at most its field size - 1 bytes and marks the project modified.
    void SetVersionText(const wxString& text);
    void SetCompany(const wxString& text);
    void SetAuthor(const wxString& text);
    void SetComment(const wxString& text);
    void SetIOConfigFile(const wxString& text);
    void SetPassword(const wxString& text);
    wxString GetVersionText() const;
    wxString GetCompany() const;
    wxString GetAuthor() const;
    wxString GetComment() const;
    wxString GetIOConfigFile() const;
    wxString GetPassword() const;

    void DeleteAllComments();
    void UpdateOnlineStates();
    void FindElements(CCrossRefList& results, const wxString& text);
    void RefreshSymbols();
    void NotifyIOConfigView(int code);

    // Windows that show the document; an observer unsubscribes before it goes away.
    void Subscribe(IDocumentObserver* observer);
    void Unsubscribe(IDocumentObserver* observer);
    // Tells every observer of a change.
    void Notify(const DocumentEvent& event);
    void Notify(DocumentChange change, int value = 0);
    // The block a work window shows, as the first observer that knows answers; null otherwise.
    CladderInfo* GetShownBlock(BlockView view) const;
    // The busy cursor of long steps (open, new contents, compile); null for none.
    void SetBusyIndicator(IBusyIndicator* busy) { busy_ = busy; }
    IBusyIndicator* GetBusyIndicator() const { return busy_; }

    CladderManager* GetLadderManager() const { return blocks_.get(); }
    CSymbolTabMrg* GetSymbolTabMrg() const { return symbols_.get(); }
    std::vector<wxString>& GetUsedOperands() { return usedOperands_; }
    const ProjectHeader& GetHeader() const { return header_; }
    ProjectHeader& Header() { return header_; }
    SystemBlock& GetSystemBlock() { return systemBlock_; }
    const SystemBlock& GetDefaultSystemBlock() const { return DefaultSystemBlock(); }

    // The payload of the project file (header, blocks, system block, symbol tables), stamped
    // with the time and CPU type as a save stamps it.
    bool WritePayload(ByteVector* out);
    // The first project limit the project passes, or kNone: networks, each network's rows,
    // columns and comment, blocks, symbols and tables, and the payload of payloadBytes (as
    // WritePayload writes it; PayloadSize() when not given).
    ProjectLimit PassedLimit(size_t payloadBytes) const;
    ProjectLimit PassedLimit() const { return PassedLimit(PayloadSize()); }
    // The bytes WritePayload would write.
    size_t PayloadSize() const;

    // The system block section: version, then a 170-, 188- or 108-byte record.
    bool ReadSystemBlock(CByteReader& in);
    bool WriteSystemBlock(CByteWriter& out) const;

private:
    bool ReadPayload(const ByteVector& payload, ProjectLimit* passed);
    void ApplyExtension(wxString* path, bool* replaced) const;
    // Writes the project to path; shows every failure but a read-only file, which the caller asks about.
    // *stamp (may be null): the stamp of the file written.
    ProjectFileStatus WriteTo(const wxString& path, FileStamp* stamp = nullptr);
    // What the save flow asks of the project, in Rungsmith's words. Save As names the project
    // after the file chosen before it writes (the name stays when the write fails).
    Written WriteFile(const wxString& path, FileStamp* stamp) override;
    wxString SavePath(const wxString& chosen) const override;
    void SavingAs(const wxString& path) override;
    wxString ExtensionQuestion(const wxString& given, const wxString& path) const override;
    wxString ChangedQuestion(const wxString& path) const override;
    wxString ReadOnlyQuestion(const wxString& path) const override;
    wxString ReplaceQuestion(const wxString& path) const override;
    wxString ReplaceCaption() const override;
    wxString ReadOnlyCaption() const override;
    wxString ChooserTitle() const override;
    wxString ChooserWildcard() const override;
    void Retitle();
    // previous: the name the project had until the extension was added to it (empty: none).
    void NotifySavedAs(const wxString& path, const wxString& previous = wxString());
    void ResetHeader();
    void SetText(char* field, size_t size, const wxString& text);

    int cpuType_ = 0;
    wxString path_;
    wxString fileName_;
    bool modified_ = false;
    bool hasFile_ = false;
    bool compiled_ = false;
    bool debugMode_ = false;
    ProjectHeader header_;
    // Size of the last payload saved or read: the next save reserves it at once.
    size_t payloadSizeHint_ = 0;
    // Saves, and the project's file as this document last read or wrote it.
    CSaveFlow saveFlow_{*this};
    // The folder that took no new file at the last write refused, empty when the file refused it.
    wxString refusingFolder_;
    // Why the place refused the last write otherwise (a name too long, a full disk, ...), or empty.
    wxString refusalWhy_;
    AtomicWriteStep refusalStep_ = AtomicWriteStep::kOpen;
    SystemBlock systemBlock_;
    std::vector<wxString> usedOperands_;
    std::unique_ptr<CladderManager> blocks_;
    std::unique_ptr<CSymbolTabMrg> symbols_;
    std::vector<IDocumentObserver*> observers_;
    IBusyIndicator* busy_ = nullptr;
};
