// Export of a whole data-log file to a workbook: an "info" sheet describing the file and its
// export columns, then data sheets of at most 30000 records. Runs on a worker thread: it only
// reads the loaded file and the format tables, and reports through IProgress and its result.
#pragma once

#include "dlogtool/dlog_file.h"
#include "dlogtool/dlog_value_list.h"
#include "dlogtool/export_format.h"
#include "dlogtool/workbook_writer.h"

#include <wx/string.h>

class IProgress;

constexpr uint32_t kDlogRecordsPerSheet = 30000;
constexpr uint32_t kDlogFirstDataRow = 4;
constexpr uint32_t kDlogFirstValueColumn = 2;

enum DlogExportResult {
    kDlogExportOk = 0,
    kDlogExportNotLoaded = 1,       // no usable data-log file
    kDlogExportTooManyColumns = 2,  // more enabled values than a sheet has columns
    kDlogExportReadFailed = 3,      // a record could not be read
    kDlogExportWriteFailed = 4,     // the workbook could not be written (no file left behind)
    kDlogExportCancelled = 5,       // the progress asked to stop
};

extern const char kDlogWorkbookExtension[];  // "xlsx"
// The save dialog's filter, its description in the interface language: "Excel files(*.xlsx)|*.xlsx".
wxString DlogWorkbookWildcard();

// Where the export's save dialog starts; remembered for the program's run.
class CDlogExportPlace {
public:
    // Before the dialog: the folder becomes the data-log file's while no export chose one; the
    // name is the data-log file's with the workbook extension, so the default never names the
    // data-log file itself.
    void Prepare(const DlogFileState& file);
    // After the dialog: the chosen file's folder, absolute and normalised, is remembered.
    void Remember(const wxString& chosenPath);
    const wxString& Folder() const { return folder_; }
    const wxString& FileName() const { return fileName_; }

private:
    wxString folder_;
    wxString fileName_;
};

// Number of data sheets for a record count.
uint32_t DlogExportSheetCount(uint32_t records);

// Writes the workbook of the loaded file through writer and closes it (or discards it on any
// failure). The format rows must have been rebuilt for the file (BuildFormatRows) beforehand;
// the column scripts are compiled afresh, so the worker shares no parser with the window.
// progress may be null. Returns a DlogExportResult; *error holds the message of a failure.
int WriteWorkbook(const DlogFileState& file, const DlogValueList& values,
                       const CDlogExportFormats& formats, IWorkbookWriter& writer, IProgress* progress,
                       wxString* error = nullptr);

// The same into an .xlsx file at path, which is replaced only by a complete workbook; a path
// that names the data-log file itself is refused (kDlogExportWriteFailed).
int BuildWorkbook(const wxString& path, const DlogFileState& file, const DlogValueList& values,
                   const CDlogExportFormats& formats, IProgress* progress, wxString* error = nullptr);
