// The simulated RTU: the device the configuration tool talks to. It answers the connect sequence,
// the parameter service (function 72) as a store keyed by id and block, RUN/STOP, reset, version
// texts, the SOE FIFO, the file store (function 71) and the firmware service, on a CSimController.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/sim/sim_controller.h"

// Faults of the RTU's own services (the transport faults stay with CSimController::InjectFault).
struct SimRtuFaults {
    bool stopIgnored = false;          // RUN/STOP acknowledged, the run state stays as it was
    uint32_t refuseWriteId = 0;        // a write of this id is answered with status 1
    uint32_t wrongIdOnce = 0;          // the next reply to this id carries another id
    uint32_t wrongOpOnce = 0;          // the next reply to this id carries another operation
    int readLengthDelta = 0;           // read replies carry this many bytes more (or fewer)
    bool versionLengthOverflow = false;// a version reply announces more bytes than it carries
    bool soeCountOverflow = false;     // an SOE block announces more records than it carries
    bool directoryStuck = false;       // directory pages repeat their first index as the next one
    int fileReadExtra = 0;             // file reads answer this many bytes more than asked
    bool eraseNeverEnds = false;       // erase stays below 100 percent
    bool blockFails = false;           // a block write ends with progress 101
    bool stayInUpdateAfterClose = false;  // command 1 leaves the device in its update state
    bool resetUnanswered = false;      // a reset restarts the device before it can answer
    bool frozenAfterReset = false;     // a reset leaves the device answering nothing (until the
                                       // controller's faults are cleared)
};

// The firmware service's status bytes and flash.
struct SimIapState {
    uint8_t state = 0;
    uint8_t handle = 0;
    uint8_t busy = 0;
    uint8_t progress = 0;
    bool erasing = false;
    int eraseStep = 50;        // percent an erase advances per status read
    int blockBusyReads = 0;    // status reads a block write stays busy before it is done
    int blockBusyLeft = 0;
    uint8_t nextHandle = 0x5A;
    std::vector<uint8_t> flash;
    std::vector<std::pair<uint32_t, uint8_t>> blocks;  // offset and length of each block written
    std::vector<uint8_t> commands;                      // command bytes of sub-function 21
};

struct SimRtuState {
    uint8_t modelIndex = 8;
    uint8_t identity[12] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};
    uint8_t lockByte = 3;
    uint8_t scanFormat = 0;
    uint16_t scanTenths = 123;
    bool running = true;
    int resets = 0;
    int statusRequests = 0;     // function 72 operation 12
    int ntpStarts = 0;
    std::string typeName = "Tavik52-A";
    std::map<std::pair<uint32_t, uint8_t>, std::vector<uint8_t>> params;  // (id, block) → block bytes
    std::vector<uint8_t> clock;                                          // last clock written
    std::string versions[2] = {"{\"rom\":\"1.0.3\"}", "{\"app\":\"2.4\",\"build\":17}"};
    std::vector<std::vector<uint8_t>> soe;  // 12-byte records
    std::map<uint32_t, std::vector<uint8_t>> files;
    std::vector<uint32_t> deleted;
    std::vector<uint8_t> lastCopy;  // mode, count and numbers of the last copy request
    SimIapState iap;
    SimRtuFaults faults;
};

class CSimRtu {
public:
    explicit CSimRtu(CSimController& sim);

    // Reads or changes the state under the device's lock.
    template <class F>
    auto With(F f) {
        return sim_.WithMemory([&](SimMemory&) { return f(*state_); });
    }

    // Seeds a parameter block with the device's own pattern of length bytes.
    void SeedParam(uint32_t id, uint8_t block, size_t length);
    std::vector<uint8_t> Param(uint32_t id, uint8_t block = 0);
    // Adds count files numbered first, first + step, … of size bytes each (contents a pattern).
    void AddFiles(uint32_t first, int count, uint32_t step, uint32_t size);

    // The device's own state payloads by id (0x10F01 … 0x10F03, 0x30F10 …).
    static size_t StateSize(uint32_t id);

    CSimController& Controller() { return sim_; }

private:
    void Install();

    CSimController& sim_;
    std::shared_ptr<SimRtuState> state_;
};
