// The monitor's read plan: the memory reads that cover every byte something open shows, in the
// least time the link allows. A read stays inside one memory area and takes at most 128 bytes,
// which controllers rely on; two runs of one area share a read whenever the bytes between them
// cost less on the wire than another request, its reply and the fixed waits around them.
#pragma once

#include <cstdint>
#include <vector>

struct LinkSettings;

// A byte range of the controller's data image.
struct MonitorRange {
    int offset = 0;
    int count = 0;
    bool operator==(const MonitorRange& o) const { return offset == o.offset && count == o.count; }
    bool operator!=(const MonitorRange& o) const { return !(*this == o); }
};

// Time one memory read takes on a link: a fixed part (request and reply heads and checksums, the
// silences around frames, the fixed waits after each read) and a part per data byte.
struct MonitorReadCost {
    int64_t fixedNs = 0;
    int64_t perByteNs = 0;
    int64_t Of(int bytes) const { return fixedNs + perByteNs * bytes; }
};

// Wire characters of one memory read of count bytes on a link kind (request and reply frames
// and, on RTU, the 3.5-character silence after each frame); 0 for an unknown kind.
double MonitorReadWireChars(int linkKind, int count);

// The cost of a memory read on the link the settings describe, with waitMs milliseconds of
// fixed waits between two reads.
MonitorReadCost MonitorReadCostFor(const LinkSettings& settings, int waitMs);

// Reads covering every used byte (used[i] != 0) of an image of size bytes, in ascending order:
// none holds bytes on both sides of a boundary (areas lists the image's memory areas; each of
// their ends is a boundary) nor more than maxBytes bytes, and together they cost the least time.
// Empty when nothing is used or maxBytes is below 1.
std::vector<MonitorRange> PlanMonitorReads(const uint8_t* used, int size, const std::vector<MonitorRange>& areas,
                                           const MonitorReadCost& cost, int maxBytes);
