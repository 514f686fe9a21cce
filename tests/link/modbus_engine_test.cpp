// The engine against the simulated controller over every transport: transactions, retries,
// broadcasts, refused replies, exception replies, replies in pieces and a link that goes away.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "link/link_wait.h"
#include "support/wait_until.h"
#include "tests/link/sim_link.h"

namespace {

int64_t MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

// The worker's rounds a millisecond over a stretch of real time. Idle, a round waits for an event
// a millisecond (Modbus TCP: 20 ms), so a worker makes at most about one a millisecond however
// loaded the machine is; one whose waits return at once (an interrupt left on its transport)
// makes hundreds even with a small share of a core.
double WorkerRoundsPerMs(const CRecordingBus& bus, std::chrono::milliseconds window) {
    const uint64_t before = bus.workerRounds.load();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const uint64_t rounds = bus.workerRounds.load() - before;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    return double(rounds) * 1000 / double(us.count());
}

// Rounds a millisecond above which the worker counts as spinning: ten times what an idle one can make.
constexpr double kSpinRoundsPerMs = 10;
constexpr std::chrono::milliseconds kSpinWindow{100};

class EngineOnTransport : public ::testing::TestWithParam<SimTransport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(link.Start(GetParam()));
        ASSERT_EQ(bus.Open(link.settings), kLinkOk);
        ASSERT_TRUE(bus.IsOnline());
    }
    void TearDown() override { bus.Stop(); }

    // Serial links notice silence by their response timer, TCP by its exchange deadline; USB by
    // a failed read.
    bool Serial() const { return GetParam() == SimTransport::Rtu || GetParam() == SimTransport::Ascii; }
    int SilenceCode() const { return GetParam() == SimTransport::Usb ? kLinkShortReply : kLinkTimeout; }

    CSimLink link;
    CRecordingBus bus;
};

TEST_P(EngineOnTransport, WritesAndReadsHoldingRegisters) {
    std::vector<uint16_t> values;
    for (int i = 0; i < 120; ++i) values.push_back(static_cast<uint16_t>(0x1100 + i));
    ModbusRequest write = WriteRegisters(1, 300, values);
    ASSERT_TRUE(bus.SendRequest(write, 0)) << int(write.result);
    EXPECT_EQ(write.result, 0);
    EXPECT_EQ(link.sim.WithMemory([](SimMemory& m) { return m.holding[419]; }), 0x1100 + 119);

    ModbusRequest read = ReadHolding(1, 300, 3);
    ASSERT_TRUE(bus.SendRequest(read, 0));
    EXPECT_EQ(bus.Received(), (std::vector<uint8_t>{0x11, 0x00, 0x11, 0x01, 0x11, 0x02}));
    ModbusReply reply;
    bus.GetLastResponse(&reply);
    ASSERT_EQ(reply.length, 8);
    EXPECT_EQ(reply.pdu[0], 3);
    EXPECT_EQ(bus.TakeLastError(), 0);
}

