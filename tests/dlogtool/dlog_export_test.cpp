/*
 * Runs the workbook export on data-log files built on disk and checks the sheets, result codes and
 * messages that come out. Load writes such a file, opens and checks it, builds the value list from
 * its header and then the format rows, in that order, since each step uses the one before. Export
 * passes this shared state to WriteWorkbook with a RecordingWriter, whose sheets and cells the
 * tests look up by row and column. Tests that concern the target file call BuildWorkbook with a
 * path instead, and where the stored cells matter they read the .xlsx back through DumpXlsx.
 */
#include "dlogtool/dlog_export.h"

#include "base/app_folders.h"
#include "base/user_prompt.h"
#include "dlog_file_builder.h"
#include "recording_writer.h"
#include "xlsx_dump.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

using dlogtest::Append;
using dlogtest::DlogBuilder;
using dlogtest::DumpXlsx;
using dlogtest::RecordedSheet;
using dlogtest::RecordingWriter;
using dlogtest::Stamp;

// Converts from UTF-8 explicitly, so the result does not depend on the C locale, which one test
// below sets to "C".
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Records what the export reports and can cancel it: Update returns false as soon as it has been
// called more than cancelAfter times.
class CountingProgress : public IProgress {
public:
    bool Update(int percent, const wxString& text) override {
        // A percentage may repeat but must not fall; as last starts at 0, a negative first value
        // fails too.
        EXPECT_GE(percent, last);
        last = percent;
        texts.push_back(text.ToStdString());
        // The call is counted before the comparison: with cancelAfter = 1 the first call returns
        // true and the second false. The default is too high for a test to reach.
        return ++calls <= cancelAfter;
    }
    int last = 0;
    int calls = 0;
    int cancelAfter = 1 << 30;
    std::vector<std::string> texts;
};

// A data-log file on disk, checked, with its value list and a format of the test's choice.
class DlogExport : public ::testing::Test {
protected:
    // Load puts its format file under this folder, so LoadExportFormat finds that one and no
    // installed format. The override is not part of the fixture object, so TearDown has to take it
    // back.
    void SetUp() override { SetProgramFolderOverride(W(program_.path())); }
    void TearDown() override { SetProgramFolderOverride(wxString()); }

    // Values: VW100, VW102, VW104 (uint_16), then AIW4 (int_16), then MD8 (float).
    static DlogBuilder Builder() {
        DlogBuilder b;
        b.stampKind = kDlogStampDateTimeMs;
        b.period = 500;
        b.Add(kDlogMemVB, kDlogUint16, 100, 3).Add(kDlogMemAIW, kDlogInt16, 4, 1).Add(kDlogMemMB, kDlogFloat, 8, 1);
        return b;
    }
    // Gives the five values of record i in the order of Builder's descriptors; record 3 holds 3,
    // 253, 7, -3 and 3.5. The modulo keeps the first within uint_16 and the fourth within int_16.
    static std::vector<double> RecordValues(uint32_t i) {
        return {double(i % 65536), 253, 7, -double(i % 300), 0.5 + i % 10};
    }

    // Leaves file_, values_ and formats_ ready for Export, and may be called again in the same
    // test. A failed ASSERT here only returns from Load; the test body itself goes on.
    void Load(uint32_t records, const std::string& format = std::string()) {
        DlogBuilder b = Builder();
        std::vector<uint8_t> f = b.Header();
        // A record takes 8 stamp bytes, 3 * 2 for the words, 2 for AIW4 and 4 for the float, 20 in
        // all, so 24 per record is enough room without growing again.
        f.reserve(f.size() + size_t(records) * 24);
        // Seconds and milliseconds are taken from the index, so a stamp can be worked out from it:
        // record 2 has 23:59:02 and 2 ms, record 30000 is back at 23:59:00 and 0 ms.
        for (uint32_t i = 0; i < records; ++i)
            Append(&f, b.Record(Stamp(16, 5, 31, 23, 59, i % 60, i % 1000), RecordValues(i)));
        path_ = dir_.File("log 1.dat");
        ASSERT_TRUE(rstest::WriteBytes(path_, f));
        ASSERT_TRUE(file_.Open(W(path_)));
        ASSERT_EQ(file_.CheckDlogFileHeader(), kDlogCheckOk);
        // The value list comes from the header, so the check above has to pass first.
        values_ = BuildDlogValueList(file_.Header());
        if (!format.empty()) {
            // The format is loaded by its bare name "T", which stands for sdexcelCfg/T.txls below
            // the program folder.
            std::filesystem::create_directories(program_.path() + "/sdexcelCfg");
            ASSERT_TRUE(rstest::WriteBytes(program_.path() + "/sdexcelCfg/T.txls",
                                           std::vector<uint8_t>(format.begin(), format.end())));
            ASSERT_EQ(formats_.LoadExportFormat("T"), 0);
        }
        // Needed without a format too: the rows then hold the defaults, with every value enabled
        // and no alias or script.
        formats_.BuildFormatRows(values_);
    }

