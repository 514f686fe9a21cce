// The link object against the simulated controller: connecting and its failure texts, request
// builders, link description, the monitor list, the hooks' checks, the password exchange and
// the refusals of a locked controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/clock.h"
#include "base/text.h"
#include "support/wait_until.h"
#include "tests/link/link_test_host.h"

namespace {

// Wires a link to a simulated controller over the transport under test. GoogleTest sets the
// parameter before it constructs the fixture, so the member initialiser may read it; a failed
// assertion in SetUp skips the test's body.
class LinkObject : public ::testing::TestWithParam<SimTransport> {
protected:
    void SetUp() override { ASSERT_TRUE(t.started); }
    CLinkOnSim t{GetParam()};
};

}  // namespace

// Connect returns only after the controller has been identified and its run status read, so model,
// locks and state text can be used at once. On an open link it returns true without sending
// anything.
TEST_P(LinkObject, ConnectsIdentifiesAndPostsConnected) {
    ASSERT_TRUE(t.link.Connect());
    EXPECT_TRUE(t.link.IsLinked());
    EXPECT_TRUE(t.host.HasEvent(kCmdLinkStateIde, kLinkEventConnected));
    EXPECT_EQ(3, t.host.plc.GetModelId());
    EXPECT_TRUE(t.host.plc.IsStatusValid());
    EXPECT_FALSE(t.host.plc.IsDownloadLocked());
    EXPECT_EQ(TestModelName(3) + U8("停止状态:12.3ms"), t.host.plc.GetStateText());
    // Handshake, device information, run status.
    auto log = t.sim.sim.RequestLog();
    // The exact count keeps the three indexes in range and shows that connecting sends nothing
    // more. The byte compared is the device sub-function, which the builder puts into start for
    // kinds 1, 5 and 2.
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ(1, log[0].pdu[1]);
    EXPECT_EQ(4, log[1].pdu[1]);
    EXPECT_EQ(2, log[2].pdu[1]);

    // Already linked: no traffic.
    t.sim.sim.ClearLog();
    EXPECT_TRUE(t.link.Connect());
    EXPECT_EQ(0u, t.sim.sim.CountRequests());

    t.link.Disconnect();
    EXPECT_FALSE(t.link.IsLinked());
    EXPECT_TRUE(t.host.HasEvent(kCmdLinkStateIde, kLinkEventDown));
}

// An open port is not yet a link: the handshake must be answered too. If it is not, Connect closes
// the port again and reports one error text for both tries, worded differently for TCP and for the
// two serial modes.
TEST_P(LinkObject, ControllerIgnoringTheHandshakeIsClosedAgainWithTheConnectText) {
    t.sim.sim.InjectFault({SimFaultKind::Silence, 69, -1});
    EXPECT_FALSE(t.link.Connect());
    EXPECT_FALSE(t.link.IsLinked());
    EXPECT_FALSE(t.host.HasEvent(kCmdLinkStateIde, kLinkEventConnected));
    ASSERT_EQ(1u, t.host.errors.size());
    const std::string expected = GetParam() == SimTransport::Tcp
        ? "Unable to open the Controller Remote Port, check the port settings and cable, PLC power supply is normal or not?..."
        : "Unable to connect to the target PLC, check the serial port settings and serial connection, PLC power supply is normal or not?...";
    EXPECT_EQ(expected, Utf8(t.host.errors[0]));
    EXPECT_EQ(2u, t.sim.sim.CountRequests(69));  // the handshake and its one retry
}

// The request, put together by hand, asks for 8 bytes from offset 0 of the data area. This form of
// the link needs a memory image to take the reply; the configuration tool's form accepts such a
// read without one.
TEST_P(LinkObject, MemoryReadWithNowhereToStoreItFailsWithCode2) {
    ASSERT_TRUE(t.link.Connect());
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindMemoryRead;
    r.start = kAreaData;
    r.address2 = 0;
    r.quantity2 = 8;
    EXPECT_FALSE(t.link.SendRequest(r, 0));
    EXPECT_EQ(kLinkBadAddress, r.result);
}

