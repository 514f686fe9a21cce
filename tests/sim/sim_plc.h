// The simulated controller's PLC side: memory areas 0, 2, 4, 5 and 6 (area 0 keeps only the image
// bytes of the interleaved program writes), RUN/STOP with a scan time, device information with its
// identity and lock bytes, erase, the source header, the online password and the refusals while
// locked, and a reboot after a kernel download. Installs its handlers on a CSimController.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "base/byte_order.h"
#include "link/controller_rules.h"
#include "link/online_password.h"
#include "model/cpu_types.h"
#include "tests/sim/sim_controller.h"

// Exception code of a request the locks forbid.
constexpr uint8_t kSimLockedException = 4;

// The part of the device that SimMemory does not hold. The handlers and With() work on this one
// object under the device's lock, so the fields need no locking of their own.
struct SimPlcState {
    int cpuType = 3;
    int kernelVersion = 2;
    int kernelKind = 1;
    int kernelVersionAfterReboot = -1;  // taken over when a downloaded kernel boots
    uint8_t password[kOnlinePasswordLength] = {};
    bool hasPassword = false;
    bool unlocked = false;
    bool kernelWritten = false;
    int reboots = 0;
    int rebootMs = 1200;
    int64_t silentUntilMs = 0;
    uint8_t scanFormat = 0;       // 0: whole ms and tenths; else one 16-bit count of 0.1 ms
    uint16_t scanTenths = 123;
    uint8_t identity[kIdentitySize] = {0x51, 0x58, 0x35, 0x2D, 0x53, 0x49, 0x4D, 0x30, 0x30, 0x30, 0x31, 0x7E};

    // Bit 0 allows downloads and bit 1 allows monitoring. Both are set (3) with no password or
    // once unlocked, else both are clear (0), so the two rights come and go together here.
    uint8_t LockByte() const { return !hasPassword || unlocked ? 3 : 0; }
    bool DownloadAllowed() const { return (LockByte() & 1) != 0; }
    bool MonitorAllowed() const { return (LockByte() & 2) != 0; }
    // Offset in area 0 where the kernel starts: the parameter block, then 256 image entries. With
    // a block of 1024 bytes and entries of 16, say, that is 1024 + 4096 = 5120. It follows
    // cpuType, so a changed CPU type moves the boundary.
    int KernelBase() const { return GetParamBlockSize(cpuType) + 256 * GetImageEntrySize(cpuType); }
};

// Puts the PLC behaviour on a controller it does not own. The handlers capture the shared state,
// not this object, so they keep working after it is destroyed. The object itself holds a
// reference, so the controller must outlive it.
class CSimPlc {
public:
    explicit CSimPlc(CSimController& sim) : sim_(sim), state_(std::make_shared<SimPlcState>()) { Install(); }

    // Reads or changes the state under the device's lock.
    template <class F>
    auto With(F f) {
        // The lock is a plain std::mutex, so f must not call With(), SetPassword(), AreaBytes() or
        // SetAreaBytes() again, and neither may a handler, which already runs under it.
        return sim_.WithMemory([&](SimMemory&) { return f(*state_); });
    }
    void SetPassword(const std::string& text) {
        With([&](SimPlcState& s) {
            std::memset(s.password, 0, sizeof s.password);
            // Longer text is cut to the field. The zero fill before it removes the tail of a
            // longer earlier password, which matters because the unlock compares the whole field.
            std::memcpy(s.password, text.data(), std::min(text.size(), sizeof s.password));
            // Empty text removes the password, which opens the controller. Any other text locks it
            // until sub-function 9 brings the matching password.
            s.hasPassword = !text.empty();
            s.unlocked = false;
            return 0;
        });
    }
    // Returns a copy, so the bytes stay valid after the lock is released. The caller must keep
    // from + count within the area.
    std::vector<uint8_t> AreaBytes(int area, size_t from, size_t count) {
        return sim_.WithMemory([&](SimMemory& m) {
            const auto& a = m.Area(area);
            return std::vector<uint8_t>(a.begin() + from, a.begin() + from + count);
        });
    }
    // Writes straight into the area: no lock check, no interleaved letters, and kernelWritten
    // stays as it was, so kernel bytes placed this way do not cause a reboot. The bytes must fit
    // behind from.
    void SetAreaBytes(int area, size_t from, const std::vector<uint8_t>& bytes) {
        sim_.WithMemory([&](SimMemory& m) {
            std::copy(bytes.begin(), bytes.end(), m.Area(area).begin() + from);
            return 0;
        });
    }

private:
    // A steady clock, so setting the system time cannot stretch or cut the reboot silence.
    // silentUntilMs is comparable only with this value.
    static int64_t NowMs() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // Returns true because a refusal is still a reply; false would leave the request unanswered.
    // Device sub-functions pass 69 here, not their own number.
    static bool Refuse(SimBytes& r, uint8_t function) {
        r = CSimController::Exception(function, kSimLockedException);
        return true;
    }

