// Shared set-up of the transfer tests: a simulated RTU on loopback TCP (or a pseudo-terminal),
// the configuration tool's link pointed at it, a host that records progress, failures and busy
// texts, and a configuration document of a shipped machine type.
#pragma once

#include "cfg_test_support.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/device_files.h"
#include "base/busy.h"
#include "base/message_output.h"
#include "cfgtool/virtual_plc.h"
#include "link/rs232.h"
#include "platform/serial_port_list.h"
#include "support/wait_until.h"
#include "tests/sim/sim_rtu.h"
#include "tests/sim/sim_servers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace cfgtest {

class RecordingHost : public ILinkHost, public IBusyIndicator, public IMessageOutput {
public:
    struct Progress : IProgress {
        std::vector<std::pair<int, wxString>> updates;
        bool Update(int value, const wxString& text) override {
            updates.emplace_back(value, text);
            return true;
        }
    };

    IDeviceState* GetDeviceState() override { return &cfgtool::GetVirtualPlc(); }
    void PostLinkEvent(int command, int value, const wxString&) override { events.emplace_back(command, value); }
    void BeginBusy(const wxString& text) override { busy.push_back(text); }
    void EndBusy() override {}
    void ReportError(const wxString& text) override { errors.push_back(text); }
    IProgress* BeginProgress(const wxString& title, const wxString&, int maximum, bool canCancel) override {
        progressTitle = title;
        progressMaximum = maximum;
        progressCancel = canCancel;
        progress.updates.clear();
        return &progress;
    }
    void ShowProgressFailure(IProgress*, const wxString& text, const wxString&) override { failures.push_back(text); }
    void EndProgress(IProgress*) override { ++progressEnded; }

    Progress progress;
    wxString progressTitle;
    int progressMaximum = -1;
    bool progressCancel = true;
    int progressEnded = 0;
    std::vector<std::pair<int, int>> events;
    std::vector<wxString> busy;
    std::vector<wxString> errors;
    std::vector<wxString> failures;
};

class RtuTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.InstallShipped();
        cfgtool::GetVirtualPlc().SetOffline();
        Attach(link);
        link.linkSettings.address = 1;
        link.linkSettings.responseTimeout = 500;
        link.linkSettings.frameDelay = 0;
        SetCommLink(&link);
        SetLinkOnline(true);
    }
    // A link of the test's own kind in the fixture link's place, reporting to the same host with
    // the same settings.
    void UseLinkInstead(CRS232& other) {
        Attach(other);
        other.linkSettings = link.linkSettings;
        SetCommLink(&other);
    }
    void Attach(CRS232& to) {
        to.SetHost(&host);
        to.SetBusyIndicator(&host);
        to.SetMessageOutput(&host);
    }
    void TearDown() override {
        link.Disconnect();
        SetCommLink(nullptr);
        SetLinkOnline(false);
        SetCurrentConfigDoc(nullptr);
        if (com_) UnregisterSerialPort(com_);
    }

    void UseTcp() {
        ASSERT_TRUE(tcp.Start());
        link.linkSettings.linkKind = kLinkTcp;
        link.linkSettings.ipAddress = "127.0.0.1";
        link.linkSettings.tcpPort = static_cast<uint16_t>(tcp.Port());
    }
    void UseRtu() {
        serial = std::make_unique<CSimSerialServer>(sim, CSimSerialServer::kRtu);
        ASSERT_TRUE(serial->Start());
        com_ = RegisterSerialPort(serial->Path());
        ASSERT_NE(com_, 0);
        link.linkSettings.linkKind = kLinkRtu;
        link.linkSettings.comPort = static_cast<uint8_t>(com_);
        link.linkSettings.baudRate = 115200;
    }

    ConfigDoc& OpenDoc(const char* machine) {
        doc = std::make_unique<ConfigDoc>(machine);
        EXPECT_TRUE(doc->New());
        SetCurrentConfigDoc(doc.get());
        return *doc;
    }

    // The next count requests of function are answered with exception code.
    void InjectException(int function, int count, int code) {
        SimFault fault;
        fault.kind = SimFaultKind::Exception;
        fault.function = function;
        fault.count = count;
        fault.value = code;
        sim.InjectFault(fault);
    }

    // How long command takes while another thread's file read waits on a device that leaves every
    // read unanswered, and what that read returned. With the link's response time-out at
    // kSilentReadTimeoutMs, the read and its three retries wait four times that.
    struct BesideASilentRead {
        std::chrono::milliseconds took{0};
        int read = -1;
    };
    static constexpr int kSilentReadTimeoutMs = 2500;
    BesideASilentRead TimeBesideASilentRead(const std::function<void()>& command) {
        SimFault silent;
        silent.kind = SimFaultKind::Silence;
        silent.function = 71;
        silent.count = -1;
        sim.InjectFault(silent);
        std::atomic<int> read{-1};
        std::thread reader([&] {
            uint8_t bytes[16];
            read.store(ReadDeviceFile(bytes, 0x240101, 0, 16));
        });
        BesideASilentRead result;
        if (rstest::WaitUntil([this] { return sim.CountRequests(71) >= 1; }, "the read is under way")) {
            const auto start = std::chrono::steady_clock::now();
            command();
            result.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        } else {
            ADD_FAILURE() << "the read never reached the device";
        }
        reader.join();
        result.read = read.load();
        return result;
    }

    // Request PDUs of one function code the device received, in order.
    std::vector<SimBytes> Received(int function) {
        std::vector<SimBytes> out;
        for (const auto& r : sim.RequestLog())
            if (!r.pdu.empty() && r.pdu[0] == function) out.push_back(r.pdu);
        return out;
    }

    MachineSandbox box;
    CaptureLog log;
    CSimController sim;
    CSimRtu rtu{sim};
    CSimTcpServer tcp{sim};
    std::unique_ptr<CSimSerialServer> serial;
    RecordingHost host;
    CRS232 link{LinkVariant::ConfigTool};
    std::unique_ptr<ConfigDoc> doc;

private:
    int com_ = 0;
};

}  // namespace cfgtest