TEST_P(LinkObject, PasswordUnlocksAndALockedControllerRefusesWrites) {
    t.plc.SetPassword("Secret12");
    ASSERT_TRUE(t.link.Connect());
    EXPECT_TRUE(t.host.plc.IsDownloadLocked());
    EXPECT_TRUE(t.host.plc.IsMonitorLocked());

    ModbusRequest write;
    ASSERT_TRUE(t.link.BuildWriteValueRequest(write, 10, 0x1234, 2));
    EXPECT_FALSE(t.link.SendRequest(write, 0));
    // A refusal by the controller comes back as the exception base plus its own code, so
    // subtracting the base gives the device's code.
    EXPECT_EQ(kLinkExceptionBase + kSimLockedException, write.result);
    ModbusRequest erase;
    ASSERT_TRUE(t.link.BuildDeviceRequest(erase, kReqEraseArea, 4));
    EXPECT_FALSE(t.link.SendRequest(erase, 0));

    // The return value tells whether the exchange took place, not whether the password was right:
    // seven characters give false, while a wrong password of eight gives true and leaves the
    // download lock on. Whether it unlocked has to be read from the lock flags.
    EXPECT_FALSE(t.link.SendOnlinePassword(t.host.plc, "Secret1", 7));
    EXPECT_TRUE(t.link.SendOnlinePassword(t.host.plc, "Wrong!!!", 8));
    EXPECT_TRUE(t.host.plc.IsDownloadLocked());
    EXPECT_TRUE(t.link.SendOnlinePassword(t.host.plc, "Secret12", 8));
    EXPECT_FALSE(t.host.plc.IsDownloadLocked());
    EXPECT_FALSE(t.host.plc.IsMonitorLocked());
    EXPECT_TRUE(t.link.SendRequest(write, 0));
    EXPECT_EQ((std::vector<uint8_t>{0x34, 0x12}), t.plc.AreaBytes(2, 10, 2));
    // The password never travels in the clear.
    for (const SimRequest& r : t.sim.sim.RequestLog()) {
        std::string pdu(r.pdu.begin(), r.pdu.end());
        EXPECT_EQ(std::string::npos, pdu.find("Secret12"));
    }
}

TEST_P(LinkObject, PasswordAnswerFromAnotherDeviceEndsWithCode4) {
    ASSERT_TRUE(t.link.Connect());
    uint8_t before[kPlcBlockSize];
    t.host.plc.GetDeviceInfo(before);
    // Flipping all bits of one identity byte guarantees a difference from what Connect stored. The
    // link then refuses the answer, and the stored device information must stay byte for byte as
    // it was.
    t.plc.With([](SimPlcState& s) { return s.identity[3] ^= 0xFF; });
    ModbusRequest r;
    ASSERT_TRUE(t.link.BuildDeviceRequest(r, kReqPassword));
    EXPECT_FALSE(t.link.SendRequest(r, 0));
    EXPECT_EQ(kLinkHookRefused, r.result);
    uint8_t after[kPlcBlockSize];
    t.host.plc.GetDeviceInfo(after);
    EXPECT_EQ(0, std::memcmp(before, after, sizeof before));
}