TEST_P(EngineOnTransport, MemoryAreasAndDeviceRequests) {
    ModbusRequest write = MemoryRequest(kKindMemoryWrite, kAreaData, 0x0100, 248);
    for (int i = 0; i < 248; ++i) write.data[i] = static_cast<uint8_t>(i ^ 0x5A);
    ASSERT_TRUE(bus.SendRequest(write, 0)) << int(write.result);

    ModbusRequest read = MemoryRequest(kKindMemoryRead, kAreaData, 0x0100, 200);
    ASSERT_TRUE(bus.SendRequest(read, 0)) << int(read.result);
    std::vector<uint8_t> got = bus.Received();
    ASSERT_EQ(got.size(), 200u);
    EXPECT_EQ(got[199], 199 ^ 0x5A);

    ModbusRequest handshake = DeviceRequest(1, kDevHandshake);
    EXPECT_TRUE(bus.SendRequest(handshake, 1)) << int(handshake.result);
    ModbusRequest run = DeviceRequest(1, kDevRunStop, 1);
    EXPECT_TRUE(bus.SendRequest(run, 0));
    ModbusRequest status = DeviceRequest(1, kDevRunStatus);
    ASSERT_TRUE(bus.SendRequest(status, 0));
    EXPECT_EQ(bus.Received().at(1), 1);  // running
    ModbusRequest aux = DeviceRequest(1, kDevAuxBlock);
    EXPECT_TRUE(bus.SendRequest(aux, 0)) << int(aux.result);

    ModbusRequest bit;
    bit.address = 1;
    bit.kind = kKindWriteBit;
    bit.start = 0x0100;
    bit.quantity = 3;
    bit.quantity2 = 0;
    ASSERT_TRUE(bus.SendRequest(bit, 0));
    bit.kind = kKindReadBitByte;
    ASSERT_TRUE(bus.SendRequest(bit, 0));
    EXPECT_EQ(bus.Received(), std::vector<uint8_t>{static_cast<uint8_t>((0 ^ 0x5A) & ~0x08)});
}

TEST_P(EngineOnTransport, ExceptionReplyGivesTheControllersCodeApartFromLinkCodes) {
    link.sim.InjectFault({SimFaultKind::Exception, 3, 1, 2});
    ModbusRequest r = ReadHolding(1, 0, 2);
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkExceptionBase + 2);
    EXPECT_NE(r.result, kLinkBadAddress);
    EXPECT_EQ(DeviceExceptionCode(r.result), 2);
    // A busy device is not a refused hook.
    link.sim.InjectFault({SimFaultKind::Exception, 3, 1, 6});
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_TRUE(IsDeviceException(r.result));
    EXPECT_EQ(DeviceExceptionCode(r.result), 6);
    EXPECT_FALSE(IsDeviceException(kLinkHookRefused10));
    // An exception code of 0 is a failure too, never a success.
    link.sim.InjectFault({SimFaultKind::Exception, 3, 1, 0});
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_NE(r.result, 0);
}

TEST_P(EngineOnTransport, RefusesRepliesFromAnotherAddressOrFunction) {
    link.sim.InjectFault({SimFaultKind::WrongAddress, 3, 1, 5});
    ModbusRequest r = ReadHolding(1, 0, 2);
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkWrongSlave);
    link.sim.InjectFault({SimFaultKind::WrongFunction, 3, 1});
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkWrongFunction);
    // The next request goes through again.
    EXPECT_TRUE(bus.SendRequest(r, 0));
}

TEST_P(EngineOnTransport, RetriesAfterSilenceUntilAnAttemptIsAnswered) {
    link.sim.InjectFault({SimFaultKind::Silence, 3, 2});
    ModbusRequest r = ReadHolding(1, 0, 1);
    EXPECT_TRUE(bus.SendRequest(r, 2)) << int(r.result);
    EXPECT_EQ(link.sim.CountRequests(3), 3u);
}

// The same on the window's thread, whose requests go through the worker while it handles its
// events: a silence stays a silence (the window shows the device offline by it).
TEST_P(EngineOnTransport, FailsAfterLastRetryWithTheSilenceCode) {
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "the window's thread" : "another thread");
        int pumped = 0;
        if (window) SetLinkWaitPump([&pumped] { ++pumped; });
        link.sim.ClearLog();
        link.sim.InjectFault({SimFaultKind::Silence, 3, -1});
        ModbusRequest r = ReadHolding(1, 0, 1);
        EXPECT_FALSE(bus.SendRequest(r, 1));
        EXPECT_EQ(r.result, SilenceCode());
        EXPECT_EQ(link.sim.CountRequests(3), 2u);
        link.sim.ClearFaults();
        EXPECT_TRUE(bus.SendRequest(r, 0));
        SetLinkWaitPump({});
        EXPECT_EQ(pumped > 0, window);
    }
}

