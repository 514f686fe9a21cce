// The data-log tool's state and the viewer's texts: check report, descriptor rows, record pages.
#include "dlogtool/dlog_tool.h"

#include "base/num_text.h"
#include "base/text.h"
#include "dlogtool/dlog_types.h"

#include <wx/filename.h>
#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Widths of the two fixed columns, record index and time stamp, that ReadPage puts before the
// value columns.
const int kIndexColumnChars = 8;
const int kStampColumnChars = 22;

}  // namespace

CDlogTool& TheDlogTool() {
    // Built on the first call; C++ makes this initialisation safe when threads race for it. Later
    // calls return the same object.
    static CDlogTool tool;
    return tool;
}

int CDlogTool::OpenFile(const wxString& path, wxString* report, wxString* openError) {
    report->clear();
    openError->clear();
    // Set before the file is opened, so a failed open changes the remembered folder as well.
    openFolder_ = wxFileName(path).GetPath();
    if (!file_.Open(path))
        *openError = wxString::Format(wxGetTranslation("Cannot open %s: %s"), path,
                                      SystemErrorText(errno));
    *report << path << "\n";
    // Also runs after a failed open: with no descriptor the check gives code 1, so the report
    // still gets its path and result lines.
    const int code = file_.CheckDlogFileHeader();
    *report << DlogCheckReport(code);
    // A refused file leaves the value list, the format rows and the page offset as they were. The
    // loaded flag is false by now, which makes ReadPage refuse.
    if (!IsDlogCheckUsable(code)) return code;

    const DlogFileHeader& h = file_.Header();
    *report << wxString::Format(wxGetTranslation("version: %d"), h.Version()) << "\n"
            << wxString::Format(wxGetTranslation("stamp:%s"), DlogStampKindName(h.StampKind())) << "\n"
            << wxString::Format(wxGetTranslation("sample_period:%d ms"), h.SamplePeriod()) << "\n"
            << wxString::Format(wxGetTranslation("one record bytes: %u"), file_.RecordSize()) << "\n"
            << wxString::Format(wxGetTranslation("total records: %u"), file_.RecordCount()) << "\n";
    file_.SetPageOffset(0);
    // The order matters: the values come from the checked header, and the format rows are built
    // from the values.
    values_ = BuildDlogValueList(h);
    formats_.BuildFormatRows(values_);
    return code;
}

std::vector<DlogListColumn> CDlogTool::DescriptorColumns() {
    // Translated where they are shown.
    return {{wxTRANSLATE("MType"), 7},
            {wxTRANSLATE("Offset"), 10},
            {wxTRANSLATE("Qty"), 8},
            {wxTRANSLATE("Format"), 10},
            {wxTRANSLATE("Bytes"), 10}};
}

// Works from the header bytes, not from the value list. An unknown data type gives an empty name
// and 0 bytes, an unknown memory type gives "err".
std::vector<std::vector<wxString>> CDlogTool::DescriptorRows() const {
    std::vector<std::vector<wxString>> rows;
    const DlogFileHeader& h = file_.Header();
    for (int i = 0; i < h.DescriptorCount(); ++i) {
        DlogChannelDescriptor d = h.Descriptor(i);
        rows.push_back({DlogMemoryTypeName(d.memoryType), wxString::Format("%d", d.start),
                        wxString::Format("%d", d.count), DlogDataTypeName(d.dataType),
                        wxString::Format("%d", d.count * DlogDataTypeSize(d.dataType))});
    }
    return rows;
}

wxString CDlogTool::NoRecordMessage(uint32_t offset) {
    return wxString::Format(wxGetTranslation("pos %u is no Record, the resone is unknow."), offset);
}

