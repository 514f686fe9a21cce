// Read controller of the system block dialog against the simulated controller over TCP loopback:
// the refusals leave the project and the controller alone and free the link lock; a valid block
// replaces the record and marks the project modified.
#include <gtest/gtest.h>

#include "base/text.h"
#include "ctrlconfig/read_controller.h"
#include "link/controller_access.h"
#include "model/ladder_doc.h"
#include "model/system_block.h"
#include "support/fake_prompt.h"
#include "tests/transfer/transfer_test_host.h"

#include <deque>
#include <future>
#include <thread>

using ctrlconfig::ReadControllerOutcome;
using ctrlconfig::ReadControllerSystemBlock;

namespace {

// Plays the user and the project for the controller access: cpuType is the type the project
// claims, passwords are the scripted answers, and warnings keeps what would have been shown.
class CAccessHost : public IControllerAccessHost {
public:
    int GetCpuType() const override { return cpuType; }
    void ReportWarning(const wxString& text) override { warnings.push_back(text); }
    bool AskPassword(const wxString&, const wxString&, wxString* answer) override {
        ++asked;
        if (passwords.empty()) return false;
        *answer = passwords.front();
        // Each answer is used once, so a repeated prompt finds the queue empty and is cancelled.
        passwords.pop_front();
        return true;
    }
    int cpuType = 3;
    int asked = 0;
    std::deque<wxString> passwords;  // Cancel when empty
    std::vector<wxString> warnings;
};

// A 174-byte framed block holding record.
std::vector<uint8_t> Framed(const SystemBlock& record) {
    // Byte 0 is the start mark, byte 1 the record's length and the last byte the end mark. Record
    // byte n therefore sits at block index n + 2, which the bad-block cases rely on.
    std::vector<uint8_t> block(kControllerSystemBlockSize, 0);
    block[0] = 0x5A;
    block[1] = static_cast<uint8_t>(kSystemBlockSize);
    std::copy(record.bytes, record.bytes + kSystemBlockSize, block.begin() + 2);
    block[kControllerSystemBlockSize - 1] = 0xA5;
    return block;
}

// True when another thread can take the link lock now.
bool LinkLockFree(CRS232& link) {
    // A try from the test's own thread would prove nothing if the mutex lets its holder in again.
    // get() waits for the probe, whose own lock is released when the lambda returns.
    return std::async(std::launch::async, [&] {
               std::unique_lock<CLinkMutex> lock(link.GetLinkLock(), std::try_to_lock);
               return lock.owns_lock();
           }).get();
}

// Counts logged requests whose first PDU byte is 65. An empty PDU is passed over before it is
// indexed. A result of zero is the sign that no upload began.
size_t ParameterReads(CSimController& sim) {
    size_t n = 0;
    for (const SimRequest& r : sim.RequestLog())
        if (!r.pdu.empty() && r.pdu[0] == 65) ++n;
    return n;
}

class ReadControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.started);
        doc.SetCpuType(3);
        // Comes after SetCpuType, so whatever that does to the flag is wiped and a flag set later
        // stems from the read.
        doc.SetModified(false);
        controllerRecord = DefaultSystemBlock();
        // Level, password and filter are moved away from the defaults, so that a read has
        // something to change in a new project.
        controllerRecord.SetProtectLevel(1);
        const char pw[] = "QWERTYUI";
        controllerRecord.SetPassword(pw, 8);
        controllerRecord.SetInputFilter(3, 5);
        // The simulated controller must hold the framed block, not the bare record, as the read
        // checks the marks.
        t.plc.SetAreaBytes(5, 0, Framed(controllerRecord));
    }
    void TearDown() override { t.link.Disconnect(); }

    ReadControllerOutcome Read(CLadderDoc* d) { return ReadControllerSystemBlock(t.transfers, access, d); }

    // The order of these members matters: scopedPrompt takes the address of prompt, and access is
    // built on t and host. They are destroyed in reverse, so nothing outlives what it refers to.
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scopedPrompt{&prompt};
    CTransfersOnSim t;
    CAccessHost host;
    CControllerAccess access{t.link, t.host.plc, host};
    CLadderDoc doc;
    SystemBlock controllerRecord;
};

}  // namespace

TEST_F(ReadControllerTest, ValidBlockReplacesTheRecordAndMarksTheProjectModified) {
    EXPECT_EQ(Read(&doc), ReadControllerOutcome::Changed);
    SystemBlock expected = controllerRecord;
    // The project's record must end with version 2, so the expected copy gets it before the whole
    // records are compared.
    expected.SetVersion(2);
    EXPECT_TRUE(doc.GetSystemBlock() == expected);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(LinkLockFree(t.link));
}

