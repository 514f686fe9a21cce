// The one save flow of the documents: questions, read-only files and the known file state.
#include "base/save_flow.h"

#include "base/user_prompt.h"

#include <wx/filename.h>

void CSaveFlow::Read(const wxString& path, const FileStamp& stamp) {
    diskPath_ = path;
    diskStamp_ = StampOfFileRead(path, stamp);
}

void CSaveFlow::Forget() {
    diskPath_.clear();
    diskStamp_ = FileStamp();
}

bool CSaveFlow::MayReplace(const wxString& path, const wxString& given, bool chosen) {
    const FileStamp there = StampOfFile(path);
    if (!there.exists) return true;
    IUserPrompt& prompt = UserPrompt();
    // The user named given; a file under the name the extension makes of it is another one,
    // unless both names lead to one file.
    if (path != given && !there.SameFileAs(StampOfFile(given)))
        return prompt.AskReplace(document_.ExtensionQuestion(given, path), document_.ReplaceCaption());
    // Only the file this document last read or wrote can have changed since: a stamp is never
    // compared with a file of another name.
    if (path == diskPath_ && FileChangedSince(path, diskStamp_))
        return prompt.AskReplace(document_.ChangedQuestion(path), document_.ReplaceCaption());
    if (chosen) return prompt.AskReplace(document_.ReplaceQuestion(path), document_.ReplaceCaption());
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

bool CSaveFlow::WriteOrGoElsewhere(const wxString& path, bool savingAs, bool* saved) {
    *saved = false;
    switch (Write(path)) {
    case ISavedDocument::Written::kSaved: *saved = true; return true;
    case ISavedDocument::Written::kFailed: return true;
    case ISavedDocument::Written::kReadOnly: break;
    }
    wxString question = document_.ReadOnlyQuestion(path);
    const wxString kept = savingAs ? document_.NameKeptNote() : wxString();
    if (!kept.empty()) question += "\n" + kept;
    return !UserPrompt().AskYesNo(question, document_.ReadOnlyCaption());
}

bool CSaveFlow::Save(const wxString& path, const wxString& name) {
    if (!MayReplace(path, name)) return false;
    bool saved;
    if (WriteOrGoElsewhere(path, false, &saved)) return saved;
    const wxFileName refused(path);
    return SaveAs(refused.GetPath(), refused.GetFullName());
}

bool CSaveFlow::SaveAs(const wxString& folder, const wxString& name) {
    wxString proposedFolder = folder, proposedName = name;
    for (;;) {
        // The chooser asks nothing of a file there: its own question would replace the file on
        // Enter, and the file written may be another one, under the extension the document adds.
        const wxString chosen = UserPrompt().ChooseFileToSave(document_.ChooserTitle(), proposedFolder,
                                                              proposedName, document_.ChooserWildcard());
        if (chosen.empty()) return false;
        const wxString path = document_.SavePath(chosen);
        const wxFileName picked(chosen);
        proposedFolder = picked.GetPath();
        proposedName = picked.GetFullName();
        // No keeps the file and goes back to the chooser, as the chooser's own question did.
        if (!MayReplace(path, chosen, true)) continue;
        document_.SavingAs(path);
        bool saved;
        if (WriteOrGoElsewhere(path, true, &saved)) return saved;
        const wxFileName refused(path);
        proposedFolder = refused.GetPath();
        proposedName = refused.GetFullName();
    }
}
