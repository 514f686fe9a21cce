// Defaults of the link settings record.
#include <gtest/gtest.h>

#include "link/link_settings.h"

namespace {

// Pins the values a freshly built settings record starts with, so a changed default shows up here,
// and checks that copies are independent.
TEST(LinkSettings, DefaultsReachTheControllerOverModbusTcp) {
    LinkSettings s;
    EXPECT_EQ(s.linkKind, kLinkTcp);
    EXPECT_EQ(s.address, 1);
    EXPECT_EQ(s.comPort, 1);
    EXPECT_EQ(s.baudRate, 19200);
    EXPECT_EQ(s.parity, 0);
    EXPECT_EQ(s.dataBits, 1);
    EXPECT_EQ(s.stopBits, 0);
    EXPECT_EQ(s.responseTimeout, 3000);
    EXPECT_EQ(s.frameDelay, 1);
    EXPECT_EQ(s.ipAddress, "192.168.1.100");
    EXPECT_EQ(s.tcpPort, 502);
    EXPECT_EQ(s.connectTimeout, 3000);
    EXPECT_TRUE(s.usbPath.empty() && s.usbName.empty());
    EXPECT_EQ(s.usbTimeout, 3000);
    // Editing the copy's address must leave the original's text alone; shared storage would fail
    // here.
    LinkSettings copy = s;
    copy.ipAddress = "10.0.0.2";
    EXPECT_EQ(s.ipAddress, "192.168.1.100");
}

}  // namespace