    // Progress and error are optional, and both go on as null when a test does not look at them.
    int Export(RecordingWriter* w, IProgress* progress = nullptr, wxString* error = nullptr) {
        return WriteWorkbook(file_, values_, formats_, *w, progress, error);
    }

    // Three separate places: program_ holds formats to load, home_ receives saved ones, and dir_
    // holds only data-log files and workbooks, which lets a test count its entries. Members are
    // destroyed in reverse order, so file_ goes before the folder that holds its file.
    rstest::TempDir program_;
    rstest::TempDir dir_;
    rstest::ScopedSettingsHome home_;
    std::string path_;
    DlogFileState file_;
    DlogValueList values_;
    CDlogExportFormats formats_;
};

// A header without records is still a valid export. The info sheet has to be complete, down to one
// row for each of the five values.
TEST_F(DlogExport, EmptyFileGivesTheInfoSheetOnly) {
    Load(0);
    RecordingWriter w;
    ASSERT_EQ(Export(&w), kDlogExportOk);
    EXPECT_EQ(w.closed, 1);
    ASSERT_EQ(w.sheets.size(), 1u);
    const RecordedSheet& info = w.sheets[0];
    EXPECT_EQ(info.name, "info");
    EXPECT_FALSE(info.Text(0, 0).empty());
    EXPECT_EQ(info.Text(2, 0), "FileName:");
    EXPECT_EQ(info.Text(2, 2), path_);
    EXPECT_EQ(info.Text(3, 0), "Version:");
    EXPECT_EQ(info.Number(3, 2), 2);
    EXPECT_EQ(info.Text(4, 0), "Stamp:");
    EXPECT_EQ(info.Text(4, 2), "YYMMSS-HHMMSS-ms");
    EXPECT_EQ(info.Text(5, 0), "Period(ms):");
    EXPECT_EQ(info.Number(5, 2), 500);
    EXPECT_EQ(info.Text(6, 0), "total records:");
    EXPECT_EQ(info.Number(6, 2), 0);
    EXPECT_EQ(info.Text(9, 0), "total sheets");
    // The info sheet does not count itself, so a workbook without data sheets says 0.
    EXPECT_EQ(info.Number(9, 2), 0);
    const char* head[] = {"Need", "Define", "Val Name", "Format", "Alias", "Paras scrip"};
    for (uint32_t c = 0; c < 6; ++c) EXPECT_EQ(info.Text(11, c), head[c]);
    // Value rows follow the heading in row 11. The Define text joins the descriptor's index and
    // the value's index in it: the three words are def0.0 to def0.2, AIW4 is def1.0 and MD8 is
    // def2.0.
    EXPECT_EQ(info.Text(12, 0), "Y");
    EXPECT_EQ(info.Text(12, 1), "def0.0");
    EXPECT_EQ(info.Text(12, 2), "VW100");
    EXPECT_EQ(info.Text(12, 3), "uint_16");
    EXPECT_EQ(info.Text(15, 2), "AIW4");
    EXPECT_EQ(info.Text(16, 1), "def2.0");
    EXPECT_EQ(info.Text(16, 3), "float");
    // Five values from row 12 on end at row 16.
    EXPECT_EQ(info.LastRow(), 16u);
}

