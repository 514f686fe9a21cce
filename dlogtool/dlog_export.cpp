// The workbook export: the info sheet, the data sheets and their record rows.
#include "dlogtool/dlog_export.h"

#include "base/user_prompt.h"
#include "dlogtool/column_scripts.h"
#include "dlogtool/dlog_types.h"
#include "dlogtool/xlsx_workbook_writer.h"

#include <wx/filename.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace {

// Exports a loaded data log as a workbook: an info sheet first, then as many data sheets as the
// records need. BuildWorkbook opens the file writer and hands over to WriteWorkbook, which runs
// one CExport. Run checks the input before it writes anything, then each data sheet reads records
// in chunks, decodes them value by value and writes one row per record. Cells go out in rising row
// order, and the record counter runs on from sheet to sheet. Failures and cancelling come back as
// a result code with a message.
const char kMadeByNote[] = "Exported by the Tavik52 SD data-log tool (Tavik52Config)";
const char kConvertMessage[] = "Convert data ... Wait the Program finish.";
// Records read from the file in one go.
const size_t kReadChunkBytes = 1u << 20;

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
    // Longer results are cut to 255 characters, which suits the short labels built here but not
    // paths or user text.
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// What the export needs of one logged value.
struct ValueColumn {
    int type = 0;
    // Defaults for a value that has no row in the format: it is exported, with no alias and no
    // script.
    bool enabled = true;
    std::string defName;
    std::string valueName;
    std::string typeName;
    std::string alias;
    std::string script;
};

// Holds the state of a single export. The file and the writer are kept by reference and must
// outlive the object; the counts and the last percentage are never reset, so each export needs a
// new one.
class CExport {
public:
    CExport(const DlogFileState& file, const DlogValueList& values, const CDlogExportFormats& formats,
            IWorkbookWriter& writer, IProgress* progress)
        : file_(file), writer_(writer), progress_(progress) {
        const std::vector<DlogFormatRow>& rows = formats.Rows();
        columns_.resize(values.size());
        for (size_t j = 0; j < values.size(); ++j) {
            ValueColumn& c = columns_[j];
            c.type = values[j].dataType;
            c.defName = Utf8(values[j].defName);
            c.valueName = Utf8(values[j].valueName);
            c.typeName = Utf8(DlogDataTypeName(c.type));
            // The format may have fewer rows than there are values; the surplus values keep the
            // ValueColumn defaults.
            if (j < rows.size()) {
                c.enabled = rows[j].enabled;
                c.alias = Utf8(rows[j].alias);
                c.script = Utf8(rows[j].script);
            }
            if (c.enabled) ++enabledCount_;
            // Disabled values count as well, because their bytes are still in every record. Run
            // compares this sum with the record size.
            valueBytes_ += static_cast<uint32_t>(DlogDataTypeSize(c.type));
        }
        scripts_.Compile(formats.ColumnScripts());
    }

    int Run(wxString* error);

private:
    int Fail(int code, const wxString& message, wxString* error) {
        writer_.Discard();
        if (error) *error = message;
        return code;
    }
    wxString WriteError() const {
        return wxString::Format(wxGetTranslation("Cannot write the workbook: %s"),
                                wxString::FromUTF8(writer_.Error().c_str()));
    }
    // WriteError() is evaluated as an argument, so the writer's error text is fetched before Fail
    // calls Discard.
    int WriteFailed(wxString* error) { return Fail(kDlogExportWriteFailed, WriteError(), error); }
    bool WriteInfoSheet();
    int WriteDataSheets(wxString* error);
    int WriteDataSheet(uint32_t k, uint32_t* counter, wxString* error);
    bool WriteDataSheetHead(uint32_t sheet, uint32_t first, uint32_t n);
    bool WriteRecordRow(uint32_t row, uint32_t index, uint8_t* rec);
    bool Report(uint32_t done, const char* text);

    const DlogFileState& file_;
    IWorkbookWriter& writer_;
    IProgress* progress_;
    std::vector<ValueColumn> columns_;
    CDlogColumnScripts scripts_;
    uint32_t enabledCount_ = 0;
    uint32_t valueBytes_ = 0;
    // -1 matches no percentage, so the first Report always reaches the progress object.
    int lastPercent_ = -1;
    std::string stamp_;
    std::vector<uint8_t> buffer_;
};

// Passes progress on only when the whole percentage changes, and returns false when the user
// cancels. Between two changes it returns true without asking, so a cancel is noticed at the next
// new percentage.
bool CExport::Report(uint32_t done, const char* text) {
    if (!progress_) return true;
    uint32_t total = file_.RecordCount();
    // The product is taken in 64 bits because done * 100 would overflow 32 bits from about 43
    // million records. An empty log counts as 100 percent, which avoids dividing by zero.
    int percent = total ? static_cast<int>(uint64_t(done) * 100 / total) : 100;
    if (percent == lastPercent_) return true;
    lastPercent_ = percent;
    return progress_->Update(percent, text);
}

