// The transports' framing as a peer sees it: RTU and ASCII bytes on the wire, the serial port's
// time-outs, the TCP head and transaction ids, the USB head; and replies each framing refuses.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "base/byte_order.h"
#include "link/modbus_checksum.h"
#include "platform/pseudo_terminal.h"
#include "tests/link/sim_link.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The engine waits this long for the test's peer thread to answer: long enough for a loaded
// machine to schedule it, so only the cases meant to time out do. After a refused reply the engine
// keeps the line quiet for up to twice this before its next request, so the peer waits longer.
constexpr int kAnswerWithinMs = 2000;
constexpr int kPeerWaitMs = 10000;

// Reads from fd until n bytes or the time-out.
Bytes ReadBytes(int fd, size_t n, int timeoutMs) {
    Bytes out;
    uint8_t buf[600];
    while (out.size() < n) {
        struct pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) break;
        ssize_t got = read(fd, buf, std::min(sizeof buf, n - out.size()));
        if (got <= 0) break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

void WriteBytes(int fd, const Bytes& b) { ASSERT_EQ(write(fd, b.data(), b.size()), static_cast<ssize_t>(b.size())); }

Bytes WithCrc(Bytes b) {
    uint16_t crc = ModbusCrc16(b.data(), b.size());
    b.push_back(static_cast<uint8_t>(crc));
    b.push_back(static_cast<uint8_t>(crc >> 8));
    return b;
}

// An engine on a bare pseudo-terminal whose far end the test plays.
class RawSerial : public ::testing::Test {
protected:
    void Open(int kind) {
        ASSERT_TRUE(pty.Create());
        com = RegisterSerialPort(pty.SlavePath());
        ASSERT_NE(com, 0);
        LinkSettings s;
        s.linkKind = kind;
        s.comPort = static_cast<uint8_t>(com);
        s.baudRate = 115200;
        s.responseTimeout = kAnswerWithinMs;
        s.frameDelay = 0;
        ASSERT_EQ(bus.Open(s), kLinkOk);
    }
    void TearDown() override {
        bus.Stop();
        UnregisterSerialPort(com);
    }
    // Sends request r while the far end reads n bytes and answers reply.
    Bytes Exchange(ModbusRequest& r, size_t n, const Bytes& reply, bool* ok) {
        Bytes seen;
        std::thread peer([&] {
            seen = ReadBytes(pty.MasterHandle(), n, kPeerWaitMs);
            if (!reply.empty()) WriteBytes(pty.MasterHandle(), reply);
        });
        *ok = bus.SendRequest(r, 0);
        peer.join();
        return seen;
    }

    CPseudoTerminal pty;
    int com = 0;
    CRecordingBus bus;
};

TEST_F(RawSerial, RtuFrameOnTheWireAndRefusedReplies) {
    Open(kLinkRtu);
    ModbusRequest r = ReadHolding(1, 0, 10);
    bool ok = false;
    Bytes reply = {1, 3, 20};
    reply.resize(23, 0);
    EXPECT_EQ(Exchange(r, 8, WithCrc(reply), &ok), (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}));
    EXPECT_TRUE(ok) << int(r.result);

    Exchange(r, 8, {1, 3, 0}, &ok);  // three bytes are no frame
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.result, kLinkShortReply);

    Bytes bad = WithCrc(reply);
    bad.back() ^= 1;
    Exchange(r, 8, bad, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.result, kLinkBadChecksum);

    Exchange(r, 8, {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.result, kLinkTimeout);
}

TEST_F(RawSerial, RtuReplyLongerThanAFrameIsDropped) {
    Open(kLinkRtu);
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindReadFifo;  // expects up to 255 bytes
    bool ok = true;
    Bytes huge(300, 0x11);
    huge[0] = 1;
    huge[1] = 24;
    Exchange(r, 6, huge, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.result, kLinkTimeout);
}