bool CDlogTool::ReadPage(uint32_t offset, uint32_t count, DlogRecordPage* page, uint32_t* failed) {
    // Preset for the early returns below, where the first record asked for is the one that cannot
    // be shown.
    if (failed) *failed = offset;
    // The offset is kept even when the page cannot be read.
    file_.SetPageOffset(offset);
    const uint32_t records = file_.RecordCount();
    if (!file_.IsLoaded() || offset >= records) return false;
    // The last page may be short: offset 40 of 45 records with count 20 reads 5. The test above
    // keeps the subtraction from wrapping.
    count = std::min(count, records - offset);
    if (count == 0) return false;
    const uint32_t size = file_.RecordSize();
    std::vector<uint8_t> buf(size_t(count) * size);
    uint32_t whole = 0;
    // *page is filled only after this read succeeds, so a failure leaves the caller's earlier page
    // intact.
    if (!file_.ReadRecords(offset, count, buf.data(), &whole)) {
        if (failed) *failed = offset + whole;
        return false;
    }

    // A value is shown when its row is enabled; rows beyond the file's values show nothing.
    const std::vector<DlogFormatRow>& fmt = formats_.Rows();
    // Format row j belongs to value j. A value without a format row counts as enabled.
    auto enabled = [&](size_t j) { return j >= fmt.size() || fmt[j].enabled; };

    page->offset = offset;
    page->columns.clear();
    page->rows.clear();
    page->columns.push_back({wxString(), kIndexColumnChars});
    page->columns.push_back({wxString(), kStampColumnChars});
    std::vector<wxString> head = {wxTRANSLATE("RecIdx"),
                                  wxTRANSLATE("Time Stamp")};  // translated where shown
    for (size_t j = 0; j < values_.size(); ++j) {
        // The cell loop below uses the same test. Both must agree, or cells would land under the
        // wrong heading.
        if (!enabled(j)) continue;
        const wxString alias = j < fmt.size() ? fmt[j].alias : wxString();
        // Wide enough for the longer of the two texts plus 2: a name of 6 and an alias of 9
        // characters give 11.
        const int chars = static_cast<int>(std::max(values_[j].valueName.length(), alias.length())) + 2;
        page->columns.push_back({values_[j].valueName, chars});
        head.push_back(alias);
    }
    page->rows.push_back(head);

    CDlogColumnScripts& scripts = formats_.Scripts();
    const int kind = file_.Header().StampKind();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* rec = buf.data() + size_t(i) * size;
        std::vector<wxString> row;
        row.reserve(head.size());
        row.push_back(wxString::Format("%u", offset + i));
        wxString stamp;
        // The call rewrites the stamp bytes inside buf, so it may run only once per record. Its
        // result is the stamp's size, which puts p on the first value; for kind 0 that is rec
        // itself.
        const uint8_t* p = rec + FormatDlogTimeStamp(&stamp, rec, kind);
        row.push_back(stamp);
        // Every value is decoded to keep the position; only enabled ones get a cell.
        for (size_t j = 0; j < values_.size(); ++j) {
            uint32_t cell = 0;
            p += DecodeDlogValue(values_[j].dataType, p, &cell);
            // ColumnText gets the value index j, not the position of the shown column, so disabled
            // values do not shift the scripts.
            if (enabled(j)) row.push_back(scripts.ColumnText(j, values_[j].dataType, cell));
        }
        page->rows.push_back(std::move(row));
    }
    return true;
}

void CDlogTool::ResetViewerState() {
    values_.clear();
    formats_.ClearTables();
    // The file stays open, but ReadPage refuses until the flag is set again, as a usable header
    // check does.
    file_.SetLoaded(false);
}

bool ParseDlogPageOffset(const wxString& text, uint32_t* offset) {
    wxString t = text;
    t.Trim(true).Trim(false);
    // IsNumber accepts a leading sign, so signs are refused separately: "+5" fails while " 5 "
    // passes.
    if (t.empty() || !t.IsNumber() || t[0] == '-' || t[0] == '+') return false;
    long v = 0;
    // Where long has 64 bits the upper bound matters: 4294967295 passes and 4294967296 is refused
    // instead of being cut to 0.
    if (!ParseLong(t, &v, 10) || v < 0 || static_cast<unsigned long>(v) > UINT32_MAX) return false;
    *offset = static_cast<uint32_t>(v);
    return true;
}

bool DlogNextPageOffset(uint32_t offset, uint32_t step, uint32_t records, uint32_t* next) {
    // Added in 64 bits, because 4294967290 + 20 would wrap to 14 in 32 bits and pass for a valid
    // offset.
    const uint64_t n = uint64_t(offset) + step;
    if (n >= records) return false;
    *next = static_cast<uint32_t>(n);
    return true;
}

bool DlogPrevPageOffset(uint32_t offset, uint32_t step, uint32_t* prev) {
    // At offset 0 there is no earlier page. Otherwise a step too large for the offset stops at the
    // start: offset 15 with step 20 gives 0.
    if (offset == 0) return false;
    *prev = step < offset ? offset - step : 0;
    return true;
}
