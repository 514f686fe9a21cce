// Serial ports on pseudo-terminals: exclusive open, line settings through termios2, and reads
// that end by the interval and total time-outs.
#include <chrono>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"
#include "platform/serial_port_list.h"
#include "support/test_support.h"
#include "support/wait_until.h"

namespace {

int64_t MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

class SerialOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Create());
        ASSERT_TRUE(port.Open(pty.SlavePath(), 115200, 0));
    }
    // The far end writes the chunks with a pause between them.
    std::thread WriteLater(std::vector<std::vector<uint8_t>> chunks, int pauseMs) {
        return std::thread([this, chunks, pauseMs] {
            for (const auto& c : chunks) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                ASSERT_EQ(write(pty.MasterHandle(), c.data(), c.size()), static_cast<ssize_t>(c.size()));
            }
        });
    }
    CPseudoTerminal pty;
    CSerialPort port;
};

TEST_F(SerialOnPty, SecondOpenIsRefusedUntilClosed) {
    CSerialPort other;
    EXPECT_FALSE(other.Open(pty.SlavePath(), 9600, 0));
    EXPECT_TRUE(IsSerialPortBusy(pty.SlavePath()));
    port.Close();
    EXPECT_FALSE(IsSerialPortBusy(pty.SlavePath()));
    EXPECT_TRUE(other.Open(pty.SlavePath(), 9600, 0));
}

// The device is known whatever path reached it, and tells two devices apart.
TEST_F(SerialOnPty, DeviceIdNamesTheDeviceNotThePath) {
    const uint64_t id = port.DeviceId();
    EXPECT_NE(id, 0u);
    rstest::TempDir dir;
    const std::string alias = dir.File("ttyAlias");
    ASSERT_EQ(symlink(pty.SlavePath().c_str(), alias.c_str()), 0);
    port.Close();
    EXPECT_EQ(port.DeviceId(), 0u);
    ASSERT_TRUE(port.Open(alias, 9600, 0));
    EXPECT_EQ(port.DeviceId(), id);

    CPseudoTerminal other;
    ASSERT_TRUE(other.Create());
    CSerialPort otherPort;
    ASSERT_TRUE(otherPort.Open(other.SlavePath(), 9600, 0));
    EXPECT_NE(otherPort.DeviceId(), 0u);
    EXPECT_NE(otherPort.DeviceId(), id);
}

TEST_F(SerialOnPty, NonStandardBaudRatesAreSet) {
    for (int baud : {14400, 28800, 115200, 4800}) {
        ASSERT_TRUE(SetSerialLine(port.Handle(), baud, 2, 8)) << baud;
        EXPECT_EQ(GetSerialBaudRate(port.Handle()), baud);
    }
    EXPECT_FALSE(SetSerialLine(port.Handle(), 9600, 3, 8));
    EXPECT_FALSE(SetSerialLine(port.Handle(), 9600, 0, 6));
}

TEST_F(SerialOnPty, IntervalCollectsAReplyArrivingInPieces) {
    SerialTimeouts t;
    t.readInterval = 400;  // far above the pause, so a loaded machine cannot split the read
    t.readTotalPerByte = 1;
    t.readTotalConstant = 2000;
    ASSERT_TRUE(port.SetTimeouts(t));
    std::thread w = WriteLater({{1, 2, 3}, {4, 5}}, 15);
    uint8_t buf[10];
    size_t got = 0;
    EXPECT_TRUE(port.Read(buf, sizeof buf, &got));
    w.join();
    EXPECT_EQ(got, 5u);  // ended by the interval after the second piece, not by the total
}

TEST_F(SerialOnPty, IntervalEndsAReadAfterSilence) {
    SerialTimeouts t;
    t.readInterval = 20;
    t.readTotalConstant = 20000;
    ASSERT_TRUE(port.SetTimeouts(t));
    std::thread w = WriteLater({{1, 2}, {3}}, 5);
    uint8_t buf[10];
    size_t got = 0;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.Read(buf, 2, &got));
    EXPECT_EQ(got, 2u);  // a full read ends at once
    EXPECT_TRUE(port.Read(buf, 10, &got));
    w.join();
    EXPECT_EQ(got, 1u);
    // The interval ends it, long before the total would (half of it leaves room for a loaded machine).
    EXPECT_LT(MsSince(t0), 10000);
}

TEST_F(SerialOnPty, TotalTimeoutBoundsASilentRead) {
    SerialTimeouts t;
    t.readInterval = kSerialNoInterval;
    t.readTotalPerByte = 2;
    t.readTotalConstant = 40;
    ASSERT_TRUE(port.SetTimeouts(t));
    uint8_t buf[10];
    size_t got = 7;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.Read(buf, 10, &got));
    int64_t ms = MsSince(t0);
    EXPECT_EQ(got, 0u);
    EXPECT_GE(ms, 55);  // 2 × 10 + 40
    EXPECT_LT(ms, 10000);  // it ends: how soon is a matter for a loaded machine
}

TEST_F(SerialOnPty, NoIntervalAndNoTotalReturnsAtOnce) {
    SerialTimeouts t;
    t.readInterval = kSerialNoInterval;
    ASSERT_TRUE(port.SetTimeouts(t));
    uint8_t byte = 9;
    ASSERT_EQ(write(pty.MasterHandle(), &byte, 1), 1);
    ASSERT_TRUE(rstest::WaitUntil(
        [&] {
            int waiting = 0;
            return ioctl(port.Handle(), FIONREAD, &waiting) == 0 && waiting == 1;
        },
        "the byte reaches the port"));
    uint8_t buf[10];
    size_t got = 0;
    EXPECT_TRUE(port.Read(buf, 10, &got));
    EXPECT_EQ(got, 1u);
    EXPECT_TRUE(port.Read(buf, 10, &got));
    EXPECT_EQ(got, 0u);
}

TEST_F(SerialOnPty, EndByteEndsTheRead) {
    SerialTimeouts t;
    t.readInterval = 20000;
    t.readTotalConstant = 30000;
    ASSERT_TRUE(port.SetTimeouts(t));
    std::thread w = WriteLater({{':', '0', '1', '\r', '\n'}}, 1);
    uint8_t buf[100];
    size_t got = 0;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.Read(buf, sizeof buf, &got, '\n'));
    w.join();
    EXPECT_EQ(got, 5u);
    EXPECT_LT(MsSince(t0), 10000);  // the end byte, not the interval, ended it
}

TEST_F(SerialOnPty, HangUpFailsReadsAndWrites) {
    SerialTimeouts t;
    t.readTotalConstant = 100;
    ASSERT_TRUE(port.SetTimeouts(t));
    pty.Close();
    uint8_t buf[4];
    size_t got = 0;
    EXPECT_FALSE(port.Read(buf, 4, &got));
    EXPECT_FALSE(port.ClearError());
    size_t written = 0;
    EXPECT_FALSE(port.Write(buf, 4, &written));
}

TEST(SerialPort, OpenFailsOnMissingDevice) {
    CSerialPort port;
    EXPECT_FALSE(port.Open("/nonexistent/ttyS99", 9600, 0));
    EXPECT_TRUE(IsSerialPortBusy("/nonexistent/ttyS99"));
}

}  // namespace
