/*
 * Keeps a device list, its file and its window in step through opening, closing and saving. Close,
 * New and Open first pass through OnSaveModified, which may start a save and can stop the command.
 * Save and SaveAs hand over to saveFlow_, and the writing itself is done by WriteFile and WriteTo.
 * A refused write leaves its reason in three fields, from which the later question or error text
 * is built. The modified and saved flags together decide whether Save does nothing, writes to the
 * known name or asks for one.
 */
#include "ctrlconfig/io_device_doc.h"

#include "base/atomic_file.h"
#include "base/content_digest.h"
#include "base/user_prompt.h"

#include <wx/app.h>
#include <wx/filename.h>

namespace ctrlconfig {

namespace {

// Message boxes carry the application's name, or the fallback when it has none.
wxString Caption(const char* fallback) {
    // The instance may be a console application (tests); wxTheApp would assume a wxApp.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (app && !app->GetAppName().empty())
        return app->GetAppName();
    return fallback;
}

wxString NameOf(const wxString& path) { return wxFileName(path).GetFullName(); }

// The limit handed to ReadWholeFile: 16 times 1,048,576, or 16,777,216 bytes.
constexpr size_t kMaxDeviceFile = 16u << 20;

}  // namespace

template <class Device>
void BasicIODeviceDoc<Device>::SetTitle(const wxString& title) {
    title_ = title;
    TitleChanged();
}

// Sends the view GetTitle() rather than title_, so the " *" mark follows the modified flag. Code
// that sets modified_ or title_ directly must call this afterwards.
template <class Device>
void BasicIODeviceDoc<Device>::TitleChanged() {
    if (view_)
        view_->SetTitle(GetTitle());
}

template <class Device>
void BasicIODeviceDoc<Device>::Modify(bool modified) {
    // An unchanged flag leaves the title as it is, so repeated edits don't send the view the same
    // text again.
    if (modified_ == modified)
        return;
    modified_ = modified;
    TitleChanged();
}

template <class Device>
void BasicIODeviceDoc<Device>::UpdateAllViews(int code) {
    if (view_)
        view_->UpdateView(code);
}

template <class Device>
bool BasicIODeviceDoc<Device>::GetPrintableName(wxString& name) const {
    if (!GetTitle().empty())
        name = GetTitle();
    else if (!filename_.empty())
        name = NameOf(filename_);
    else
        name = "unnamed";
    return true;
}

template <class Device>
bool BasicIODeviceDoc<Device>::DeleteContents() {
    devices_.clear();
    return true;
}

template <class Device>
bool BasicIODeviceDoc<Device>::OnCloseDocument() {
    DeleteContents();
    Modify(false);
    // With both flags at rest, Save on the emptied document returns true without writing.
    // OnNewDocument has to clear saved_ again after this.
    saved_ = true;
    return true;
}

template <class Device>
bool BasicIODeviceDoc<Device>::Close() {
    // The order matters: the list is dropped only after OnSaveModified agrees, so a cancelled
    // prompt or a failed save keeps the devices.
    return OnSaveModified() && OnCloseDocument();
}

template <class Device>
bool BasicIODeviceDoc<Device>::OnSaveModified() {
    // True means that the caller may discard the list. Yes gives that answer only when Save
    // succeeds; No clears the modified flag but leaves the devices for the caller to delete.
    if (!modified_)
        return true;
    wxString name;
    GetPrintableName(name);
    switch (UserPrompt().AskYesNoCancel(
        wxString::Format("Do you want to save changes to Device Configuration File %s?", name),
        Caption("Warning"))) {
    case IUserPrompt::kNo:
        Modify(false);
        return true;
    case IUserPrompt::kYes:
        return Save();
    default:
        return false;
    }
}

template <class Device>
bool BasicIODeviceDoc<Device>::OnNewDocument() {
    if (!OnSaveModified() || !OnCloseDocument())
        return false;
    DeleteContents();
    Modify(false);
    // Sends the first Save to SaveAs, even for an unmodified list, so "Untitled.txt" is only a
    // suggested name and isn't written without asking.
    saved_ = false;
    filename_ = "Untitled.txt";
    saveFlow_.Forget();
    SetTitle("Untitled.txt");
    UpdateAllViews(2);
    return true;
}

// False means only that the user kept the current document. A file that can't be read or parsed
// still gives true, with the error shown, the file name cleared and the devices read before the
// bad line kept.
template <class Device>
bool BasicIODeviceDoc<Device>::OnOpenDocument(const wxString& path) {
    if (!OnSaveModified())
        return false;
    // Code 3 goes out while the old devices still exist; the next line destroys them.
    UpdateAllViews(3);
    DeleteContents();
    // Stamped before the read, so a change made to the file in between leaves an older stamp
    // rather than passing unnoticed.
    FileStamp stamp = StampOfFile(path);
    bool good = false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, kMaxDeviceFile)) {
        UserPrompt().ShowError("Could not open this file for reading.", Caption("File error"));
    } else {
        good = ReadDeviceFile(std::string(bytes.begin(), bytes.end()), path, Caption("File error"),
                              &devices_);
        if (!good)
            UserPrompt().ShowError("Sorry, could not read this file.  Invalid format.",
                                   Caption("File error"));
    }
    if (good) {
        filename_ = path;
        title_ = NameOf(path);
        // The digest is taken from the very bytes that were parsed, not from a second read of the
        // file.
        stamp.hasDigest = CContentDigest::Of(bytes.data(), bytes.size(), &stamp.digest);
        saveFlow_.Read(path, stamp);
    } else {
        filename_.clear();
        saveFlow_.Forget();
        title_ = "Invalid file format";
    }
    // A partial list is not the file: it stays marked modified so it is not taken for one.
    modified_ = !good && !devices_.empty();
    // title_ and modified_ were set directly above, so the view gets one title with both changes
    // in it.
    TitleChanged();
    saved_ = true;
    UpdateAllViews(2);
    return true;
}