// A data sheet takes 30000 records. Exactly that many must not open an empty second sheet, and one
// more must open a sheet for a single record.
TEST_F(DlogExport, SheetBoundaryAtThirtyThousandRecords) {
    struct Case {
        uint32_t records;
        std::vector<std::string> sheets;
    };
    for (const Case& c : {Case{30000, {"info", "sheet1"}}, Case{30001, {"info", "sheet1", "sheet2"}}}) {
        SCOPED_TRACE(c.records);
        Load(c.records);
        RecordingWriter w;
        ASSERT_EQ(Export(&w), kDlogExportOk);
        std::vector<std::string> names;
        for (const RecordedSheet& s : w.sheets) names.push_back(s.name);
        ASSERT_EQ(names, c.sheets);
        const RecordedSheet& info = w.sheets[0];
        // The expected names include "info", which is no data sheet, hence the minus one.
        const uint32_t sheets = static_cast<uint32_t>(c.sheets.size() - 1);
        EXPECT_EQ(info.Number(9, 2), sheets);
        EXPECT_EQ(info.Text(10, 0), "sheet1 records:");
        EXPECT_EQ(info.Text(10, 1), "0 - 29999");
        // Each data sheet adds one line from row 10 on and pushes the value table down: the
        // heading is in row 12 with one sheet and in row 13 with two.
        EXPECT_EQ(info.Text(11 + sheets, 0), "Need");

        const RecordedSheet& s1 = w.sheets[1];
        EXPECT_EQ(s1.Text(0, 0), "total records:" + std::to_string(c.records) +
                                     ", this sheet records:30000, record:0-29999");
        // Rows 0 to 3 are headings, so record r of the first sheet is in row 4 + r, and record
        // 29999 in row 30003.
        EXPECT_EQ(s1.LastRow(), 30003u);
        EXPECT_EQ(s1.Number(30003, 0), 29999);
        if (c.records == 30001) {
            EXPECT_EQ(info.Text(11, 0), "sheet2 records:");
            EXPECT_EQ(info.Text(11, 1), "30000 - 30000");
            const RecordedSheet& s2 = w.sheets[2];
            EXPECT_EQ(s2.Text(0, 0), "total records:30001, this sheet records:1, record:30000-30000");
            EXPECT_EQ(s2.Text(3, 0), "Record idx");
            // The index column goes on counting through the file; it does not restart at 0 on the
            // second sheet.
            EXPECT_EQ(s2.Number(4, 0), 30000);
            // The time text ends in a line feed and has four digits for the milliseconds; the
            // comparison covers both.
            EXPECT_EQ(s2.Text(4, 1), "2016-05-31 23:59:00 0000 ms\n");
            EXPECT_EQ(s2.Number(4, 2), 30000);
            EXPECT_EQ(s2.LastRow(), 4u);
        }
    }
}

