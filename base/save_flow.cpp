// The one save flow of the documents: questions, read-only files and the known file state.
#include "base/save_flow.h"

#include "base/user_prompt.h"

#include <wx/filename.h>

void CSaveFlow::Read(const wxString& path, const FileStamp& stamp) {
    diskPath_ = path;
    diskStamp_ = stamp;
}

void CSaveFlow::Forget() {
    diskPath_.clear();
    diskStamp_ = FileStamp();
}

bool CSaveFlow::MayReplace(const wxString& path, const wxString& given) {
    const FileStamp there = StampOfFile(path);
    if (!there.exists) return true;
    IUserPrompt& prompt = UserPrompt();
    // The user named given; a file under the name the extension makes of it is another one,
    // unless both names lead to one file.
    if (path != given && !there.SameFileAs(StampOfFile(given)))
        return prompt.AskReplace(document_.ExtensionQuestion(given, path), document_.ReplaceCaption());
    // Only the file this document last read or wrote can have changed since: a stamp is never
    // compared with a file of another name.
    if (path == diskPath_ && there.ChangedSince(diskStamp_))
        return prompt.AskReplace(document_.ChangedQuestion(path), document_.ReplaceCaption());
    return true;
}

ISavedDocument::Written CSaveFlow::Write(const wxString& path) {
    FileStamp stamp;
    const ISavedDocument::Written written = document_.WriteFile(path, &stamp);
    if (written == ISavedDocument::Written::kSaved) {
        diskPath_ = path;
        diskStamp_ = stamp;
    }
    return written;
}

bool CSaveFlow::WriteOrGoElsewhere(const wxString& path, bool* saved) {
    *saved = false;
    switch (Write(path)) {
    case ISavedDocument::Written::kSaved: *saved = true; return true;
    case ISavedDocument::Written::kFailed: return true;
    case ISavedDocument::Written::kReadOnly: break;
    }
    return !UserPrompt().AskYesNo(document_.ReadOnlyQuestion(path), document_.ReadOnlyCaption());
}

bool CSaveFlow::Save(const wxString& path, const wxString& name) {
    if (!MayReplace(path, name)) return false;
    bool saved;
    if (WriteOrGoElsewhere(path, &saved)) return saved;
    const wxFileName refused(path);
    return SaveAs(refused.GetPath(), refused.GetFullName());
}

bool CSaveFlow::SaveAs(const wxString& folder, const wxString& name) {
    wxString proposedFolder = folder, proposedName = name;
    for (;;) {
        const wxString chosen = UserPrompt().ChooseFileToSave(document_.ChooserTitle(), proposedFolder,
                                                              proposedName, document_.ChooserWildcard());
        if (chosen.empty()) return false;
        const wxString path = document_.SavePath(chosen);
        // The chooser asked about the name chosen; a file under the name the extension makes is
        // another one.
        if (path != chosen && !MayReplace(path, chosen)) return false;
        document_.SavingAs(path);
        bool saved;
        if (WriteOrGoElsewhere(path, &saved)) return saved;
        const wxFileName refused(path);
        proposedFolder = refused.GetPath();
        proposedName = refused.GetFullName();
    }
}