bool CExport::WriteInfoSheet() {
    const DlogFileHeader& h = file_.Header();
    const uint32_t records = file_.RecordCount();
    const uint32_t sheets = DlogExportSheetCount(records);
    IWorkbookWriter& w = writer_;
    // The && chain stops at the first failed write, so the writer's error still describes that
    // failure.
    bool ok = w.AddSheet("info") && w.WriteText(0, 0, kMadeByNote) &&
              w.WriteText(2, 0, "FileName:") && w.WriteText(2, 2, Utf8(file_.Path())) &&
              w.WriteText(3, 0, "Version:") && w.WriteNumber(3, 2, h.Version()) &&
              w.WriteText(4, 0, "Stamp:") && w.WriteText(4, 2, Utf8(DlogStampKindName(h.StampKind()))) &&
              w.WriteText(5, 0, "Period(ms):") && w.WriteNumber(5, 2, h.SamplePeriod()) &&
              w.WriteText(6, 0, "total records:") && w.WriteNumber(6, 2, records) &&
              w.WriteText(9, 0, "total sheets") && w.WriteNumber(9, 2, sheets);
    for (uint32_t k = 0; ok && k < sheets; ++k) {
        uint32_t first = k * kDlogRecordsPerSheet;
        // Record numbers start at 0 and both ends are inclusive. If a sheet held 100 records, 250
        // records would give 0 - 99, 100 - 199 and 200 - 249. Comparing the remainder first keeps
        // the last sheet from naming records that do not exist; with no records the loop never
        // runs, so records - 1 cannot wrap.
        uint32_t last = records - first <= kDlogRecordsPerSheet ? records - 1 : first + kDlogRecordsPerSheet - 1;
        ok = w.WriteText(10 + k, 0, Printf("sheet%u records:", k + 1)) &&
             w.WriteText(10 + k, 1, Printf("%u - %u", first, last));
    }
    // Leaves one blank row after the sheet list: three sheets fill rows 10 to 12, row 13 stays
    // empty and the titles go to row 14.
    const uint32_t head = 11 + sheets;
    const char* const titles[] = {"Need", "Define", "Val Name", "Format", "Alias", "Paras scrip"};
    for (uint32_t c = 0; ok && c < 6; ++c) ok = w.WriteText(head, c, titles[c]);
    for (size_t j = 0; ok && j < columns_.size(); ++j) {
        const ValueColumn& v = columns_[j];
        const uint32_t row = head + 1 + static_cast<uint32_t>(j);
        ok = w.WriteText(row, 0, v.enabled ? "Y" : "N") && w.WriteText(row, 1, v.defName) &&
             w.WriteText(row, 2, v.valueName) && w.WriteText(row, 3, v.typeName) &&
             w.WriteText(row, 4, v.alias) && w.WriteText(row, 5, v.script);
    }
    return ok;
}

// Writes the summary line and three title rows: definition names, value names, then aliases beside
// the two fixed titles. n must be at least 1, or the inclusive end first + n - 1 would fall before
// first.
bool CExport::WriteDataSheetHead(uint32_t sheet, uint32_t first, uint32_t n) {
    IWorkbookWriter& w = writer_;
    bool ok = w.AddSheet(Printf("sheet%u", sheet + 1)) &&
              w.WriteText(0, 0, Printf("total records:%u, this sheet records:%u, record:%u-%u",
                                       file_.RecordCount(), n, first, first + n - 1));
    // Row by row: a streaming writer cannot go back to a finished row.
    for (uint32_t row = 1; ok && row <= 3; ++row) {
        if (row == 3) ok = w.WriteText(3, 0, "Record idx") && w.WriteText(3, 1, "Time Stamp");
        uint32_t col = kDlogFirstValueColumn;
        for (size_t j = 0; ok && j < columns_.size(); ++j) {
            const ValueColumn& v = columns_[j];
            // A disabled value takes no column. WriteRecordRow skips in the same way, and the two
            // must agree or titles and numbers would stand in different columns.
            if (!v.enabled) continue;
            ok = w.WriteText(row, col++, row == 1 ? v.defName : row == 2 ? v.valueName : v.alias);
        }
    }
    return ok;
}

