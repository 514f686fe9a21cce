// The device data-log file list: rows, enable rules of its menu, queueing the selection, and the
// delete and copy commands against the simulated RTU; the save-folder dialog's rules.
#include "cfgtool/functions/fs_list.h"

#include "cfgtool/device_files.h"
#include "rtu_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

namespace {

// An id that is not in the menu gives a value-initialised item, not a test failure, so a lookup
// that finds nothing is noticed only through the expectations made on the result.
ListMenuItem Item(const DlogFsListModel& m, int id) {
    for (const ListMenuItem& i : m.MenuItems())
        if (i.id == id) return i;
    return {};
}

// Reads the global download queue from the front by emptying it, so a second call returns nothing.
// UnqueueDlogFile moves the loop on; without it the same front number would come back forever.
std::vector<uint32_t> Queue() {
    std::vector<uint32_t> out;
    uint32_t n = 0;
    while (FrontDlogFile(&n)) {
        out.push_back(n);
        UnqueueDlogFile(n);
    }
    return out;
}

// Replaces the process-wide file list without a device. The list outlives the test, so each test
// that calls this clears it again at its end.
void FillList(std::vector<uint32_t> numbers) {
    GetDlogFileList().clear();
    for (uint32_t n : numbers) {
        auto f = std::make_unique<Cfsname>();
        f->number = n;
        f->size = n & 0xFFF;
        GetDlogFileList().push_back(std::move(f));
    }
}

TEST(DlogFsList, RowsAndTexts) {
    // The first three bytes are the file number, high byte first: 23 01 15 gives 0x230115, and the
    // cell shows its hex digits. The last four are the size, low byte first: 00 10 00 00 is
    // 0x1000, or 4096.
    const uint8_t entry[7] = {0x23, 0x01, 0x15, 0x00, 0x10, 0x00, 0x00};
    GetDlogFileList().clear();
    auto f = std::make_unique<Cfsname>();
    f->Set(entry);
    f->percent = 40;
    GetDlogFileList().push_back(std::move(f));
    DlogFsListModel m;
    m.FillFrom(GetDlogFileList());
    ASSERT_EQ(m.RowCount(), 1u);
    EXPECT_EQ(m.CellText(0, 0), "230115");
    EXPECT_EQ(m.CellText(0, 1), "4096");
    EXPECT_EQ(m.CellText(0, 2), "40");
    EXPECT_EQ(GetDlogFileList()[0]->GetFolder(), "202301");
    // SetPercent finds the row by file number, not by row index, and returns 0 when found or -1
    // for a number that is not listed.
    EXPECT_EQ(m.SetPercent(0x230115, 75), 0);
    EXPECT_EQ(m.CellText(0, 2), "75");
    EXPECT_EQ(m.SetPercent(0x230116, 75), -1);
    GetDlogFileList().clear();
}

TEST(DlogFsList, MenuFollowsTheFlagAndTheCurrentRow) {
    FillList({1, 2, 3});
    DlogFsListModel m;
    m.FillFrom(GetDlogFileList());
    m.SetSelection({0, 1});
    // Start and delete need a current row and no running update, copy needs only that no update
    // runs, and stop is enabled only while one does. The two selected rows stay the same, so the
    // differences come from the flag and the current row alone.
    const struct {
        bool updating;
        long current;
        bool start, stop, del, copy;
    } cases[] = {{false, 1, true, false, true, true},
                 {false, -1, false, false, false, true},  // right-click on empty space
                 {true, 1, false, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updating << " " << c.current);
        SetDlogFsUpdating(c.updating);
        m.SetCurrent(c.current);
        EXPECT_EQ(m.IsItemEnabled(Item(m, kFsStart)), c.start);
        EXPECT_EQ(m.IsItemEnabled(Item(m, kFsStop)), c.stop);
        EXPECT_EQ(m.IsItemEnabled(Item(m, kFsDelete)), c.del);
        EXPECT_EQ(m.IsItemEnabled(Item(m, kFsCopyToSd)), c.copy);
    }
    // The flag is global; left set, it would change the menu seen by later tests.
    SetDlogFsUpdating(false);
    GetDlogFileList().clear();
}

TEST(DlogFsList, StartQueuesTheSelectionInRowOrder) {
    FillList({10, 20, 30, 40});
    DlogFsListModel m;
    m.FillFrom(GetDlogFileList());
    // A leftover entry from an earlier start. PrepareStart has to drop it, or 99 would turn up
    // among the queued numbers below.
    QueueDlogFile(99);
    // The selection is given as 3, 1, yet the queue must follow the rows: row 1 (20) first, then
    // row 3 (40).
    m.SetSelection({3, 1});
    ASSERT_TRUE(m.PrepareStart());
    EXPECT_TRUE(IsDlogFsUpdating());
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{20, 40}));
    SetDlogFsUpdating(false);
    GetDlogFileList().clear();
}

