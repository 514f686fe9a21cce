/*
 * Runs the Excel export on a worker thread and checks what reaches the sink and what is left on
 * disk. The fixture writes a log of 2000 records and opens it, and each test builds a worker on
 * that tool with an output path and a sink. Results are looked at after Join, when the worker has
 * finished.
 */
#include "dlogtool/excel_thread.h"

#include "base/app_folders.h"
#include "dlog_file_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace {

using dlogtest::Append;
using dlogtest::DlogBuilder;
using dlogtest::Stamp;

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Collects the worker's calls. They may arrive on another thread, hence the lock; the tests read
// the fields without it because they have joined the worker by then.
class RecordingSink : public IDlogExportSink {
public:
    void OnExportStage(const wxString& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        stages.push_back(text.ToStdString());
    }
    void OnExportDone(int r, const wxString& e) override {
        std::lock_guard<std::mutex> lock(mutex);
        ++done;
        result = r;
        error = e;
    }
    std::mutex mutex;
    std::vector<std::string> stages;
    // A count and not a flag, so an end reported twice would be noticed.
    int done = 0;
    // Stays at -1 until an end is reported.
    int result = -1;
    wxString error;
};

class ExcelWorker : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolderOverride(W(program_.path()));
        DlogBuilder b;
        b.Add(kDlogMemVB, kDlogUint16, 0, 4);
        std::vector<uint8_t> f = b.Header();
        for (int i = 0; i < 2000; ++i) Append(&f, b.Record(Stamp(24, 1, 1, 0, 0, i % 60), {1, 2, 3, double(i)}));
        ASSERT_TRUE(rstest::WriteBytes(dir_.File("log.dat"), f));
        wxString report, openError;
        ASSERT_EQ(tool_.OpenFile(W(dir_.File("log.dat")), &report, &openError), kDlogCheckOk);
    }
    void TearDown() override { SetProgramFolderOverride(wxString()); }

    rstest::TempDir program_;
    rstest::TempDir dir_;
    rstest::ScopedSettingsHome home_;
    CDlogTool tool_;
};

TEST_F(ExcelWorker, ExportsAndReportsItsStagesThenItsEnd) {
    RecordingSink sink;
    ExcelThread worker(tool_, W(dir_.File("out.xlsx")), &sink);
    ASSERT_TRUE(worker.Start());
    worker.Join();
    EXPECT_EQ(sink.done, 1);
    EXPECT_EQ(sink.result, kDlogExportOk) << sink.error;
    // The whole list is compared, so a missing, repeated or reordered stage fails the test.
    EXPECT_EQ(sink.stages, (std::vector<std::string>{"Convert data ... Wait the Program finish.",
                                                      "Save excel file, wait.", "delete temp data, wait."}));
    EXPECT_TRUE(std::filesystem::exists(dir_.File("out.xlsx")));
}

TEST_F(ExcelWorker, CancelledExportLeavesNoWorkbook) {
    RecordingSink sink;
    ExcelThread worker(tool_, W(dir_.File("out.xlsx")), &sink);
    // Cancelling before the start makes the outcome independent of timing, and requires that Start
    // does not clear the request.
    worker.Cancel();
    ASSERT_TRUE(worker.Start());
    worker.Join();
    EXPECT_EQ(sink.result, kDlogExportCancelled);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.xlsx")));
    // Only log.dat remains, so the export has left no temporary file next to it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(ExcelWorker, AWorkerThatCannotStartReportsNothing) {
    RecordingSink sink;
    // Affects a single start: the worker at the end of this test starts normally.
    ExcelThread::FailNextStartForTests();
    {
        ExcelThread worker(tool_, W(dir_.File("out.xlsx")), &sink);
        EXPECT_FALSE(worker.Start());
        // Join has to return even though no thread was started.
        worker.Join();
    }
    EXPECT_EQ(sink.done, 0);
    // The next one starts again.
    ExcelThread worker(tool_, W(dir_.File("out.xlsx")), &sink);
    ASSERT_TRUE(worker.Start());
    worker.Join();
    EXPECT_EQ(sink.done, 1);
}

}  // namespace
