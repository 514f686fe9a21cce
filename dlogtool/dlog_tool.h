// The data-log tool's state for the program's run (the loaded file, its values, the export
// formats and the remembered folders) and what the viewer shows of it, without a window: the
// open command's check report, the descriptor rows, paging and the texts of the record list.
#pragma once

#include "dlogtool/dlog_export.h"
#include "dlogtool/dlog_file.h"
#include "dlogtool/dlog_value_list.h"
#include "dlogtool/export_format.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// Step control of the viewer: records shown at once.
constexpr int kDlogMinStep = 1;
constexpr int kDlogMaxStep = 100;
constexpr int kDlogDefaultStep = 20;

// One column of a list: its heading and its width in widths of "W".
struct DlogListColumn {
    wxString heading;
    int widthChars = 0;
};

// What the record list shows of a page: its columns, the head row ("RecIdx", "Time Stamp" and
// the aliases) and one row per record.
struct DlogRecordPage {
    uint32_t offset = 0;
    std::vector<DlogListColumn> columns;
    std::vector<std::vector<wxString>> rows;  // rows[0] is the head row
};

class CDlogTool {
public:
    // Opens and checks a file (the viewer's open command from the file on): closes the previous
    // file, remembers the folder for the next open, and on a usable check rebuilds the value list
    // and the format rows and sets the page offset to 0. Returns the check code; *report is the
    // check report's text; *openError the file layer's message when the file cannot be opened
    // (the check then gives code 1).
    int OpenFile(const wxString& path, wxString* report, wxString* openError);

    // Columns and rows of the descriptor list.
    static std::vector<DlogListColumn> DescriptorColumns();
    std::vector<std::vector<wxString>> DescriptorRows() const;

    // Reads up to count records from offset into *page and makes offset the page offset; false
    // when there is nothing to show (offset at or beyond the end, or a short read). *failed (may
    // be null) is then the first record that could not be read.
    bool ReadPage(uint32_t offset, uint32_t count, DlogRecordPage* page, uint32_t* failed = nullptr);
    // The message field's text when a page cannot be shown.
    static wxString NoRecordMessage(uint32_t offset);

    // Makes name the current export format and rebuilds the rows for the loaded values.
    void SelectFormat(const wxString& name) { formats_.SelectExportFormat(name, values_); }
    // The viewer opens or closes: the value list and the format tables go, the loaded flag is
    // reset; the file, the current format name and the folders stay.
    void ResetViewerState();

    DlogFileState& File() { return file_; }
    const DlogFileState& File() const { return file_; }
    const DlogValueList& Values() const { return values_; }
    CDlogExportFormats& Formats() { return formats_; }
    const CDlogExportFormats& Formats() const { return formats_; }
    CDlogExportPlace& ExportPlace() { return exportPlace_; }
    // Folder of the last opened file; empty before the first.
    const wxString& OpenFolder() const { return openFolder_; }
    bool IsLoaded() const { return file_.IsLoaded(); }

private:
    DlogFileState file_;
    DlogValueList values_;
    CDlogExportFormats formats_;
    CDlogExportPlace exportPlace_;
    wxString openFolder_;
};

// The one tool state of the program.
CDlogTool& TheDlogTool();

// The offset field as an unsigned decimal number (blanks around allowed); false for any other
// text or a number above 32 bits.
bool ParseDlogPageOffset(const wxString& text, uint32_t* offset);
// The next page's offset (offset + step); false when it is not below the record count.
bool DlogNextPageOffset(uint32_t offset, uint32_t step, uint32_t records, uint32_t* next);
// The previous page's offset (offset − step, not below 0); false when the offset is 0.
bool DlogPrevPageOffset(uint32_t offset, uint32_t step, uint32_t* prev);