template <class Device>
DeviceFileSave BasicIODeviceDoc<Device>::WriteTo(const wxString& path, FileStamp* stamp) {
    if (path.empty())
        return DeviceFileSave::kCannotCreate;
    // Looked up before the save, so the wording tells whether a file stood there beforehand.
    const wxString unchanged =
        StampOfFile(path).exists ? "The file there was not changed." : "Nothing was written.";
    wxString why;
    AtomicWriteReport written;
    const DeviceFileSave result = SaveDeviceFile(devices_, path, &why, &written);
    // Set anew on each write that gets this far, so an old refusal can't colour a later message.
    // ReadOnlyQuestion and OnSaveDocument read these fields after WriteTo has returned.
    refusingFolder_ = written.refusal == SaveRefusal::kFolderTakesNoFile ? written.folder : wxString();
    refusalWhy_ = written.refusal == SaveRefusal::kCannotWriteThere ? written.error : wxString();
    refusalStep_ = written.failedStep;
    switch (result) {
    case DeviceFileSave::kCannotCreate:
    case DeviceFileSave::kWriteFailed:
        UserPrompt().ShowError(wxString(SaveFailedHeadline(written.failedStep)) + "\n" + path + ": " + why + "\n" +
                                   unchanged,
                               Caption("File error"));
        return result;
    case DeviceFileSave::kReadOnly:
        // No message here: the caller either shows an error or offers another name.
        return result;
    case DeviceFileSave::kSaved:
        break;
    }
    if (stamp) *stamp = written.stamp;
    // Cleared before SetTitle, so the new title reaches the view without the " *" mark.
    modified_ = false;
    filename_ = path;
    SetTitle(NameOf(path));
    // The save has succeeded by now; a lost owner or mode brings a warning, but the result stays
    // kSaved.
    if (!written.ownerKept)
        UserPrompt().ShowMessage(
            wxString::Format("The device list was saved, but the file %s now belongs to you: its "
                             "owner or group could not be kept.",
                             path),
            Caption("Warning"));
    if (!written.modeKept)
        UserPrompt().ShowMessage(
            wxString::Format("The device list was saved, but the file %s could not keep its permissions: "
                             "only you may read it now.",
                             path),
            Caption("Warning"));
    return result;
}

namespace {
// A file that is read-only, a folder that takes no new file (folder not empty), or another reason
// of the place (why not empty).
wxString ReadOnlyText(const wxString& path, const wxString& folder, const wxString& why, AtomicWriteStep step) {
    // A reason given by the place wins over the folder, and the plain read-only text is used only
    // when both are empty. The step matters in this first case alone.
    if (!why.empty())
        return wxString(SaveFailedHeadline(step)) + "\n" + path + ": " + why + "\n" +
               (StampOfFile(path).exists ? "The file there was not changed." : "Nothing was written.");
    if (!folder.empty())
        return wxString::Format(
            "The folder %s cannot take a new file: the device list was not saved as %s and "
            "nothing was changed.",
            folder, path);
    return wxString::Format("The file %s is read-only: the device list was not saved and the file was not changed.",
                            path);
}
}  // namespace

