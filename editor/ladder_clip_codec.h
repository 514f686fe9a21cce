// The bytes of the two ladder clipboard formats: one element as its element stream, and networks
// as a 4-byte little-endian count followed by that many network streams.
#pragma once

#include "base/byte_stream.h"
#include "model/ladder.h"

#include <memory>
#include <vector>

class CElement;
class CRung;

// The clipboard names the formats are registered under.
extern const char* const kLadderElementFormatName;
extern const char* const kLadderNetworkFormatName;

// Empty when the element does not write.
ByteVector EncodeLadderElement(const CElement& element);
// Reads into `into` (an empty cell); false when the bytes are not one whole element.
bool DecodeLadderElement(const ByteVector& data, CElement* into);

// Empty when a network does not write.
ByteVector EncodeLadderNetworks(const CRungList& rungs);
// Networks of `owner` read one by one; the count comes from outside, so reading stops at the end
// of the data. False (and `out` empty) when no network reads or one breaks off part-way.
bool DecodeLadderNetworks(const ByteVector& data, CLadder* owner, std::vector<std::unique_ptr<CRung>>* out);
