// Source image frame: 2-byte big-endian total length, 55 AA, big-endian checksum, ten reserved
// bytes, the project file, 55 AA and a pad byte 0x88 when the length is odd.
#include "model/ladder_src_mrg.h"

#include "base/atomic_file.h"
#include "base/byte_order.h"

#include <wx/file.h>
#include <wx/filename.h>

namespace {
const size_t kPayloadAt = 16;
}

ByteVector& GetSourceImage() {
    static ByteVector image;
    return image;
}

// An upload checks the first part of a frame (the controller's 16-byte source header) before it
// knows the length, so the header test needs only its own four bytes.
bool SourceFrameHasValidHeader(const ByteVector& frame) {
    if (frame.size() < 4) return false;
    return GetU16BE(frame.data()) < 0x8000 && frame[2] == 0x55 && frame[3] == 0xAA;
}

bool SourceFrameVerify(const ByteVector& frame) {
    if (frame.size() < CLadderSrcMrg::kFrameOverhead || !SourceFrameHasValidHeader(frame)) return false;
    const size_t n = frame.size();
    if (frame[n - 2] != 0x55 || frame[n - 1] != 0xAA) return false;
    uint32_t sum = 0;
    for (size_t i = kPayloadAt; i < n - 2; ++i) sum += frame[i];
    return static_cast<uint16_t>(sum) == GetU16BE(frame.data() + 4);
}

CLadderSrcMrg::PackResult CLadderSrcMrg::PackSourceImage(const wxString& path) {
    ByteVector& image = GetSourceImage();
    image.clear();
    wxFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, wxFile::read)) return kPackCannotOpen;
    const wxFileOffset length = file.Length();
    if (length < 0) return kPackReadError;
    if (static_cast<uint64_t>(length) > kMaxPayload) return kPackTooLarge;
    if (length < 1) return kPackEmpty;

    const size_t p = static_cast<size_t>(length);
    ByteVector frame(kPayloadAt + p + 2, 0);
    if (file.Read(frame.data() + kPayloadAt, p) != static_cast<ssize_t>(p)) return kPackReadError;
    uint32_t sum = 0;
    for (size_t i = 0; i < p; ++i) sum += frame[kPayloadAt + i];
    const size_t total = p + kFrameOverhead;
    PutU16BE(frame.data(), static_cast<uint16_t>(total));
    frame[2] = 0x55;
    frame[3] = 0xAA;
    PutU16BE(frame.data() + 4, static_cast<uint16_t>(sum));
    frame[kPayloadAt + p] = 0x55;
    frame[kPayloadAt + p + 1] = 0xAA;
    if (total % 2 != 0) frame.push_back(0x88);
    image.swap(frame);
    imageLength_ = total;
    return kPackOk;
}

bool CLadderSrcMrg::HasValidHeader() const { return SourceFrameHasValidHeader(GetSourceImage()); }

bool CLadderSrcMrg::VerifyChecksum() const { return SourceFrameVerify(GetSourceImage()); }

void CLadderSrcMrg::ReadImageLength() {
    ByteVector& image = GetSourceImage();
    if (image.size() >= 2) imageLength_ = GetU16BE(image.data());
    image.clear();
}

bool CLadderSrcMrg::UnpackSourceImage(const wxString& path) {
    if (path.empty() || !wxFileName::FileExists(path)) return false;
    const ByteVector& image = GetSourceImage();
    if (!SourceFrameVerify(image)) return false;
    return WriteFileAtomic(path, image.data() + kPayloadAt, image.size() - kPayloadAt - 2);
}