TEST_F(RawSerial, AsciiFrameOnTheWire) {
    Open(kLinkAscii);
    ModbusRequest r = ReadHolding(1, 0, 10);
    bool ok = false;
    // Reply: 01 03 02 12 34, LRC = -(1+3+2+0x12+0x34) = 0xB4.
    const std::string answer = ":0103021234B4\r\n";
    Bytes seen = Exchange(r, 17, Bytes(answer.begin(), answer.end()), &ok);
    EXPECT_EQ(std::string(seen.begin(), seen.end()), ":01030000000AF2\r\n");
    EXPECT_FALSE(ok);  // two bytes for ten registers
    EXPECT_EQ(r.result, kLinkBadReply);

    r = ReadHolding(1, 0, 1);
    Exchange(r, 17, Bytes(answer.begin(), answer.end()), &ok);
    EXPECT_TRUE(ok) << int(r.result);
    EXPECT_EQ(bus.Received(), (Bytes{0x12, 0x34}));

    const std::string badLrc = ":0103021234B3\r\n";
    Exchange(r, 17, Bytes(badLrc.begin(), badLrc.end()), &ok);
    EXPECT_EQ(r.result, kLinkBadChecksum);
    // Lower-case digits are not hexadecimal here: the byte is spoiled and so is the sum.
    const std::string lower = ":0103021234b4\r\n";
    Exchange(r, 17, Bytes(lower.begin(), lower.end()), &ok);
    EXPECT_EQ(r.result, kLinkBadChecksum);
}

TEST(ModbusTransport, RtuPortTimeoutsFollowTheBaudRate) {
    const struct {
        int baud;
        uint32_t interval;
        uint32_t perByte;
    } rows[] = {{2400, kSerialNoInterval, 5}, {4800, 480, 2}, {9600, 240, 1}, {14400, 180, 1},
                {19200, 120, 1}, {28800, 90, 1}, {38400, 60, 1}, {57600, 32, 1}, {115200, 32, 1}};
    for (const auto& row : rows) {
        SerialTimeouts t = CModbusRTU::TimeoutsFor(row.baud, 700);
        EXPECT_EQ(t.readInterval, row.interval) << row.baud;
        EXPECT_EQ(t.readTotalPerByte, row.perByte) << row.baud;
        EXPECT_EQ(t.readTotalConstant, 700u);
        EXPECT_EQ(t.writeTotalConstant, 200u);
    }
    EXPECT_EQ(CModBusAscii::TimeoutsFor(9600, 500).readTotalPerByte, 2u);
    EXPECT_EQ(CModBusAscii::TimeoutsFor(19200, 500).readTotalPerByte, 1u);
    EXPECT_EQ(CModBusAscii::TimeoutsFor(19200, 500).readInterval, 500u);
}

TEST(ModbusTransport, ResponseTimeoutIsClampedTo50To3000) {
    CModbusRTU rtu;
    EXPECT_FALSE(rtu.SetResponseTimeout(20));
    EXPECT_EQ(rtu.ResponseTimeout(), 50);
    EXPECT_FALSE(rtu.SetResponseTimeout(5000));
    EXPECT_EQ(rtu.ResponseTimeout(), 3000);
    EXPECT_TRUE(rtu.SetResponseTimeout(1000));
    EXPECT_EQ(rtu.ResponseTimeout(), 1000);
}

// A Modbus TCP peer the test plays.
class RawTcp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(listener.Listen());
        LinkSettings s;
        s.linkKind = kLinkTcp;
        s.ipAddress = "127.0.0.1";
        s.tcpPort = static_cast<uint16_t>(listener.Port());
        s.responseTimeout = kAnswerWithinMs;
        s.connectTimeout = kAnswerWithinMs;
        s.frameDelay = 0;
        std::thread accept([&] { peer = listener.Accept(kPeerWaitMs); });
        ASSERT_EQ(bus.Open(s), kLinkOk);
        accept.join();
        ASSERT_GE(peer, 0);
    }
    void TearDown() override {
        bus.Stop();
        if (peer >= 0) close(peer);
    }
    // Sends r; the peer reads the request and answers with the head built by makeReply.
    Bytes Exchange(ModbusRequest& r, size_t n, std::function<Bytes(const Bytes&)> makeReply, bool* ok) {
        Bytes seen;
        std::thread t([&] {
            seen = ReadBytes(peer, n, kPeerWaitMs);
            Bytes reply = makeReply(seen);
            if (!reply.empty()) send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
        });
        *ok = bus.SendRequest(r, 0);
        t.join();
        return seen;
    }

    CTcpListener listener;
    int peer = -1;
    CRecordingBus bus;
};