// A controller that leaves a request unanswered no longer has the run status it reported (the
// state text goes) and the window hears it once; the locks stay as it reported them, and the link
// stays open. A reply that came, however wrong, takes nothing away. The next run status read
// brings the state back.
TEST_P(LinkObject, OnlyASilentControllerLosesItsRunStatus) {
    // A result of -1 leaves the code unchecked for that case. statusAfter also decides the number
    // of no-answer events expected: none when the status stays, one when it goes.
    struct Case {
        const char* what;
        SimFault fault;
        int result;
        bool statusAfter;
    };
    const Case cases[] = {
        {"refused", {SimFaultKind::Exception, -1, -1, 6}, kLinkExceptionBase + 6, true},
        {"garbled", {SimFaultKind::BadChecksum, -1, -1}, -1, true},
        {"silent", {SimFaultKind::Silence, -1, -1}, kLinkTimeout, false},
    };
    ASSERT_TRUE(t.link.Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(t.host.plc.IsStatusValid());
        const bool downloadLocked = t.host.plc.IsDownloadLocked();
        const bool monitorLocked = t.host.plc.IsMonitorLocked();
        t.host.events.clear();
        t.sim.sim.InjectFault(c.fault);
        ModbusRequest r;
        // Two failures in a row, so that a notice posted for each of them would be counted as two.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(t.link.BuildDeviceRequest(r, kReqRunStatus));
            EXPECT_FALSE(t.link.SendRequest(r, 1));
            if (c.result >= 0) {
                EXPECT_EQ(c.result, r.result);
            }
        }
        // The faults have no limit on their count, so the recovery read below would fail too if
        // they stayed.
        t.sim.sim.ClearFaults();
        EXPECT_TRUE(t.link.IsLinked());
        EXPECT_EQ(c.statusAfter, t.host.plc.IsStatusValid());
        EXPECT_EQ(c.statusAfter, !t.host.plc.GetStateText().empty());
        EXPECT_EQ(downloadLocked, t.host.plc.IsDownloadLocked());
        EXPECT_EQ(monitorLocked, t.host.plc.IsMonitorLocked());
        const auto noAnswers = std::count_if(t.host.events.begin(), t.host.events.end(), [](const LinkEvent& e) {
            return e.command == kCmdLinkStateIde && e.value == kLinkEventNoAnswer;
        });
        EXPECT_EQ(c.statusAfter ? 0 : 1, noAnswers);
        // Besides showing the recovery, this read gives the next case the valid status it asserts
        // at its start.
        ASSERT_TRUE(t.link.BuildDeviceRequest(r, kReqRunStatus));
        ASSERT_TRUE(t.link.SendRequest(r, 1));
        EXPECT_EQ(TestModelName(3) + U8("停止状态:12.3ms"), t.host.plc.GetStateText());
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkObject,
                         ::testing::Values(SimTransport::Tcp, SimTransport::Rtu, SimTransport::Ascii),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

// The same link fails first over TCP and then on a serial port, and both text lists keep that
// order. The waiting text is shown even though the open fails. The 19200 baud and node 1 in the
// second text are defaults the test leaves alone.
TEST(LinkObjectOpen, OpenFailuresReportTheirTexts) {
    CTestLinkHost host;
    CRS232 link;
    AttachHost(link, &host);
    link.linkSettings.linkKind = kLinkTcp;
    link.linkSettings.ipAddress = "127.0.0.1";
    link.linkSettings.tcpPort = 1;  // nothing listens there
    link.linkSettings.connectTimeout = 300;
    EXPECT_FALSE(link.Connect());
    link.linkSettings.linkKind = kLinkRtu;
    link.linkSettings.comPort = 250;
    EXPECT_FALSE(link.Connect());
    ASSERT_EQ(2u, host.errors.size());
    EXPECT_EQ("Unable to open Controller127.0.0.1:1, detection of IP, Port cable, ect. and then try again!",
              Utf8(host.errors[0]));
    EXPECT_EQ("Unable to open the COM250, serial port in use or does not exist, change the communication settings "
              "and try again.",
              Utf8(host.errors[1]));
    ASSERT_EQ(2u, host.busyTexts.size());
    EXPECT_EQ("Remote Link: 127.0.0.1:1  uid:1Linking PLC Now, please wait...", Utf8(host.busyTexts[0]));
    EXPECT_EQ("COM250-19200-8-N-1[PLC node:1]Connecting PLC Now, please wait...", Utf8(host.busyTexts[1]));
}

// TryConnect leaves no link open. It returns 0 when the controller answers, -1 when the port opens
// but the handshake stays unanswered, and -2 when the port cannot be opened. On 0 the settings
// tried become the link's own; otherwise the previous ones come back, which the tcpPort of 1 makes
// visible.
TEST(LinkObjectOpen, TryConnectKeepsOrRestoresSettings) {
    CLinkOnSim t;
    ASSERT_TRUE(t.started);
    const LinkSettings good = t.link.linkSettings;
    t.link.linkSettings.tcpPort = 1;
    const LinkSettings old = t.link.linkSettings;
    EXPECT_EQ(0, t.link.TryConnect(good));
    EXPECT_EQ(good.tcpPort, t.link.linkSettings.tcpPort);
    EXPECT_FALSE(t.link.IsLinked());
    t.sim.sim.InjectFault({SimFaultKind::Silence, 69, -1});
    // The successful try has replaced the link's settings with the good ones, so the old ones are
    // put back; otherwise keeping and restoring would look the same.
    t.link.linkSettings = old;
    EXPECT_EQ(-1, t.link.TryConnect(good));
    EXPECT_EQ(1, t.link.linkSettings.tcpPort);
    LinkSettings nowhere = good;
    nowhere.tcpPort = 1;
    EXPECT_EQ(-2, t.link.TryConnect(nowhere));
    EXPECT_EQ(1, t.link.linkSettings.tcpPort);
}

namespace {

// A link that notes, as its worker starts, which connection it counts; and, when asked, whose
// worker ends at once, before the open has gone on, noting which connection its end tells of.
class CWorkerStartNotingLink : public CRS232 {
public:
    // The worker calls an override below, so it must have ended while this part of the object
    // still exists; the base destructor would come too late.
    ~CWorkerStartNotingLink() override { Disconnect(); }
    std::atomic<uint64_t> atWorkerStart{0};
    bool endWorkerAtOnce = false;       // the open's thread only
    bool workerEndedInTime = true;      // the open's thread only
    std::atomic<bool> workerEnded{false};
    std::atomic<uint64_t> atWorkerExit{0};

protected:
    void OnOpenStep(int step) override {
        // The worker ends before this link's own numbering runs, so a connection numbered only
        // now shows as the older one in the worker's end.
        if (step == kOpenWorkerStarted && endWorkerAtOnce) {
            // Cleared before the abort so that it acts on a single open; the test sets it again
            // for the next one.
            endWorkerAtOnce = false;
            Abort();
            workerEndedInTime = bool(rstest::WaitUntil([this] { return workerEnded.load(); }, "the worker ends"));
        }
        CRS232::OnOpenStep(step);
        if (step == kOpenWorkerStarted) atWorkerStart.store(GetConnectionNumber());
    }
    void OnWorkerExit() override {
        // The base goes first so that the ended connection is already noted when it is read.
        // workerEnded is set last: whoever sees it true can rely on atWorkerExit.
        CRS232::OnWorkerExit();
        atWorkerExit.store(GetEndedConnection());
        workerEnded.store(true);
    }
};

}  // namespace

// A connection is numbered before its worker starts: a worker that ends at once, before the open
// has returned, tells of its own connection, never of the one before. Connect and the link
// detection's TryConnect alike; once closed, no connection counts as open.
TEST(LinkObjectOpen, AConnectionIsNumberedBeforeItsWorkerStarts) {
    CSimLink sim;
    CSimPlc plc(sim.sim);
    ASSERT_TRUE(sim.Start(SimTransport::Tcp));
    CTestLinkHost host;
    CWorkerStartNotingLink link;
    link.linkSettings = sim.settings;
    AttachHost(link, &host);
    // Either way of opening is tried twice, once normally and once with its worker ended at once,
    // and even the failed open uses up a number: with before at 4, the first is 5 and the second
    // 6.
    for (const bool detection : {false, true}) {
        SCOPED_TRACE(detection ? "TryConnect" : "Connect");
        const uint64_t before = link.GetConnectionNumber();
        if (detection) {
            ASSERT_EQ(0, link.TryConnect(sim.settings));
        } else {
            ASSERT_TRUE(link.Connect());
        }
        EXPECT_EQ(before + 1, link.atWorkerStart.load());
        EXPECT_EQ(before + 1, link.GetConnectionNumber());
        link.Disconnect();
        EXPECT_EQ(link.GetConnectionNumber(), link.GetEndedConnection());

        // A worker that ends at once: the open fails, and the worker's end told of this connection.
        const uint64_t next = link.GetConnectionNumber() + 1;
        // The worker of the first open has set this on its way out; left true, the wait in
        // OnOpenStep would be over before the new worker ends.
        link.workerEnded = false;
        link.endWorkerAtOnce = true;
        if (detection) {
            EXPECT_EQ(-2, link.TryConnect(sim.settings));
        } else {
            EXPECT_FALSE(link.Connect());
        }
        ASSERT_TRUE(link.workerEndedInTime);
        EXPECT_EQ(next, link.atWorkerExit.load()) << "the worker's end told of the connection before";
        EXPECT_EQ(next, link.GetEndedConnection());
        EXPECT_FALSE(link.IsLinked());
        link.Disconnect();
    }
}

// The builders need no open link: they fill the request from the arguments and the link's
// settings, and return false for what they do not accept. Byte counts 0 and 5 are refused; a count
// of 2 stores 0x1234 as 0x34, 0x12.
TEST(LinkObjectBuilders, ValueWritesBitRequestsAndDeviceKinds) {
    CRS232 link;
    link.linkSettings.address = 7;
    ModbusRequest r;
    EXPECT_FALSE(link.BuildWriteValueRequest(r, 0, 1, 0));
    EXPECT_FALSE(link.BuildWriteValueRequest(r, 0, 1, 5));
    ASSERT_TRUE(link.BuildWriteValueRequest(r, 0x20, 0x1234, 2));
    EXPECT_EQ(7, r.address);
    EXPECT_EQ(kKindMemoryWrite, r.kind);
    EXPECT_EQ(kAreaData, r.start);
    EXPECT_EQ(0x20, r.address2);
    EXPECT_EQ(2, r.quantity2);
    EXPECT_EQ(0x34, r.data[0]);
    EXPECT_EQ(0x12, r.data[1]);

    // Setting and resetting share one request kind and differ in quantity2, 1 or 0; toggling has a
    // kind of its own.
    struct Bit {
        int type;
        bool ok;
        int kind, quantity2;
    } bits[] = {{kBitToggle, true, kKindBitOperation, 0}, {kBitSet, true, kKindWriteBit, 1},
                {kBitReset, true, kKindWriteBit, 0}, {1, false, 0, 0}};
    for (const Bit& b : bits) {
        ModbusRequest q;
        EXPECT_EQ(b.ok, link.BuildBitRequest(q, 12, 5, b.type)) << b.type;
        if (!b.ok) continue;
        EXPECT_EQ(b.kind, q.kind);
        EXPECT_EQ(12, q.start);
        EXPECT_EQ(5, q.quantity);
        EXPECT_EQ(b.quantity2, q.quantity2);
    }

    // The kind asked for is not always the number sent: kinds 3 and 4 share sub-function 3 and
    // differ in quantity, and kind 8 becomes 6. The argument 4, passed for every kind here,
    // reaches the quantity of kind 7 alone.
    struct Device {
        int kind, sub, quantity;
    } devices[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 1}, {4, 3, 0}, {5, 4, 0},
                   {6, 5, 0}, {7, 7, 4}, {8, 6, 0}, {9, 8, 0}, {10, 9, 9}};
    for (const Device& d : devices) {
        ModbusRequest q;
        ASSERT_TRUE(link.BuildDeviceRequest(q, d.kind, 4)) << d.kind;
        EXPECT_EQ(kKindDeviceRequest, q.kind);
        EXPECT_EQ(d.sub, q.start) << d.kind;
        EXPECT_EQ(d.quantity, q.quantity) << d.kind;
    }
    ModbusRequest q;
    EXPECT_FALSE(link.BuildDeviceRequest(q, 11));
    EXPECT_FALSE(link.BuildDeviceRequest(q, 0));
}