TEST_F(ReadControllerTest, SameBlockAsTheRecordLeavesTheProjectUnmodified) {
    // Gives the project exactly what a read would store, version included; with another version
    // the records would differ and the outcome would be Changed.
    doc.GetSystemBlock() = controllerRecord;
    doc.GetSystemBlock().SetVersion(2);
    EXPECT_EQ(Read(&doc), ReadControllerOutcome::Unchanged);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ReadControllerTest, RefusalsKeepTheRecordSendNoUploadAndFreeTheLinkLock) {
    struct Case {
        const char* name;
        const char* controllerPassword;  // empty: not locked
        int projectType;
        std::vector<IUserPrompt::Answer> answers;  // at the lock question
        std::vector<const char*> passwords;        // at the password prompt; none: Cancel
        ReadControllerOutcome outcome;
        bool uploads;
    };
    // The cases follow the order of the checks: CPU type, then the lock question, then the
    // password. A mismatch of types ends before any question, so it needs no answers. A short
    // password has the same outcome as a wrong one, and only the right one leads to an upload.
    const Case cases[] = {
        {"other type", "", 4, {}, {}, ReadControllerOutcome::WrongType, false},
        {"locked, user declines", "ABCDEFGH", 3, {IUserPrompt::kNo}, {}, ReadControllerOutcome::Locked, false},
        {"locked, password cancelled", "ABCDEFGH", 3, {IUserPrompt::kYes}, {},
         ReadControllerOutcome::PasswordFailed, false},
        {"locked, wrong password", "ABCDEFGH", 3, {IUserPrompt::kYes}, {"WRONGPW1"},
         ReadControllerOutcome::PasswordFailed, false},
        {"locked, short password", "ABCDEFGH", 3, {IUserPrompt::kYes}, {"ABC"},
         ReadControllerOutcome::PasswordFailed, false},
        {"locked, right password", "ABCDEFGH", 3, {IUserPrompt::kYes}, {"ABCDEFGH"},
         ReadControllerOutcome::Changed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the link closed, Read has to connect again and meets the password set for this
        // case.
        t.link.Disconnect();
        t.plc.SetPassword(c.controllerPassword);
        // Without this, the uploads of an earlier case would be counted in this one.
        t.sim.sim.ClearLog();
        CLadderDoc project;
        project.SetCpuType(3);
        project.SetModified(false);
        host.cpuType = c.projectType;
        prompt.answers.assign(c.answers.begin(), c.answers.end());
        host.passwords.clear();
        for (const char* p : c.passwords) host.passwords.push_back(p);
        // A copy, since GetSystemBlock gives access to the project's own record and a reference
        // would follow the change.
        const SystemBlock before = project.GetSystemBlock();
        EXPECT_EQ(Read(&project), c.outcome);
        // One flag drives three checks: the upload was sent, the record changed and the project is
        // marked modified, or none of these happened.
        EXPECT_EQ(ParameterReads(t.sim.sim) > 0, c.uploads);
        EXPECT_EQ(project.GetSystemBlock() == before, !c.uploads);
        EXPECT_EQ(project.IsModified(), c.uploads);
        EXPECT_TRUE(LinkLockFree(t.link));
    }
}

TEST_F(ReadControllerTest, TypeMismatchIsReportedToTheUser) {
    host.cpuType = 4;
    EXPECT_EQ(Read(&doc), ReadControllerOutcome::WrongType);
    // Exactly one warning is expected, and only its beginning is compared, so the rest of the text
    // is free to vary.
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_TRUE(host.warnings[0].StartsWith(U8("Controller型号不匹配")));
}

TEST_F(ReadControllerTest, BadBlocksLeaveTheRecordAndTheModifiedFlag) {
    struct Case {
        const char* name;
        size_t index;
        uint8_t value;
    };
    // Each case spoils a single byte of an otherwise valid block, so the refusal can be traced to
    // it. Index 2 is the first byte of the record, right after the start mark and the length.
    const Case cases[] = {
        {"no start mark", 0, 0x00},
        {"no end mark", kControllerSystemBlockSize - 1, 0x00},
        {"version 7", 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block = Framed(controllerRecord);
        block[c.index] = c.value;
        t.plc.SetAreaBytes(5, 0, block);
        CLadderDoc project;
        project.SetCpuType(3);
        project.SetModified(false);
        const SystemBlock before = project.GetSystemBlock();
        EXPECT_EQ(Read(&project), ReadControllerOutcome::InvalidBlock);
        EXPECT_TRUE(project.GetSystemBlock() == before);
        EXPECT_FALSE(project.IsModified());
    }
}

TEST_F(ReadControllerTest, UnreachableControllerChangesNothing) {
    // The link is closed before the settings change, so Read has to connect with the new port. The
    // short timeout keeps the failing attempt brief.
    t.link.Disconnect();
    t.link.linkSettings.tcpPort = 1;  // nothing listens there on loopback
    t.link.linkSettings.connectTimeout = 200;
    EXPECT_EQ(Read(&doc), ReadControllerOutcome::NotConnected);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(LinkLockFree(t.link));
}

TEST_F(ReadControllerTest, NoProjectDoesNothing) {
    EXPECT_EQ(Read(nullptr), ReadControllerOutcome::NoProject);
    // An empty log shows that the missing project is noticed before any request goes out. The
    // block placed by SetUp is not in the log, as it was written straight into the simulator.
    EXPECT_TRUE(t.sim.sim.RequestLog().empty());
}