TEST_P(EngineOnTransport, BroadcastSucceedsWithoutAReply) {
    ModbusRequest r = WriteRegisters(0, 10, {0x4242});
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(bus.SendRequest(r, 0)) << int(r.result);
    EXPECT_GE(MsSince(t0), 30);
    EXPECT_TRUE(rstest::WaitUntil([&] { return link.sim.WithMemory([](SimMemory& m) { return m.holding[10]; }) == 0x4242; },
                                  "the device stores the broadcast"));
}

TEST_P(EngineOnTransport, CollectsAReplyDeliveredInTwoPieces) {
    if (GetParam() == SimTransport::Rtu) {
        // At 9600 baud the port's read interval is 240 ms: a 10 ms pause stays inside one read
        // even on a busy machine.
        bus.Stop();
        link.settings.baudRate = 9600;
        ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    }
    link.sim.InjectFault({SimFaultKind::SplitReply, 3, 1, 0, 10});
    link.sim.WithMemory([](SimMemory& m) { return m.holding[7] = 0xBEEF; });
    ModbusRequest r = ReadHolding(1, 0, 20);
    ASSERT_TRUE(bus.SendRequest(r, 0)) << int(r.result);
    EXPECT_EQ(bus.Received().at(14), 0xBE);
}

TEST_P(EngineOnTransport, CorruptReplyFails) {
    link.sim.InjectFault({SimFaultKind::BadChecksum, 3, 1});
    ModbusRequest r = ReadHolding(1, 0, 2);
    EXPECT_FALSE(bus.SendRequest(r, 0));
    // Serial checksums fail with 14; TCP (another transaction id) fails the exchange with 13;
    // a USB reply of its head alone is shorter than a frame.
    int expected = Serial() ? kLinkBadChecksum
                            : GetParam() == SimTransport::Usb ? kLinkBadChecksum : kLinkShortReply;
    EXPECT_EQ(r.result, expected);
}

TEST_P(EngineOnTransport, HookAnswersMapToLinkCodes) {
    ModbusRequest r = DeviceRequest(1, kDevDeviceInfo);
    bus.hookAnswer = 10;
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkHookRefused10);
    bus.hookAnswer = 2;
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkHookRefused);
    bus.hookAnswer = 1;
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkBadAddress);
    bus.hookAnswer = 0;
    EXPECT_TRUE(bus.SendRequest(r, 0));
    EXPECT_EQ(bus.Received().at(0), 0x10);
}

TEST_P(EngineOnTransport, ReportServerIdOfUnknownLengthIsAccepted) {
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindReportServerId;
    ASSERT_TRUE(bus.SendRequest(r, 0)) << int(r.result);
    ModbusReply reply;
    bus.GetLastResponse(&reply);
    ASSERT_EQ(reply.length, 7);
    EXPECT_EQ(reply.pdu[4], 'S');
}

TEST_P(EngineOnTransport, OpenWhileOpenAnswersAlreadyOpen) {
    LinkSettings other = link.settings;
    EXPECT_EQ(bus.Open(other), kLinkAlreadyOpen);
    ModbusRequest r = ReadHolding(1, 0, 1);
    EXPECT_TRUE(bus.SendRequest(r, 0));
}

TEST_P(EngineOnTransport, LinkGoneEndsTheWorkerAndLaterRequestsFail) {
    link.sim.InjectFault({SimFaultKind::DropConnection, 3, 1});
    ModbusRequest r = ReadHolding(1, 0, 1);
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_NE(r.result, 0);
    // TCP and serial notice at once; USB notices no hang-up until its next exchange fails.
    ModbusRequest again = ReadHolding(1, 0, 1);
    if (GetParam() != SimTransport::Usb) {
        EXPECT_TRUE(rstest::WaitUntil([&] { return !bus.IsOnline(); }, "the worker notices the link is gone"));
    } else {
        bus.SendRequest(again, 0);
    }
    bus.Stop();
    EXPECT_EQ(bus.workerExits.load(), 1);
    EXPECT_FALSE(bus.SendRequest(again, 0));
    EXPECT_NE(again.result, 0);
}