TEST(LinkObjectBuilders, LinkDescriptions) {
    struct Case {
        LinkVariant variant;
        int kind, parity;
        const char* expected;
    } cases[] = {
        {LinkVariant::Ide, kLinkAscii, 2, "connect...\nCOM3-9600-8-E-1\n protocol:AscIIDevice mode:2"},
        {LinkVariant::Ide, kLinkRtu, 7, "connect...\nCOM3-9600-8-N-1\n protocol:RTUDevice mode:2"},
        {LinkVariant::Ide, kLinkTcp, 0, "connect...\nTCP 192.168.1.20:502  uid:2"},
        {LinkVariant::ConfigTool, kLinkUsb, 0, "Commnunication Set...\nUSB QX5  uid:2"},
    };
    // The settings of the other link kinds are filled in as well, so the text must pick its own:
    // the TCP case also has a COM port and a USB name, and neither may appear. Parity 2 is shown
    // as E, 7 as N.
    for (const Case& c : cases) {
        CRS232 link(c.variant);
        link.linkSettings.linkKind = c.kind;
        link.linkSettings.comPort = 3;
        link.linkSettings.baudRate = 9600;
        link.linkSettings.parity = c.parity;
        link.linkSettings.address = 2;
        link.linkSettings.ipAddress = "192.168.1.20";
        link.linkSettings.usbName = "QX5";
        EXPECT_EQ(c.expected, Utf8(link.GetLinkDescription()));
    }
}

