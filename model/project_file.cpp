// Project file container: version, magic, gzip length and stream; old files without container.
#include "model/project_file.h"

#include "base/atomic_file.h"
#include "base/byte_order.h"
#include "base/content_digest.h"
#include "base/text.h"
#include "model/gzip.h"

#include <wx/app.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Moves a project's payload between disk and memory. Reading checks the file's size, takes the
// version from the first four bytes, then either hands back the bytes as they stand or checks
// magic and length and inflates the gzip stream piece by piece. Saving builds the whole container
// in memory before an atomic writer gets it. Both directions share the 22-byte head layout, so a
// change to one needs the same change in the other. The remaining functions turn a status, a
// passed limit or a failed step into message text.
const char kMagic[] = "Rungsmith";
const char kDraftMagic[] = "RungsmithDraft";  // fills the field without a zero byte
const size_t kContainerHead = 4 + kProjectMagicSize + 4;
// Pieces of the gzip stream read at a time; small enough to stay in the processor's cache.
const size_t kStreamPiece = 64 * 1024;

// Compares the bytes before the first zero, or all 14 when there is none, so the field needs no
// terminator. Bytes after that zero are ignored: "Rungsmith", a zero and four other bytes pass,
// while "Rungsmith2" fails.
bool MagicAccepted(const uint8_t* field) {
    size_t n = 0;
    while (n < kProjectMagicSize && field[n] != 0) ++n;
    std::string text(reinterpret_cast<const char*>(field), n);
    return text == kMagic || text == kDraftMagic;
}

}  // namespace