// The format has entries for four of the five values. VW102 is switched off, VW104 has a script
// that does not compile, and MD8 has no entry, so it stays enabled and raw.
TEST_F(DlogExport, DisabledValueHasNoColumnAndScriptsComputeTheRest) {
    Load(3,
         "[colinfo]\ncols=4\n[col0]\nalias=Boiler temp\nparas=x/10\n[col1]\nen=0\nalias=off\n"
         "[col2]\nalias=third\nparas=x*\n[col3]\nparas=x*2\n");
    RecordingWriter w;
    ASSERT_EQ(Export(&w), kDlogExportOk);
    ASSERT_EQ(w.sheets.size(), 2u);
    const RecordedSheet& info = w.sheets[0];
    EXPECT_EQ(info.Text(12, 0), "Need");
    EXPECT_EQ(info.Text(13, 0), "Y");
    EXPECT_EQ(info.Text(13, 4), "Boiler temp");
    EXPECT_EQ(info.Text(13, 5), "x/10");
    // The info sheet still lists a disabled value, marked N, while the data sheet leaves it out.
    EXPECT_EQ(info.Text(14, 0), "N");
    EXPECT_EQ(info.Text(14, 2), "VW102");
    EXPECT_EQ(info.Text(15, 5), "x*");

    const RecordedSheet& s = w.sheets[1];
    // The enabled values close up to the left: def0.1 is missing, and def0.2 takes the column it
    // would have had.
    const char* defs[] = {"def0.0", "def0.2", "def1.0", "def2.0"};
    const char* names[] = {"VW100", "VW104", "AIW4", "MD8"};
    const char* aliases[] = {"Boiler temp", "third", "", ""};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(s.Text(1, 2 + k), defs[k]);
        EXPECT_EQ(s.Text(2, 2 + k), names[k]);
        EXPECT_EQ(s.Text(3, 2 + k), aliases[k]);
    }
    // Four enabled values fill columns 2 to 5. Column 6 would hold a fifth, so there must be no
    // cell at all, not just an empty one.
    EXPECT_EQ(s.At(1, 6), nullptr);
    EXPECT_EQ(s.Text(3, 1), "Time Stamp");
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t row = 4 + i;
        EXPECT_EQ(s.Number(row, 0), i);
        EXPECT_EQ(s.Text(row, 1), "2016-05-31 23:59:0" + std::to_string(i) + " 000" + std::to_string(i) + " ms\n");
        // A division by ten is rounded, so this compares with a tolerance of a few units in the
        // last place; the numbers below are exact in binary.
        EXPECT_DOUBLE_EQ(s.Number(row, 2), i / 10.0);   // script x/10
        EXPECT_EQ(s.Number(row, 3), 7);                 // script does not compile: raw
        // For record 0 the right side is -0.0, which compares equal to 0.
        EXPECT_EQ(s.Number(row, 4), -2.0 * i);          // int_16 through x*2
        EXPECT_EQ(s.Number(row, 5), 0.5 + i);           // float raw
        EXPECT_EQ(s.At(row, 6), nullptr);
    }
}

TEST_F(DlogExport, EnvironmentVariablesInAFormatStayAsWritten) {
    // Without HOME in the environment an expansion could not be told from other changes to the
    // text, so the test would prove little.
    ASSERT_NE(std::getenv("HOME"), nullptr);
    Load(1, "[colinfo]\ncols=2\n[col0]\nalias=$HOME\nparas=x\n[col1]\nalias=${HOME}/t\n");
    EXPECT_EQ(formats_.Columns()[0].alias, "$HOME");
    RecordingWriter w;
    ASSERT_EQ(Export(&w), kDlogExportOk);
    // One data sheet puts the heading in row 12 and the first value in row 13. On the data sheet
    // the aliases are in row 3.
    EXPECT_EQ(w.sheets[0].Text(13, 4), "$HOME");
    EXPECT_EQ(w.sheets[1].Text(3, 2), "$HOME");
    EXPECT_EQ(w.sheets[1].Text(3, 3), "${HOME}/t");

    // Saving goes to the settings home, not to the program folder the format was loaded from. The
    // aliases must come out there without an escape or an expansion.
    ASSERT_TRUE(formats_.SaveExportFormat("T"));
    const std::vector<uint8_t> saved = rstest::ReadBytes(home_.path() + "/TavikConfig/sdexcelCfg/T.txls");
    const std::string text(saved.begin(), saved.end());
    // The line feed is part of the search, so text added after the alias would fail as well.
    EXPECT_NE(text.find("alias=$HOME\n"), std::string::npos) << text;
    EXPECT_NE(text.find("alias=${HOME}/t\n"), std::string::npos) << text;
}

TEST_F(DlogExport, ProgressRunsToTheEndAndCancelStops) {
    Load(20);
    RecordingWriter w;
    CountingProgress p;
    ASSERT_EQ(Export(&w, &p), kDlogExportOk);
    EXPECT_EQ(p.last, 100);
    // Guards the index size() - 2 below, which would wrap round for a shorter list.
    ASSERT_GE(p.texts.size(), 3u);
    EXPECT_EQ(p.texts.front(), "Convert data ... Wait the Program finish.");
    EXPECT_EQ(p.texts[p.texts.size() - 2], "Save excel file, wait.");
    EXPECT_EQ(p.texts.back(), "delete temp data, wait.");

    RecordingWriter w2;
    CountingProgress cancel;
    // The first report is accepted and the second cancels, so the export stops with its work
    // begun. The writer must then be discarded once and never closed.
    cancel.cancelAfter = 1;
    wxString error;
    EXPECT_EQ(Export(&w2, &cancel, &error), kDlogExportCancelled);
    EXPECT_EQ(w2.closed, 0);
    EXPECT_EQ(w2.discarded, 1);
}