namespace {

// A link at 9,600 baud RTU over a memory image of two areas, the second (V) starting at kV.
constexpr int kV = 1420;
constexpr int kImageSize = 8192;

// Link kind and baud rate are fixed so that the expected reads do not hang on defaults. The order
// of the members counts: memory is built on link, so it comes after it and is destroyed before it.
struct MonitorLink {
    MonitorLink() {
        AttachHost(link, &host);
        memory.areas = {{0, kV}, {kV, kImageSize - kV}};
        link.linkSettings.linkKind = kLinkRtu;
        link.linkSettings.baudRate = 9600;
    }
    // Marks bytes as the program's, then builds the reads.
    void Use(const std::vector<std::pair<int, int>>& used) {
        for (auto [first, n] : used) memory.Use(first, n);
        link.BuildMonitorRequests(nullptr);
    }
    std::vector<std::pair<int, int>> Reads() {
        std::vector<std::pair<int, int>> reads;
        for (const ModbusRequest& r : link.GetMonitorRequests()) {
            EXPECT_EQ(kKindMemoryRead, r.kind);
            EXPECT_EQ(kAreaData, r.start);
            reads.push_back({r.address2, r.quantity2});
        }
        return reads;
    }
    CTestLinkHost host;
    CRS232 link;
    CTestLinkMemory memory{link, kImageSize};
};

}  // namespace

