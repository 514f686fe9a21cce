// Popup writes against the simulated controller over TCP: what each action sends and where the
// value lands, and the paths that must send nothing.
#include "monitor/operand_write_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/clock.h"
#include "link/modbus_request.h"
#include "model/cpu_types.h"
#include "model/element_param.h"
#include "model/operand.h"
#include "model/operand_kind.h"
#include "tests/link/link_test_host.h"

namespace {

// Used both for the command and for the expected offsets, so that the tests look where the command
// writes.
constexpr int kCpu = 3;

// Scripted answers to the two questions a write can ask: give set to false plays a cancelled value
// dialog, sameType set to false a controller of another type. The counters show whether a question
// was reached at all.
class Host : public IOperandWriteHost {
public:
    bool AskValue(const CElementParam&, uint32_t* out) override {
        ++asked;
        // A cancelled dialog leaves *out untouched, so the caller may use the value only after
        // true.
        if (!give) return false;
        *out = value;
        return true;
    }
    bool CheckControllerType() override {
        ++typeChecks;
        return sameType;
    }
    bool give = true;
    uint32_t value = 0;
    bool sameType = true;
    int asked = 0;
    int typeChecks = 0;
};

// Records the pauses instead of sleeping.
class PauseClock : public IClock {
public:
    int64_t NowMs() override { return now; }
    // The engine's own zero pauses between requests are not counted.
    void SleepMs(int64_t ms) override {
        if (ms > 0) pauses.push_back(ms);
        now += ms;
    }
    // Moves only in SleepMs, so time read from this clock grows by the pauses asked for and not by
    // how long the test takes.
    int64_t now = 0;
    std::vector<int64_t> pauses;
};

class OperandWrite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.started);
        previous_ = SetClock(&clock_);
    }
    // Puts the earlier clock back before clock_ is destroyed with the fixture; otherwise a pointer
    // to a dead object would stay installed.
    void TearDown() override { SetClock(previous_); }

    const CElementParam* Op(const char* text) {
        params_.push_back(std::make_unique<CElementParam>(kAnyOperandParamType, nullptr, text));
        EXPECT_FALSE(params_.back()->HasError()) << text;
        return params_.back().get();
    }
    // Reads the simulated controller's memory and not the request, so the check sees the effect of
    // a write. An empty answer makes at(0) throw instead of passing as zero.
    uint8_t AreaByte(int offset) { return t.plc.AreaBytes(2, offset, 1).at(0); }
    // The command object lives for one call, while the link, host and clock are shared by all runs
    // of a test. Callers that do not care about the error code leave it out.
    OperandWriteResult Run(int action, const char* operand, int* code = nullptr) {
        OperandWriteCommand command(t.link, host_, kCpu);
        int ignored = 0;
        return command.Run({action, Op(operand)}, code ? code : &ignored);
    }
    // Requests after the connect (handshake, information, run status).
    std::vector<SimRequest> Writes() {
        // Requests that start with 69 belong to the connect and are dropped. The empty check has
        // to come first, since pdu[0] is read right after it.
        std::vector<SimRequest> out;
        for (const SimRequest& r : t.sim.sim.RequestLog())
            if (!r.pdu.empty() && r.pdu[0] != 69) out.push_back(r);
        return out;
    }

    CLinkOnSim t{SimTransport::Tcp};
    Host host_;
    PauseClock clock_;
    IClock* previous_ = nullptr;
    std::vector<std::unique_ptr<CElementParam>> params_;
};

}  // namespace

TEST_F(OperandWrite, WordWriteSendsLowByteFirstAndLandsInTheController) {
    // 1234 is 0x04D2, so the low byte 0xD2 goes out first and 0x04 ends the request.
    host_.value = 1234;
    EXPECT_EQ(Run(OA_WRITE_VALUE, "VW10"), OperandWriteResult::kSent);
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    const SimBytes& pdu = writes[0].pdu;
    ASSERT_GE(pdu.size(), 2u);
    EXPECT_EQ(pdu[0], 66);
    EXPECT_EQ(pdu[pdu.size() - 2], 0xD2);
    EXPECT_EQ(pdu[pdu.size() - 1], 0x04);
    // The same two bytes are looked up again in the controller's memory, so a correct request that
    // lands at the wrong offset still fails.
    const int at = GetOperandImageOffset(kCpu, OPK_VW, 10);
    EXPECT_EQ(t.plc.AreaBytes(2, at, 2), (std::vector<uint8_t>{0xD2, 0x04}));
    EXPECT_EQ(host_.typeChecks, 1);
}