TEST_P(EngineOnTransport, ClosesAndOpensAgain) {
    bus.Stop();
    EXPECT_FALSE(bus.IsOnline());
    EXPECT_EQ(bus.TakeLastError(), kLinkNoTransport);
    ModbusRequest r = ReadHolding(1, 0, 1);
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_NE(r.result, 0);
    ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    EXPECT_TRUE(bus.SendRequest(r, 0));
}

// From another thread and without waiting, as a program's end does: a request waiting on a silent
// device fails at once, the worker ends by itself, and the link opens again.
TEST_P(EngineOnTransport, AbortCutsASilentRequestShortAndTheLinkOpensAgain) {
    constexpr int kTimeoutMs = 3000;
    bus.Stop();
    LinkSettings slow = link.settings;
    slow.responseTimeout = kTimeoutMs;
    slow.usbTimeout = kTimeoutMs;
    ASSERT_EQ(bus.Open(slow), kLinkOk);
    link.sim.InjectFault({SimFaultKind::Silence, 3, -1});
    const int exits = bus.workerExits.load();
    std::thread aborter([&] {
        if (rstest::WaitUntil([&] { return link.sim.CountRequests(3) > 0; }, "the request reaches the device"))
            bus.Abort();
    });
    const auto t0 = std::chrono::steady_clock::now();
    ModbusRequest r = ReadHolding(1, 0, 1);
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_LT(MsSince(t0), kTimeoutMs / 2);
    aborter.join();
    EXPECT_FALSE(bus.IsOnline());
    EXPECT_TRUE(rstest::WaitUntil([&] { return bus.workerExits.load() == exits + 1; }, "the worker ends by itself"))
        << bus.workerExits.load() - exits;
    link.sim.ClearFaults();
    ASSERT_EQ(bus.Open(slow), kLinkOk);
    ModbusRequest again = ReadHolding(1, 0, 1);
    EXPECT_TRUE(bus.SendRequest(again, 0)) << int(again.result);
}

// After any order of opens and aborts: either open with a running worker, which answers, refuses
// a second open and leaves no thread spinning, or closed and free to open at once without a stop.
void ExpectOpenWithWorkerOrFree(CRecordingBus& bus, const LinkSettings& settings, const std::string& where) {
    SCOPED_TRACE(where);
    if (!bus.IsOnline()) {
        ASSERT_EQ(bus.Open(settings), kLinkOk) << "closed but not free to open again";
    }
    EXPECT_EQ(bus.GetRunState(), kRunRunning) << "online without a running worker";
    EXPECT_EQ(bus.Open(settings), kLinkAlreadyOpen);
    ModbusRequest r = ReadHolding(1, 0, 1);
    EXPECT_TRUE(bus.SendRequest(r, 0)) << int(r.result);
    EXPECT_LT(WorkerRoundsPerMs(bus, kSpinWindow), kSpinRoundsPerMs) << "the worker spins";
}

// Aborts from another thread at a steady beat, as a stopping download sends them, race opens of
// the link; the beat changes from round to round so that aborts land in every step of an open.
TEST_P(EngineOnTransport, AbortsRacingOpensLeaveTheLinkOpenWithItsWorkerOrFree) {
    bus.Stop();
    constexpr int kRounds = 16;
    constexpr int kOpensPerRound = 6;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<bool> done{false};
        std::thread aborter([&] {
            const auto beat = std::chrono::microseconds(100 * (round % 4));
            for (int i = 0; i < 200000 && !done.load(); ++i) {
                bus.Abort();
                if (beat.count() > 0) {
                    std::this_thread::sleep_for(beat);
                } else {
                    std::this_thread::yield();
                }
            }
        });
        for (int i = 0; i < kOpensPerRound; ++i) {
            const int rc = bus.Open(link.settings);
            EXPECT_TRUE(rc == kLinkOk || rc == kLinkNoWorker || rc == kLinkAlreadyOpen) << rc;
        }
        done.store(true);
        aborter.join();
        ExpectOpenWithWorkerOrFree(bus, link.settings, "round " + std::to_string(round));
        if (HasFatalFailure() || HasFailure()) return;
    }
}

