// The automatic link detection on pseudo-terminals: the order of modes, rates and addresses
// until a simulated controller answers, the failures, stopping, closing while an attempt runs,
// and that the user's link settings come back in full whenever nothing was found.
#include "link/auto_link_sequence.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "base/text.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port_list.h"
#include "support/wait_until.h"
#include "tests/link/scan_test_host.h"
#include "tests/sim/sim_plc.h"
#include "tests/sim/sim_rate_gate.h"

namespace {

// The user's settings before a detection: nothing like what will be tried.
LinkSettings UserSettings() {
    LinkSettings s;
    s.linkKind = kLinkTcp;
    s.address = 7;
    s.comPort = 9;
    s.baudRate = 19200;
    s.responseTimeout = 1234;
    s.frameDelay = 3;
    s.ipAddress = "127.0.0.1";
    s.tcpPort = 1502;
    return s;
}

// Compares with EXPECT, not ASSERT, so one failing run names every field that differs. A new field
// in LinkSettings that a detection can change needs a line here, or its loss goes unseen.
void ExpectSameSettings(const LinkSettings& a, const LinkSettings& b) {
    EXPECT_EQ(a.linkKind, b.linkKind);
    EXPECT_EQ(a.address, b.address);
    EXPECT_EQ(a.comPort, b.comPort);
    EXPECT_EQ(a.baudRate, b.baudRate);
    EXPECT_EQ(a.parity, b.parity);
    EXPECT_EQ(a.responseTimeout, b.responseTimeout);
    EXPECT_EQ(a.frameDelay, b.frameDelay);
    EXPECT_EQ(a.ipAddress, b.ipAddress);
    EXPECT_EQ(a.tcpPort, b.tcpPort);
}

// A pseudo-terminal on the port list that nobody answers on.
class CSilentPort {
public:
    // The number stays 0 when the pseudo-terminal cannot be created, and the tests read 0 as a
    // failed registration too, so they assert a non-zero number before they use the port.
    CSilentPort() {
        if (pty_.Create()) number = RegisterSerialPort(pty_.SlavePath());
    }
    ~CSilentPort() {
        if (number) UnregisterSerialPort(number);
    }
    // A request has been written to the port (and waits for its answer).
    bool HasRequest() const {
        int waiting = 0;
        return ioctl(pty_.MasterHandle(), FIONREAD, &waiting) == 0 && waiting > 0;
    }
    int number = 0;

private:
    CPseudoTerminal pty_;
};

// The detection dialog as far as the sequence needs one: it takes the worker's answers.
class AutoLinkTest : public ::testing::Test {
protected:
    explicit AutoLinkTest(LinkVariant variant = LinkVariant::Ide) : link(variant) {
        AttachHost(link, &window);
        link.linkSettings = UserSettings();
    }
    // The sequence is destroyed while the link still has its host. The host is then detached
    // because window, declared after link, is destroyed before it.
    ~AutoLinkTest() override {
        sequence.reset();
        AttachHost(link, nullptr);
    }
    void Open(int portCount = 1) {
        sequence = std::make_unique<CAutoLinkSequence>(link, window, portCount);
        ASSERT_TRUE(sequence->StartWorker());
    }
    // Hands answers to the sequence until it stops asking; the settings of every attempt made.
    AutoLinkStep RunScan(AutoLinkStep step, size_t maxAttempts = 600) {
        // The limit ends a scan that would never stop asking. On that or on a missing answer the
        // returned step is still Attempt, which fails a caller that expects Found, Failed or
        // OpenFailed.
        while (step == AutoLinkStep::Attempt && tried.size() < maxAttempts) {
            // Copied before OnAnswer, which moves the sequence on to its next trial; taken
            // afterwards, tried[i] would hold the settings of attempt i + 1.
            const LinkSettings trial = sequence->Trial();
            if (!NextAnswer()) return step;
            tried.push_back(trial);
            step = sequence->OnAnswer(answers.back());
        }
        return step;
    }
    // Waits for the worker's next answer.
    bool NextAnswer() {
        const size_t before = answers.size();
        // The handler touches fixture members only, so it can stay installed after this returns
        // and goes on recording answers during a later bare Pump call.
        window.onCommand = [&](const PostedCommand& c) {
            if (c.command == sequence->AnswerCommand()) {
                answers.push_back(c.value);
                answerCommands.push_back(c.command);
            }
        };
        return window.Pump([&] { return answers.size() > before; }, 5000);
    }
    // Takes the lock because the worker shares these settings, and returns a copy that stays valid
    // once the lock is released.
    LinkSettings LinkNow() {
        CLinkLock lock(link);
        return link.linkSettings;
    }

