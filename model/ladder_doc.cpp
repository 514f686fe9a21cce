// The project document: flags, header texts, new/open/save/close and the save prompt, the
// payload of the project file and the system block section.
#include "model/ladder_doc.h"

#include "base/busy.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "model/cpu_types.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/ladder_manager.h"
#include "model/project_file.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstring>

namespace {

// Keeps one project in memory and moves it between memory and disk, telling the subscribed
// observers as it changes. Save and SaveAs go through the save flow, which calls back into
// WriteFile; WriteTo then builds the payload, checks it against the project limits and writes it.
// Opening runs the other way: the old contents go, the file becomes a payload, and ReadPayload
// rebuilds header, blocks, system block and symbol tables in the order WritePayload wrote them.
// The modified and has-file flags tie the two paths together, deciding when to prompt and when a
// save needs a file name first.
const char kProjectExt[] = "rgx";
const char kUntitled[] = "Untitled.rgx";

int32_t Now() { return ProjectTimeNow(); }

void ShowFileError(ProjectFileStatus status, ProjectLimit passed = ProjectLimit::kNone) {
    UserPrompt().ShowError(ProjectFileMessage(status, passed), ProjectFileCaption(status));
}

}  // namespace

// symbols_ stays null until OnNewDocument or ReadPayload creates it, so WritePayload and
// PayloadSize handle its absence. ResetHeader may already read cpuType_, which its member
// initializer has set to 0.
CLadderDoc::CLadderDoc() : blocks_(std::make_unique<CladderManager>(this)) { ResetHeader(); }

// Observers that are still subscribed hear of the deletion, since DeleteContents notifies. Called
// from a destructor, it runs this class's version even when a derived class overrides it.
CLadderDoc::~CLadderDoc() { DeleteContents(); }

// ---- observers ------------------------------------------------------------------------------