// Adjacent bytes are joined and then cut at 128: 300 gives 128 + 128 + 44, at offsets 100, 228 and
// 356. A short gap is read along, so 10 + 10 + 10 becomes one read of 30. An area border splits a
// read even without a gap: four bytes from kV - 2 become two reads of 2.
TEST(LinkObjectMonitor, UsedBytesBecomeTheLeastReadsOfAtMost128WithinAnArea) {
    using Reads = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        Reads used;  // first byte, count
        Reads reads;
    } cases[] = {
        {"300 bytes in a row", {{kV + 100, 300}}, {{kV + 100, 128}, {kV + 228, 128}, {kV + 356, 44}}},
        {"a gap of 10 costs less than a read", {{kV, 10}, {kV + 20, 10}}, {{kV, 30}}},
        {"a gap of 100 costs more", {{kV, 2}, {kV + 102, 2}}, {{kV, 2}, {kV + 102, 2}}},
        {"counter values and V are two areas", {{kV - 2, 4}}, {{kV - 2, 2}, {kV, 2}}},
        {"nothing used", {}, {}},
    };
    for (const Case& c : cases) {
        // A new link for each case, as the bytes marked would otherwise carry over.
        MonitorLink m;
        m.Use(c.used);
        EXPECT_EQ(c.reads, m.Reads()) << c.what;
    }
}

