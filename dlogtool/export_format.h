// Export column formats: one `<device>.txls` INI file per device saying, column by column, whether
// a logged value is exported, under which alias and through which formula script. Formats are
// read from the program folder's sdexcelCfg (shipped) and the settings folder's (the user's own,
// which wins), and saved to the settings folder's.
#pragma once

#include "dlogtool/column_scripts.h"
#include "dlogtool/dlog_value_list.h"

#include <wx/string.h>

#include <vector>

// One column of a format file.
struct DlogColumnFormat {
    bool enabled = true;
    wxString alias;
    wxString script;
};

// One row of the merged table: value i of the loaded file beside column i of the format.
struct DlogFormatRow {
    wxString defName;    // empty when the file has fewer values than the format has columns
    wxString valueName;  // likewise
    int dataType = 0;    // likewise 0
    bool enabled = true;  // true when the format has fewer columns than the file has values
    wxString alias;
    wxString script;
};

extern const char kDlogFormatNone[];       // "None": the format without a file
extern const char kDlogFormatFolderName[];  // "sdexcelCfg"
extern const char kDlogFormatExtension[];  // ".txls"
constexpr int kDlogFormatMenuMax = 101;     // "None" and up to 100 format files

class CDlogExportFormats {
public:
    // The folders of the program folder and the settings folder as they are now.
    const wxString& GetExportFormatFolder();
    const wxString& GetUserExportFormatFolder();

    // "None" followed by the format names of both folders, each once, ascending by character
    // code, at most kDlogFormatMenuMax entries.
    std::vector<wxString> ListExportFormats();

    // Lists the formats into *names, picks the current one (the remembered name when listed,
    // else the first format file, else "None"), loads it and returns its index in *names.
    int BuildFormatMenu(std::vector<wxString>* names);

    // Makes name the current format, loads it and rebuilds the rows from values.
    void SelectExportFormat(const wxString& name, const DlogValueList& values);

    // Replaces the columns and compiled scripts from the format's file; 0 when it was read,
    // −1 when there is no such file ("None" included: no columns then).
    int LoadExportFormat(const wxString& name);

    // Copies every row back into the columns and writes the format file of that name into the
    // settings folder, keeping what else the file holds; false with *error when the name is
    // not a plain file name or the file cannot be written (the old file then stays).
    bool SaveExportFormat(const wxString& name, wxString* error = nullptr);

    // Rebuilds the rows: max(values, columns) of them.
    void BuildFormatRows(const DlogValueList& values);

    // Empties the columns, the compiled scripts and the rows (the viewer closes).
    void ClearTables();

    const wxString& CurrentName() const { return current_; }
    void SetCurrentName(const wxString& name) { current_ = name; }
    const std::vector<DlogColumnFormat>& Columns() const { return columns_; }
    const std::vector<DlogFormatRow>& Rows() const { return rows_; }
    std::vector<DlogFormatRow>& Rows() { return rows_; }
    CDlogColumnScripts& Scripts() { return scripts_; }
    // The script texts of the columns, for a worker that compiles its own copy.
    std::vector<wxString> ColumnScripts() const;

private:
    // Path of the file that holds a format: the settings folder's, else the program folder's;
    // empty when neither has it.
    wxString FindFormatFile(const wxString& name);
    void ReadExportColumns(const wxString& path);
    // One compiled script or none per column; a script that does not compile is dropped.
    void CompileColumnScripts();

    wxString programBase_;  // what programFolder_ was made from
    wxString programFolder_;
    wxString userBase_;  // likewise userFolder_
    wxString userFolder_;
    wxString current_;
    std::vector<DlogColumnFormat> columns_;
    CDlogColumnScripts scripts_;
    std::vector<DlogFormatRow> rows_;
};
