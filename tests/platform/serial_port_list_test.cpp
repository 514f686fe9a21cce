// The COM-number map: number ranges of the device names, registered ports, and aliases from
// /dev/serial/by-id.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pseudo_terminal.h"
#include "platform/serial_port_list.h"
#include "support/test_support.h"

namespace {

// A result of 0 means the name has no COM number. The rows sit on the borders of the ranges:
// ttyS31 is the last of its kind with 32, ttyUSB0 follows with 33, ttyUSB63 ends at 96 and ttyACM0
// starts at 97.
TEST(SerialPortList, DeviceNamesMapToComNumbers) {
    const struct {
        const char* name;
        int number;
    } rows[] = {{"ttyS0", 1},     {"ttyS3", 4},     {"ttyS31", 32},  {"ttyS32", 0},  {"ttyUSB0", 33},
                {"ttyUSB63", 96}, {"ttyUSB64", 0},  {"ttyACM0", 97}, {"ttyACM2", 99}, {"ttyS", 0},
                {"ttyS1a", 0},    {"ttyAMA0", 0},   {"tty0", 0},     {"ttyUSB-1", 0}};
    for (const auto& r : rows) EXPECT_EQ(ComNumberForDeviceName(r.name), r.number) << r.name;
}

TEST(SerialPortList, RegisteredPseudoTerminalIsListedAndMapped) {
    CPseudoTerminal pty;
    ASSERT_TRUE(pty.Create());
    int n = RegisterSerialPort(pty.SlavePath());
    ASSERT_GE(n, kComFirstRegistered);
    EXPECT_EQ(SerialPortPath(n), pty.SlavePath());
    EXPECT_EQ(SerialPortNumber(pty.SlavePath()), n);
    bool listed = false;
    for (const auto& p : ListSerialPorts()) listed |= p.number == n && p.path == pty.SlavePath();
    EXPECT_TRUE(listed);
    EXPECT_EQ(RegisterSerialPort("/dev/null", n), 0);  // taken
    // The registered ports outlive a single test, so each test gives back the numbers it took.
    UnregisterSerialPort(n);
    EXPECT_EQ(SerialPortPath(n), "");
    EXPECT_EQ(RegisterSerialPort("/dev/null", 0), n);  // the first free number again
    UnregisterSerialPort(n);
}

TEST(SerialPortList, ListOfExtraPortsIsRegisteredInOrder) {
    // Only the two absolute paths count; the relative name and the empty pieces between and after
    // the colons are skipped without using up a number.
    EXPECT_EQ(RegisterSerialPortList("/dev/pts/90:relative:/dev/pts/91::"), 2);
    int first = SerialPortNumber("/dev/pts/90");
    ASSERT_GE(first, kComFirstRegistered);
    EXPECT_EQ(SerialPortPath(first + 1), "/dev/pts/91");
    UnregisterSerialPort(first);
    UnregisterSerialPort(first + 1);
}

TEST(SerialPortList, ScansAFolderWithByIdAliases) {
    rstest::TempDir dir;
    // Character devices stand in for adapters; the by-id link names one of them.
    ASSERT_EQ(symlink("/dev/null", dir.File("ttyUSB1").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("ttyACM0").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", dir.File("ttyAMA0").c_str()), 0);
    ASSERT_EQ(mkdir(dir.File("serial").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("serial/by-id").c_str(), 0755), 0);
    // The link target is relative to serial/by-id, so two steps up lead to ttyACM0 in the
    // temporary folder.
    ASSERT_EQ(symlink("../../ttyACM0", dir.File("serial/by-id/usb-Acme_Controller_01-if00").c_str()), 0);
    SetSerialDeviceFolder(dir.path());
    auto ports = ListSerialPorts();
    // This call stands before the assertions because a failing ASSERT_EQ returns from the test at
    // once, which would leave the temporary folder set for later tests.
    SetSerialDeviceFolder("");
    // ttyAMA0 is left out although it leads to a character device, because its name maps to no
    // number.
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].number, kComFirstUsb + 1);
    EXPECT_EQ(ports[0].path, dir.File("ttyUSB1"));
    EXPECT_EQ(ports[1].number, kComFirstAcm);
    EXPECT_EQ(ports[1].alias, dir.File("serial/by-id/usb-Acme_Controller_01-if00"));
}

}  // namespace