// Whatever fails, the caller gets a result code that tells reading from writing, and a message
// with the reason.
TEST_F(DlogExport, FailuresAbortWithAMessageAndDropTheWorkbook) {
    Load(40);
    struct Case {
        const char* name;
        std::function<void(RecordingWriter*)> setup;
        int result;
        const char* inMessage;
    };
    const Case cases[] = {
        {"cell write fails", [](RecordingWriter* w) { w->failAfterCells = 30; }, kDlogExportWriteFailed, "disk full"},
        {"closing fails", [](RecordingWriter* w) { w->failClose = true; }, kDlogExportWriteFailed, "disk full"},
    };
    // The two cases fail at different points: one while cells are still being written, the other
    // only at the end, when all of them have been accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWriter w;
        c.setup(&w);
        wxString error;
        EXPECT_EQ(Export(&w, nullptr, &error), c.result);
        EXPECT_NE(error.Find(c.inMessage), wxNOT_FOUND) << error;
    }

    // The file loses records after the check: the read fails and the export stops.
    ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(file_.RecordOffset(25))), 0);
    // Records 0 to 24 are still on disk while file_ keeps the count of 40 from its check, so the
    // export begins normally and meets the end of the file on the way.
    RecordingWriter w;
    wxString error;
    EXPECT_EQ(Export(&w, nullptr, &error), kDlogExportReadFailed);
    // The message names the first record that is missing, not the start of the read.
    EXPECT_NE(error.Find("Cannot read record 25 "), wxNOT_FOUND) << error;
    EXPECT_EQ(w.closed, 0);
    EXPECT_EQ(w.discarded, 1);
}

// The export needs a file that passed its check and a value list that belongs to it. It has to
// refuse before it makes a sheet, which is why one writer can serve all the calls.
TEST_F(DlogExport, RefusesWithoutALoadedFileOrWithAForeignValueList) {
    Load(2);
    RecordingWriter w;
    DlogValueList other = values_;
    // Four values against the five in the header: the columns would no longer match the bytes of a
    // record.
    other.pop_back();
    wxString error;
    EXPECT_EQ(WriteWorkbook(file_, other, formats_, w, nullptr, &error), kDlogExportNotLoaded);
    EXPECT_FALSE(error.empty());
    // Opened but not checked: Open alone does not make a file usable for the export.
    DlogFileState unchecked;
    ASSERT_TRUE(unchecked.Open(W(path_)));
    EXPECT_EQ(WriteWorkbook(unchecked, values_, formats_, w, nullptr, &error), kDlogExportNotLoaded);
    EXPECT_TRUE(w.sheets.empty());
    // A refused file: the export says why.
    std::vector<uint8_t> bytes = rstest::ReadBytes(path_);
    bytes[10] = 5;  // a version without a layout
    ASSERT_TRUE(rstest::WriteBytes(path_, bytes));
    // The file is not opened again, so the check has to see the changed byte. Its result is what
    // the export's message then explains.
    ASSERT_EQ(unchecked.CheckDlogFileHeader(), kDlogCheckBadVersion);
    EXPECT_EQ(WriteWorkbook(unchecked, values_, formats_, w, nullptr, &error), kDlogExportNotLoaded);
    EXPECT_NE(error.Find("unknown file version"), wxNOT_FOUND) << error;
}