    CRS232 link;
    CFakeMainWindow window;
    std::unique_ptr<CAutoLinkSequence> sequence;
    std::vector<LinkSettings> tried;
    std::vector<int> answers;
    std::vector<int> answerCommands;
};

TEST_F(AutoLinkTest, FindsAsciiAt9600Address2InThePartsOrderAndKeepsTheUsersTimeout) {
    CSimController device(2);
    CSimPlc plc(device);
    CSimRateGate gate(device, 9600);
    ASSERT_TRUE(gate.Start(CSimSerialServer::kAscii));
    const int port = RegisterSerialPort(gate.Path());
    ASSERT_NE(0, port);
    Open();

    EXPECT_EQ(AutoLinkStep::Found, RunScan(sequence->OnStartStop(port, true, 1)));
    UnregisterSerialPort(port);

    // Each address: RTU from 115200 down to 4800, then ASCII the same way.
    std::vector<LinkSettings> expected;
    for (int address = 1; address <= 2; ++address)
        for (int kind : {kLinkRtu, kLinkAscii})
            for (int i = 7; i >= 0; --i) {
                LinkSettings s;
                s.address = static_cast<uint8_t>(address);
                s.linkKind = kind;
                s.baudRate = kLinkBaudRates[i];
                expected.push_back(s);
            }
    // Cuts the two full rounds of 16 to the 31 attempts expected: 16 at address 1, 8 in RTU at
    // address 2, then ASCII from index 7 down to index 1, which is 9600. Index 0, 4800, is not
    // reached.
    expected.resize(16 + 8 + 7);
    ASSERT_EQ(expected.size(), tried.size());
    for (size_t i = 0; i < tried.size(); ++i) {
        EXPECT_EQ(expected[i].address, tried[i].address) << i;
        EXPECT_EQ(expected[i].linkKind, tried[i].linkKind) << i;
        EXPECT_EQ(expected[i].baudRate, tried[i].baudRate) << i;
        EXPECT_EQ(port, tried[i].comPort) << i;
        EXPECT_EQ(kAutoLinkTrialTimeoutMs, tried[i].responseTimeout) << i;
    }

    // A find overwrites mode, rate, address and port only. The user's time-out of 1234, frame
    // delay of 3 and TCP address and port must survive, although the trials ran with their own
    // time-out.
    LinkSettings found = UserSettings();
    found.linkKind = kLinkAscii;
    found.baudRate = 9600;
    found.address = 2;
    found.comPort = static_cast<uint8_t>(port);
    ExpectSameSettings(found, LinkNow());
    EXPECT_FALSE(link.IsLinked());
    EXPECT_EQ(2, sequence->Address());
    EXPECT_EQ(1, sequence->ModeSelection());
    EXPECT_EQ(U8("成功连接PLC COM") + wxString::Format("%d-9600bps-8-N-1:2", port), sequence->StatusText());
    EXPECT_EQ(U8("PC串口被自动设置成此参数！"), sequence->HintText());
    // Only the last attempt reached the device: its address, mode and rate.
    EXPECT_EQ(1u, device.CountRequests());
}

// With the address fixed at 5 the scan has 2 modes times 8 rates to try, and then ends in Failed
// instead of moving on to address 6.
TEST_F(AutoLinkTest, WithoutAutomaticAddressesANoAnswerEndsAfterSixteenAttempts) {
    CSilentPort port;
    ASSERT_NE(0, port.number);
    Open();
    EXPECT_EQ(AutoLinkStep::Failed, RunScan(sequence->OnStartStop(port.number, false, 5)));
    ASSERT_EQ(16u, tried.size());
    for (const LinkSettings& s : tried) EXPECT_EQ(5, s.address);
    EXPECT_EQ(kLinkRtu, tried[7].linkKind);
    EXPECT_EQ(4800, tried[7].baudRate);
    EXPECT_EQ(kLinkAscii, tried[8].linkKind);
    EXPECT_EQ(115200, tried[8].baudRate);
    EXPECT_EQ(wxString::Format(U8("COM%d 关闭,PLC地址:%d RTU和Ascii模式扫描失败。"), port.number, 5),
              sequence->StatusText());
    EXPECT_EQ(U8("尝试其它端口或检查通讯电缆或PLC电源！"), sequence->HintText());
    EXPECT_EQ(U8("启动"), sequence->StartButtonText());
    EXPECT_FALSE(sequence->IsScanning());
    ExpectSameSettings(UserSettings(), LinkNow());
}

// OnStartStop is a toggle: the same call starts an idle scan and stops a running one. A stop does
// not recall the attempt already handed to the worker, so its answer still arrives and has to be
// given to OnAnswer, which returns Nothing for it.
TEST_F(AutoLinkTest, StopDropsTheAnswerUnderWayRestoresTheSettingsAndStartBeginsAfresh) {
    CSilentPort port;
    ASSERT_NE(0, port.number);
    Open();
    EXPECT_EQ(AutoLinkStep::Attempt, sequence->OnStartStop(port.number, false, 3));
    EXPECT_FALSE(sequence->IsExitEnabled());
    EXPECT_EQ(AutoLinkStep::Stopped, sequence->OnStartStop(port.number, false, 3));
    EXPECT_EQ(U8("扫描任务被终止！"), sequence->StatusText());
    EXPECT_EQ(U8("按[启动]按钮重新启动。"), sequence->HintText());
    EXPECT_EQ(U8("启动"), sequence->StartButtonText());
    ASSERT_TRUE(NextAnswer());
    EXPECT_EQ(AutoLinkStep::Nothing, sequence->OnAnswer(answers.back()));
    EXPECT_TRUE(sequence->IsExitEnabled());
    ExpectSameSettings(UserSettings(), LinkNow());

    // Start, stop and start again before the first answer: the new scan waits for it.
    EXPECT_EQ(AutoLinkStep::Attempt, sequence->OnStartStop(port.number, false, 3));
    sequence->OnStartStop(port.number, false, 3);
    EXPECT_EQ(AutoLinkStep::Attempt, sequence->OnStartStop(port.number, true, 3));
    ASSERT_TRUE(NextAnswer());
    // This answer belongs to the attempt stopped above. It counts for nothing but lets the new
    // scan make its first attempt, so the trial is still RTU at 115200; the next answer moves it
    // on to 57600.
    EXPECT_EQ(AutoLinkStep::Attempt, sequence->OnAnswer(answers.back()));
    EXPECT_EQ(kLinkRtu, sequence->Trial().linkKind);
    EXPECT_EQ(115200, sequence->Trial().baudRate);
    EXPECT_EQ(1, sequence->Trial().address);
    ASSERT_TRUE(NextAnswer());
    EXPECT_EQ(AutoLinkStep::Attempt, sequence->OnAnswer(answers.back()));
    EXPECT_EQ(57600, sequence->Trial().baudRate);

    // Stop, start and stop again before the answer: nothing more is tried.
    sequence->OnStartStop(port.number, false, 3);
    sequence->OnStartStop(port.number, false, 3);
    EXPECT_EQ(AutoLinkStep::Stopped, sequence->OnStartStop(port.number, false, 3));
    ASSERT_TRUE(NextAnswer());
    EXPECT_EQ(AutoLinkStep::Nothing, sequence->OnAnswer(answers.back()));
    EXPECT_FALSE(sequence->IsAttemptPending());
    // Four answers were taken in this test, so a fifth would mean that the worker was given
    // another attempt after the stop.
    EXPECT_FALSE(window.Pump([&] { return answers.size() > 4; }, 400));
    ExpectSameSettings(UserSettings(), LinkNow());
}

TEST_F(AutoLinkTest, ClosingDuringAnAttemptLeavesTheLinkFreeClosedAndAsTheUserHadIt) {
    CSilentPort port;
    ASSERT_NE(0, port.number);
    Open();
    sequence->OnStartStop(port.number, true, 1);
    // The attempt lasts at least two response time-outs from its request on.
    ASSERT_TRUE(rstest::WaitUntil([&] { return port.HasRequest(); }, "the attempt sends its request"));
    // The request is out and unanswered, so the sequence is destroyed in the middle of an attempt,
    // not before or after one.
    sequence->RequestExit();
    sequence.reset();
    // With try_to_lock a lock still held becomes a failed check, where a plain lock would hang the
    // test. The settings are then read directly, since this thread already owns the lock that
    // LinkNow would take.
    std::unique_lock<CLinkMutex> lock(link.GetLinkLock(), std::try_to_lock);
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_FALSE(link.IsLinked());
    ExpectSameSettings(UserSettings(), link.linkSettings);
}

struct OpenFailureCase {
    const char* name;
    LinkVariant variant;
    bool missingPort;
    int address;
    int command;
    const char* status;
};

// Address 248 is one above the limit and fails like a missing port, with the same text, although
// its port exists. The command number follows the variant: 6116 for Ide, 6139 for ConfigTool.
const OpenFailureCase kOpenFailures[] = {
    {"MissingPort", LinkVariant::Ide, true, 1, 6116, "串口打开失败，当前串口不可使用"},
    {"AddressAbove247", LinkVariant::Ide, false, 248, 6116, "串口打开失败，当前串口不可使用"},
    {"ConfigToolMissingPort", LinkVariant::ConfigTool, true, 1, 6139,
     "Failed to open the serial port, serial port is not available"},
};

// googletest sets the parameter before it builds the fixture, so GetParam can already choose the
// link variant here.
class AutoLinkOpenFailure : public AutoLinkTest, public ::testing::WithParamInterface<OpenFailureCase> {
protected:
    AutoLinkOpenFailure() : AutoLinkTest(GetParam().variant) {}
};

// An open failure is not treated like a missing answer: the scan ends after 1 attempt instead of
// going through all 16.
TEST_P(AutoLinkOpenFailure, StopsTheScanAtOnceAndRestoresTheSettings) {
    const OpenFailureCase& c = GetParam();
    CSilentPort port;
    ASSERT_NE(0, port.number);
    Open();
    const int number = c.missingPort ? 250 : port.number;
    EXPECT_EQ(AutoLinkStep::OpenFailed, RunScan(sequence->OnStartStop(number, false, c.address)));
    ASSERT_EQ(1u, tried.size());
    EXPECT_EQ(c.command, answerCommands.back());
    EXPECT_EQ(kAutoLinkOpenFailed, answers.back());
    EXPECT_EQ(wxString::FromUTF8(c.status), sequence->StatusText());
    EXPECT_FALSE(sequence->IsScanning());
    ExpectSameSettings(UserSettings(), LinkNow());
}

// Test names built here must be unique and hold only letters, digits and underscores, which limits
// the name field of the cases.
INSTANTIATE_TEST_SUITE_P(Cases, AutoLinkOpenFailure, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoLinkTexts, OpeningTextsFollowThePortCountAndTheProgram) {
    struct Case {
        LinkVariant variant;
        int ports;
        const char* status;
        const char* hint;
        bool startEnabled;
    } cases[] = {
        {LinkVariant::Ide, 3, "列表中加\"使用中\"的端口不可用", "Pc有3个串口,点击[启动]按钮开始智能联机。", true},
        {LinkVariant::Ide, 0, "本机没有检测到串口！", "", false},
        {LinkVariant::ConfigTool, 2, "List in use , of the port is not available",
         "Pc2 serial ports, click the [start] button to begin the intelligent online.", true},
        {LinkVariant::ConfigTool, 0, "The machine did not detect serial!", "", false},
    };
    for (const Case& c : cases) {
        CRS232 link(c.variant);
        CFakeMainWindow window;
        CAutoLinkSequence sequence(link, window, c.ports);
        EXPECT_EQ(wxString::FromUTF8(c.status), sequence.StatusText());
        EXPECT_EQ(wxString::FromUTF8(c.hint), sequence.HintText());
        EXPECT_EQ(c.startEnabled, sequence.IsStartEnabled());
        // Without a port even a direct start call does nothing, so the refusal does not depend on
        // the disabled button.
        if (!c.ports) {
            EXPECT_EQ(AutoLinkStep::Nothing, sequence.OnStartStop(1, false, 1));
        }
    }
}

}  // namespace