// Runs the commands against the simulated RTU over TCP. The file list, the queue and the updating
// flag are globals, so they are reset after each test, even one stopped early by a failed ASSERT,
// and before the base fixture is torn down.
class DlogFsDevice : public cfgtest::RtuTest {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
    }
    void TearDown() override {
        GetDlogFileList().clear();
        ClearDlogDownloadQueue();
        SetDlogFsUpdating(false);
        RtuTest::TearDown();
    }
};

TEST_F(DlogFsDevice, DeleteKeepsWhatTheDeviceRefuses) {
    rtu.AddFiles(0x240101, 3, 1, 10);
    ASSERT_TRUE(ReadDlogFileList());
    // The file goes from the simulator after the list was read, so the model still shows three
    // rows while the device knows two. The comma expression only gives the lambda a plain value to
    // return.
    rtu.With([](SimRtuState& s) { return s.files.erase(0x240102), 0; });  // the device refuses it
    DlogFsListModel m;
    m.FillFrom(GetDlogFileList());
    m.SetSelection({0, 1, 2});
    m.SetCurrent(2);
    std::vector<uint32_t> refused;
    // Deleted numbers are returned and refused ones go to the out parameter. One refusal does not
    // end the run: 0x240103 is still deleted after 0x240102 failed.
    EXPECT_EQ(m.DeleteSelectedFiles(&refused), (std::vector<uint32_t>{0x240101, 0x240103}));
    EXPECT_EQ(refused, (std::vector<uint32_t>{0x240102}));
    ASSERT_EQ(m.RowCount(), 1u);
    EXPECT_EQ(m.Rows()[0].number, 0x240102u);
    ASSERT_EQ(GetDlogFileList().size(), 1u);
    EXPECT_EQ(GetDlogFileList()[0]->number, 0x240102u);
    // Row 2 was current and has been deleted, so the model must not keep an index past its single
    // remaining row.
    EXPECT_EQ(m.Current(), -1);
    EXPECT_FALSE(IsDlogFsUpdating());
}

TEST_F(DlogFsDevice, CopySendsAtMostSevenNumbersOrAll) {
    rtu.AddFiles(0x240101, 9, 1, 10);
    ASSERT_TRUE(ReadDlogFileList());
    DlogFsListModel m;
    m.FillFrom(GetDlogFileList());
    m.SetSelection({0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(m.CopySelectedToSd());
    auto copy = rtu.With([](SimRtuState& s) { return s.lastCopy; });
    // The command holds 2, the count 7, then three bytes per number, high byte first: 0x240101
    // becomes 24 01 01. Nine rows are selected, so 0x240108 and 0x240109 are left out and 23 bytes
    // are sent.
    std::vector<uint8_t> expected = {2, 7};
    for (uint32_t n = 0x240101; n < 0x240108; ++n) expected.insert(expected.end(), {0x24, 0x01, uint8_t(n & 0xFF)});
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(DlogDownloadQueueSize(), 0u);

    // With nothing selected the command is the two bytes 1, 0, with no numbers: the request to
    // copy all files.
    m.SetSelection({});
    EXPECT_TRUE(m.CopySelectedToSd());
    copy = rtu.With([](SimRtuState& s) { return s.lastCopy; });
    EXPECT_EQ(copy, (std::vector<uint8_t>{1, 0}));
    EXPECT_FALSE(IsDlogFsUpdating());
}

TEST(DlogDirection, FolderNameAndFullPath) {
    rstest::TempDir dir;
    const wxString root = wxString(dir.path());
    DlogDirectionForm form(root + "/", "old", root + "/old");
    // Choosing a folder adds the closing slash and keeps the name, so the full path becomes the
    // new folder plus "old".
    form.ChooseFolder(root + "/chosen");
    EXPECT_EQ(form.Directory(), root + "/chosen/");
    EXPECT_EQ(form.FullPath(), root + "/chosen/old");
    form.SetName("line1");
    EXPECT_EQ(form.FullPath(), root + "/chosen/line1");

    wxString d, n, p;
    // An empty name is accepted: the path is then the folder itself, ending in a slash.
    ASSERT_TRUE(form.Accept(root, "", &d, &n, &p));
    EXPECT_EQ(d, root + "/");
    EXPECT_TRUE(n.empty());
    EXPECT_EQ(p, root + "/");
    // The temporary folder starts without "made", so Accept itself must create it.
    ASSERT_TRUE(form.Accept(root + "/", "made", &d, &n, &p));
    EXPECT_TRUE(wxFileName::DirExists(root + "/made"));
    EXPECT_EQ(p, root + "/made");

    // A marker value, to show that a refused Accept leaves the caller's strings untouched. A
    // missing parent folder and a relative path are both refused.
    d = "keep";
    EXPECT_FALSE(form.Accept(root + "/no/such", "deeper", &d, &n, &p)) << "one level only";
    EXPECT_FALSE(form.Accept("relative", "x", &d, &n, &p));
    EXPECT_EQ(d, "keep");
}

}  // namespace