// An .xlsx sheet has 16384 columns, and the first two are kept for the index and the time stamp,
// even in a file without stamps. That leaves 16382 for values, one fewer than this file has.
TEST_F(DlogExport, MoreEnabledValuesThanASheetHasColumnsAreRefused) {
    DlogBuilder b;
    b.stampKind = kDlogStampNone;
    b.Add(kDlogMemVB, kDlogUint8, 0, 16383);
    std::vector<uint8_t> f = b.Header();
    // One record of zero bytes: 16383 values of one byte each and no stamp.
    f.resize(f.size() + 16383);
    path_ = dir_.File("wide.dat");
    ASSERT_TRUE(rstest::WriteBytes(path_, f));
    ASSERT_TRUE(file_.Open(W(path_)));
    ASSERT_EQ(file_.CheckDlogFileHeader(), kDlogCheckOk);
    values_ = BuildDlogValueList(file_.Header());
    formats_.BuildFormatRows(values_);
    RecordingWriter w;
    wxString error;
    EXPECT_EQ(Export(&w, nullptr, &error), kDlogExportTooManyColumns);
    EXPECT_TRUE(w.sheets.empty());
    // One value fewer fits.
    formats_.Rows()[5].enabled = false;
    EXPECT_EQ(Export(&w), kDlogExportOk);
    // With one value disabled, the last one, index 16382, moves to place 16381 and so to column 2
    // + 16381 = 16383, the last of the sheet.
    EXPECT_EQ(w.sheets[1].Text(1, 16383), "def0.16382");
}

// Writes a real .xlsx and compares it cell by cell with what the same export gives a
// RecordingWriter. 30002 records make two data sheets, so the change of sheet is covered too.
TEST_F(DlogExport, RealWorkbookReadsBackWithTheSameCells) {
    Load(30002, "[colinfo]\ncols=2\n[col0]\nalias=Boiler temp\nparas=x/10\n[col1]\nen=0\n");
    std::string target = dir_.File("out.xlsx");
    ASSERT_TRUE(rstest::WriteBytes(target, {'o', 'l', 'd'}));

    // A cancelled export leaves the old file as it was.
    CountingProgress cancel;
    // Two reports pass and the third cancels, which must happen before the target is replaced.
    cancel.cancelAfter = 2;
    EXPECT_EQ(BuildWorkbook(W(target), file_, values_, formats_, &cancel), kDlogExportCancelled);
    EXPECT_EQ(rstest::ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));

    wxString error;
    ASSERT_EQ(BuildWorkbook(W(target), file_, values_, formats_, nullptr, &error), kDlogExportOk) << error;
    // Nothing but the data-log file and the workbook is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);

    // The same state goes through WriteWorkbook again, so the expected cells need no table of
    // their own.
    RecordingWriter expected;
    ASSERT_EQ(Export(&expected), kDlogExportOk);
    std::vector<RecordedSheet> got;
    std::string why;
    ASSERT_TRUE(DumpXlsx(target, &got, &why)) << "python3 with openpyxl could not read the workbook: " << why;
    ASSERT_EQ(got.size(), expected.sheets.size());
    for (size_t s = 0; s < got.size(); ++s) {
        SCOPED_TRACE(got[s].name);
        EXPECT_EQ(got[s].name, expected.sheets[s].name);
        // Counts the expected cells found in the workbook. Comparing this with its total at the
        // end also catches cells that should not be there.
        size_t compared = 0;
        for (const auto& [at, cell] : expected.sheets[s].cells) {
            if (cell.isText && cell.text.empty()) continue;  // an empty text is no cell in .xlsx
            const dlogtest::Cell* g = got[s].At(at.first, at.second);
            ASSERT_NE(g, nullptr) << at.first << "," << at.second;
            ASSERT_EQ(g->isText, cell.isText) << at.first << "," << at.second;
            // The tolerance is relative above 1 and absolute below: about 3e-12 for 2999.9, but
            // 1e-15 for 0.3.
            if (cell.isText) ASSERT_EQ(g->text, cell.text) << at.first << "," << at.second;
            // The writer keeps 16 significant digits, as spreadsheets do.
            else ASSERT_NEAR(g->number, cell.number, 1e-15 * std::max(1.0, std::fabs(cell.number)))
                << at.first << "," << at.second;
            ++compared;
        }
        EXPECT_EQ(got[s].cells.size(), compared);
    }
    EXPECT_EQ(got[2].Text(0, 0), "total records:30002, this sheet records:2, record:30000-30001");
}

