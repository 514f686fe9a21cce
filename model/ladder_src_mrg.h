// The source image: a saved project file wrapped in the frame the controller keeps (length,
// markers, checksum), built before a download and checked and unpacked after an upload. The frame
// lives in the program's one shared source-image array, which the controller link sends and fills.
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

#include <cstddef>

// The shared source-image array.
ByteVector& GetSourceImage();

class CLadderSrcMrg {
public:
    enum PackResult { kPackOk = 0, kPackTooLarge = 1, kPackEmpty = 2, kPackReadError = 3, kPackCannotOpen = 4 };

    static constexpr size_t kFrameOverhead = 18;
    // Largest project a frame carries: the length field of a frame that comes back from a
    // controller must stay below 0x8000, so larger files could never be uploaded again.
    static constexpr size_t kMaxPayload = 0x8000 - 1 - kFrameOverhead;  // 32,749 bytes

    virtual ~CLadderSrcMrg() = default;

    // Builds the frame of the file at path in the shared array. After any refusal the shared
    // array is empty (no earlier frame is left behind) and the image length is unchanged.
    PackResult PackSourceImage(const wxString& path);
    // The length field is below 0x8000 and the start markers follow; needs 18 bytes.
    bool HasValidHeader() const;
    // Header test, end markers and checksum over the payload.
    bool VerifyChecksum() const;
    // Takes the image length from the first two bytes and empties the array.
    void ReadImageLength();
    // Writes the payload of a checked frame to the (new, empty) file at path; false when the path
    // is empty, the check fails or a write fails (nothing is written when the check fails).
    bool UnpackSourceImage(const wxString& path);

    size_t GetImageLength() const { return imageLength_; }

private:
    size_t imageLength_ = 0;
};

// Pure forms on any frame, for tests and the link.
bool SourceFrameHasValidHeader(const ByteVector& frame);
bool SourceFrameVerify(const ByteVector& frame);
