// The simulated RTU's services: connect sequence and run state, parameters, version texts, SOE,
// file store and firmware update.
#include "tests/sim/sim_rtu.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"

namespace {

// Answers the configuration tool's requests by registering handlers on the simulated controller
// for function 69's sub-functions and for functions 72, 24 and 71, all working on one shared
// SimRtuState. The constructor seeds the state parameters, then installs the handlers. Handlers
// that read arguments check the PDU's length first and answer a bad one with an exception; the
// return value says whether a reply goes out. Faults set in the state bend a reply or suppress a
// change, and With gives tests access to the same state the handlers use.
constexpr uint8_t kParamFunction = 72;
constexpr uint8_t kFileFunction = 71;
constexpr uint8_t kIllegalAddress = 2;
constexpr uint8_t kIllegalValue = 3;
constexpr size_t kDirectoryPage = 35;
constexpr size_t kSoePerReply = 20;

enum : uint8_t { kOpRead = 6, kOpWrite = 7, kOpStatus = 12 };

// Mixes id, block and position, so that a mixed-up block or offset shows in the bytes. For id
// 0x10F01, block 0, byte 0: 271 * 29 + 7 + 3 = 7869, kept as 189; the next byte is 194.
uint8_t Pattern(uint32_t id, uint8_t block, size_t i) {
    return static_cast<uint8_t>((id >> 8) * 29 + (id & 0xFF) * 7 + block * 13 + i * 5 + 3);
}

void PutU24BE(SimBytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

uint32_t GetU24BE(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]; }

// The four firmware sub-functions share this six-byte status reply; 0x45 is function 69.
SimBytes IapReply(uint8_t sub, const SimIapState& s) { return {0x45, sub, s.state, s.handle, s.busy, s.progress}; }

}  // namespace

CSimRtu::CSimRtu(CSimController& sim) : sim_(sim), state_(std::make_shared<SimRtuState>()) {
    // Other ids are refused on reading until a test seeds them or a write creates them.
    for (uint32_t id : {0x10F01u, 0x10F02u, 0x10F03u, 0x30F00u, 0x30F10u, 0x30F20u}) SeedParam(id, 0, StateSize(id));
    Install();
}

size_t CSimRtu::StateSize(uint32_t id) {
    switch (id) {
    case 0x10F01: return 8;
    case 0x10F02: return 4;
    case 0x10F03: return 10;
    case 0x30F00: return 4;
    case 0x30F10: return 180;
    case 0x30F20: return 10;
    default: return 0;
    }
}

void CSimRtu::SeedParam(uint32_t id, uint8_t block, size_t length) {
    With([&](SimRtuState& s) {
        auto& bytes = s.params[{id, block}];
        bytes.resize(length);
        for (size_t i = 0; i < length; ++i) bytes[i] = Pattern(id, block, i);
        return 0;
    });
}

std::vector<uint8_t> CSimRtu::Param(uint32_t id, uint8_t block) {
    return With([&](SimRtuState& s) {
        auto it = s.params.find({id, block});
        // Uses find because indexing would create an empty block, which the device would then
        // serve as one it holds.
        return it == s.params.end() ? std::vector<uint8_t>() : it->second;
    });
}

void CSimRtu::AddFiles(uint32_t first, int count, uint32_t step, uint32_t size) {
    With([&](SimRtuState& s) {
        for (int k = 0; k < count; ++k) {
            // A first of 100 and a step of 10 give 100, 110, 120; a number already present has its
            // contents replaced.
            const uint32_t number = first + static_cast<uint32_t>(k) * step;
            auto& bytes = s.files[number];
            bytes.resize(size);
            for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(number * 3 + i);
        }
        return 0;
    });
}

