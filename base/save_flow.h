// Saving a document to its file, one way for every document of both programs: the questions before
// a file is replaced (a file chosen in Save As, a file that the added extension names, a file
// changed on disk since the document read or wrote it), a file the place refuses (read-only, a
// folder that takes no new file, ...) offered Save As, and the state of the file on disk that the
// next save compares against, kept with the name that file really has. Each document words the
// questions in its program's texts and writes its own bytes.
#pragma once

#include "base/atomic_file.h"

#include <wx/string.h>

// What a document gives the save flow.
class ISavedDocument {
public:
    enum class Written { kSaved, kFailed, kReadOnly };

    virtual ~ISavedDocument() = default;
    // Writes the document to path through a temporary file and names it after path on success,
    // *stamp then being the stamp of the file written (the writer's, so another program's save
    // right after it is not taken for ours). A failure other than a refusal of the place that
    // another name or folder avoids (kReadOnly: a read-only file, a folder that takes no new file,
    // a name too long, a full disk, ...) is told to the user here.
    virtual Written WriteFile(const wxString& path, FileStamp* stamp) = 0;
    // The path a name typed in the Save As chooser is saved under (the document's extension rule).
    virtual wxString SavePath(const wxString& chosen) const = 0;
    // Save As is about to write path: a document that takes the chosen name before the write, and
    // keeps it when the write fails, takes it here. One that does not keeps its old name and file.
    virtual void SavingAs(const wxString& path) {}
    // For a document that keeps its old name when Save As fails: what No to another name leaves
    // (its file, which Save writes); empty when it has none or takes the chosen name.
    virtual wxString NameKeptNote() const { return wxString(); }

    // The questions in the program's words, and their captions.
    // path, chosen in Save As, names an existing file. Replace it?
    virtual wxString ReplaceQuestion(const wxString& path) const = 0;
    // path, the name given with the document's extension, names an existing file. Replace it?
    virtual wxString ExtensionQuestion(const wxString& given, const wxString& path) const = 0;
    // Another window or program saved path since this document read or wrote it. Replace it?
    // A document that keeps no file (saved only under a chosen name) is never asked this.
    virtual wxString ChangedQuestion(const wxString& path) const { return wxString(); }
    // path was refused (read-only, or the place would not take it: ReadOnlyQuestion words why) and
    // was not changed. Save under another name?
    virtual wxString ReadOnlyQuestion(const wxString& path) const = 0;
    virtual wxString ReplaceCaption() const = 0;
    virtual wxString ReadOnlyCaption() const = 0;

    // The Save As chooser's title and filter.
    virtual wxString ChooserTitle() const = 0;
    virtual wxString ChooserWildcard() const = 0;
};

class CSaveFlow {
public:
    explicit CSaveFlow(ISavedDocument& document) : document_(document) {}
    CSaveFlow(const CSaveFlow&) = delete;
    CSaveFlow& operator=(const CSaveFlow&) = delete;

    // The document was read from path, whose stamp before the read was stamp; the content is
    // taken from the file now when it is still in that state.
    void Read(const wxString& path, const FileStamp& stamp);
    // The document has no file on disk (new, emptied, or its read failed).
    void Forget();

    // Saves the document named `name` to path (the name, or the name with the extension the
    // document adds): asks before it replaces another file or one changed on disk since, and a
    // refused file offers Save As. False when the user declined or cancelled, or a write failed.
    bool Save(const wxString& path, const wxString& name);
    // Asks for a name, the chooser proposing folder and name, and saves under it. An existing file
    // is replaced only after the document's own question, whose default is No; No goes back to the
    // chooser. A refused file offers another name. False when the user cancelled or declined, or
    // the write failed.
    bool SaveAs(const wxString& folder, const wxString& name);
    // Writes to path without a question; on success the file there is the one the flow knows.
    ISavedDocument::Written Write(const wxString& path);

    // False when the user does not want the file at path replaced, which the user named given:
    // another file than the one given, or the known file changed on disk since (its content, not
    // only its mode, owner or links). With chosen, the user chose path itself in Save As: any file
    // there is asked about.
    bool MayReplace(const wxString& path, const wxString& given, bool chosen = false);

    // The file on disk the document last read or wrote (empty: none), and its stamp then.
    const wxString& DiskPath() const { return diskPath_; }
    const FileStamp& DiskStamp() const { return diskStamp_; }

private:
    // Writes path: true when that ends the save (*saved telling how), false when the place refused
    // the file and the user wants to save under another name. savingAs: asked from Save As.
    bool WriteOrGoElsewhere(const wxString& path, bool savingAs, bool* saved);

    ISavedDocument& document_;
    wxString diskPath_;
    FileStamp diskStamp_;
};