// A registered holder adds its ranges to the program's own bytes, and the reads follow without
// another call to build them. The link knows a holder by its address, so registering the same one
// again replaces its ranges.
TEST(LinkObjectMonitor, AWindowsShownRangesAreReadUntilItDropsThem) {
    MonitorLink m;
    m.Use({{kV + 100, 2}});
    MonitorHolder view;
    view.ranges = {{kV + 2000, 20}};
    m.link.RegisterMonitorHolder(&view);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kV + 100, 2}, {kV + 2000, 20}}), m.Reads());
    // A second window showing part of the same bytes adds no read.
    MonitorHolder other;
    other.ranges = {{kV + 2005, 5}};
    m.link.RegisterMonitorHolder(&other);
    EXPECT_EQ(2u, m.Reads().size());
    // New ranges replace the window's old ones.
    view.ranges = {{kV + 10, 4}};
    m.link.RegisterMonitorHolder(&view);
    // With the view moved away, the other window's five bytes are no longer covered and get a read
    // of their own.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kV + 10, 4}, {kV + 100, 2}, {kV + 2005, 5}}), m.Reads());
    m.link.UnregisterMonitorHolder(&view);
    m.link.UnregisterMonitorHolder(&other);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kV + 100, 2}}), m.Reads());
    // Ranges past the image are cut at its end.
    view.ranges = {{m.memory.Size() - 1, 50}};
    // The range starts at the last byte, 8191, so 1 of its 50 bytes remains.
    m.link.RegisterMonitorHolder(&view);
    EXPECT_EQ(m.memory.Size() - 1, m.Reads().back().first);
    EXPECT_EQ(1, m.Reads().back().second);
}

// The bytes lie far enough apart to stay three reads. Two have been handed out when the new window
// adds a fourth; going on from there would mix two lists in one round, so the position returns to
// the first read.
TEST(LinkObjectMonitor, ANewWindowStartsTheRoundAgain) {
    MonitorLink m;
    m.Use({{kV, 1}, {kV + 200, 1}, {kV + 400, 1}});
    ASSERT_EQ(kV, m.link.GetNextMonitorRequest()->address2);
    ASSERT_EQ(kV + 200, m.link.GetNextMonitorRequest()->address2);
    MonitorHolder view;
    view.ranges = {{kV + 300, 1}};
    m.link.RegisterMonitorHolder(&view);
    // The round under way is not counted: every value shown must come from one whole round.
    ModbusRequest* next = m.link.GetNextMonitorRequest();
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(kV, next->address2);
    // Handing out the first read again normally completes a round; after a restart it does not.
    EXPECT_FALSE(m.link.TakeRoundComplete());
    for (int expected : {kV + 200, kV + 300, kV + 400}) EXPECT_EQ(expected, m.link.GetNextMonitorRequest()->address2);
    // The fifth call since the restart wraps past the fourth read, so this round is whole.
    EXPECT_EQ(kV, m.link.GetNextMonitorRequest()->address2);
    EXPECT_TRUE(m.link.TakeRoundComplete());
    // Registering what is read already changes nothing, not even the position.
    MonitorHolder same;
    same.ranges = {{kV + 200, 1}};
    m.link.RegisterMonitorHolder(&same);
    EXPECT_EQ(kV + 200, m.link.GetNextMonitorRequest()->address2);
}

