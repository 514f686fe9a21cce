// The serial port list with busy ports marked, the USB device table and the USB frame I/O.
#include <gtest/gtest.h>
#include <unistd.h>

#include "link/port_access.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"
#include "platform/serial_port_list.h"
#include "platform/usb_backend.h"

namespace {

// Follows one port while it is held, closed and unregistered. Being busy adds ** to the entry's
// text but does not remove the entry, so 204 is still found and chosen while another handle holds
// it.
TEST(PortAccess, SerialListMarksBusyPortsThatCanStillBeChosen) {
    CPseudoTerminal pty;
    ASSERT_TRUE(pty.Create());
    int n = RegisterSerialPort(pty.SlavePath(), 204);
    ASSERT_EQ(n, 204);
    CSerialPort holder;
    ASSERT_TRUE(holder.Open(pty.SlavePath(), 9600, 0));
    std::vector<SerialPortChoice> list;
    FillSerialPortList(list);
    int index = SelectPortNumber(list, 204);
    // An unknown number falls back to entry 0, so this guards only against the -1 of an empty
    // list; the text compared next shows that the entry is 204's.
    ASSERT_GE(index, 0);
    EXPECT_EQ(list[index].text, wxString::Format("COM204 (%s)**", pty.SlavePath()));
    EXPECT_EQ(GetSelectedPortNumber(list, index), 204);
    EXPECT_TRUE(IsComPortBusy(204));
    holder.Close();
    EXPECT_FALSE(IsComPortBusy(204));
    // The mark is set when the list is filled, so the close shows only after another fill.
    FillSerialPortList(list);
    EXPECT_EQ(list[SelectPortNumber(list, 204)].text, wxString::Format("COM204 (%s)", pty.SlavePath()));
    UnregisterSerialPort(204);
    EXPECT_TRUE(IsComPortBusy(204));  // no such port any more
}

// With no entry at the index the port number is 1, even if the list has no port 1. An absent
// number selects the first entry: 9 among 3 and 4 gives index 0, which is COM3.
TEST(PortAccess, PortSelectionFallsBack) {
    std::vector<SerialPortChoice> empty;
    EXPECT_EQ(GetSelectedPortNumber(empty, 0), 1);
    EXPECT_EQ(SelectPortNumber(empty, 3), -1);
    std::vector<SerialPortChoice> list = {{"COM3", 3}, {"COM4**", 4}};
    EXPECT_EQ(SelectPortNumber(list, 4), 1);
    EXPECT_EQ(SelectPortNumber(list, 9), 0);
    EXPECT_EQ(GetSelectedPortNumber(list, -1), 1);
}

class UsbTable : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_shared<CSocketPairUsbBackend>();
        SetUsbBackend(backend);
    }
    void TearDown() override {
        // The test owns the far ends and closes them itself. The table is freed while the backend
        // that filled it is still installed.
        for (int fd : far) close(fd);
        FreeUsbDeviceTable();
        SetUsbBackend(nullptr);
    }
    std::shared_ptr<CSocketPairUsbBackend> backend;
    std::vector<int> far;
};

// Entry 0 means no device, so device i is entry i + 1: CTL4 is 5, CTL9 is 10, and the eleventh,
// CTL10, finds no room.
TEST_F(UsbTable, ListsAtMostTenDevicesAfterNone) {
    for (int i = 0; i < 11; ++i) far.push_back(backend->AddDevice("CTL" + std::to_string(i)));
    EXPECT_EQ(EnumerateUsbDevices(), 10);
    std::vector<wxString> list;
    int selection = -1;
    FillUsbDeviceList(list, "CTL4", &selection);
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[0], "<None>");
    EXPECT_EQ(list[10], "CTL9");
    EXPECT_EQ(selection, 5);
    EXPECT_EQ(GetUsbDevicePath(5), wxString::FromUTF8(MakeUsbDevicePath("sim", "CTL4")));
    FillUsbDeviceList(list, "ctl4", &selection);  // case counts
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(GetUsbDevicePath(selection), "");
    EXPECT_EQ(GetUsbDevicePath(11), "");
    ResetUsbDeviceTable();
    FillUsbDeviceList(list, "CTL4", &selection);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(UsbTable, ReadCompletesAFullFirstPacketFromTheHeadsLength) {
    far.push_back(backend->AddDevice("R1"));
    UsbHandle h = OpenUsbDevice(wxString::FromUTF8(MakeUsbDevicePath("sim", "R1")));
    ASSERT_TRUE(h.IsValid());
    std::vector<uint8_t> reply(100, 0xAB);
    reply[0] = 0x55;
    reply[1] = 100;
    reply[2] = 0;
    ASSERT_TRUE(SendUsbPackets(far[0], reply.data(), reply.size()));
    uint8_t buf[260];
    size_t got = 0;
    ASSERT_TRUE(ReadUsbFrame(h, buf, sizeof buf, &got, 500));
    EXPECT_EQ(got, 100u);

    // A head announcing more than the buffer is read only as far as the buffer goes.
    reply.assign(300, 0x11);
    // The length is stored low byte first: 0x2C + 0x01 * 256 = 300, against a buffer of 128. Byte
    // 0 is 0x11 here, so the read does not insist on 0x55.
    reply[1] = 0x2C;
    reply[2] = 0x01;
    ASSERT_TRUE(SendUsbPackets(far[0], reply.data(), reply.size()));
    ASSERT_TRUE(ReadUsbFrame(h, buf, 128, &got, 500));
    EXPECT_EQ(got, 128u);
    CloseUsbDevice(h);
    EXPECT_FALSE(h.IsValid());
}

TEST_F(UsbTable, FailedReadSendsTheResetRequest) {
    far.push_back(backend->AddDevice("R2"));
    UsbHandle h = OpenUsbDevice(wxString::FromUTF8(MakeUsbDevicePath("sim", "R2")));
    ASSERT_TRUE(h.IsValid());
    uint8_t frame[8] = {0, 0, 0, 7, 3, 0, 0, 0};
    size_t written = 0;
    ASSERT_TRUE(WriteUsbFrame(h, frame, sizeof frame, &written));
    uint8_t seen[64];
    // The write fills in the head: the frame was passed with 0, 0, 0, 7 in front and arrives with
    // 0x55, the length 8 and a 1 in byte 3.
    ASSERT_EQ(ReceiveUsbPackets(far[0], seen, 64, 500), 8);
    EXPECT_EQ(seen[0], 0x55);
    EXPECT_EQ(seen[1], 8);
    EXPECT_EQ(seen[3], 1);
    size_t got = 0;
    uint8_t buf[64];
    // Nothing was sent back, so the 30 ms run out, and that failure leads to exactly one reset
    // request.
    EXPECT_FALSE(ReadUsbFrame(h, buf, sizeof buf, &got, 30));
    EXPECT_EQ(backend->ControlRequests(), std::vector<uint32_t>{kUsbResetRequest});
    CloseUsbDevice(h);
    EXPECT_FALSE(OpenUsbDevice("").IsValid());
}

}  // namespace