TEST_F(DlogExport, NonFiniteValuesFromTheFileAndFromScriptsReadBackAsText) {
    // Floats NaN, inf, -inf and 1.5 in the file; three uint_16 columns whose scripts give NaN,
    // inf and -inf, and a fourth that stays a number.
    DlogBuilder b;
    b.stampKind = kDlogStampNone;
    b.Add(kDlogMemMB, kDlogFloat, 0, 4).Add(kDlogMemVB, kDlogUint16, 10, 4);
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<uint8_t> f = b.Header();
    // With stamp kind none the record takes no bytes from the stamp, so an empty one will do.
    Append(&f, b.Record({}, {std::nan(""), inf, -inf, 1.5, 4, 4, 4, 4}));
    path_ = dir_.File("nan.dat");
    ASSERT_TRUE(rstest::WriteBytes(path_, f));
    ASSERT_TRUE(file_.Open(W(path_)));
    ASSERT_EQ(file_.CheckDlogFileHeader(), kDlogCheckOk);
    values_ = BuildDlogValueList(file_.Header());
    std::filesystem::create_directories(program_.path() + "/sdexcelCfg");
    // The sections col4 to col6 are for the first three uint_16 values. All hold 4, and 4^1000 =
    // 2^2000 is beyond the range of a double, so x^1000 is inf, inf - inf is NaN, and the negated
    // power is -inf.
    const std::string format = "[colinfo]\ncols=7\n[col4]\nparas=x^1000-x^1000\n[col5]\nparas=x^1000\n[col6]\nparas=-(x^1000)\n";
    ASSERT_TRUE(rstest::WriteBytes(program_.path() + "/sdexcelCfg/N.txls", std::vector<uint8_t>(format.begin(), format.end())));
    ASSERT_EQ(formats_.LoadExportFormat("N"), 0);
    formats_.BuildFormatRows(values_);

    std::string target = dir_.File("nan.xlsx");
    wxString error;
    ASSERT_EQ(BuildWorkbook(W(target), file_, values_, formats_, nullptr, &error), kDlogExportOk) << error;
    std::vector<RecordedSheet> got;
    std::string why;
    ASSERT_TRUE(DumpXlsx(target, &got, &why)) << "the workbook does not read back: " << why;
    ASSERT_EQ(got.size(), 2u);
    const RecordedSheet& s = got[1];
    // Value k is in column 2 + k. The null entry is the float 1.5, a real number, checked below in
    // column 5; the last uint_16, in column 9, has no script and stays 4.
    const char* texts[] = {"NaN", "inf", "-inf", nullptr, "NaN", "inf", "-inf"};
    for (uint32_t k = 0; k < 7; ++k)
        if (texts[k] != nullptr) {
            EXPECT_EQ(s.Text(4, 2 + k), texts[k]) << "column " << k;
        }
    EXPECT_EQ(s.Number(4, 5), 1.5);
    EXPECT_EQ(s.Number(4, 9), 4);
}

// The folder of the target does not exist. The export must name the target in its message and must
// not create the folder.
TEST_F(DlogExport, UnwritableTargetReportsAndLeavesNothing) {
    Load(3);
    wxString error;
    std::string target = dir_.File("missing/out.xlsx");
    EXPECT_EQ(BuildWorkbook(W(target), file_, values_, formats_, nullptr, &error), kDlogExportWriteFailed);
    EXPECT_NE(error.Find("out.xlsx"), wxNOT_FOUND) << error;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("missing")));
}

// Latin letters or a '?' left by a failed conversion in a message once the path is taken out.
bool HasLatinLetters(wxString message, const wxString& path) {
    // The path has Latin letters of its own and would always match. The message is passed by
    // value, so the caller's text stays whole for the failure output.
    message.Replace(path, wxString());
    for (wxUniChar c : message)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '?') return true;
    return false;
}

