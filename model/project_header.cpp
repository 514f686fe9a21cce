// Project header fields and their fixed-size record.
#include "model/project_header.h"

#include "base/text.h"

#include <cstring>
#include <ctime>

namespace {
// Reads and writes the project header as a fixed run of fields, so Write and Read must keep the
// same order, and converts its text fields from and to GBK. The override below replaces the clock
// for the whole program until it is set back to 0.
int32_t g_timeOverride = 0;
}

int32_t ProjectTimeNow() {
    return g_timeOverride != 0 ? g_timeOverride : static_cast<int32_t>(std::time(nullptr));
}

void SetProjectTimeOverride(int32_t seconds) { g_timeOverride = seconds; }

// Version and subVersion become 0 too, unlike the 4 and 2 of a newly made header.
void ProjectHeader::Clear() { *this = ProjectHeader{0, 0, 0, 0, {}, {}, {}, {}, {}, {}, 0}; }

void ProjectHeader::Write(CByteWriter& out) const {
    out.I32LE(version);
    out.I32LE(lastSaved);
    out.I32LE(created);
    out.I32LE(cpuType);
    out.Bytes(versionText, sizeof versionText);
    out.Bytes(company, sizeof company);
    out.Bytes(author, sizeof author);
    out.Bytes(comment, sizeof comment);
    out.Bytes(ioConfigFile, sizeof ioConfigFile);
    out.Bytes(password, sizeof password);
    out.I32LE(subVersion);
}

bool ProjectHeader::Read(CByteReader& in) {
    // Working on a copy keeps the header unchanged on failure, and lets versions 0 to 3 keep the
    // subVersion already there.
    ProjectHeader h = *this;
    if (!in.I32LE(&h.version)) return false;
    // Taken as unsigned: a negative version is as unknown as 5.
    if (static_cast<uint32_t>(h.version) > 4) return false;
    bool ok = in.I32LE(&h.lastSaved) && in.I32LE(&h.created) && in.I32LE(&h.cpuType) &&
              in.Bytes(h.versionText, sizeof h.versionText) && in.Bytes(h.company, sizeof h.company) &&
              in.Bytes(h.author, sizeof h.author) && in.Bytes(h.comment, sizeof h.comment) &&
              in.Bytes(h.ioConfigFile, sizeof h.ioConfigFile) && in.Bytes(h.password, sizeof h.password);
    if (ok && h.version == 4) ok = in.I32LE(&h.subVersion);
    if (!ok) return false;
    *this = h;
    return true;
}

wxString HeaderText(const char* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    return FromGbk(field, n);
}

void SetHeaderText(char* field, size_t size, const wxString& text) {
    std::memset(field, 0, size);
    if (size == 0) return;
    // One byte is held back for the closing zero: a 64-byte field takes at most 63 bytes of text.
    std::string bytes = ToGbkCut(text, size - 1);
    std::memcpy(field, bytes.data(), bytes.size());
}