bool CExport::WriteRecordRow(uint32_t row, uint32_t index, uint8_t* rec) {
    if (!writer_.WriteNumber(row, 0, index)) return false;
    stamp_.clear();
    // A record starts with its time stamp. The call fills stamp_, which is why it is cleared
    // first, and returns the stamp's length, so p lands on the first value.
    const uint8_t* p = rec + FormatDlogTimeStamp(&stamp_, rec, file_.Header().StampKind());
    if (!writer_.WriteText(row, 1, stamp_)) return false;
    uint32_t col = kDlogFirstValueColumn;
    for (size_t j = 0; j < columns_.size(); ++j) {
        const ValueColumn& v = columns_[j];
        uint32_t cell = 0;
        // Decoding comes before the enabled test because it also moves p past the value; skipping
        // it for a disabled value would make every later one read from the wrong bytes. With the
        // second of three values disabled, the third is still read from its own place but lands in
        // the second value column.
        p += DecodeDlogValue(v.type, p, &cell);
        if (!v.enabled) continue;
        const double value = scripts_.ColumnValue(j, v.type, cell);
        const char* text = DlogNonFiniteText(value);
        if (!(text ? writer_.WriteText(row, col, text) : writer_.WriteNumber(row, col, value))) return false;
        ++col;
    }
    return true;
}

int CExport::WriteDataSheets(wxString* error) {
    const uint32_t records = file_.RecordCount();
    // At least one record per chunk, even if a record is larger than the chunk size; a chunk of
    // zero would leave the loop in WriteDataSheet without progress. With 20-byte records a chunk
    // is 52428 records.
    const uint32_t chunk = static_cast<uint32_t>(std::max<size_t>(1, kReadChunkBytes / file_.RecordSize()));
    // A short log gets a buffer for just its own records, and never less than one record.
    buffer_.resize(static_cast<size_t>(std::min(chunk, std::max<uint32_t>(records, 1))) * file_.RecordSize());
    uint32_t counter = 0;  // runs on across the sheets
    for (uint32_t k = 0; k < DlogExportSheetCount(records); ++k) {
        int rc = WriteDataSheet(k, &counter, error);
        if (rc != kDlogExportOk) return rc;
    }
    return kDlogExportOk;
}

int CExport::WriteDataSheet(uint32_t k, uint32_t* counter, wxString* error) {
    // The sheet takes what is left, up to its limit; *counter is the number of records already
    // written and so also the index of the next one.
    const uint32_t n = std::min(kDlogRecordsPerSheet, file_.RecordCount() - *counter);
    if (!WriteDataSheetHead(k, *counter, n)) return WriteFailed(error);
    const uint32_t recordSize = file_.RecordSize();
    const uint32_t chunk = static_cast<uint32_t>(buffer_.size() / recordSize);
    for (uint32_t i = 0; i < n;) {
        // The run is cut at the end of the sheet, so a chunk never spans two sheets and the next
        // sheet starts with a fresh read.
        const uint32_t run = std::min(chunk, n - i);
        uint32_t whole = 0;
        // On failure, whole is added to the start of the run to name the record in the message: a
        // run starting at 500 with whole at 20 reports record 520.
        if (!file_.ReadRecords(*counter, run, buffer_.data(), &whole))
            return Fail(kDlogExportReadFailed,
                        wxString::Format(wxGetTranslation("Cannot read record %u of %s; the export stopped."),
                                         *counter + whole, file_.Path()),
                        error);
        // i is the row within this sheet and restarts at 0 for each one, *counter is the index in
        // the whole file, and r is the place in the buffer. They advance together but must not be
        // swapped.
        for (uint32_t r = 0; r < run; ++r, ++i, ++*counter)
            if (!WriteRecordRow(kDlogFirstDataRow + i, *counter, buffer_.data() + size_t(r) * recordSize))
                return WriteFailed(error);
        // Asked once per run rather than per record, so a cancel takes effect only after the rows
        // of the current chunk are written.
        if (!Report(*counter, kConvertMessage))
            return Fail(kDlogExportCancelled, wxGetTranslation("Export cancelled."), error);
    }
    return kDlogExportOk;
}