Bytes Answer(uint16_t tid, uint16_t protocol, uint16_t length, const Bytes& pdu) {
    Bytes b = {static_cast<uint8_t>(tid >> 8),      static_cast<uint8_t>(tid),
               static_cast<uint8_t>(protocol >> 8), static_cast<uint8_t>(protocol),
               static_cast<uint8_t>(length >> 8),   static_cast<uint8_t>(length), 1};
    for (uint8_t x : pdu) b.push_back(x);
    return b;
}

TEST_F(RawTcp, TransactionIdsCountFromZeroAndMustBeEchoed) {
    ModbusRequest r = ReadHolding(1, 0, 1);
    bool ok = false;
    auto echo = [](const Bytes& req) { return Answer(GetU16BE(req.data()), 0, 5, {3, 2, 0, 9}); };
    Bytes first = Exchange(r, 12, echo, &ok);
    EXPECT_TRUE(ok) << int(r.result);
    EXPECT_EQ(first, (Bytes{0, 0, 0, 0, 0, 6, 1, 3, 0, 0, 0, 1}));
    Bytes second = Exchange(r, 12, [](const Bytes&) { return Answer(5, 0, 5, {3, 2, 0, 9}); }, &ok);
    EXPECT_EQ(GetU16BE(second.data()), 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.result, kLinkShortReply);
    Bytes third = Exchange(r, 12, echo, &ok);
    EXPECT_EQ(GetU16BE(third.data()), 2);
    EXPECT_TRUE(ok);
}

TEST_F(RawTcp, RefusesHeadsWithAnotherProtocolOrAnImpossibleLength) {
    ModbusRequest r = ReadHolding(1, 0, 1);
    bool ok = true;
    const struct {
        uint16_t protocol;
        uint16_t length;
    } heads[] = {{1, 5}, {0, 1}, {0, 255}, {0, 0xFFFF}};
    for (const auto& h : heads) {
        Exchange(r, 12, [&](const Bytes& req) { return Answer(GetU16BE(req.data()), h.protocol, h.length, {3, 2, 0, 9}); },
                 &ok);
        EXPECT_FALSE(ok) << h.protocol << " " << h.length;
        EXPECT_EQ(r.result, kLinkShortReply);
    }
}

TEST(ModbusTransport, UsbHeadCarriesUnitOneWhateverTheAddress) {
    auto backend = std::make_shared<CSocketPairUsbBackend>();
    SetUsbBackend(backend);
    int far = backend->AddDevice("RAW1");
    ASSERT_GE(far, 0);
    CRecordingBus bus;
    LinkSettings s;
    s.linkKind = kLinkUsb;
    s.address = 3;
    s.usbPath = wxString::FromUTF8(MakeUsbDevicePath("sim", "RAW1"));
    s.usbTimeout = kAnswerWithinMs;
    s.frameDelay = 0;
    ASSERT_EQ(bus.Open(s), kLinkOk);
    ModbusRequest r = ReadHolding(3, 0, 1);
    Bytes seen(64);
    std::thread peer([&] {
        int n = ReceiveUsbPackets(far, seen.data(), seen.size(), kPeerWaitMs);
        seen.resize(n > 0 ? static_cast<size_t>(n) : 0);
        const Bytes reply = {0x55, 8, 0, 3, 3, 2, 0, 7};
        SendUsbPackets(far, reply.data(), reply.size());
    });
    EXPECT_TRUE(bus.SendRequest(r, 0)) << int(r.result);
    peer.join();
    EXPECT_EQ(seen, (Bytes{0x55, 9, 0, 1, 3, 0, 0, 0, 1}));
    bus.Stop();
    close(far);
    SetUsbBackend(nullptr);
}

}  // namespace