// An abort at a chosen step of an open: before the worker starts it finds none and changes
// nothing (the open goes on, and no interrupt is left on the new link); once the worker is
// started, before or after it came up, the open fails, and the link opens again without a stop.
TEST_P(EngineOnTransport, AbortDuringAnOpenEndsItOrLeavesItAlone) {
    struct Row {
        const char* name;
        int step;
        bool onceUp;  // abort only once the worker has handled the open's Ready
        bool ends;
    };
    const Row rows[] = {
        {"before the worker starts", CRecordingBus::kOpenTransportReady, false, false},
        {"before the worker runs", CRecordingBus::kOpenWorkerStarted, false, true},
        {"after the worker came up", CRecordingBus::kOpenWorkerStarted, true, true},
    };
    bus.Stop();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int round = 0; round < 5; ++round) {
            bool cameUp = true;
            bus.openStep = [&](int step) {
                if (step != row.step) return;
                if (row.onceUp) cameUp = bool(rstest::WaitUntil([&] { return !bus.IsBusy(); }, "the worker comes up"));
                bus.Abort();
            };
            const int exits = bus.workerExits.load();
            const int rc = bus.Open(link.settings);
            bus.openStep = nullptr;
            ASSERT_TRUE(cameUp);
            if (row.ends) {
                EXPECT_EQ(rc, kLinkNoWorker);
                EXPECT_FALSE(bus.IsOnline());
                EXPECT_EQ(bus.GetRunState(), kRunNone);
                EXPECT_EQ(bus.workerExits.load(), exits + 1);
            } else {
                EXPECT_EQ(rc, kLinkOk);
            }
            ExpectOpenWithWorkerOrFree(bus, link.settings, "round " + std::to_string(round));
            bus.Stop();
            if (HasFailure()) return;
        }
    }
}

// An open right after an abort, while the aborted worker may still be closing, waits for it and
// opens; a stop is not needed first.
TEST_P(EngineOnTransport, OpenRightAfterAnAbortOpens) {
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(bus.IsOnline());
        bus.Abort();
        ASSERT_EQ(bus.Open(link.settings), kLinkOk) << "round " << round;
        ModbusRequest r = ReadHolding(1, 0, 1);
        EXPECT_TRUE(bus.SendRequest(r, 0)) << int(r.result);
    }
}

INSTANTIATE_TEST_SUITE_P(AllTransports, EngineOnTransport,
                         ::testing::Values(SimTransport::Rtu, SimTransport::Ascii, SimTransport::Tcp,
                                           SimTransport::Usb),
                         [](const ::testing::TestParamInfo<SimTransport>& info) {
                             return std::string(TransportName(info.param));
                         });

TEST(ModbusEngine, OpenRefusesBadSerialAddressAndKind) {
    CRecordingBus bus;
    EXPECT_EQ(bus.OpenSerial(kLinkRtu, 248, 1, 9600, 0, 100), kLinkBadAddress);
    EXPECT_EQ(bus.OpenSerial(kLinkRtu, 0, 1, 9600, 0, 100), kLinkBadAddress);
    EXPECT_EQ(bus.OpenSerial(7, 1, 1, 9600, 0, 100), kLinkBadAddress);
}

