// Faults a device or a man in the middle can put on the line: damaged replies on every framing
// (each fails, and the next request goes through), a stop while a silent device is awaited, a
// late serial reply, and the one deadline of a Modbus TCP exchange.
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "base/byte_order.h"
#include "link/modbus_checksum.h"
#include "platform/pseudo_terminal.h"
#include "support/wait_until.h"
#include "tests/link/sim_link.h"

namespace {

using Bytes = std::vector<uint8_t>;

int64_t MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Reads from fd until n bytes, the end byte (when >= 0) or the time-out.
Bytes ReadBytes(int fd, size_t n, int timeoutMs, int endByte = -1) {
    Bytes out;
    uint8_t buf[600];
    while (out.size() < n) {
        struct pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) break;
        size_t want = endByte >= 0 ? 1 : std::min(sizeof buf, n - out.size());
        ssize_t got = read(fd, buf, want);
        if (got <= 0) break;
        out.insert(out.end(), buf, buf + got);
        if (endByte >= 0 && out.back() == endByte) break;
    }
    return out;
}

// Writes bytes, one at a time gapMs apart when gapMs > 0.
void WriteBytes(int fd, const Bytes& b, int gapMs = 0) {
    if (gapMs <= 0) {
        if (!b.empty()) { EXPECT_EQ(write(fd, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
        return;
    }
    for (uint8_t x : b) {
        EXPECT_EQ(write(fd, &x, 1), 1);
        SleepMs(gapMs);
    }
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

ModbusRequest ReadCoils(int start, int count) {
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindReadCoils;
    r.start = start;
    r.quantity = count;
    return r;
}

// The framing a raw peer speaks: how a request is read and a reply PDU is framed.
enum class Framing { Rtu, Ascii, Tcp, Usb };

const char* FramingName(Framing f) {
    switch (f) {
    case Framing::Rtu: return "Rtu";
    case Framing::Ascii: return "Ascii";
    case Framing::Tcp: return "Tcp";
    default: return "Usb";
    }
}

void PrintTo(Framing f, std::ostream* out) { *out << FramingName(f); }

Bytes RtuFrame(uint8_t address, const Bytes& pdu) {
    Bytes b = Concat({address}, pdu);
    uint16_t crc = ModbusCrc16(b.data(), b.size());
    b.push_back(static_cast<uint8_t>(crc));
    b.push_back(static_cast<uint8_t>(crc >> 8));
    return b;
}

Bytes AsciiFrame(uint8_t address, const Bytes& pdu) {
    Bytes body = Concat({address}, pdu);
    body.push_back(ModbusLrc(body.data(), body.size()));
    static const char kHex[] = "0123456789ABCDEF";
    Bytes b = {':'};
    for (uint8_t x : body) {
        b.push_back(static_cast<uint8_t>(kHex[x >> 4]));
        b.push_back(static_cast<uint8_t>(kHex[x & 15]));
    }
    b.push_back('\r');
    b.push_back('\n');
    return b;
}

Bytes UsbFrame(uint8_t unit, const Bytes& pdu) {
    Bytes b = {0x55, 0, 0, unit};
    b = Concat(b, pdu);
    PutU16LE(b.data() + 1, static_cast<uint16_t>(b.size()));
    return b;
}

Bytes TcpFrame(uint16_t tid, uint8_t unit, const Bytes& pdu) {
    Bytes b(7);
    PutU16BE(b.data(), tid);
    PutU16BE(b.data() + 2, 0);
    PutU16BE(b.data() + 4, static_cast<uint16_t>(pdu.size() + 1));
    b[6] = unit;
    return Concat(b, pdu);
}

// An engine on a link whose far end the test plays.
class RawPeerLink {
public:
    bool Open(Framing framing, int responseTimeout) {
        framing_ = framing;
        LinkSettings s;
        s.responseTimeout = static_cast<uint16_t>(responseTimeout);
        s.connectTimeout = 1000;
        s.frameDelay = 0;
        if (framing == Framing::Usb) {
            usb_ = std::make_shared<CSocketPairUsbBackend>();
            SetUsbBackend(usb_);
            fd_ = usb_->AddDevice("RAWPEER");
            s.linkKind = kLinkUsb;
            s.usbPath = wxString::FromUTF8(MakeUsbDevicePath("sim", "RAWPEER"));
            s.usbTimeout = static_cast<int32_t>(responseTimeout);
            return fd_ >= 0 && bus.Open(s) == kLinkOk;
        }
        if (framing == Framing::Tcp) {
            if (!listener_.Listen()) return false;
            s.linkKind = kLinkTcp;
            s.ipAddress = "127.0.0.1";
            s.tcpPort = static_cast<uint16_t>(listener_.Port());
            std::thread accept([&] { fd_ = listener_.Accept(2000); });
            const int rc = bus.Open(s);
            accept.join();
            return rc == kLinkOk && fd_ >= 0;
        }
        if (!pty_.Create()) return false;
        com_ = RegisterSerialPort(pty_.SlavePath());
        s.linkKind = framing == Framing::Rtu ? kLinkRtu : kLinkAscii;
        s.comPort = static_cast<uint8_t>(com_);
        s.baudRate = 115200;
        fd_ = pty_.MasterHandle();
        settings_ = s;
        return com_ != 0 && bus.Open(s) == kLinkOk;
    }
    // The settings of the serial open, for opening again.
    const LinkSettings& Settings() const { return settings_; }
    ~RawPeerLink() {
        bus.Stop();
        if (com_) UnregisterSerialPort(com_);
        if ((framing_ == Framing::Tcp || framing_ == Framing::Usb) && fd_ >= 0) close(fd_);
        if (usb_) SetUsbBackend(nullptr);
    }

    // The request as the peer receives it (8 bytes RTU, one line ASCII, 12 bytes TCP for the
    // requests used here); empty when none came within waitMs.
    Bytes ReadRequest(int waitMs = 2000) {
        switch (framing_) {
        case Framing::Rtu: return ReadBytes(fd_, 8, waitMs);
        case Framing::Ascii: return ReadBytes(fd_, 64, waitMs, '\n');
        case Framing::Usb: {
            Bytes b(kUsbPacketSize);
            const int n = ReceiveUsbPackets(fd_, b.data(), b.size(), waitMs);
            b.resize(n > 0 ? static_cast<size_t>(n) : 0);
            return b;
        }
        default: return ReadBytes(fd_, 12, waitMs);
        }
    }
    // The reply PDU framed as an answer to request, from address.
    Bytes Frame(const Bytes& request, const Bytes& pdu, uint8_t address = 1) const {
        switch (framing_) {
        case Framing::Rtu: return RtuFrame(address, pdu);
        case Framing::Ascii: return AsciiFrame(address, pdu);
        case Framing::Usb: return UsbFrame(address, pdu);
        default: return TcpFrame(request.size() >= 2 ? GetU16BE(request.data()) : 0, address, pdu);
        }
    }
    // USB: one packet, or one packet per byte when gapMs > 0.
    void Send(const Bytes& b, int gapMs = 0) {
        if (framing_ != Framing::Usb) return WriteBytes(fd_, b, gapMs);
        if (gapMs <= 0) {
            EXPECT_TRUE(SendUsbPackets(fd_, b.data(), b.size()));
            return;
        }
        for (uint8_t x : b) {
            EXPECT_TRUE(SendUsbPackets(fd_, &x, 1));
            SleepMs(gapMs);
        }
    }

    CRecordingBus bus;

private:
    Framing framing_ = Framing::Rtu;
    CTcpListener listener_;
    CPseudoTerminal pty_;
    LinkSettings settings_;
    std::shared_ptr<CSocketPairUsbBackend> usb_;
    int com_ = 0;
    int fd_ = -1;
};

// Coil values of the good reply to a read of 24 coils.
const Bytes kCoils = {0xA5, 0x5A, 0x3C};
const Bytes kGoodPdu = {1, 3, 0xA5, 0x5A, 0x3C};

struct DamagedReply {
    const char* name;
    // The damaged bytes the peer sends for a request.
    std::function<Bytes(RawPeerLink&, const Bytes& request)> make;
    int gapMs;
    int expected;  // -1: any failure
};

class DamagedReplies : public ::testing::TestWithParam<Framing> {};

TEST_P(DamagedReplies, EachFailsAndTheNextRequestGoesThrough) {
    const Framing framing = GetParam();
    const bool serial = framing == Framing::Rtu || framing == Framing::Ascii;
    // A frame longer than the reply asked for: RTU reads the expected bytes (a checksum error),
    // ASCII does not read past them (no end of frame in time), TCP takes it whole (refused).
    const int longer = framing == Framing::Rtu ? kLinkBadChecksum : framing == Framing::Ascii ? kLinkTimeout : kLinkBadReply;
    // A frame cut short: its checksum (RTU) or its head's length (USB) tells; ASCII and TCP wait
    // in vain for the rest.
    const int cut = framing == Framing::Rtu || framing == Framing::Usb ? kLinkBadChecksum : kLinkTimeout;
    // A request for 24 coils is as long as its reply: an echo has the reply's length.
    std::vector<DamagedReply> cases = {
        {"echo of the request", [](RawPeerLink&, const Bytes& q) { return q; }, 0, kLinkBadReply},
        {"byte count one more", [](RawPeerLink& p, const Bytes& q) { return p.Frame(q, {1, 4, 1, 2, 3, 4}); }, 0,
         longer},
        {"byte count two less", [](RawPeerLink& p, const Bytes& q) { return p.Frame(q, {1, 1, 1}); }, 0,
         kLinkBadReply},
        {"byte count off, length right", [](RawPeerLink& p, const Bytes& q) { return p.Frame(q, {1, 2, 1, 2, 3}); },
         0, kLinkBadReply},
        {"long", [](RawPeerLink& p, const Bytes& q) { return p.Frame(q, {1, 3, 1, 2, 3, 4}); }, 0, longer},
        {"wrong unit", [](RawPeerLink& p, const Bytes& q) { return p.Frame(q, kGoodPdu, 2); }, 0, kLinkWrongSlave},
        {"echo followed by the real reply",
         [](RawPeerLink& p, const Bytes& q) { return Concat(q, p.Frame(q, kGoodPdu)); }, 0, kLinkBadReply},
        {"echo, then the real reply a moment later",
         [](RawPeerLink& p, const Bytes& q) {
             p.Send(q);
             SleepMs(5);
             return p.Frame(q, kGoodPdu);
         },
         0, kLinkBadReply},
        {"short",
         [](RawPeerLink& p, const Bytes& q) {
             Bytes b = p.Frame(q, kGoodPdu);
             b.resize(b.size() - 3);
             return b;
         },
         0, cut},
        // Gaps longer than a serial frame may pause (and, over TCP, longer in all than the whole
        // wait of the exchange).
        {"split into single bytes with gaps", [](RawPeerLink& p, const Bytes& q) { return p.Frame(q, kGoodPdu); },
         framing == Framing::Rtu ? 45 : framing == Framing::Ascii ? 25 : framing == Framing::Tcp ? 100 : 20, -1},
    };
    if (serial) {
        cases.push_back({"bad check", [framing](RawPeerLink& p, const Bytes& q) {
                             Bytes b = p.Frame(q, kGoodPdu);
                             // RTU: the CRC's high byte; ASCII: the LRC's low digit.
                             b[b.size() - (framing == Framing::Rtu ? 1 : 3)] ^= 0x01;
                             return b;
                         },
                         0, kLinkBadChecksum});
    } else if (framing == Framing::Tcp) {
        cases.push_back({"wrong transaction id", [](RawPeerLink&, const Bytes& q) {
                             return TcpFrame(static_cast<uint16_t>(GetU16BE(q.data()) + 5), 1, kGoodPdu);
                         },
                         0, kLinkShortReply});
        cases.push_back({"another protocol", [](RawPeerLink&, const Bytes& q) {
                             Bytes b = TcpFrame(GetU16BE(q.data()), 1, kGoodPdu);
                             b[3] = 1;
                             return b;
                         },
                         0, kLinkShortReply});
    }

    RawPeerLink peer;
    ASSERT_TRUE(peer.Open(framing, 200));
    for (const DamagedReply& c : cases) {
        SCOPED_TRACE(c.name);
        ModbusRequest r = ReadCoils(0, 24);
        std::thread damaged([&] {
            Bytes q = peer.ReadRequest();
            peer.Send(c.make(peer, q), c.gapMs);
        });
        EXPECT_FALSE(peer.bus.SendRequest(r, 0));
        if (c.expected >= 0) {
            EXPECT_EQ(r.result, c.expected);
        } else {
            EXPECT_NE(r.result, kLinkOk);
        }
        damaged.join();  // the whole damaged reply is on the line before the next request

        ModbusRequest next = ReadCoils(0, 24);
        std::thread good([&] {
            Bytes q = peer.ReadRequest();
            peer.Send(peer.Frame(q, kGoodPdu));
        });
        EXPECT_TRUE(peer.bus.SendRequest(next, 0)) << int(next.result);
        good.join();
        EXPECT_EQ(peer.bus.Received(), kCoils);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFraming, DamagedReplies,
                         ::testing::Values(Framing::Rtu, Framing::Ascii, Framing::Tcp, Framing::Usb),
                         [](const ::testing::TestParamInfo<Framing>& info) { return std::string(FramingName(info.param)); });

// The late answer to a request that timed out is on the line when the next request starts; it must
// never be taken as that request's reply.
class LateSerialReply : public ::testing::TestWithParam<Framing> {};

TEST_P(LateSerialReply, IsNeverDeliveredToTheNextRequest) {
    RawPeerLink peer;
    ASSERT_TRUE(peer.Open(GetParam(), 100));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::atomic<bool> timedOut{false}, lateSent{false};
        std::thread device([&] {
            Bytes first = peer.ReadRequest();
            if (!rstest::WaitUntil([&] { return timedOut.load(); }, "the first request times out")) return;
            peer.Send(peer.Frame(first, {3, 2, 0xDE, 0xAD}));
            lateSent.store(true);
            Bytes second = peer.ReadRequest();
            peer.Send(peer.Frame(second, {3, 2, 0xBE, 0xEF}));
        });
        ModbusRequest first = ReadHolding(1, 0, 1);
        EXPECT_FALSE(peer.bus.SendRequest(first, 0));
        EXPECT_EQ(first.result, kLinkTimeout);
        timedOut.store(true);
        EXPECT_TRUE(rstest::WaitUntil([&] { return lateSent.load(); }, "the late reply is sent"));
        ModbusRequest second = ReadHolding(1, 1, 1);
        EXPECT_TRUE(peer.bus.SendRequest(second, 0)) << int(second.result);
        device.join();
        EXPECT_EQ(peer.bus.Received(), (Bytes{0xBE, 0xEF}));
    }
}

INSTANTIATE_TEST_SUITE_P(Serial, LateSerialReply, ::testing::Values(Framing::Rtu, Framing::Ascii),
                         [](const ::testing::TestParamInfo<Framing>& info) { return std::string(FramingName(info.param)); });

// A device that answers after the time-out, at line speed: the next request, to another register
// of the same shape, returns its own value or fails, never the late one; and a request after a
// success does not wait for the line. The line is watched for a whole time-out after the failure;
// the replies here come well inside that, so a loaded machine running the device late still
// lands them there (one due at its very end may answer the next request, as from a real device).
TEST(LateSerialReply, AfterTheTimeOutNeverAnswersTheNextRequest) {
    constexpr int kTimeoutMs = 400;
    const struct {
        SimTransport framing;
        int baud;
    } lines[] = {{SimTransport::Rtu, 9600}, {SimTransport::Rtu, 19200}, {SimTransport::Ascii, 9600},
                 {SimTransport::Ascii, 19200}};
    const double lateness[] = {1.1, 1.5};
    for (const auto& line : lines) {
        CSimLink link;
        ASSERT_TRUE(link.Start(line.framing, line.baud));
        link.settings.responseTimeout = kTimeoutMs;
        link.sim.WithMemory([](SimMemory& m) {
            m.holding[10] = 0x1111;
            m.holding[20] = 0x2222;
            m.holding[30] = 0x3333;
            return 0;
        });
        CRecordingBus bus;
        ASSERT_EQ(bus.Open(link.settings), kLinkOk);
        for (double late : lateness) {
            SCOPED_TRACE(testing::Message() << TransportName(line.framing) << " " << line.baud << " baud, reply at "
                                            << late << " x the time-out");
            SimFault delay;
            delay.kind = SimFaultKind::Delay;
            delay.function = 3;
            delay.delayMs = static_cast<int>(late * kTimeoutMs);
            link.sim.InjectFault(delay);
            ModbusRequest first = ReadHolding(1, 10, 1);
            // A machine slow to run the timer may still take the reply in time: then it is its own.
            if (bus.SendRequest(first, 0)) {
                EXPECT_EQ(bus.Received(), (Bytes{0x11, 0x11}));
            } else {
                EXPECT_EQ(first.result, kLinkTimeout);
            }
            ModbusRequest second = ReadHolding(1, 20, 1);
            EXPECT_TRUE(bus.SendRequest(second, 0)) << int(second.result);
            EXPECT_EQ(bus.Received(), (Bytes{0x22, 0x22}));
            // Nothing failed since: no wait for the line.
            const auto t0 = std::chrono::steady_clock::now();
            ModbusRequest third = ReadHolding(1, 30, 1);
            EXPECT_TRUE(bus.SendRequest(third, 0)) << int(third.result);
            EXPECT_EQ(bus.Received(), (Bytes{0x33, 0x33}));
            EXPECT_LT(MsSince(t0), kTimeoutMs);
        }
    }
}

// The quiet kept after a failed serial request is that request's own time-out, whatever the next
// request runs under: a download raises the time-out right after a failed poll, and waiting out
// the raised one would hold it for seconds; a lowered one would let the failed request's late
// reply answer the next.
class FailedRequestsOwnTimeOut : public ::testing::TestWithParam<Framing> {};

TEST_P(FailedRequestsOwnTimeOut, ARaisedTimeOutDoesNotLengthenTheQuiet) {
    RawPeerLink peer;
    ASSERT_TRUE(peer.Open(GetParam(), 100));
    std::thread device([&] {
        peer.ReadRequest();  // left unanswered
        Bytes second = peer.ReadRequest();
        if (!second.empty()) peer.Send(peer.Frame(second, {3, 2, 0xBE, 0xEF}));
    });
    ModbusRequest first = ReadHolding(1, 0, 1);
    EXPECT_FALSE(peer.bus.SendRequest(first, 0));
    EXPECT_EQ(first.result, kLinkTimeout);
    const auto failed = std::chrono::steady_clock::now();
    EXPECT_TRUE(peer.bus.SetResponseTimeout(3000));
    ModbusRequest second = ReadHolding(1, 1, 1);
    EXPECT_TRUE(peer.bus.SendRequest(second, 0)) << int(second.result);
    const int64_t ms = MsSince(failed);
    device.join();
    EXPECT_EQ(peer.bus.Received(), (Bytes{0xBE, 0xEF}));
    RecordProperty("second_request_ms", static_cast<int>(ms));
    // Quiet for the raised time-out, the second request could not have gone out before 3 s.
    EXPECT_LT(ms, 2500);
}

TEST_P(FailedRequestsOwnTimeOut, ALoweredTimeOutDoesNotShortenIt) {
    constexpr int kFailedTimeoutMs = 1500;
    constexpr int kNextTimeoutMs = 200;
    // The device answers the first request this long after it failed: past the next request's
    // time-out, well inside the failed one's, even on a machine slow to run the device.
    constexpr int kLateByMs = 250;
    RawPeerLink peer;
    ASSERT_TRUE(peer.Open(GetParam(), kFailedTimeoutMs));
    std::atomic<bool> failed{false}, done{false};
    std::thread device([&] {
        Bytes first = peer.ReadRequest();
        if (!rstest::WaitUntil([&] { return failed.load(); }, "the first request fails")) return;
        SleepMs(kLateByMs);
        peer.Send(peer.Frame(first, {3, 2, 0xDE, 0xAD}));
        // Every later request gets its own answer, however many attempts a loaded machine needs.
        while (!done.load()) {
            Bytes q = peer.ReadRequest(20);
            if (!q.empty()) peer.Send(peer.Frame(q, {3, 2, 0xBE, 0xEF}));
        }
    });
    ModbusRequest first = ReadHolding(1, 0, 1);
    EXPECT_FALSE(peer.bus.SendRequest(first, 0));
    EXPECT_EQ(first.result, kLinkTimeout);
    failed.store(true);
    EXPECT_TRUE(peer.bus.SetResponseTimeout(kNextTimeoutMs));
    ModbusRequest second = ReadHolding(1, 1, 1);
    EXPECT_TRUE(peer.bus.SendRequest(second, 2)) << int(second.result);
    EXPECT_EQ(peer.bus.Received(), (Bytes{0xBE, 0xEF}));
    done.store(true);
    device.join();
}

INSTANTIATE_TEST_SUITE_P(Serial, FailedRequestsOwnTimeOut, ::testing::Values(Framing::Rtu, Framing::Ascii),
                         [](const ::testing::TestParamInfo<Framing>& info) { return std::string(FramingName(info.param)); });

// A failed connect stops the link and the next one opens the same port at once: the quiet owed
// to the failed request holds across the close and open, so its late reply never answers the
// first request of the new open. The request fails by its time-out, or by a stop while it waits.
enum class FailedBy { TimeOut, Stop };

void PrintTo(FailedBy f, std::ostream* out) { *out << (f == FailedBy::TimeOut ? "time-out" : "stop"); }

class LateReplyAcrossReopen : public ::testing::TestWithParam<std::tuple<Framing, FailedBy>> {};

TEST_P(LateReplyAcrossReopen, NeverAnswersTheFirstRequestAfterIt) {
    const Framing framing = std::get<0>(GetParam());
    const FailedBy failedBy = std::get<1>(GetParam());
    constexpr int kTimeoutMs = 800;
    RawPeerLink peer;
    ASSERT_TRUE(peer.Open(framing, kTimeoutMs));
    std::atomic<bool> firstSeen{false}, reopened{false}, lateSent{false}, done{false};
    std::thread device([&] {
        Bytes first = peer.ReadRequest();
        firstSeen.store(true);
        if (first.empty() || !rstest::WaitUntil([&] { return reopened.load(); }, "the link is open again")) return;
        // Half the time-out after the failure, at the latest: well inside the quiet owed to it.
        SleepMs(kTimeoutMs / 2);
        peer.Send(peer.Frame(first, {3, 2, 0xDE, 0xAD}));
        lateSent.store(true);
        while (!done.load()) {
            Bytes q = peer.ReadRequest(20);
            if (!q.empty()) peer.Send(peer.Frame(q, {3, 2, 0xBE, 0xEF}));
        }
    });
    ModbusRequest first = ReadHolding(1, 0, 1);
    if (failedBy == FailedBy::TimeOut) {
        EXPECT_FALSE(peer.bus.SendRequest(first, 0));
        EXPECT_EQ(first.result, kLinkTimeout);
        peer.bus.Stop();
    } else {
        std::thread caller([&] { EXPECT_FALSE(peer.bus.SendRequest(first, 0)); });
        EXPECT_TRUE(rstest::WaitUntil([&] { return firstSeen.load(); }, "the request reaches the device"));
        peer.bus.Stop();
        caller.join();
        EXPECT_NE(first.result, kLinkOk);
    }
    ASSERT_EQ(peer.bus.Open(peer.Settings()), kLinkOk);
    reopened.store(true);
    ModbusRequest second = ReadHolding(1, 1, 1);
    EXPECT_TRUE(peer.bus.SendRequest(second, 0)) << int(second.result);
    EXPECT_TRUE(lateSent.load()) << "the request went out before the line had been quiet";
    EXPECT_EQ(peer.bus.Received(), (Bytes{0xBE, 0xEF}));
    done.store(true);
    device.join();
}

INSTANTIATE_TEST_SUITE_P(
    Serial, LateReplyAcrossReopen,
    ::testing::Combine(::testing::Values(Framing::Rtu, Framing::Ascii), ::testing::Values(FailedBy::TimeOut, FailedBy::Stop)),
    [](const ::testing::TestParamInfo<std::tuple<Framing, FailedBy>>& info) {
        return std::string(FramingName(std::get<0>(info.param))) +
               (std::get<1>(info.param) == FailedBy::TimeOut ? "AfterTimeOut" : "AfterStopDuringRequest");
    });

// The quiet is owed by the device that failed: a link opened on another port right after the
// failure sends at once. The wait runs from the failure, so it is timed from there: carried to the
// other port it would hold the request until the time-out had passed since the failure, whatever
// the reopen took.
TEST(LateReplyAcrossReopen, AnotherDeviceDoesNotWait) {
    constexpr int kTimeoutMs = 1500;
    RawPeerLink failed;
    ASSERT_TRUE(failed.Open(Framing::Rtu, kTimeoutMs));
    std::thread silent([&] { failed.ReadRequest(); });
    ModbusRequest first = ReadHolding(1, 0, 1);
    EXPECT_FALSE(failed.bus.SendRequest(first, 0));
    const auto failedAt = std::chrono::steady_clock::now();
    silent.join();
    failed.bus.Stop();

    RawPeerLink other;
    ASSERT_TRUE(other.Open(Framing::Rtu, kTimeoutMs));
    other.bus.Stop();
    // The same link object, now on the other port.
    ASSERT_EQ(failed.bus.Open(other.Settings()), kLinkOk);
    std::thread device([&] {
        Bytes q = other.ReadRequest();
        if (!q.empty()) other.Send(other.Frame(q, {3, 2, 0xBE, 0xEF}));
    });
    ModbusRequest second = ReadHolding(1, 1, 1);
    EXPECT_TRUE(failed.bus.SendRequest(second, 0)) << int(second.result);
    const int64_t ms = MsSince(failedAt);
    device.join();
    EXPECT_EQ(failed.bus.Received(), (Bytes{0xBE, 0xEF}));
    RecordProperty("answered_after_failure_ms", static_cast<int>(ms));
    EXPECT_LT(ms, kTimeoutMs / 2);
    failed.bus.Stop();
}

// A response time-out changed while the port is open governs the next request as one set at the
// open would: the port's reads wait no longer than a lowered one, and a raised one lets a slow
// reply count.
class TimeOutChangedAfterOpen : public ::testing::TestWithParam<Framing> {};

TEST_P(TimeOutChangedAfterOpen, GovernsTheNextRequest) {
    const struct {
        const char* name;
        int openMs;
        int setMs;
        int answerAfterMs;  // -1: silent
        bool ok;
        int withinMs;  // the request ends before this
    } cases[] = {
        // At the open's time-out it would take 3 s.
        {"lowered, silent device", 3000, 200, -1, false, 2000},
        // At the open's time-out the reply would come too late.
        {"raised, slow reply", 100, 2000, 1300, true, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeerLink peer;
        ASSERT_TRUE(peer.Open(GetParam(), c.openMs));
        ASSERT_TRUE(peer.bus.SetResponseTimeout(c.setMs));
        std::thread device([&] {
            Bytes q = peer.ReadRequest();
            if (c.answerAfterMs < 0 || q.empty()) return;
            SleepMs(c.answerAfterMs);
            peer.Send(peer.Frame(q, {3, 2, 0x12, 0x34}));
        });
        ModbusRequest r = ReadHolding(1, 0, 1);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(peer.bus.SendRequest(r, 0), c.ok) << int(r.result);
        const int64_t ms = MsSince(t0);
        device.join();
        if (c.ok) {
            EXPECT_EQ(peer.bus.Received(), (Bytes{0x12, 0x34}));
        } else {
            EXPECT_EQ(r.result, kLinkTimeout);
        }
        EXPECT_LT(ms, c.withinMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Timed, TimeOutChangedAfterOpen, ::testing::Values(Framing::Rtu, Framing::Ascii, Framing::Tcp),
                         [](const ::testing::TestParamInfo<Framing>& info) { return std::string(FramingName(info.param)); });

// A silent device is waited the response time-out in force for the request, to the millisecond:
// the one of the open, and one set later, longer (a slow command's) or shorter again. Timed from
// the moment the device has the request, so a serial line's settling before the send is left out.
class SilentDeviceWait : public ::testing::TestWithParam<Framing> {};

TEST_P(SilentDeviceWait, LastsTheTimeOutInForceToTheMillisecond) {
    using Clock = std::chrono::steady_clock;
    // At the open, then set one after the other (a serial line settles for the last failure's
    // time-out before the next request: the longest comes last).
    const int timeouts[] = {300, 1200, 2000};
    // The device may read the request a little after the link's wait began.
    constexpr int64_t kEarlyMs = 30;
    // A loaded machine wakes the waiting thread late, never early.
    const int64_t lateMs = rstest::Scaled(std::chrono::milliseconds(500)).count();
    const int peerWaitMs = static_cast<int>(rstest::Scaled(std::chrono::milliseconds(10000)).count());
    RawPeerLink peer;
    ASSERT_TRUE(peer.Open(GetParam(), timeouts[0]));
    for (size_t i = 0; i < std::size(timeouts); ++i) {
        const int timeoutMs = timeouts[i];
        SCOPED_TRACE(timeoutMs);
        if (i > 0) ASSERT_TRUE(peer.bus.SetResponseTimeout(timeoutMs));
        std::atomic<bool> heard{false};
        Clock::time_point heardAt;
        std::thread device([&] {
            if (peer.ReadRequest(peerWaitMs).empty()) return;
            heardAt = Clock::now();
            heard.store(true);
        });
        ModbusRequest r = ReadCoils(0, 24);
        EXPECT_FALSE(peer.bus.SendRequest(r, 0));
        const Clock::time_point ended = Clock::now();
        device.join();
        ASSERT_TRUE(heard.load()) << "the request never reached the device";
        EXPECT_EQ(r.result, kLinkTimeout);
        const int64_t waited = std::chrono::duration_cast<std::chrono::milliseconds>(ended - heardAt).count();
        RecordProperty("waited_ms_" + std::to_string(timeoutMs), static_cast<int>(waited));
        EXPECT_GE(waited, timeoutMs - kEarlyMs);
        EXPECT_LT(waited, timeoutMs + lateMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Timed, SilentDeviceWait, ::testing::Values(Framing::Rtu, Framing::Ascii, Framing::Tcp),
                         [](const ::testing::TestParamInfo<Framing>& info) { return std::string(FramingName(info.param)); });

// A stop while a request waits on a silent device ends the wait at once on every transport.
class StopDuringRequest : public ::testing::TestWithParam<SimTransport> {};

TEST_P(StopDuringRequest, ReturnsPromptlyAndTheRequestFails) {
    CSimLink link;
    ASSERT_TRUE(link.Start(GetParam()));
    link.settings.responseTimeout = 3000;
    link.settings.usbTimeout = 3000;
    link.sim.InjectFault({SimFaultKind::Silence, 3, -1});
    CRecordingBus bus;
    ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    ModbusRequest r = ReadHolding(1, 0, 1);
    std::atomic<bool> done{false};
    bool ok = true;
    std::thread caller([&] {
        ok = bus.SendRequest(r, 2);
        done.store(true);
    });
    ASSERT_TRUE(rstest::WaitUntil([&] { return link.sim.CountRequests(3) != 0; }, "the request reaches the device"));
    EXPECT_FALSE(done.load()) << "the silent device holds the request for its 3 s time-out";
    const auto t0 = std::chrono::steady_clock::now();
    bus.Stop();
    const int64_t stopMs = MsSince(t0);
    caller.join();
    const int64_t requestMs = MsSince(t0);
    RecordProperty("stop_ms", static_cast<int>(stopMs));
    // Generous bounds: the request would otherwise wait three 3 s time-outs.
    EXPECT_LT(stopMs, 2500);
    EXPECT_LT(requestMs, 2500);
    EXPECT_FALSE(ok);
    EXPECT_NE(r.result, kLinkOk);
    EXPECT_FALSE(bus.IsOnline());
    EXPECT_EQ(bus.workerExits.load(), 1);
    // Opened again, the link works.
    link.sim.ClearFaults();
    link.settings.responseTimeout = 300;
    ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    ModbusRequest again = ReadHolding(1, 0, 1);
    EXPECT_TRUE(bus.SendRequest(again, 0)) << int(again.result);
}

INSTANTIATE_TEST_SUITE_P(AllTransports, StopDuringRequest,
                         ::testing::Values(SimTransport::Rtu, SimTransport::Ascii, SimTransport::Tcp,
                                           SimTransport::Usb),
                         [](const ::testing::TestParamInfo<SimTransport>& info) {
                             return std::string(TransportName(info.param));
                         });

// Modbus TCP waits the response time-out for the whole exchange, every read included.
TEST(TcpExchangeDeadline, SilenceAndATrickledReplyEndWithTheTimeOutCode) {
    RawPeerLink peer;
    ASSERT_TRUE(peer.Open(Framing::Tcp, 1000));
    struct Case {
        const char* name;
        int gapMs;  // -1: no reply at all
    } cases[] = {{"silent", -1}, {"trickled", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModbusRequest r = ReadCoils(0, 24);
        std::thread device([&] {
            Bytes q = peer.ReadRequest();
            if (c.gapMs >= 0) peer.Send(peer.Frame(q, kGoodPdu), c.gapMs);
        });
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(peer.bus.SendRequest(r, 0));
        const int64_t ms = MsSince(t0);
        EXPECT_EQ(r.result, kLinkTimeout);
        EXPECT_GE(ms, 950);
        EXPECT_LT(ms, 1900);  // not a second more
        device.join();
    }
    // Bytes of the trickled reply left behind do not spoil the next exchange.
    ModbusRequest next = ReadCoils(0, 24);
    std::thread good([&] {
        Bytes q = peer.ReadRequest();
        peer.Send(peer.Frame(q, kGoodPdu));
    });
    EXPECT_TRUE(peer.bus.SendRequest(next, 0)) << int(next.result);
    good.join();
}

// An answer that came after its request's time-out is skipped; the reply to this request counts.
TEST(TcpExchangeDeadline, AnEarlierRequestsLateReplyIsSkipped) {
    RawPeerLink peer;
    ASSERT_TRUE(peer.Open(Framing::Tcp, 100));
    ModbusRequest first = ReadCoils(0, 24);
    Bytes firstRequest;
    std::thread silent([&] { firstRequest = peer.ReadRequest(); });
    EXPECT_FALSE(peer.bus.SendRequest(first, 0));
    EXPECT_EQ(first.result, kLinkTimeout);
    silent.join();
    ModbusRequest second = ReadCoils(0, 24);
    std::thread device([&] {
        Bytes q = peer.ReadRequest();
        peer.Send(Concat(peer.Frame(firstRequest, {1, 3, 0xDE, 0xAD, 0x00}), peer.Frame(q, kGoodPdu)));
    });
    EXPECT_TRUE(peer.bus.SendRequest(second, 0)) << int(second.result);
    device.join();
    EXPECT_EQ(peer.bus.Received(), kCoils);
}

}  // namespace