// The system's own reasons too, as glibc has them in Chinese, under the "C" character set where
// wxWidgets leaves the program.
TEST_F(DlogExport, FailureMessageIsWholeInChinese) {
    // Enough records for the workbook to grow past the 4096 bytes that the "full disk" case
    // allows.
    Load(2000);
    rstest::ScopedChineseCatalog zh;
    ASSERT_TRUE(zh.Loaded());
    rstest::ScopedEnv language("LANGUAGE", "zh_CN");
    rstest::ScopedLocale messages(LC_MESSAGES);
    rstest::ScopedLocale characters(LC_CTYPE);
    ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);  // gettext ignores LANGUAGE under "C"
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    struct Case {
        const char* name;
        std::string target;
        rlim_t fileSizeLimit;  // 0: none
        const char* reason;    // the writer's own reason, in Chinese
    };
    const Case cases[] = {
        {"no folder", dir_.File("missing/out.xlsx"), 0, "无法在工作簿旁边创建文件"},
        {"full disk", dir_.File("full.xlsx"), 4096, "无法写入工作簿的压缩内容"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString error;
        {
            // The limit applies to the whole process, so the inner block lifts it as soon as the
            // export returns, before the checks below may have to write output. A limit of 0 sets
            // none.
            std::optional<rstest::ScopedFileSizeLimit> full;
            if (c.fileSizeLimit) full.emplace(c.fileSizeLimit);
            EXPECT_EQ(BuildWorkbook(W(c.target), file_, values_, formats_, nullptr, &error),
                      kDlogExportWriteFailed);
        }
        // The message has two parts, the general sentence and the writer's own reason, and both
        // must be translated.
        EXPECT_NE(error.Find(wxString::FromUTF8("无法写入工作簿")), wxNOT_FOUND) << error;
        EXPECT_NE(error.Find(wxString::FromUTF8(c.reason)), wxNOT_FOUND) << error;
        EXPECT_FALSE(HasLatinLetters(error, W(c.target))) << error;
        EXPECT_FALSE(std::filesystem::exists(c.target));
    }
}

// The filter is asked for before and after the catalog is loaded, so a text kept from the first
// call would fail. Only the description is translated; the pattern after the bar stays the same.
TEST_F(DlogExport, SaveDialogFilterIsInTheInterfaceLanguage) {
    EXPECT_EQ(DlogWorkbookWildcard(), "Excel files(*.xlsx)|*.xlsx");
    rstest::ScopedChineseCatalog zh;
    ASSERT_TRUE(zh.Loaded());
    EXPECT_EQ(DlogWorkbookWildcard(), wxString::FromUTF8("Excel 文件(*.xlsx)|*.xlsx"));
}

TEST_F(DlogExport, TargetThatIsTheDataLogFileIsRefused) {
    Load(3);
    const std::vector<uint8_t> before = rstest::ReadBytes(path_);
    // The target is spelled differently from path_ but leads to the same file, so comparing the
    // two texts would miss it. The system resolves "sub/.." only if sub exists.
    std::filesystem::create_directories(dir_.File("sub"));
    wxString error;
    EXPECT_EQ(BuildWorkbook(W(dir_.File("sub/../log 1.dat")), file_, values_, formats_, nullptr, &error),
              kDlogExportWriteFailed);
    EXPECT_NE(error.Find("data-log file itself"), wxNOT_FOUND) << error;
    EXPECT_EQ(rstest::ReadBytes(path_), before);
}

TEST_F(DlogExport, SaveDialogStartsAtTheDataLogFileUntilAnExportChoseAFolder) {
    struct Case {
        const char* file;
        const char* name;
    };
    for (const Case& c : {Case{"240131", "240131.xlsx"}, Case{"log 1.dat", "log 1.xlsx"}}) {
        DlogFileState file;
        // Load is not called here, so neither file exists and the result of Open is ignored:
        // folder and name have to come from the path alone.
        file.Open(W(dir_.File(c.file)));
        CDlogExportPlace place;
        place.Prepare(file);
        EXPECT_EQ(place.Folder(), W(dir_.path()));
        EXPECT_EQ(place.FileName(), c.name);
        // The folder "a" does not exist either, so "a/.." has to be reduced in the text of the
        // path.
        place.Remember(W(program_.path() + "/a/../out.xlsx"));
        place.Prepare(file);
        EXPECT_EQ(place.Folder(), W(program_.path()));
        // Only the folder is remembered. The proposed name still follows the data-log file and
        // does not become out.xlsx.
        EXPECT_EQ(place.FileName(), c.name);
    }
}

}  // namespace