TEST(ModbusEngine, OpenFailsOnMissingPortDeviceOrHost) {
    CRecordingBus bus;
    LinkSettings s;
    s.linkKind = kLinkRtu;
    s.comPort = 250;  // nothing registered there
    EXPECT_EQ(bus.Open(s), kLinkBadReply);
    s.linkKind = kLinkUsb;
    s.usbPath = "usb#sim#nothing#x";
    EXPECT_EQ(bus.Open(s), kLinkUsbNotOpened);
    CTcpListener closed;
    ASSERT_TRUE(closed.Listen());
    int port = closed.Port();
    closed.Close();
    s.linkKind = kLinkTcp;
    s.ipAddress = "127.0.0.1";
    s.tcpPort = static_cast<uint16_t>(port);
    s.connectTimeout = 300;
    EXPECT_EQ(bus.Open(s), kLinkBadReply);
    EXPECT_FALSE(bus.IsOnline());
    EXPECT_EQ(bus.TakeLastError(), kLinkNoTransport);
}

TEST(ModbusEngine, ResponseTimeoutIsClampedAndDrivesSilence) {
    CSimLink link;
    ASSERT_TRUE(link.Start(SimTransport::Rtu));
    CRecordingBus bus;
    EXPECT_TRUE(bus.SetResponseTimeout(20));  // no transport: nothing changes
    ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    EXPECT_FALSE(bus.SetResponseTimeout(20));
    EXPECT_FALSE(bus.SetResponseTimeout(5000));
    EXPECT_TRUE(bus.SetResponseTimeout(100));
    EXPECT_FALSE(bus.SetResponseTimeout(20));  // now 50 ms
    link.sim.InjectFault({SimFaultKind::Silence, 3, -1});
    ModbusRequest r = ReadHolding(1, 0, 1);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkTimeout);
    // The longest time-out would be 3 s.
    EXPECT_LT(MsSince(t0), 2000);
}

TEST(ModbusEngine, RefusedRequestIsNotSent) {
    CSimLink link;
    ASSERT_TRUE(link.Start(SimTransport::Tcp));
    CRecordingBus bus;
    ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    ModbusRequest r = WriteRegisters(1, 0, {});
    r.quantity = 124;  // 2 × 124 data bytes do not fit a PDU
    EXPECT_FALSE(bus.SendRequest(r, 3));
    EXPECT_EQ(r.result, kLinkShortReply);
    EXPECT_EQ(link.sim.CountRequests(), 0u);
}

TEST(ModbusEngine, UnansweredFunctionWithoutCheckerFails) {
    CSimLink link;
    ASSERT_TRUE(link.Start(SimTransport::Tcp));
    link.sim.SetHandler(72, [](CSimController&, const SimBytes& p, SimBytes& r) {
        r = {72, 1, 2};
        return true;
    });
    CRecordingBus bus;
    ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindRaw;
    r.quantity = 2;
    r.expectedLength = 2;
    r.data[0] = 9;
    EXPECT_TRUE(bus.SendRequest(r, 0)) << int(r.result);
    EXPECT_EQ(r.expectedLength, 3);
    // A function the controller does not know comes back as exception 1.
    r.kind = kKindFileService;
    r.start = 2;
    r.quantity = 1;
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkExceptionBase + 1);
}

TEST(ModbusEngine, RetriedRawRequestExpectsTheSameReplyLength) {
    CSimLink link;
    ASSERT_TRUE(link.Start(SimTransport::Tcp));
    link.sim.SetHandler(72, [](CSimController&, const SimBytes& p, SimBytes& r) {
        r = {72, 1, 2};
        return true;
    });
    link.sim.InjectFault({SimFaultKind::Silence, 72, 2});
    CRecordingBus bus;
    ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    ASSERT_TRUE(bus.SetResponseTimeout(100));
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindRaw;
    r.quantity = 2;
    r.expectedLength = 2;
    r.data[0] = 9;
    EXPECT_TRUE(bus.SendRequest(r, 2)) << int(r.result);
    EXPECT_EQ(link.sim.CountRequests(72), 3u);
    EXPECT_EQ(r.expectedLength, 3);
}