TEST_F(OperandWrite, ValueWidthFollowsTheOperand) {
    struct Case {
        const char* operand;
        int kind, address;
        uint32_t value;
        // Bytes in rising address order. Their number is also how many are read back, so it has to
        // match the width of the operand.
        std::vector<uint8_t> landed;
    } cases[] = {
        {"VB7", OPK_VB, 7, 0xA5, {0xA5}},
        {"MW2", OPK_MW, 2, 0xBEEF, {0xEF, 0xBE}},
        {"VD20", OPK_VD, 20, 0x11223344, {0x44, 0x33, 0x22, 0x11}},
        {"QB0", OPK_QB, 0, 0x1FF, {0xFF}},  // the low byte only
    };
    for (const Case& c : cases) {
        host_.value = c.value;
        EXPECT_EQ(Run(OA_WRITE_VALUE, c.operand), OperandWriteResult::kSent) << c.operand;
        const int at = GetOperandImageOffset(kCpu, c.kind, c.address);
        EXPECT_EQ(t.plc.AreaBytes(2, at, c.landed.size()), c.landed) << c.operand;
    }
}

TEST_F(OperandWrite, BitActionsChangeTheBit) {
    // Bit operands are addressed by bit number: M3.5 is 3 * 8 + 5 = 29. The offset that comes back
    // is that of the byte, where bit 5 shows as 0x20.
    const int at = GetOperandImageOffset(kCpu, OPK_M, 3 * 8 + 5);
    // The cases run in order on one bit, each starting from what the last one left. Setting twice
    // shows that on is not a toggle, and the two inverts go from 1 to 0 and back to 1.
    struct Case {
        int action;
        uint8_t after;
    } cases[] = {
        {OA_SET_ON, 0x20}, {OA_SET_ON, 0x20}, {OA_INVERT, 0x00}, {OA_INVERT, 0x20},
        {OA_SET_OFF, 0x00}, {OA_PULSE, 0x00},  // inverted and back again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.action, "M3.5"), OperandWriteResult::kSent) << c.action;
        EXPECT_EQ(AreaByte(at), c.after) << c.action;
    }
    // One pause for all six runs: only the pulse waits, once, between its two inversions.
    EXPECT_EQ(clock_.pauses, std::vector<int64_t>{OperandWriteCommand::kPulseMs});
}

TEST_F(OperandWrite, BitRequestCarriesByteOffsetAndBitNumber) {
    EXPECT_EQ(Run(OA_SET_ON, "I0.3"), OperandWriteResult::kSent);
    EXPECT_EQ(Run(OA_INVERT, "Q1.6"), OperandWriteResult::kSent);
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 2u);
    // Set and invert are different requests, 68 and 70. Inverting is left to the controller
    // instead of being sent as a computed new state.
    EXPECT_EQ(writes[0].pdu[0], 68);
    EXPECT_EQ(writes[1].pdu[0], 70);
    // I0.3 is bit number 3, mask 0x08; Q1.6 is 1 * 8 + 6 = 14, bit 6 of its byte, mask 0x40.
    EXPECT_EQ(AreaByte(GetOperandImageOffset(kCpu, OPK_I, 3)) & 0x08, 0x08);
    EXPECT_EQ(AreaByte(GetOperandImageOffset(kCpu, OPK_Q, 14)) & 0x40, 0x40);
}

TEST_F(OperandWrite, NothingIsSentWithoutARequest) {
    struct Case {
        int action;
        const char* operand;
        bool give;
    } cases[] = {
        {OA_WRITE_VALUE, "VW10", false},   // Cancel in the value dialog
        {OA_EDGE_MONITOR, "I0.0", true},
        {OA_INVERT, "VW10", true},         // not a bit
        {OA_WRITE_VALUE, "I0.0", true},    // not a value
        {OA_WRITE_VALUE, "AC0", true},
    };
    for (const Case& c : cases) {
        host_.give = c.give;
        EXPECT_EQ(Run(c.action, c.operand), OperandWriteResult::kNothing) << c.operand;
    }
    // Built by hand because the Run helper turns its text into an operand and so cannot pass a
    // null one.
    OperandWriteCommand command(t.link, host_, kCpu);
    int code = 0;
    EXPECT_EQ(command.Run({OA_INVERT, nullptr}, &code), OperandWriteResult::kNothing);
    // The log covers all the runs above, the cancelled dialog included, so the value is asked for
    // before the link is opened.
    EXPECT_EQ(t.sim.sim.CountRequests(), 0u);  // not even a connect
    EXPECT_FALSE(t.link.IsLinked());
    EXPECT_EQ(host_.typeChecks, 0);
}