// Without a memory image, or with nothing used, there is no request to hand out. 200 bytes make
// two reads, 128 and 72. The round is complete when the first read is handed out again, not with
// the last one, and asking clears the mark, so it is reported once.
TEST(LinkObjectMonitor, RoundCompletesWhenTheOwnListStartsAgain) {
    CRS232 link;
    EXPECT_EQ(nullptr, link.GetNextMonitorRequest());
    link.BuildMonitorRequests(nullptr);  // no memory image: no list
    EXPECT_EQ(nullptr, link.GetNextMonitorRequest());
    CTestLinkMemory memory(link);
    link.BuildMonitorRequests(nullptr);
    EXPECT_EQ(nullptr, link.GetNextMonitorRequest());  // empty list
    EXPECT_FALSE(link.TakeRoundComplete());
    memory.Use(kV, 200);
    link.BuildMonitorRequests(nullptr);
    ASSERT_NE(nullptr, link.GetNextMonitorRequest());
    EXPECT_EQ(kV + 128, link.GetNextMonitorRequest()->address2);
    EXPECT_FALSE(link.TakeRoundComplete());
    ModbusRequest* again = link.GetNextMonitorRequest();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(kV, again->address2);
    EXPECT_TRUE(link.TakeRoundComplete());
    EXPECT_FALSE(link.TakeRoundComplete());
}

// A clock moved by hand lets two seconds pass without waiting. The inner block destroys the link
// and its host before the old clock is put back.
TEST(LinkObjectStatistics, ResetAndCountsFormatTheText) {
    CManualClock clock;
    IClock* old = SetClock(&clock);
    {
        CTestLinkHost host;
        CRS232 link;
        AttachHost(link, &host);
        link.OnTraffic(0, true, true, 0);
        clock.Advance(2000);
        link.OnTraffic(10, true, false, 0);
        link.OnTraffic(5, false, false, 15);
        link.OnTraffic(7, true, false, 0);
        // Three entries with 10 + 5 + 7 = 22 bytes, one of them an error with code 15; 3 over 2
        // seconds is cut to 1 per second. The reset call itself is not counted.
        EXPECT_EQ("3 T:22 E:C= 1:15 avg:1/s T:2s", Utf8(link.GetStatisticsText()));
        // A device's exception shows as its own code.
        link.OnTraffic(5, false, false, kLinkExceptionBase + 2);
        // Now 4 entries, 27 bytes and 2 errors, the last shown as 2 once the base is taken off; 4
        // over 2 seconds gives 2.
        EXPECT_EQ("4 T:27 E:C= 2:2 avg:2/s T:2s", Utf8(link.GetStatisticsText()));
        EXPECT_TRUE(host.HasEvent(kCmdLinkStateIde, kLinkEventStatistics));
        EXPECT_EQ(link.GetStatisticsText(), host.events.back().text);
    }
    SetClock(old);
}

// The variant decides the command the link's events are posted under, while the event values stay
// the same. The host is declared before the link and so outlives it, whatever the link still posts
// while it closes.
TEST(LinkObjectVariant, ConfigToolLinkPostsItsOwnCommandAndIgnoresMemoryData) {
    CSimLink sim;
    ASSERT_TRUE(sim.Start(SimTransport::Tcp));
    CSimPlc plc(sim.sim);
    CTestLinkHost host;
    CRS232 link(LinkVariant::ConfigTool);
    link.linkSettings = sim.settings;
    AttachHost(link, &host);
    ASSERT_TRUE(link.Connect());
    EXPECT_TRUE(host.HasEvent(kCmdLinkStateConfig, kLinkEventConnected));
    EXPECT_FALSE(host.HasEvent(kCmdLinkStateIde, kLinkEventConnected));
    EXPECT_FALSE(host.HasEvent(kCmdLinkStateConfig, kLinkEventStatistics));  // no statistics reset
    EXPECT_EQ(3, host.plc.GetModelId());
    // No project image in the configuration tool: memory replies are taken and dropped.
    ModbusRequest read = MemoryRead(kAreaData, 0, 4);
    EXPECT_TRUE(link.SendRequest(read, 0));
    link.Disconnect();
    EXPECT_TRUE(host.HasEvent(kCmdLinkStateConfig, kLinkEventDown));
}