template <class Device>
bool BasicIODeviceDoc<Device>::OnSaveDocument(const wxString& path) {
    // Only kReadOnly needs a message here, since WriteTo has already shown the other write errors.
    const Written written = saveFlow_.Write(path);
    if (written == Written::kReadOnly)
        UserPrompt().ShowError(ReadOnlyText(path, refusingFolder_, refusalWhy_, refusalStep_), Caption("File error"));
    return written == Written::kSaved;
}

template <class Device>
ISavedDocument::Written BasicIODeviceDoc<Device>::WriteFile(const wxString& path, FileStamp* stamp) {
    switch (WriteTo(path, stamp)) {
    case DeviceFileSave::kSaved: return Written::kSaved;
    case DeviceFileSave::kReadOnly: return Written::kReadOnly;
    // Covers kCannotCreate and kWriteFailed, which the save flow needn't tell apart.
    default: return Written::kFailed;
    }
}

template <class Device>
void BasicIODeviceDoc<Device>::SavingAs(const wxString& path) {
    // The name stays when the write fails; the file the save flow compares with keeps its own.
    filename_ = path;
    SetTitle(NameOf(path));
}

template <class Device>
wxString BasicIODeviceDoc<Device>::SavePath(const wxString& chosen) const {
    // "plant" becomes "plant.txt", while "plant.cfg" keeps its own extension.
    return wxFileName(chosen).HasExt() ? chosen : chosen + ".txt";
}

template <class Device>
wxString BasicIODeviceDoc<Device>::ExtensionQuestion(const wxString&, const wxString& path) const {
    return wxString::Format("A file named %s already exists.\nReplace it?", path);
}

template <class Device>
wxString BasicIODeviceDoc<Device>::ChangedQuestion(const wxString& path) const {
    return wxString::Format("The file %s has been changed on disk since it was opened or last saved (by another "
                            "window or program).\nReplace it with this device list?",
                            path);
}

template <class Device>
wxString BasicIODeviceDoc<Device>::ReadOnlyQuestion(const wxString& path) const {
    // Fits only the latest refused write, as the reason comes from the fields WriteTo filled.
    return ReadOnlyText(path, refusingFolder_, refusalWhy_, refusalStep_) + "\nSave the device list under another name?";
}

template <class Device>
wxString BasicIODeviceDoc<Device>::ReplaceQuestion(const wxString& path) const {
    return wxString::Format("A file named %s already exists.\nReplace it?", path);
}

template <class Device>
wxString BasicIODeviceDoc<Device>::ReplaceCaption() const {
    return Caption("Warning");
}

template <class Device>
wxString BasicIODeviceDoc<Device>::ReadOnlyCaption() const {
    return Caption("File error");
}

template <class Device>
wxString BasicIODeviceDoc<Device>::ChooserTitle() const {
    return "Save as";
}

template <class Device>
wxString BasicIODeviceDoc<Device>::ChooserWildcard() const {
    return "*.txt";
}

template <class Device>
bool BasicIODeviceDoc<Device>::SaveAs() {
    if (!saveFlow_.SaveAs(wxString(), NameOf(filename_)))
        return false;
    // Set only after success, so a cancelled or failed Save As on a new document leaves Save
    // asking for a name.
    saved_ = true;
    return true;
}

template <class Device>
bool BasicIODeviceDoc<Device>::Save() {
    if (!modified_ && saved_)
        return true;
    // The name is empty after a failed open, and saved_ is false for a new document; either way
    // there is no file to write back to.
    if (filename_.empty() || !saved_)
        return SaveAs();
    if (!saveFlow_.Save(filename_, filename_))
        return false;
    saved_ = true;
    return true;
}

// The member templates are defined in this source file, so each device type used elsewhere needs
// its instantiation here to link.
template class BasicIODeviceDoc<CIODevice>;
template class BasicIODeviceDoc<CQX5IODevice>;

}  // namespace ctrlconfig