TEST_F(OperandWrite, FailedConnectSendsNothingAndFreesTheLock) {
    t.link.linkSettings.tcpPort = 1;  // nothing listens there
    t.sim.sim.ClearLog();
    EXPECT_EQ(Run(OA_SET_ON, "M0.0"), OperandWriteResult::kNotConnected);
    EXPECT_EQ(t.sim.sim.CountRequests(), 0u);
    EXPECT_EQ(host_.typeChecks, 0);
    // The lock must be free again on this early exit too; the test gives back at once what it
    // took.
    EXPECT_TRUE(t.link.GetLinkLock().try_lock());
    t.link.GetLinkLock().unlock();
}

TEST_F(OperandWrite, OtherControllerTypeSendsNothing) {
    host_.sameType = false;
    EXPECT_EQ(Run(OA_SET_ON, "M0.0"), OperandWriteResult::kWrongController);
    // The connect itself did send requests, which Writes leaves out. The type check therefore sits
    // after the connect and before the first write.
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(t.link.GetLinkLock().try_lock());
    t.link.GetLinkLock().unlock();
}

TEST_F(OperandWrite, FailedFirstPulseSendsNothingMore) {
    // Connecting first keeps the handshake out of the cleared log and lets the fault meet only the
    // write.
    ASSERT_TRUE(t.link.Connect());
    t.sim.sim.ClearLog();
    t.sim.sim.InjectFault({SimFaultKind::Exception, 70, -1, 2});
    int code = 0;
    EXPECT_EQ(Run(OA_PULSE, "M0.1", &code), OperandWriteResult::kFailed);
    EXPECT_EQ(t.sim.sim.CountRequests(70), 3u);  // the request and its two repeats
    // The pause belongs between the two inversions, so a first one that fails must not reach it.
    EXPECT_TRUE(clock_.pauses.empty());
    // The controller's exception code 2 comes back raised by 0x80, as 130, which keeps it apart
    // from the link's own codes. The message takes the offset off again and shows 0002.
    EXPECT_EQ(code, 0x80 + 2);
    // The device's own code, as Modbus tables list it.
    EXPECT_EQ(OperandWriteCommand::ErrorText(OperandWriteResult::kFailed, code),
              wxString::FromUTF8("通讯有超时，检查串口设置，串口连线..\n<ErrorCode:0002>"));
}

TEST(OperandWriteText, ShowsTheDevicesExceptionCodeAndLinkCodesAsTheyAre) {
    // Exception codes lose their base before they are shown, so base + 6 reads 0006. Timeout and
    // bad reply are printed unchanged, padded to four digits.
    const struct {
        int result;
        const char* shown;
    } cases[] = {{kLinkExceptionBase + 2, "<ErrorCode:0002>"}, {kLinkExceptionBase + 6, "<ErrorCode:0006>"},
                 {kLinkTimeout, "<ErrorCode:0015>"}, {kLinkBadReply, "<ErrorCode:0003>"}};
    for (const auto& c : cases)
        EXPECT_TRUE(OperandWriteCommand::ErrorText(OperandWriteResult::kFailed, c.result).EndsWith(c.shown))
            << c.result;
}

TEST_F(OperandWrite, PulseWhoseSecondHalfFailsSaysTheBitStaysInverted) {
    ASSERT_TRUE(t.link.Connect());
    SimFault fault{SimFaultKind::Silence, 70, -1};
    // Lets the first inversion through and silences the controller from the second on, so the bit
    // is flipped but not flipped back.
    fault.after = 1;
    t.sim.sim.InjectFault(fault);
    int code = 0;
    EXPECT_EQ(Run(OA_PULSE, "M0.2", &code), OperandWriteResult::kPulseLeftInverted);
    // M0.2 started at 0 and stays at 1, mask 0x04. This is why the result differs from a plain
    // failure: the controller's memory has changed and the user has to be told.
    EXPECT_EQ(AreaByte(GetOperandImageOffset(kCpu, OPK_M, 2)) & 0x04, 0x04);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(OperandWriteCommand::ErrorText(OperandWriteResult::kPulseLeftInverted, code)
                    .Contains("left inverted"));
    EXPECT_TRUE(t.link.GetLinkLock().try_lock());
    t.link.GetLinkLock().unlock();
}
