// The device parameter dictionary: the one access path to the blocks of the configuration image
// and the device type buffer. A request names a block by its 24-bit id (index << 16 | sub-index
// << 8 | instance) and an operation; the same ids name the parameters on the device.
#pragma once

#include "cfgtool/config_image.h"

#include <wx/datetime.h>

#include <cstdint>

// Operation values; they travel in device requests too.
struct DevParamOp {
    enum : uint8_t {
        Load = 0,        // block → data
        Store = 1,       // data → block
        ReadSize = 6,    // offset = 0, size = bytes the device replies with
        Encode = 7,      // offset = bytes to send, size = 1; block → data in its transfer form
        Decode = 10,     // received data (offset = its byte count) → block
        Query = 11,      // answered by the state groups only
        StatusSize = 12, // answered by the status parameter 0x00200 only
    };
};

struct DevParamRequest {
    uint32_t offset = 0;  // Decode: bytes received; ReadSize/Encode/StatusSize: bytes to send
    uint32_t size = 0;    // ReadSize/Encode/StatusSize: bytes expected in the reply
    uint8_t* data = nullptr;
    uint32_t id = 0;
    uint8_t op = 0;
    uint8_t block = 0;    // master-command stream: block number in bits 0-6, bit 7 = full, not last
};

// The codes of the page table's rows: kParamOutputFreeze = 0x10300 and so on.
enum : uint32_t {
#define CONFIG_PAGE(name, label, code, ...) name = code,
#define CONFIG_BLOCK(name, label, code, ...) name = code,
#include "cfgtool/config_pages.def"
#undef CONFIG_BLOCK
#undef CONFIG_PAGE
};

enum { kCmdBlockSize = 128, kCmdDescriptorSize = 4, kClockPayloadSize = 9 };

// Performs one operation on one block; false when no handler exists or the leaf refuses (an
// instance past its array, a size that does not match, a full master-command area), and then
// nothing changed.
bool DispatchDeviceParam(ConfigImage& image, DevParamRequest& request);
// One operation (DevParamOp::Load: block → data, Store: data → block) on a block of the working
// configuration image; data holds the whole block.
bool DispatchImageParam(uint32_t id, uint8_t op, uint8_t* data);

// Lengths of all 16 master-command entries of the working image except entry (all 16 when the
// entry is outside 0..15).
uint32_t GetCmdAreaUsedByOthers(int entry);

// Length of the master-command transfer stream for the current machine (0 when it has none).
uint32_t CmdStreamLength();
// Length of the packed analog SOE form for n channels.
uint32_t PackedAiSoeLength(int channels);

// The 9-byte clock payload of a local time: 1, year − 2000, month, day, hour, minute, second,
// milliseconds high byte first.
void BuildClockPayload(const wxDateTime& localTime, uint8_t out[kClockPayloadSize]);