// A device that hangs up as the link opens: its worker ends by itself while the open waits to go
// online. The worker is held where it has gone offline but not yet given up its run state; an open
// that decides there would go online with no worker, so it must wait for the worker's end and
// fail, leaving the link closed and free to open again.
TEST(ModbusEngine, WorkerEndingByItselfDuringAnOpenLeavesTheLinkClosed) {
    CTcpListener device;
    ASSERT_TRUE(device.Listen());
    LinkSettings settings;
    settings.linkKind = kLinkTcp;
    settings.ipAddress = "127.0.0.1";
    settings.tcpPort = static_cast<uint16_t>(device.Port());
    settings.connectTimeout = 1000;
    settings.frameDelay = 0;

    CRecordingBus bus;
    std::mutex mutex;
    std::condition_variable changed;
    bool ending = false;
    bool opened = false;
    bus.workerEnding = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        ending = true;
        changed.notify_all();
        // Until the open has decided, or for long enough to show that it waits for this worker.
        changed.wait_for(lock, rstest::Scaled(std::chrono::milliseconds(200)), [&] { return opened; });
    };
    bool hungUp = false;
    bus.openStep = [&](int step) {
        if (step != CRecordingBus::kOpenWorkerStarted) return;
        if (!rstest::WaitUntil([&] { return !bus.IsBusy(); }, "the worker comes up")) return;
        const int fd = device.Accept(1000);
        if (fd < 0) return;
        close(fd);
        std::unique_lock<std::mutex> lock(mutex);
        hungUp = changed.wait_for(lock, rstest::kWaitDeadline, [&] { return ending; });
    };
    const int exits = bus.workerExits.load();
    const int rc = bus.Open(settings);
    {
        std::lock_guard<std::mutex> lock(mutex);
        opened = true;
    }
    changed.notify_all();
    bus.openStep = nullptr;
    const bool online = bus.IsOnline();
    const int runState = bus.GetRunState();
    bus.Stop();
    bus.workerEnding = nullptr;
    ASSERT_TRUE(hungUp) << "the worker did not end when the device hung up";
    EXPECT_EQ(rc, kLinkNoWorker);
    EXPECT_FALSE(online);
    EXPECT_EQ(runState, kRunNone);
    EXPECT_EQ(bus.workerExits.load(), exits + 1);

    ASSERT_EQ(bus.Open(settings), kLinkOk) << "closed but not free to open again";
    EXPECT_EQ(bus.GetRunState(), kRunRunning);
}

TEST(ModbusEngine, StopJoinsTheWorkerAndReportsItsExit) {
    CSimLink link;
    ASSERT_TRUE(link.Start(SimTransport::Ascii));
    CRecordingBus bus;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(bus.Open(link.settings), kLinkOk);
        ModbusRequest r = ReadHolding(1, 0, 1);
        EXPECT_TRUE(bus.SendRequest(r, 0)) << int(r.result);
        bus.Stop();
        EXPECT_EQ(bus.GetRunState(), kRunNone);
        EXPECT_EQ(bus.workerExits.load(), round + 1);
    }
}

}  // namespace

namespace {

TEST(ModbusEngine, PollLimitEndsWithAFailureCodeAndTheLinkStaysGuarded) {
    CSimLink link;
    ASSERT_TRUE(link.Start(SimTransport::Usb));
    link.settings.usbTimeout = 5000;  // the transport waits longer than a caller does
    link.sim.InjectFault({SimFaultKind::Silence, 3, 1});
    CRecordingBus bus;
    ASSERT_EQ(bus.Open(link.settings), kLinkOk);
    ModbusRequest r = ReadHolding(1, 0, 1);
    EXPECT_FALSE(bus.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkTimeout);
    // The exchange is still under way: the next request is refused rather than interleaved.
    ModbusRequest next = ReadHolding(1, 0, 1);
    EXPECT_FALSE(bus.SendRequest(next, 0));
    EXPECT_EQ(next.result, kLinkWrongState);
    bus.Stop();
    EXPECT_EQ(bus.GetRunState(), kRunNone);
}

}  // namespace
