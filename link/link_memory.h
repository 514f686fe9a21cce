// The open project's memory image as the link object reaches it: where the controller's memory
// read replies go (the live data image while monitoring, the source image and the parameter
// buffer during uploads) and the usage map the monitor reads are built from. The program
// transfers implement it over the open project; without one the link drops such replies and
// builds no monitor reads.
#pragma once

#include <cstdint>
#include <vector>

#include "link/monitor_plan.h"

class ILinkMemory {
public:
    virtual ~ILinkMemory() = default;
    // A read reply of count bytes of area at address (exactly the bytes asked for); 0 taken,
    // 1 refused (no place for them, or they do not fit).
    virtual int StoreMemoryData(int area, int address, const uint8_t* data, int count) = 0;
    // One data byte at address; 0 taken, 1 refused.
    virtual int StoreMemoryByte(int address, const uint8_t* data) = 0;
    // The 16-byte source header that starts a source upload; 0 taken, 1 refused.
    virtual int StoreSourceHeader(const uint8_t* data) = 0;
    // The usage map, one byte per image byte (nonzero: used), and its size; null without a project.
    virtual const uint8_t* GetUsageMap(int* size) = 0;
    // The image's memory areas (offset and length of each); no monitor read crosses their ends.
    virtual std::vector<MonitorRange> GetAreas() = 0;
};