void CLadderDoc::Subscribe(IDocumentObserver* observer) {
    // Null and repeated subscriptions are ignored, so an observer hears an event once.
    if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void CLadderDoc::Unsubscribe(IDocumentObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CLadderDoc::Notify(const DocumentEvent& event) {
    // A copy: an observer may unsubscribe while it is told.
    const std::vector<IDocumentObserver*> observers = observers_;
    // Each observer of the copy is looked up in the live list before it is called. With A, B and C
    // subscribed, if A removes B while it is told, B is skipped and C still hears the event. An
    // observer added meanwhile waits for the next event.
    for (IDocumentObserver* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->OnDocumentChanged(*this, event);
}

void CLadderDoc::Notify(DocumentChange change, int value) {
    DocumentEvent event{change};
    event.value = value;
    Notify(event);
}

void CLadderDoc::NotifySavedAs(const wxString& path, const wxString& previous) {
    DocumentEvent event{DocumentChange::SavedAs};
    event.text = path;
    event.previous = previous;
    Notify(event);
}

// Observers are asked in the order they subscribed.
CladderInfo* CLadderDoc::GetShownBlock(BlockView view) const {
    for (const IDocumentObserver* o : observers_)
        if (CladderInfo* block = o->GetShownBlock(view)) return block;
    return nullptr;
}

// ---- flags and names ------------------------------------------------------------------------

void CLadderDoc::Retitle() {
    // The path wins over the bare name, and a star marks unsaved changes: a modified project with
    // path "plant.rgx" gets the title "plant.rgx*".
    wxString title = path_.empty() ? fileName_ : path_;
    if (modified_) title += "*";
    DocumentEvent event{DocumentChange::TitleChanged};
    event.text = title;
    Notify(event);
}

// Changes only the name. The callers here set path_ first, because Retitle prefers it and would
// otherwise announce the old path.
void CLadderDoc::SetFilename(const wxString& name) {
    fileName_ = name;
    Retitle();
}

void CLadderDoc::SetModified(bool flag) {
    modified_ = flag;
    Retitle();
    // An edit makes the last compile and the cross references stale. Clearing the flag, as after a
    // save, leaves both alone, so a compiled project stays compiled when it is saved.
    if (flag) {
        compiled_ = false;
        Notify(DocumentChange::ReferencesInvalidated);
    }
}

bool CLadderDoc::SetCpuType(int type) {
    // Sent before cpuType_ changes: an observer that asks GetCpuType now still gets the old type,
    // and finds the new one in the event's value.
    Notify(DocumentChange::CpuTypeChanged, type);
    cpuType_ = type;
    SetModified(true);
    return true;
}

void CLadderDoc::SetDebugMode(bool flag) {
    debugMode_ = flag;
    if (blocks_) blocks_->NotifyViews(flag ? 11 : 12);
}

void CLadderDoc::ResetOnlineData() { Notify(DocumentChange::OnlineDataReset, cpuType_); }

SystemBlockTakeOver CLadderDoc::SetSystemBlock(const uint8_t* block, size_t size) {
    return TakeOverControllerSystemBlock(block, size, &systemBlock_);
}

bool CLadderDoc::GetPrintableName(wxString& name) const {
    // File name first, then the last part of the path, then a fixed word, so the save prompt has a
    // name to show in each case.
    if (!fileName_.empty()) {
        name = fileName_;
    } else if (!path_.empty()) {
        name = wxFileName(path_).GetFullName();
    } else {
        name = "unnamed";
    }
    return true;
}

void CLadderDoc::NotifyIOConfigView(int code) { Notify(DocumentChange::IOConfigChanged, code); }

// ---- header texts ---------------------------------------------------------------------------

void CLadderDoc::SetText(char* field, size_t size, const wxString& text) {
    SetHeaderText(field, size, text);
    SetModified(true);
}

// sizeof measures the character array inside the header, so these setters and getters follow a
// field whose length changes.
void CLadderDoc::SetVersionText(const wxString& t) { SetText(header_.versionText, sizeof header_.versionText, t); }
void CLadderDoc::SetCompany(const wxString& t) { SetText(header_.company, sizeof header_.company, t); }
void CLadderDoc::SetAuthor(const wxString& t) { SetText(header_.author, sizeof header_.author, t); }
void CLadderDoc::SetComment(const wxString& t) { SetText(header_.comment, sizeof header_.comment, t); }
void CLadderDoc::SetIOConfigFile(const wxString& t) { SetText(header_.ioConfigFile, sizeof header_.ioConfigFile, t); }
void CLadderDoc::SetPassword(const wxString& t) { SetText(header_.password, sizeof header_.password, t); }
wxString CLadderDoc::GetVersionText() const { return HeaderText(header_.versionText, sizeof header_.versionText); }
wxString CLadderDoc::GetCompany() const { return HeaderText(header_.company, sizeof header_.company); }
wxString CLadderDoc::GetAuthor() const { return HeaderText(header_.author, sizeof header_.author); }
wxString CLadderDoc::GetComment() const { return HeaderText(header_.comment, sizeof header_.comment); }
wxString CLadderDoc::GetIOConfigFile() const { return HeaderText(header_.ioConfigFile, sizeof header_.ioConfigFile); }
wxString CLadderDoc::GetPassword() const { return HeaderText(header_.password, sizeof header_.password); }

// ---- fan-out to the blocks ------------------------------------------------------------------

void CLadderDoc::DeleteAllComments() {
    // blocks_ is null from DeleteContents until the next manager is created; these fan-outs do
    // nothing in that time.
    if (blocks_) blocks_->DeleteAllComments();
}

void CLadderDoc::UpdateOnlineStates() {
    if (blocks_) blocks_->UpdateOnlineStates();
}

void CLadderDoc::FindElements(CCrossRefList& results, const wxString& text) {
    if (blocks_) blocks_->FindElements(results, text);
}

void CLadderDoc::RefreshSymbols() {
    if (blocks_) blocks_->RefreshSymbolLists();
    if (symbols_) symbols_->CommitUsage();
}

// ---- document operations --------------------------------------------------------------------

bool CLadderDoc::OnSaveModified() {
    // True tells the caller that it may discard the contents; false tells it to stop and leave the
    // project as it is.
    if (!modified_) return true;
    wxString name;
    GetPrintableName(name);
    // The name is passed twice, once for the English and once for the Chinese sentence.
    wxString text = wxString::Format(U8("Do you want to save changes to project %s?\n当前文档未保存，是否保存%s?"), name, name);
    switch (UserPrompt().AskYesNoCancel(text, ApplicationCaption("Warning"))) {
        // A save that fails or is cancelled returns false, so the project is not thrown away after
        // it.
        case IUserPrompt::kYes: return Save();
        // Clearing the flag keeps a later step of the same close or open from asking again.
        case IUserPrompt::kNo: SetModified(false); return true;
        case IUserPrompt::kCancel: return false;
    }
    return true;
}

bool CLadderDoc::Close() {
    // The question comes first, while there still are contents to save.
    if (!OnSaveModified()) return false;
    return OnCloseDocument();
}

bool CLadderDoc::OnCloseDocument() {
    DeleteContents();
    modified_ = false;
    // With modified_ false and hasFile_ true, Save returns at once, so an emptied document does
    // not bring up a file chooser.
    hasFile_ = true;
    return true;
}

bool CLadderDoc::DeleteContents() {
    // The order matters. Observers hear of the deletion while blocks and symbols still exist, the
    // views close before their blocks are destroyed, and ContentsDeleted goes out once both are
    // gone. Afterwards blocks_ and symbols_ are null, and a caller that goes on must create a new
    // manager. path_, fileName_ and the flags are left to the caller.
    NotifyIOConfigView(3);
    Notify(DocumentChange::ContentsDeleting);
    if (blocks_) {
        blocks_->CloseAllViews();
        blocks_.reset();
    }
    Notify(DocumentChange::ReferencesCleared);
    if (symbols_) {
        symbols_->Clear();
        symbols_.reset();
    }
    Notify(DocumentChange::ContentsDeleted);
    ResetHeader();
    // What the save flow remembers about the file belongs to the project just dropped.
    saveFlow_.Forget();
    return true;
}

void CLadderDoc::ResetHeader() {
    header_.Clear();
    // The same version pair that WritePayload writes. ReadPayload expects a system block and
    // symbol tables only when the sub-version is above 1.
    header_.version = 4;
    header_.subVersion = 2;
    // The CPU type outlives the contents: a new project starts with the type of the one before it.
    header_.cpuType = cpuType_;
    header_.created = Now();
    // A project file without a system block section, or with a record of unknown version, ends up
    // with this default.
    systemBlock_ = DefaultSystemBlock();
    usedOperands_.clear();
}

bool CLadderDoc::OnNewDocument() {
    if (!OnSaveModified() || !OnCloseDocument()) return false;
    SetModified(false);
    // path_ gets a placeholder name below, so it is this flag that sends the first Save to the
    // file chooser.
    SetHasFile(false);
    path_ = kUntitled;
    SetFilename(kUntitled);
    blocks_ = std::make_unique<CladderManager>(this);
    bool ok = blocks_->NewContents();
    // Until here GetSymbolTabMrg returns null, also while NewContents runs.
    symbols_ = std::make_unique<CSymbolTabMrg>(this);
    NotifyIOConfigView(2);
    return ok;
}

// "plant" and "plant." become "plant.rgx", and so does "plant.txt", but only the last sets
// *replaced, because an extension was exchanged. The comparison is case-sensitive, so "plant.RGX"
// counts as an exchange too.
void CLadderDoc::ApplyExtension(wxString* path, bool* replaced) const {
    *replaced = false;
    wxFileName name(*path);
    const wxString ext = name.GetExt();
    if (ext.empty()) {
        // A name that ends in a dot has an empty extension too; keep it from becoming "p..rgx".
        if (path->EndsWith(".")) path->RemoveLast();
        *path += wxString(".") + kProjectExt;
    } else if (ext != kProjectExt) {
        name.SetExt(kProjectExt);
        *path = name.GetFullPath();
        *replaced = true;
    }
}

wxString CLadderDoc::SavePath(const wxString& chosen) const {
    wxString path = chosen;
    bool replaced;
    ApplyExtension(&path, &replaced);
    return path;
}

void CLadderDoc::SavingAs(const wxString& path) {
    path_ = path;
    SetFilename(wxFileName(path).GetFullName());
}

wxString CLadderDoc::ExtensionQuestion(const wxString& given, const wxString& path) const {
    // The arguments must follow the order of the placeholders, English text first: given, path,
    // given, path.
    return wxString::Format(
        U8("The project %s is saved as %s, and a file of that name already exists.\nReplace it?\n"
           "工程 %s 将保存为 %s，但该文件已存在。\n是否替换它？"),
        given, path, given, path);
}

wxString CLadderDoc::ChangedQuestion(const wxString& path) const {
    return wxString::Format(
        U8("The file %s has been changed on disk since this project was opened or last saved (by another "
           "window or program).\nReplace it with this project?\n"
           "文件 %s 在此工程打开或上次保存之后已被其他窗口或程序修改。\n是否用此工程替换它？"),
        path, path);
}

wxString CLadderDoc::ReadOnlyQuestion(const wxString& path) const {
    // Uses the refusal details that WriteTo stored, so the text fits only the write that was
    // refused last.
    return ProjectReadOnlyMessage(path, true, refusingFolder_, refusalWhy_, refusalStep_);
}

wxString CLadderDoc::ReplaceQuestion(const wxString& path) const {
    return wxString::Format(U8("A file named %s already exists.\nReplace it?\n文件 %s 已存在。\n是否替换它？"), path, path);
}
wxString CLadderDoc::ReplaceCaption() const { return ApplicationCaption("Warning"); }
wxString CLadderDoc::ReadOnlyCaption() const { return ApplicationCaption("File error"); }
wxString CLadderDoc::ChooserTitle() const { return "Save as"; }
wxString CLadderDoc::ChooserWildcard() const { return wxString("*.") + kProjectExt; }

ISavedDocument::Written CLadderDoc::WriteFile(const wxString& path, FileStamp* stamp) {
    // Narrows the status to the three answers the save flow knows. kFailed needs no details, as
    // WriteTo has dealt with the message.
    switch (WriteTo(path, stamp)) {
    case kProjectOk: return Written::kSaved;
    case kProjectReadOnly: return Written::kReadOnly;
    default: return Written::kFailed;
    }
}

bool CLadderDoc::Save() {
    // Both conditions are needed: an untouched new project has no file yet and still has to go to
    // SaveAs.
    if (!modified_ && hasFile_) return true;
    if (path_.empty() || !hasFile_) return SaveAs();
    // oldPath is a copy because a successful write changes path_. With "plant" as the old path,
    // path is "plant.rgx"; once path_ equals it, observers are told the new name along with
    // "plant" as the previous one. If the flow ended at some other path, the previous name stays
    // empty.
    const wxString oldPath = path_, path = SavePath(path_);
    if (!saveFlow_.Save(path, oldPath)) return false;
    SetHasFile(true);
    // The file written is the project's file from now on, wherever its name changed; the name
    // without the extension names it no more.
    if (path_ != oldPath) NotifySavedAs(path_, path_ == path ? oldPath : wxString());
    return true;
}

bool CLadderDoc::SaveAs() {
    // The chooser is offered the current name with the project extension already applied, or an
    // empty folder and name when there is no path.
    const wxFileName current(path_.empty() ? path_ : SavePath(path_));
    if (!saveFlow_.SaveAs(current.GetPath(), current.GetFullName())) return false;
    SetHasFile(true);
    // Unlike Save, this notifies even when the chosen path is the old one.
    NotifySavedAs(path_);
    return true;
}

// ---- project file ---------------------------------------------------------------------------

bool CLadderDoc::WriteSystemBlock(CByteWriter& out) const {
    // The record goes out whole; its first four bytes are the version that ReadSystemBlock looks
    // at.
    out.Bytes(systemBlock_.bytes, kSystemBlockSize);
    return true;
}

bool CLadderDoc::ReadSystemBlock(CByteReader& in) {
    // The version is the record's first field: look at it without moving on.
    CByteReader peek = in;
    int32_t version;
    if (!peek.I32LE(&version)) return false;
    if (version == 2) {
        if (!in.Bytes(systemBlock_.bytes, kSystemBlockSize)) return false;
    } else if (version == 1) {
        // The older record is read into a buffer of its own size and converted. The bytes from
        // kSbReservedRuns to the end are then cleared, so nothing the record held before the read
        // stays there.
        uint8_t old[kSystemBlockV1Size];
        if (!in.Bytes(old, sizeof old)) return false;
        ConvertSystemBlockV1(old, sizeof old, &systemBlock_);
        std::memset(systemBlock_.bytes + kSbReservedRuns, 0, kSystemBlockSize - kSbReservedRuns);
    } else {
        // Records of other versions are 108 bytes; the project keeps the default record.
        if (!in.Skip(108)) return false;
    }
    // Whatever was read, memory holds a version 2 record from here on, the form that
    // WriteSystemBlock stores.
    systemBlock_.SetVersion(2);
    return true;
}

bool CLadderDoc::WritePayload(ByteVector* out) {
    out->clear();
    // Room for the last payload plus an eighth and 4096 bytes: after 80000 bytes it reserves 80000
    // + 10000 + 4096 = 94096, so modest growth needs no reallocation.
    out->reserve(payloadSizeHint_ + payloadSizeHint_ / 8 + 4096);
    CByteWriter w(out);
    // The header is stamped on each call, whether or not the payload reaches a file afterwards.
    header_.lastSaved = Now();
    header_.cpuType = cpuType_;
    header_.version = 4;
    header_.subVersion = 2;
    header_.Write(w);
    // Without blocks a temporary manager writes an empty list, so the section is there for the
    // reader.
    bool ok = blocks_ ? blocks_->Write(w) : CladderManager(this).Write(w);
    ok = ok && WriteSystemBlock(w);
    if (ok) {
        if (symbols_) {
            ok = symbols_->Write(w);
        } else {
            // One byte and one 32-bit zero stand for missing tables, the 5 bytes PayloadSize
            // counts.
            w.U8(0);
            w.I32LE(0);
        }
    }
    payloadSizeHint_ = out->size();
    return ok;
}

size_t CLadderDoc::PayloadSize() const {
    // Mirrors WritePayload branch by branch. A section added there must be counted here too, or
    // the limit check without a given size works with a wrong total.
    size_t bytes = kProjectHeaderSize + (blocks_ ? blocks_->StreamSize() : 12) + kSystemBlockSize;
    return bytes + (symbols_ ? symbols_->StreamSize() : 5);
}

ProjectLimit CLadderDoc::PassedLimit(size_t payloadBytes) const {
    // The first limit found is reported, block limits before tables, symbols and size. The
    // comparisons are strict, so a project exactly at a limit still passes.
    const ProjectLimit passed = blocks_ ? blocks_->PassedLimit() : ProjectLimit::kNone;
    if (passed != ProjectLimit::kNone) return passed;
    if (symbols_) {
        if (symbols_->CountUserTables() > kMaxSymbolTables) return ProjectLimit::kSymbolTables;
        if (symbols_->CountUserSymbols() > kMaxProjectSymbols) return ProjectLimit::kSymbols;
    }
    return payloadBytes > kMaxProjectPayload ? ProjectLimit::kPayload : ProjectLimit::kNone;
}

bool CLadderDoc::OnSaveDocument(const wxString& path) {
    const Written written = saveFlow_.Write(path);
    // WriteTo leaves a read-only refusal to its caller. The save flow's questions are not used on
    // this path, so it is shown as an error.
    if (written == Written::kReadOnly)
        UserPrompt().ShowError(ProjectReadOnlyMessage(path, false, refusingFolder_, refusalWhy_, refusalStep_),
                               ApplicationCaption("File error"));
    return written == Written::kSaved;
}

ProjectFileStatus CLadderDoc::WriteTo(const wxString& path, FileStamp* stamp) {
    if (path.empty()) return kProjectCannotSave;
    ByteVector payload;
    // The payload is complete and checked before the file is touched, so a project that cannot be
    // written leaves the file on disk as it was.
    ProjectFileStatus status = WritePayload(&payload) ? kProjectOk : kProjectCannotSave;
    // What the reader would refuse is never written.
    ProjectLimit passed = ProjectLimit::kNone;
    if (status == kProjectOk) {
        passed = PassedLimit(payload.size());
        if (passed != ProjectLimit::kNone) status = kProjectCannotSave;
    }
    if (status != kProjectOk) {
        ShowFileError(status, passed);
        return status;
    }
    wxString why;
    // Asked before the write, so the failure message can tell whether a file stood there
    // beforehand.
    const bool fileThere = StampOfFile(path).exists;
    AtomicWriteReport written;
    status = WriteProjectFile(path, payload, &why, &written);
    // Kept in members because ReadOnlyQuestion and OnSaveDocument build their texts after this
    // function has returned.
    refusingFolder_ = written.refusal == SaveRefusal::kFolderTakesNoFile ? written.folder : wxString();
    refusalWhy_ = written.refusal == SaveRefusal::kCannotWriteThere ? written.error : wxString();
    refusalStep_ = written.failedStep;
    if (status == kProjectCannotSave)
        UserPrompt().ShowError(ProjectSaveFailedMessage(path, why, fileThere, written.failedStep),
                               ProjectFileCaption(status));
    if (status != kProjectOk) return status;
    if (stamp) *stamp = written.stamp;
    // The project is saved at this point; a lost owner or mode is only a warning and does not
    // change the result.
    if (!written.ownerKept)
        UserPrompt().ShowMessage(ProjectOwnerNotKeptMessage(path), ApplicationCaption("Warning"));
    if (!written.modeKept)
        UserPrompt().ShowMessage(ProjectModeNotKeptMessage(path), ApplicationCaption("Warning"));
    SetModified(false);
    path_ = path;
    SetFilename(wxFileName(path).GetFullName());
    return kProjectOk;
}

bool CLadderDoc::ReadPayload(const ByteVector& payload, ProjectLimit* passed) {
    payloadSizeHint_ = payload.size();
    CByteReader in(payload);
    if (!header_.Read(in)) return false;
    // Checked before cpuType_ is set, so no observer is told a type outside 0 to kCpuTypeCount -
    // 1.
    if (header_.cpuType < 0 || header_.cpuType >= kCpuTypeCount) return false;
    cpuType_ = header_.cpuType;
    Notify(DocumentChange::CpuTypeLoaded, cpuType_);
    // Blocks under a header older than version 4 are read as sub-version 0, while the sections
    // after them go by the stored sub-version.
    const bool old = header_.version < 4;
    bool ok = blocks_->Read(in, old ? 0 : header_.subVersion, passed);
    // Compared as unsigned, so a negative sub-version counts as above 1.
    const uint32_t sub = static_cast<uint32_t>(header_.subVersion);
    if (ok && sub > 1) ok = ReadSystemBlock(in);
    if (ok) {
        ResetOnlineData();
        symbols_ = std::make_unique<CSymbolTabMrg>(this);
        if (sub <= 1) {
            symbols_->Reset();
        } else {
            ok = symbols_->Read(in, passed);
        }
    }
    if (ok) Notify(DocumentChange::ReferencesLoaded);
    // What is in memory now has the current form, whatever the file had.
    header_.subVersion = 2;
    // Needs blocks and symbol tables both in place, so it comes last.
    if (ok) RefreshSymbols();
    return ok;
}

bool CLadderDoc::OnOpenDocument(const wxString& path) {
    // Asked before the busy cursor appears and before anything is deleted, so a cancel leaves the
    // open project untouched.
    if (!OnSaveModified()) return false;
    CBusyScope busy(busy_);
    DeleteContents();
    blocks_ = std::make_unique<CladderManager>(this);

    ByteVector payload;
    ProjectLimit passed = ProjectLimit::kNone;
    // Taken before the read: a change while it reads counts as a change since.
    FileStamp stamp = StampOfFile(path);
    ProjectFileStatus status = ReadProjectFile(path, &payload, &passed, &stamp);
    // A file that reads well but whose payload does not parse counts as invalid, like a damaged
    // file.
    if (status == kProjectOk && !ReadPayload(payload, &passed)) status = kProjectInvalid;
    if (status != kProjectOk) {
        ShowFileError(status, passed);
        if (status == kProjectInvalid) {
            // Nothing half-read stays open: the frame starts a new project instead.
            DeleteContents();
            blocks_ = std::make_unique<CladderManager>(this);
            Notify(DocumentChange::LoadFailed);
        }
        return false;
    }
    Notify(DocumentChange::CpuTypeLoaded, cpuType_);
    // DeleteContents made the flow forget the former file; this path and stamp let a later save
    // notice a change on disk.
    saveFlow_.Read(path, stamp);
    path_ = path;
    SetFilename(wxFileName(path).GetFullName());
    // Cleared after the load, so a change marked while reading leaves no star. Retitle follows
    // because SetFilename has already sent a title.
    modified_ = false;
    Retitle();
    hasFile_ = true;
    compiled_ = false;
    NotifyIOConfigView(2);
    return true;
}