void CSimRtu::Install() {
    auto st = state_;
    auto device = [this, st](uint8_t sub, std::function<bool(SimRtuState&, const SimBytes&, SimBytes&)> f) {
        // The handler holds the shared state and not this object, so the state lives as long as
        // the handler does.
        sim_.SetDeviceHandler(sub, [st, f](CSimController&, const SimBytes& p, SimBytes& r) { return f(*st, p, r); });
    };

    // Connect sequence and run state (the handshake stays the controller's).
    device(2, [](SimRtuState& s, const SimBytes&, SimBytes& r) {
        uint8_t b[24] = {};
        b[0] = s.scanFormat;
        b[1] = s.modelIndex;
        b[2] = s.running ? 1 : 0;
        // With scanTenths 123, format 0 puts 12 and 3 in bytes 5 and 6; any other format puts 123
        // there as a little-endian word.
        if (s.scanFormat == 0) {
            b[5] = static_cast<uint8_t>(s.scanTenths / 10);
            b[6] = static_cast<uint8_t>(s.scanTenths % 10);
        } else {
            PutU16LE(b + 5, s.scanTenths);
        }
        b[7] = s.lockByte;
        r = {69, 2};
        r.insert(r.end(), b, b + 24);
        return true;
    });
    device(3, [](SimRtuState& s, const SimBytes& p, SimBytes& r) {
        // The comma expression stores the exception in r and returns true, so the refusal is sent
        // as a reply. The checks below use the same form.
        if (p.size() != 3 || p[2] > 1) return r = CSimController::Exception(69, kIllegalValue), true;
        if (!s.faults.stopIgnored) s.running = p[2] == 1;
        r = {69, 3, p[2]};
        return true;
    });
    device(4, [](SimRtuState& s, const SimBytes&, SimBytes& r) {
        uint8_t b[24] = {};
        b[1] = s.modelIndex;
        std::memcpy(b + 4, s.identity, 12);
        b[16] = s.lockByte;
        r = {69, 4};
        r.insert(r.end(), b, b + 24);
        return true;
    });
    sim_.SetDeviceHandler(6, [st](CSimController& sim, const SimBytes&, SimBytes& r) {
        // Counted before the faults are looked at, so a reset that gets no answer still shows in
        // the count.
        ++st->resets;
        r = {69, 6};
        if (st->faults.frozenAfterReset) {
            SimFault frozen;
            frozen.kind = SimFaultKind::Silence;
            frozen.count = -1;
            sim.InjectFault(frozen);
            return false;
        }
        return !st->faults.resetUnanswered;
    });

    // Version texts.
    device(20, [](SimRtuState& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 3 || p[2] > 1) return r = CSimController::Exception(69, kIllegalValue), true;
        const std::string& text = s.versions[p[2]];
        // With the three bytes before it the text makes at most 252 bytes, within the 253 of a
        // Modbus PDU.
        const size_t n = std::min<size_t>(text.size(), 249);
        // Under the fault a 15-byte text is announced as 55 bytes while 15 follow.
        r = {0x45, 20, static_cast<uint8_t>(s.faults.versionLengthOverflow ? n + 40 : n)};
        r.insert(r.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
        return true;
    });

    // Firmware update.
    device(21, [](SimRtuState& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 4) return r = CSimController::Exception(69, kIllegalValue), true;
        auto& iap = s.iap;
        // Logged whatever the command's value; an unknown one changes nothing else and gets the
        // current status.
        iap.commands.push_back(p[2]);
        if (p[2] == 0) {
            iap.state = 2;
            iap.handle = iap.nextHandle++;
            // Handle 0 stands for a closed session, so when the counter wraps after 0xFF the draw
            // is repeated and gives 1.
            if (iap.handle == 0) iap.handle = iap.nextHandle++;
            iap.busy = 0;
            iap.progress = 0;
            iap.erasing = false;
        } else if (p[2] == 1 && !s.faults.stayInUpdateAfterClose) {
            iap.state = 0;
            iap.handle = 0;
            iap.busy = 0;
            iap.progress = 0;
            iap.erasing = false;
        }
        r = IapReply(21, iap);
        return true;
    });
    device(22, [](SimRtuState& s, const SimBytes&, SimBytes& r) {
        auto& iap = s.iap;
        if (iap.erasing && !s.faults.eraseNeverEnds) {
            // The erase advances only when its status is read: with eraseStep 50 the first read
            // shows 50, the second 100, which ends it.
            iap.progress = static_cast<uint8_t>(std::min(100, iap.progress + iap.eraseStep));
            if (iap.progress >= 100) iap.erasing = false;
        } else if (iap.blockBusyLeft > 0 && --iap.blockBusyLeft == 0) {
            // With blockBusyReads 2 the write's reply and the first status read show 50, and the
            // second read shows the result.
            iap.progress = s.faults.blockFails ? 101 : 100;
        }
        r = IapReply(22, iap);
        return true;
    });
    device(23, [](SimRtuState& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 3) return r = CSimController::Exception(69, kIllegalValue), true;
        auto& iap = s.iap;
        // A wrong handle or state raises no exception: nothing is erased and the reply carries the
        // unchanged status.
        if (iap.state == 2 && p[2] == iap.handle) {
            std::fill(iap.flash.begin(), iap.flash.end(), 0xFF);
            iap.busy = 1;
            iap.progress = 0;
            iap.erasing = true;
        }
        r = IapReply(23, iap);
        return true;
    });
    device(24, [](SimRtuState& s, const SimBytes& p, SimBytes& r) {
        // The size test comes first because p[7] is read next. The data length must be 1 to 240
        // and match the bytes that follow exactly.
        if (p.size() < 8 || p[7] == 0 || p[7] > 240 || p.size() != 8u + p[7])
            return r = CSimController::Exception(69, kIllegalValue), true;
        auto& iap = s.iap;
        if (iap.state == 2 && p[2] == iap.handle && !iap.erasing) {
            const uint32_t offset = GetU32LE(&p[3]);
            const uint8_t length = p[7];
            // Gaps are filled with 0xFF, the erased value: 20 bytes at offset 100 in an empty
            // flash make it 120 long, the first 100 of them 0xFF.
            if (iap.flash.size() < offset + length) iap.flash.resize(offset + length, 0xFF);
            std::copy(p.begin() + 8, p.end(), iap.flash.begin() + offset);
            iap.blocks.emplace_back(offset, length);
            iap.busy = 1;
            iap.blockBusyLeft = iap.blockBusyReads;
            // With no busy reads configured the block is finished in this very reply, as 100, or
            // 101 under the fault.
            iap.progress = iap.blockBusyLeft > 0 ? 50 : s.faults.blockFails ? 101 : 100;
        }
        r = IapReply(24, iap);
        return true;
    });

    // Parameters: a store keyed by id and block; the device type name and the status are its own.
    sim_.SetHandler(kParamFunction, [st](CSimController&, const SimBytes& p, SimBytes& r) {
        SimRtuState& s = *st;
        if (p.size() < 7) return r = CSimController::Exception(kParamFunction, kIllegalValue), true;
        uint32_t id = GetU32LE(&p[1]);
        uint8_t op = p[5];
        const uint8_t block = p[6];
        SimBytes payload;
        if (op == kOpRead && p.size() == 7) {
            if (id == 0x00100) {
                payload.assign(100, 0);
                // Copies at most 99 characters, so the 100-byte field keeps a closing zero.
                std::copy(s.typeName.begin(), s.typeName.begin() + std::min<size_t>(s.typeName.size(), 99),
                          payload.begin());
            } else {
                // A parameter the device does not hold is refused, as a device refuses an address
                // it does not have; a reply without its block would be no reply a device sends.
                auto it = s.params.find({id, block});
                if (it == s.params.end()) return r = CSimController::Exception(kParamFunction, kIllegalAddress), true;
                payload = it->second;
            }
            if (s.faults.readLengthDelta > 0) payload.insert(payload.end(), s.faults.readLengthDelta, 0xEE);
            // A delta of -3 cuts an 8-byte block to 5; a cut longer than the block leaves it
            // empty.
            if (s.faults.readLengthDelta < 0)
                payload.resize(payload.size() - std::min(payload.size(), static_cast<size_t>(-s.faults.readLengthDelta)));
        } else if (op == kOpWrite) {
            uint8_t status = 0;
            if (id == s.faults.refuseWriteId) {
                status = 1;
            } else if (id == 0x10F03) {
                // Kept apart from params, so reading 0x10F03 still gives the seeded block and not
                // the clock written.
                s.clock.assign(p.begin() + 7, p.end());
            } else if (id == 0x10F04) {
                ++s.ntpStarts;
            } else {
                // Creates the block if it is missing and replaces it whole, so its length becomes
                // that of the data written.
                s.params[{id, block}].assign(p.begin() + 7, p.end());
            }
            payload = {status};
        } else if (op == kOpStatus && p.size() == 7) {
            ++s.statusRequests;
            payload = {0};
        } else {
            return r = CSimController::Exception(kParamFunction, kIllegalValue), true;
        }
        // Zero means no fault, hence the test of id. Raising the id here also keeps the next check
        // from matching, so with both faults set for one id the wrong operation comes in a later
        // reply.
        if (s.faults.wrongIdOnce == id && id != 0) {
            s.faults.wrongIdOnce = 0;
            ++id;
        }
        if (s.faults.wrongOpOnce == id && id != 0) {
            s.faults.wrongOpOnce = 0;
            op = op == kOpRead ? kOpWrite : kOpRead;
        }
        r = {kParamFunction, 0, 0, 0, 0, op, block};
        // Fills the four zero bytes left after the function code with the id, low byte first.
        PutU32LE(&r[1], id);
        r.insert(r.end(), payload.begin(), payload.end());
        return true;
    });

    // SOE records from the requested index on.
    sim_.SetHandler(24, [st](CSimController&, const SimBytes& p, SimBytes& r) {
        if (p.size() != 3) return r = CSimController::Exception(24, kIllegalValue), true;
        const size_t start = GetU16BE(&p[1]);
        const auto& records = st->soe;
        // With 45 records, a start of 40 gives 5; a start at or past the end gives an empty block
        // and no exception.
        const size_t n = start < records.size() ? std::min(records.size() - start, kSoePerReply) : 0;
        r = {24, 0, 0, 0, 0};
        // Counts the two count bytes and 12 a record, 242 for a full 20. The overflow fault
        // changes only the record count after it.
        PutU16BE(&r[1], static_cast<uint16_t>(2 + 12 * n));
        PutU16BE(&r[3], static_cast<uint16_t>(st->faults.soeCountOverflow ? n + 5 : n));
        for (size_t i = 0; i < n; ++i) r.insert(r.end(), records[start + i].begin(), records[start + i].end());
        return true;
    });

    // File store.
    sim_.SetHandler(kFileFunction, [st](CSimController&, const SimBytes& p, SimBytes& r) {
        SimRtuState& s = *st;
        if (p.size() < 2) return r = CSimController::Exception(kFileFunction, kIllegalValue), true;
        switch (p[1]) {
        case 51: {
            if (p.size() != 5) break;
            const uint32_t number = GetU24BE(&p[2]);
            // erase returns how many entries it removed, so 0 means there was no such file, and
            // only real deletions are logged.
            if (s.files.erase(number) == 0) return r = CSimController::Exception(kFileFunction, kIllegalAddress), true;
            s.deleted.push_back(number);
            r = {0x47, 0x33, 0, p[2], p[3], p[4]};
            return true;
        }
        case 52: {
            if (p.size() != 4) break;
            const size_t first = GetU16BE(&p[2]);
            std::vector<uint32_t> numbers;
            for (const auto& f : s.files) numbers.push_back(f.first);
            // Newest first, as the device lists them; the tool sorts.
            std::reverse(numbers.begin(), numbers.end());
            // A page holds up to 35 entries of 7 bytes, 245 in all, which fits the one-byte
            // length. With 80 files the pages start at 0, 35 and 70, and the last returns 80 as
            // the next index.
            const size_t n = first < numbers.size() ? std::min(numbers.size() - first, kDirectoryPage) : 0;
            const size_t next = s.faults.directoryStuck ? first : first + n;
            r = {0x47, 0x34, static_cast<uint8_t>(next >> 8), static_cast<uint8_t>(next), static_cast<uint8_t>(7 * n)};
            for (size_t i = 0; i < n; ++i) {
                const uint32_t number = numbers[first + i];
                PutU24BE(r, number);
                uint8_t size[4];
                PutU32LE(size, static_cast<uint32_t>(s.files[number].size()));
                r.insert(r.end(), size, size + 4);
            }
            return true;
        }
        case 53: {
            if (p.size() != 10) break;
            auto it = s.files.find(GetU24BE(&p[2]));
            if (it == s.files.end()) return r = CSimController::Exception(kFileFunction, kIllegalAddress), true;
            const size_t offset = GetU32BE(&p[5]);
            const size_t want = p[9] + static_cast<size_t>(std::max(0, s.faults.fileReadExtra));
            const auto& bytes = it->second;
            const size_t n = offset < bytes.size() ? std::min(bytes.size() - offset, want) : 0;
            r = {0x47, 0x35, static_cast<uint8_t>(n)};
            r.insert(r.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + n));
            return true;
        }
        case 54: {
            // Each file number takes three bytes, so a request with two is 4 + 6 = 10 bytes long.
            // The request is only recorded; the file store stays as it was.
            if (p.size() < 4 || p.size() != 4u + 3u * p[3]) break;
            s.lastCopy.assign(p.begin() + 2, p.end());
            r = {0x47, 0x36, p[2], p[3]};
            return true;
        }
        default: break;
        }
        // Unknown sub-functions and requests of a wrong length both end here, through break.
        r = CSimController::Exception(kFileFunction, kIllegalValue);
        return true;
    });
}
