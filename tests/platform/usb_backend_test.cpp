// The socket-pair USB backend: device paths, exclusive open, packet-sized bulk reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/usb_backend.h"

namespace {

TEST(UsbBackend, LinuxDefaultFindsNoDeviceWithoutTheDriver) {
    CLinuxUsbBackend backend("/nonexistent");
    EXPECT_TRUE(backend.ListDevices().empty());
    EXPECT_EQ(backend.Open(MakeUsbDevicePath("qx5", "qx5usb0")), -1);
    EXPECT_EQ(backend.Open(MakeUsbDevicePath("qx5", "..")), -1);
}

TEST(UsbBackend, SocketPairDeviceOpensOnceAndCarriesPackets) {
    CSocketPairUsbBackend backend;
    // The far end belongs to the test, which sends through it as the device and closes it last.
    int far = backend.AddDevice("DEV7");
    ASSERT_GE(far, 0);
    std::string path = MakeUsbDevicePath("sim", "DEV7");
    ASSERT_EQ(backend.ListDevices(), std::vector<std::string>{path});
    int h = backend.Open(path);
    ASSERT_GE(h, 0);
    EXPECT_EQ(backend.Open(path), -1);  // no sharing

    // Each byte holds its own index, so a lost or repeated byte at the seam between the two reads
    // would show in buf[99].
    std::vector<uint8_t> frame(100);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(SendUsbPackets(far, frame.data(), frame.size()));
    uint8_t buf[200];
    size_t got = 0;
    // The 100 bytes arrive as packets of 64 and 36. This read takes exactly the first; the next
    // has room for 100 but ends after 36.
    ASSERT_TRUE(backend.Read(h, buf, 64, &got, 500, -1));
    EXPECT_EQ(got, 64u);
    ASSERT_TRUE(backend.Read(h, buf + 64, 100, &got, 500, -1));
    EXPECT_EQ(got, 36u);  // a short packet ends the transfer
    EXPECT_EQ(buf[99], 99);

    EXPECT_FALSE(backend.Read(h, buf, 64, &got, 30, -1));  // nothing comes
    backend.Close(h);
    // Closing the handle ends the exclusive use, so the same path opens again.
    EXPECT_GE(backend.Open(path), 0);
    close(far);
}

}  // namespace