ProjectFileStatus ReadProjectFile(const wxString& path, ByteVector* payload, ProjectLimit* passed, FileStamp* read) {
    payload->clear();
    if (read != nullptr) read->hasDigest = false;
    const auto tooLarge = [passed](ProjectLimit limit = ProjectLimit::kPayload) {
        if (passed != nullptr) *passed = limit;
        return kProjectInvalid;
    };
    wxFileName name(path);
    if (!name.FileExists()) return kProjectCannotRead;
    const wxULongLong fileSize = name.GetSize();
    if (fileSize == wxInvalidSize) return kProjectCannotRead;
    // Refused by its size alone: what it holds is not known, so the message names the file's size.
    if (fileSize > wxULongLong(kMaxProjectFileSize)) return tooLarge(ProjectLimit::kFileSize);
    // The bounds below use this one value even if the file changes meanwhile; a file that shrinks
    // makes readAt fail.
    const size_t size = static_cast<size_t>(fileSize.GetValue());
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.fn_str(), "rb"), std::fclose);
    if (!file) return kProjectCannotRead;
    // The digest of the file as read: the bytes that continue what it holds from the file's start.
    CContentDigest digest;
    size_t digested = 0;
    // Reads count bytes at offset; false when fewer arrive.
    const auto readAt = [&](size_t offset, uint8_t* to, size_t count) {
        size_t got = 0;
        while (got < count) {
            // pread takes its own offset, so the end of the stream can be read before its start
            // without seeking back. It may return fewer bytes than asked, hence the loop; 0 means
            // end of file and counts as a failure here.
            const ssize_t n = ::pread(fileno(file.get()), to + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        // The digest needs the bytes in file order, so a read that jumps ahead is left out. With a
        // 100-byte stream the head brings digested to 22, the look at offset 118 is skipped, and
        // the pieces from 22 on are added. With a 4-byte stream that look starts at 22 and is
        // added, and the later piece is skipped, so no byte counts twice.
        if (read != nullptr && offset == digested) {
            digest.Update(to, count);
            digested += count;
        }
        return true;
    };
    // A file read whole gets the digest of its bytes: what was read, not what the file holds by the
    // time a second read would come. Bytes the reader skipped (after the stream) are read for it.
    const auto opened = [&]() {
        if (read == nullptr) return kProjectOk;
        std::vector<uint8_t> rest(kStreamPiece);
        for (;;) {
            const ssize_t n = ::pread(fileno(file.get()), rest.data(), rest.size(), static_cast<off_t>(digested));
            if (n < 0 && errno == EINTR) continue;
            // The payload is complete by now, so a failure here costs the digest and not the open:
            // hasDigest stays false.
            if (n < 0) return kProjectOk;
            if (n == 0) break;
            digest.Update(rest.data(), static_cast<size_t>(n));
            digested += static_cast<size_t>(n);
        }
        read->hasDigest = digest.Finish(&read->digest);
        return kProjectOk;
    };

    uint8_t head[kContainerHead];
    // A file shorter than the 22-byte head is no read error: a 3-byte file is read whole and then
    // fails at the version as damaged.
    const size_t headSize = std::min(size, sizeof head);
    if (!readAt(0, head, headSize)) return kProjectCannotRead;
    CByteReader in(head, headSize);
    int32_t version;
    if (!in.I32LE(&version)) return kProjectDamaged;
    // Without a container the first four bytes are the project header's own version, which
    // ProjectHeader accepts from 0 to 4, so a number below 5 marks a bare payload. A header
    // version of 5 would make such a file look like a container. A number above 5 is not refused
    // here; the magic decides.
    if (version < kProjectContainerVersion) {
        // The file limit is 1 MiB above the payload limit, so a bare file of 32.5 MiB passes the
        // first check and must be stopped here.
        if (size > kMaxProjectPayload) return tooLarge();
        payload->resize(size);
        if (!readAt(0, payload->data(), size)) {
            payload->clear();
            return kProjectCannotRead;
        }
        return opened();
    }
    uint8_t magic[kProjectMagicSize];
    if (!in.Bytes(magic, sizeof magic)) return kProjectDamaged;
    if (!MagicAccepted(magic)) return kProjectBadMagic;
    // Reading length succeeds only if all 22 head bytes were there, so size - kContainerHead in
    // the test below cannot wrap around. The sign is tested before the cast, which would turn -1
    // into a huge size.
    int32_t length;
    // A file cut short states more than it holds.
    if (!in.I32LE(&length) || length < 0 || static_cast<size_t>(length) > size - kContainerHead)
        return kProjectDamaged;
    // The stream is read in pieces and inflated as it comes: reading stops at the first bad byte,
    // once the payload passes the limit, or at bytes after the last member, which are ignored.
    // The last four bytes state the last member's length when nothing follows it: a hint for the
    // first buffer only.
    uint8_t stated[4] = {};
    // With a length under 4 the subtraction would start inside the head, so the read is skipped
    // and the hint stays 0.
    if (length >= 4 && !readAt(kContainerHead + static_cast<size_t>(length) - 4, stated, sizeof stated))
        return kProjectCannotRead;
    zlib::CGzipReader reader(kMaxProjectPayload, GetU32LE(stated));
    std::vector<uint8_t> piece(std::min(kStreamPiece, static_cast<size_t>(length)));
    // A length of 150,000 is fed as 65,536, 65,536 and 18,928 bytes. With length 0 the piece is
    // empty and the loop is not entered.
    for (size_t offset = 0; offset < static_cast<size_t>(length);) {
        const size_t n = std::min(piece.size(), static_cast<size_t>(length) - offset);
        if (!readAt(kContainerHead + offset, piece.data(), n)) return kProjectCannotRead;
        offset += n;
        // False ends the feeding without saying why: bad data, the limit or bytes after the last
        // member. The result of Finish tells success, limit and damage apart.
        if (!reader.Feed(piece.data(), n)) break;
    }
    switch (reader.Finish(payload)) {
        case zlib::CGZip::kReadOk: return opened();
        case zlib::CGZip::kReadTooLarge: return tooLarge();
        default: return kProjectDamaged;
    }
}

bool BuildProjectContainer(const ByteVector& payload, ByteVector* file) {
    ByteVector packed;
    if (!zlib::CGZip::Compress(payload.data(), payload.size(), &packed)) return false;
    // The length field is a signed int32, and ReadProjectFile refuses a negative one.
    if (packed.size() > 0x7FFFFFFFu) return false;
    file->clear();
    file->reserve(kContainerHead + packed.size());
    CByteWriter out(file);
    out.I32LE(kProjectContainerVersion);
    uint8_t magic[kProjectMagicSize] = {};
    // Copies nine characters without the terminator; the five bytes left stay zero, and
    // MagicAccepted stops at the first of them.
    std::memcpy(magic, kMagic, sizeof kMagic - 1);
    out.Bytes(magic, sizeof magic);
    out.I32LE(static_cast<int32_t>(packed.size()));
    out.Bytes(packed);
    return true;
}

ProjectFileStatus WriteProjectFile(const wxString& path, const ByteVector& payload, wxString* error,
                                   AtomicWriteReport* report) {
    ByteVector file;
    if (path.empty() || !BuildProjectContainer(payload, &file)) {
        if (error != nullptr) *error = "the project could not be compressed";
        return kProjectCannotSave;
    }
    CAtomicFile writer;
    // Each step runs only if the one before succeeded, so a partial write is not committed. The
    // report is taken after success and failure alike, because it also describes a refusal.
    const bool saved = writer.Open(path) && writer.Write(file.data(), file.size()) && writer.Commit();
    if (report != nullptr) *report = writer.Report();
    if (saved) return kProjectOk;
    if (error != nullptr) *error = writer.Error();
    return writer.Refused() ? kProjectReadOnly : kProjectCannotSave;
}

wxString ProjectFileMessage(ProjectFileStatus status, ProjectLimit passed) {
    // Must come before the next test, which would also match kFileSize and speak of what the file
    // holds, though it was not read.
    if (passed == ProjectLimit::kFileSize && status == kProjectInvalid)
        return wxString::Format("Sorry, could not read this file: it is larger than any project file can be "
                                "(more than %zu bytes).",
                                kMaxProjectFileSize) +
               "\n" + wxString::Format(U8("无法读取此文件：文件大于任何工程文件可能的大小（超过 %zu 字节）。"),
                                       kMaxProjectFileSize);
    if (passed != ProjectLimit::kNone && status == kProjectInvalid)
        return wxString::Format("Sorry, could not read this file: it holds %s.", ProjectLimitText(passed)) + "\n" +
               wxString::Format(U8("无法读取此文件：文件包含%s。"), ProjectLimitChineseText(passed));
    if (passed != ProjectLimit::kNone && status == kProjectCannotSave)
        return wxString::Format("Could not save this project: it holds %s. The file was not written.",
                                ProjectLimitText(passed)) +
               "\n" + wxString::Format(U8("无法保存此工程：工程包含%s。文件没有写入。"), ProjectLimitChineseText(passed));
    switch (status) {
        case kProjectCannotRead: return "Could not open this file for reading.";
        case kProjectBadMagic: return U8("文件格式错误，打开失败！");
        case kProjectInvalid: return "Sorry, could not read this file.  Invalid format.";
        case kProjectCannotSave: return "Could not open this file for saving.";
        case kProjectDamaged:
            return "Sorry, could not read this file: it is damaged (cut short or corrupted).\n" +
                   U8("无法读取此文件：文件已损坏（不完整或数据有误）。");
        // kProjectOk and kProjectReadOnly end here with no text; ProjectReadOnlyMessage words the
        // latter, since it needs the path.
        default: return wxString();
    }
}

namespace {

// The Chinese of SaveFailedHeadline, ending in a colon that the reason follows.
wxString SaveFailedChineseHeadline(AtomicWriteStep step) {
    switch (step) {
    case AtomicWriteStep::kWrite: return U8("无法写入此文件：");
    case AtomicWriteStep::kReplace: return U8("无法替换此文件：");
    default: return U8("无法打开此文件进行保存：");
    }
}

}  // namespace

wxString ApplicationCaption(const char* fallback) {
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (app != nullptr && !app->GetAppName().empty()) return app->GetAppName();
    return fallback;
}

wxString ProjectSaveFailedMessage(const wxString& path, const wxString& why, bool fileThere, AtomicWriteStep step) {
    const wxString reason = why.empty() ? wxString("unknown error") : why;
    return wxString::Format("%s\n%s: %s\n", SaveFailedHeadline(step), path, reason) +
           (fileThere ? "The file there was not changed." : "Nothing was written.") + "\n" +
           wxString::Format("%s%s\n", SaveFailedChineseHeadline(step), reason) +
           (fileThere ? U8("该文件没有改变。") : U8("没有写入任何文件。"));
}

wxString ProjectReadOnlyMessage(const wxString& path, bool offerSaveAs, const wxString& folder, const wxString& why,
                                AtomicWriteStep step) {
    if (!why.empty()) {
        // A given reason takes precedence over folder. Whether the file exists is looked up now,
        // while the message is built, not taken from the failed save.
        wxString text = ProjectSaveFailedMessage(path, why, StampOfFile(path).exists, step);
        if (offerSaveAs) text += "\nSave the project under another name?" + U8("\n是否以另一个名称保存工程？");
        return text;
    }
    wxString text = folder.empty()
                        ? wxString::Format(
                              "The file %s is read-only: the project was not saved and the file was not "
                              "changed.",
                              path)
                        : wxString::Format(
                              "The folder %s cannot take a new file: the project was not saved as %s "
                              "and nothing was changed.",
                              folder, path);
    if (offerSaveAs) text += "\nSave the project under another name?";
    text += "\n" + (folder.empty()
                        ? wxString::Format(U8("文件 %s 是只读的：工程没有保存，文件没有改变。"), path)
                        : wxString::Format(U8("文件夹 %s 不能放入新文件：工程没有保存为 %s，没有任何改变。"),
                                           folder, path));
    if (offerSaveAs) text += U8("\n是否以另一个名称保存工程？");
    return text;
}

wxString ProjectOwnerNotKeptMessage(const wxString& path) {
    return wxString::Format(
               "The project was saved, but the file %s now belongs to you: its owner or group could "
               "not be kept.",
               path) +
           "\n" +
           wxString::Format(U8("工程已保存，但文件 %s 现在属于您：无法保留它原来的所有者或组。"), path);
}

wxString ProjectModeNotKeptMessage(const wxString& path) {
    return wxString::Format(
               "The project was saved, but the file %s could not keep its permissions: only you may read "
               "it now.",
               path) +
           "\n" + wxString::Format(U8("工程已保存，但文件 %s 无法保留原来的权限：现在只有您可以读取它。"), path);
}

wxString ProjectFileCaption(ProjectFileStatus status) {
    return status == kProjectBadMagic ? wxString("Rungsmith Studio") : ApplicationCaption("File error");
}