// The order of the checks matters: the file must be known to be loaded before its header and
// record size are used, and all checks pass before the first sheet is added.
int CExport::Run(wxString* error) {
    if (!file_.IsOpen() || file_.LastCheck() < 0)
        return Fail(kDlogExportNotLoaded, wxGetTranslation("No data-log file is loaded."), error);
    if (!file_.IsLoaded())
        return Fail(kDlogExportNotLoaded,
                    wxString::Format(wxGetTranslation("The data-log file %s was refused: %s"), file_.Path(),
                                     DlogCheckMeaning(file_.LastCheck())),
                    error);
    // The value list must describe this file's records, or the walk would leave the record.
    if (columns_.size() != static_cast<size_t>(file_.ValueCount()) ||
        DlogStampSize(file_.Header().StampKind()) + valueBytes_ != file_.RecordSize())
        return Fail(kDlogExportNotLoaded,
                    wxGetTranslation("The value list does not belong to the loaded data-log file."), error);
    // Checked up front so that a format with too many values is refused with advice, instead of
    // failing partway through the title rows.
    if (kDlogFirstValueColumn + enabledCount_ > kXlsxMaxColumns)
        return Fail(kDlogExportTooManyColumns,
                    wxString::Format(
                        wxGetTranslation(
                            "%u values are enabled; a sheet holds at most %u. Disable some in the format."),
                        enabledCount_, kXlsxMaxColumns - kDlogFirstValueColumn),
                    error);
    if (!Report(0, kConvertMessage))
        return Fail(kDlogExportCancelled, wxGetTranslation("Export cancelled."), error);
    if (!WriteInfoSheet()) return WriteFailed(error);
    int rc = WriteDataSheets(error);
    if (rc != kDlogExportOk) return rc;
    // Calls Update directly because Report would swallow a repeated 100 percent. The return value
    // is ignored, so the export can no longer be cancelled from here on.
    if (progress_) progress_->Update(100, "Save excel file, wait.");
    if (!writer_.Close()) {
        if (error) *error = WriteError();
        return kDlogExportWriteFailed;
    }
    if (progress_) progress_->Update(100, "delete temp data, wait.");
    return kDlogExportOk;
}

}  // namespace

const char kDlogWorkbookExtension[] = "xlsx";
wxString DlogWorkbookWildcard() {
    // wxWidgets expects the description and the pattern separated by a bar; only the description
    // is translated, so a translation cannot break the pattern.
    return wxGetTranslation("Excel files(*.xlsx)") + "|*." + kDlogWorkbookExtension;
}

// Suggests where to save. The log's own folder is used only while none is remembered, so a folder
// set by Remember stays in force for later files, while the name is derived anew each time:
// log.dat becomes log.xlsx.
void CDlogExportPlace::Prepare(const DlogFileState& file) {
    if (folder_.empty()) folder_ = file.Folder();
    wxFileName name(file.FileName());
    name.SetExt(kDlogWorkbookExtension);
    fileName_ = name.GetFullName();
}

void CDlogExportPlace::Remember(const wxString& chosenPath) {
    wxFileName fn(chosenPath);
    // Made absolute at once, so that a later change of the working directory cannot move the
    // remembered folder.
    fn.MakeAbsolute();
    fn.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    folder_ = fn.GetPath();
}

uint32_t DlogExportSheetCount(uint32_t records) {
    // Rounds up: at 100 records per sheet, 250 records give (250 + 99) / 100 = 3 sheets, and none
    // give 0. The sum is taken in 64 bits since it could wrap for counts near the 32-bit limit.
    return static_cast<uint32_t>((uint64_t(records) + kDlogRecordsPerSheet - 1) / kDlogRecordsPerSheet);
}

int WriteWorkbook(const DlogFileState& file, const DlogValueList& values, const CDlogExportFormats& formats,
                       IWorkbookWriter& writer, IProgress* progress, wxString* error) {
    CExport e(file, values, formats, writer, progress);
    return e.Run(error);
}

int BuildWorkbook(const wxString& path, const DlogFileState& file, const DlogValueList& values,
                   const CDlogExportFormats& formats, IProgress* progress, wxString* error) {
    struct stat target, source;
    // Compares device and inode instead of path text, so a link or another spelling of the log's
    // path is recognised too. This has to come before Open, which could otherwise overwrite the
    // log being read. A target that does not exist yet fails the first stat and passes.
    if (::stat(path.fn_str(), &target) == 0 && ::stat(file.Path().fn_str(), &source) == 0 &&
        target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
        if (error)
            *error = wxString::Format(
                wxGetTranslation("%s is the data-log file itself; choose another name for the workbook."),
                path);
        return kDlogExportWriteFailed;
    }
    CXlsxWorkbookWriter writer;
    if (!writer.Open(path)) {
        if (error)
            *error = wxString::Format(wxGetTranslation("Cannot write the workbook %s: %s"), path,
                                      wxString::FromUTF8(writer.Error().c_str()));
        return kDlogExportWriteFailed;
    }
    int result = WriteWorkbook(file, values, formats, writer, progress, error);
    // Only write failures get the workbook's path in front; the other messages concern the log,
    // the format or the user's cancel, and stay as they are.
    if (result == kDlogExportWriteFailed && error)
        *error = wxString::Format(wxGetTranslation("%s: %s"), path, *error);
    return result;
}
