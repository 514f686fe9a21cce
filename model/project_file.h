// The project file container: int32 version 5, the 14-byte magic "Rungsmith", the length of a
// gzip stream and the stream, whose content is the payload. Older files are the bare payload.
#pragma once

#include <wx/string.h>

#include "base/atomic_file.h"
#include "base/byte_stream.h"
#include "model/project_limits.h"

constexpr int32_t kProjectContainerVersion = 5;
constexpr size_t kProjectMagicSize = 14;

enum ProjectFileStatus {
    kProjectOk = 0,
    kProjectCannotRead,  // "Could not open this file for reading."
    kProjectBadMagic,    // "文件格式错误，打开失败！"
    kProjectInvalid,     // "Sorry, could not read this file.  Invalid format."
    kProjectCannotSave,  // "Could not open this file for saving."
    kProjectDamaged,     // a project container cut short or corrupted
    kProjectReadOnly,    // the file to save over is read-only: nothing written
};

// Reads a project file and yields its payload (inflated from the container, or the file itself
// for a file without container). A payload above kMaxProjectPayload is refused as invalid, with
// ProjectLimit::kPayload in *passed when given, the moment inflating passes the limit; a file
// larger than kMaxProjectFileSize is refused unread, with ProjectLimit::kFileSize; a damaged or cut
// stream is damaged, whatever its trailer states. With read, the file's stamp taken before the
// read: a file opened gets the digest of its whole content as this read found it (see
// StampOfFileRead), a file refused none.
ProjectFileStatus ReadProjectFile(const wxString& path, ByteVector* payload, ProjectLimit* passed = nullptr,
                                  FileStamp* read = nullptr);
// Compresses the payload and writes the container through a temporary file beside the target,
// renamed over it only when every write succeeded. kProjectReadOnly when the file may not be
// written or its folder takes no new file; *error receives why a write failed, and *report what
// the writer found (the refusal, the folder, the owner kept, the stamp of the file written).
ProjectFileStatus WriteProjectFile(const wxString& path, const ByteVector& payload, wxString* error = nullptr,
                                   AtomicWriteReport* report = nullptr);
// The container bytes of a payload; false when compression fails.
bool BuildProjectContainer(const ByteVector& payload, ByteVector* file);

// The application name for message captions, or the fallback when the application has none.
wxString ApplicationCaption(const char* fallback);

// The message text of a status, and its caption. An invalid file or a refused save that passed a
// project limit names the limit.
wxString ProjectFileMessage(ProjectFileStatus status, ProjectLimit passed = ProjectLimit::kNone);
wxString ProjectFileCaption(ProjectFileStatus status);
// A save that failed: why, and that the file there was left as it was (or that nothing was
// written where there was none).
// step: what failed first (SaveFailedHeadline).
wxString ProjectSaveFailedMessage(const wxString& path, const wxString& why, bool fileThere,
                                  AtomicWriteStep step = AtomicWriteStep::kOpen);
// A save refused by a read-only file, by a folder that takes no new file (folder not empty), or
// by another reason of the place (why not empty: a name too long, a full disk, ...), with the
// offer to save under another name when asked.
wxString ProjectReadOnlyMessage(const wxString& path, bool offerSaveAs, const wxString& folder = wxString(),
                                const wxString& why = wxString(), AtomicWriteStep step = AtomicWriteStep::kOpen);
// A save that gave the file to this user: its owner or group could not be kept.
wxString ProjectOwnerNotKeptMessage(const wxString& path);
// A save that could not give the new file the old one's mode: only this user may read it now.
wxString ProjectModeNotKeptMessage(const wxString& path);