    // Every PLC request goes through here: silent while rebooting.
    void Handle(uint8_t function, SimHandler handler) {
        auto state = state_;
        sim_.SetHandler(function, [state, handler](CSimController& s, const SimBytes& p, SimBytes& r) {
            // Tested before the handler runs, so a request during the reboot changes nothing as
            // well as getting no answer.
            if (NowMs() < state->silentUntilMs) return false;
            return handler(s, p, r);
        });
    }

    // The same silence for one sub-function of 69. Going through Handle(69) instead would replace
    // the dispatcher that looks these up.
    void Device(uint8_t sub, SimHandler handler) {
        auto state = state_;
        sim_.SetDeviceHandler(sub, [state, handler](CSimController& s, const SimBytes& p, SimBytes& r) {
            if (NowMs() < state->silentUntilMs) return false;
            return handler(s, p, r);
        });
    }

    void Install() {
        auto st = state_;
        Handle(65, [st](CSimController& s, const SimBytes& p, SimBytes& r) {
            if (p.size() != 5 || p[2] == 0) return r = CSimController::Exception(65, 2), true;
            // Only area 2 is closed to reads while locked; the other areas can still be read.
            if (p[1] == 2 && !st->MonitorAllowed()) return Refuse(r, 65);
            const size_t addr = GetU16BE(&p[3]), count = p[2];
            auto& area = s.Memory().Area(p[1]);
            // The end is exclusive: in a 64 KiB area, address 65534 with count 2 passes and count
            // 3 is refused.
            if (addr + count > area.size()) return r = CSimController::Exception(65, 2), true;
            r = {65, p[1], p[2]};
            r.insert(r.end(), area.begin() + addr, area.begin() + addr + count);
            return true;
        });
        Handle(66, [st](CSimController& s, const SimBytes& p, SimBytes& r) {
            // The size test comes first so that p[2] exists when read. The count must match the
            // data exactly: count 4 needs a PDU of 9 bytes.
            if (p.size() < 5 || p[2] == 0 || p.size() != 5u + p[2]) return r = CSimController::Exception(66, 3), true;
            const int areaNo = p[1];
            // Writing area 2 needs the monitor right, every other area the download right.
            if (areaNo == 2 ? !st->MonitorAllowed() : !st->DownloadAllowed()) return Refuse(r, 66);
            const size_t addr = GetU16BE(&p[3]), count = p[2];
            auto& area = s.Memory().Area(areaNo);
            if (areaNo == 0) {
                // Each image byte is followed by a capital letter that is not stored.
                if (count % 2 != 0 || addr + count / 2 > area.size()) return r = CSimController::Exception(66, 3), true;
                // All letters are checked before the first byte is stored, so a refused write
                // leaves the area untouched. The count covers both bytes of a pair: count 6 stores
                // 3 bytes, at addr to addr + 2.
                for (size_t j = 0; j < count / 2; ++j)
                    if (p[5 + 2 * j + 1] < 'A' || p[5 + 2 * j + 1] > 'Z') return r = CSimController::Exception(66, 3), true;
                for (size_t j = 0; j < count / 2; ++j) area[addr + j] = p[5 + 2 * j];
                // The start address decides. The flag stays set until the next accepted RUN
                // command, which turns it into a reboot.
                if (static_cast<int>(addr) >= st->KernelBase()) st->kernelWritten = true;
            } else {
                if (addr + count > area.size()) return r = CSimController::Exception(66, 2), true;
                std::copy(p.begin() + 5, p.end(), area.begin() + addr);
            }
            r = {66, p[1]};
            return true;
        });
        Handle(67, [st](CSimController& s, const SimBytes& p, SimBytes& r) {
            if (p.size() != 4) return r = CSimController::Exception(67, 3), true;
            if (!st->MonitorAllowed()) return Refuse(r, 67);
            // A 16-bit address cannot pass the end of a 64 KiB area, so no range check is needed.
            r = {67, s.Memory().Area(2)[GetU16BE(&p[1])]};
            return true;
        });
        Handle(68, [st](CSimController& s, const SimBytes& p, SimBytes& r) {
            if (p.size() != 5) return r = CSimController::Exception(68, 3), true;
            if (!st->MonitorAllowed()) return Refuse(r, 68);
            uint8_t& b = s.Memory().Area(2)[GetU16BE(&p[1])];
            // p[3] is a bit mask and p[4] picks set or clear. From 0x0F, mask 0x50 set gives 0x5F,
            // and mask 0x05 cleared gives 0x0A.
            b = p[4] ? static_cast<uint8_t>(b | p[3]) : static_cast<uint8_t>(b & ~p[3]);
            r = {68};
            return true;
        });
        Handle(70, [st](CSimController& s, const SimBytes& p, SimBytes& r) {
            if (p.size() != 4) return r = CSimController::Exception(70, 3), true;
            if (!st->MonitorAllowed()) return Refuse(r, 70);
            // Inverts the masked bits, so the same request sent twice restores the byte.
            s.Memory().Area(2)[GetU16BE(&p[1])] ^= p[3];
            r = {70};
            return true;
        });
        // Function 69 keeps its dispatcher; only the reboot silence is put in front of it.
        Device(2, [st](CSimController& s, const SimBytes&, SimBytes& r) {
            uint8_t b[24] = {};
            b[0] = st->scanFormat;
            b[1] = static_cast<uint8_t>(st->cpuType);
            b[2] = s.Memory().running ? 1 : 0;
            if (st->scanFormat == 0) {
                // With 123 tenths this sends 12 and 3; the other format sends the single count 123
                // as 7B 00.
                b[5] = static_cast<uint8_t>(st->scanTenths / 10);
                b[6] = static_cast<uint8_t>(st->scanTenths % 10);
            } else {
                PutU16LE(b + 5, st->scanTenths);
            }
            b[7] = st->LockByte();
            r = {69, 2};
            r.insert(r.end(), b, b + 24);
            return true;
        });
        Device(3, [st](CSimController& s, const SimBytes& p, SimBytes& r) {
            if (p.size() != 3 || p[2] > 1) return r = CSimController::Exception(69, 3), true;
            if (!st->DownloadAllowed()) return Refuse(r, 69);
            s.Memory().running = p[2] == 1;
            r = {69, 3, p[2]};
            if (p[2] == 1 && st->kernelWritten) {
                // The new kernel boots: silent for a while, then stopped with its version.
                st->kernelWritten = false;
                ++st->reboots;
                // The silence is tested when a request arrives, so this RUN command still gets its
                // reply and the following ones do not. unlocked is not touched: an opened
                // controller stays open through the reboot.
                st->silentUntilMs = NowMs() + st->rebootMs;
                s.Memory().running = false;
                if (st->kernelVersionAfterReboot >= 0) st->kernelVersion = st->kernelVersionAfterReboot;
            }
            return true;
        });
        // Shared by sub-functions 4 and 9, which differ only in the number echoed. The lock byte
        // is computed at call time, so 9 reports the result of its own unlock attempt.
        auto info = [st](uint8_t sub, SimBytes& r) {
            uint8_t b[24] = {};
            b[1] = static_cast<uint8_t>(st->cpuType);
            b[2] = static_cast<uint8_t>(st->kernelVersion);
            b[3] = static_cast<uint8_t>(st->kernelKind);
            std::memcpy(b + kIdentityOffset, st->identity, kIdentitySize);
            b[16] = st->LockByte();
            r = {69, sub};
            r.insert(r.end(), b, b + 24);
            return true;
        };
        Device(4, [info](CSimController&, const SimBytes&, SimBytes& r) { return info(4, r); });
        Device(7, [st](CSimController& s, const SimBytes& p, SimBytes& r) {
            if (p.size() != 3) return r = CSimController::Exception(69, 3), true;
            if (!st->DownloadAllowed()) return Refuse(r, 69);
            auto& area = s.Memory().Area(p[2]);
            // Erased bytes read 0xFF, not 0. The whole area goes, whatever its size.
            std::fill(area.begin(), area.end(), 0xFF);
            r = {69, 7, p[2]};
            return true;
        });
        // The header is the first 16 bytes of area 4, so it reads all 0xFF after that area is
        // erased. It is served while locked too.
        Device(8, [](CSimController& s, const SimBytes&, SimBytes& r) {
            const auto& area = s.Memory().Area(4);
            r = {69, 8};
            r.insert(r.end(), area.begin(), area.begin() + 16);
            return true;
        });
        Device(9, [st, info](CSimController&, const SimBytes& p, SimBytes& r) {
            if (p.size() != 2 + kPasswordBlockSize) return r = CSimController::Exception(69, 3), true;
            uint8_t typed[kOnlinePasswordLength];
            UnscramblePasswordBlock(&p[2], st->identity, typed);
            // A wrong password gets no exception and does not lock again; the caller learns the
            // result from the lock byte in the reply, 3 or 0. The comparison includes the padding,
            // so a short password matches only if the unscrambled rest is zeros.
            if (st->hasPassword && std::memcmp(typed, st->password, sizeof typed) == 0) st->unlocked = true;
            WipeSecret(typed, sizeof typed);
            return info(9, r);
        });
        Device(1, [](CSimController&, const SimBytes& p, SimBytes& r) {
            // The length is tested first, so the later indexes are valid. The reply's check is
            // computed from the two letters of the request, which ties the answer to it.
            if (p.size() != 7 || p[2] != kHandshakeRequestMarker[0] || p[3] != kHandshakeRequestMarker[1] ||
                !IsHandshakeLetter(p[4]) || !IsHandshakeLetter(p[5]) || p[6] != HandshakeRequestCheck(p[4], p[5]))
                return r = CSimController::Exception(69, 3), true;
            r = {69, 1, kHandshakeReplyMarker[0], kHandshakeReplyMarker[1], HandshakeReplyCheck(p[4], p[5])};
            return true;
        });
        Device(5, [](CSimController& s, const SimBytes&, SimBytes& r) {
            r = {69, 5};
            r.insert(r.end(), s.Memory().auxBlock, s.Memory().auxBlock + 28);
            return true;
        });
        Device(6, [](CSimController& s, const SimBytes&, SimBytes& r) {
            // Only counts the request: memory, run state and the reboot silence stay as they are.
            ++s.Memory().powerOnResets;
            r = {69, 6};
            return true;
        });
    }

    CSimController& sim_;
    std::shared_ptr<SimPlcState> state_;
};
