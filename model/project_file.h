// The project file container: int32 version 5, the 14-byte magic "Rungsmith", the length of a
// gzip stream and the stream, whose content is the payload. Older files are the bare payload.
#pragma once

#include "base/byte_stream.h"
#include "model/project_limits.h"

#include <wx/string.h>

constexpr int32_t kProjectContainerVersion = 5;
constexpr size_t kProjectMagicSize = 14;

enum ProjectFileStatus {
    kProjectOk = 0,
    kProjectCannotRead,  // "Could not open this file for reading."
    kProjectBadMagic,    // "文件格式错误，打开失败！"
    kProjectInvalid,     // "Sorry, could not read this file.  Invalid format."
    kProjectCannotSave,  // "Could not open this file for saving."
};

// Reads a project file and yields its payload (inflated from the container, or the file itself
// for a file without container). A payload above kMaxProjectPayload is refused as invalid, with
// ProjectLimit::kPayload in *passed when given, the moment inflating passes the limit; a file
// larger than kMaxProjectFileSize is refused unread, with ProjectLimit::kFileSize; a damaged or cut
// stream cannot be read, whatever its trailer states.
ProjectFileStatus ReadProjectFile(const wxString& path, ByteVector* payload, ProjectLimit* passed = nullptr);
// Compresses the payload and writes the container through a temporary file beside the target,
// renamed over it only when every write succeeded.
ProjectFileStatus WriteProjectFile(const wxString& path, const ByteVector& payload);
// The container bytes of a payload; false when compression fails.
bool BuildProjectContainer(const ByteVector& payload, ByteVector* file);

// The application name for message captions, or the fallback when the application has none.
wxString ApplicationCaption(const char* fallback);

// The message text of a status, and its caption. An invalid file or a refused save that passed a
// project limit names the limit.
wxString ProjectFileMessage(ProjectFileStatus status, ProjectLimit passed = ProjectLimit::kNone);
wxString ProjectFileCaption(ProjectFileStatus status);
