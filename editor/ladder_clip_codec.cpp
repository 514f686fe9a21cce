// Ladder clipboard bytes: element and network streams.
#include "editor/ladder_clip_codec.h"

#include "model/element.h"
#include "model/rung.h"

// Turns ladder elements and networks into clipboard bytes and back through their own Write and
// Read, reporting failure as an empty byte vector when encoding and as false when decoding.
const char* const kLadderElementFormatName = "Rungsmith.LadderElement";
const char* const kLadderNetworkFormatName = "Rungsmith.LadderNetworks";

ByteVector EncodeLadderElement(const CElement& element) {
    ByteVector bytes;
    CByteWriter out(&bytes);
    if (!element.Write(out)) bytes.clear();
    return bytes;
}

bool DecodeLadderElement(const ByteVector& data, CElement* into) {
    if (into == nullptr || data.empty()) return false;
    CByteReader in(data);
    // Bytes left over after the element also count as a failure. The target may already be partly
    // filled by then, so the caller has to discard it.
    return into->Read(in) && in.Ok() && in.AtEnd();
}

ByteVector EncodeLadderNetworks(const CRungList& rungs) {
    ByteVector bytes;
    CByteWriter out(&bytes);
    out.U32LE(static_cast<uint32_t>(rungs.size()));
    for (CRung* r : rungs) {
        if (r == nullptr || !r->Write(out)) return ByteVector();
    }
    return bytes;
}

bool DecodeLadderNetworks(const ByteVector& data, CLadder* owner, std::vector<std::unique_ptr<CRung>>* out) {
    if (out == nullptr) return false;
    out->clear();
    CByteReader in(data);
    uint32_t count = 0;
    if (!in.U32LE(&count)) return false;
    // The count is not trusted for an allocation: each network is made as its bytes arrive.
    for (uint32_t i = 0; i < count && !in.AtEnd(); ++i) {
        auto r = std::make_unique<CRung>(owner);
        if (!r->Read(in) || !in.Ok()) {
            out->clear();
            return false;
        }
        out->push_back(std::move(r));
    }
    // A count of 5 with two whole networks in the data still succeeds with those two.
    return !out->empty();
}
