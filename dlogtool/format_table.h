// The format table's logic: the six columns over the merged format rows (read-only def name,
// value name and data type; editable enabled flag, alias and script), the modified flag, the
// window title, and the save dialog's device name and save mode.
#pragma once

#include "dlogtool/export_format.h"

#include <wx/string.h>

#include <vector>

enum DlogFormatTableColumn {
    kFormatColTitle = 0,   // def name
    kFormatColValName = 1,
    kFormatColFormat = 2,  // data type name
    kFormatColEnable = 3,
    kFormatColAlias = 4,
    kFormatColScript = 5,
};
constexpr int kFormatTableColumns = 6;
// Characters the grid's text editors accept.
constexpr int kFormatTableEditLimit = 80;

class CDlogFormatTable {
public:
    // Edits the rows in place; they must outlive the table.
    explicit CDlogFormatTable(std::vector<DlogFormatRow>* rows) : rows_(rows) {}

    int RowCount() const { return static_cast<int>(rows_->size()); }
    static wxString ColumnLabel(int col);
    static bool IsReadOnly(int col) { return col >= kFormatColTitle && col <= kFormatColFormat; }

    // Text of a cell; "1" or "0" for the enabled flag; empty outside the table.
    wxString Value(int row, int col) const;
    // Stores an alias or a script and marks the table modified; other cells ignore it.
    void SetValue(int row, int col, const wxString& text);
    // "bool" for the enabled column, "string:80" for the others, empty outside the table.
    wxString TypeName(int row, int col) const;
    // "string" everywhere, "bool" in the enabled column, "long" in the format column.
    bool CanGetValueAs(int row, int col, const wxString& typeName) const;
    // The data type code in the format column, else −1.
    long ValueAsLong(int row, int col) const;
    // The enabled flag in the enabled column, else false.
    bool ValueAsBool(int row, int col) const;
    // Stores the enabled flag (enabled column only) and marks the table modified.
    void SetValueAsBool(int row, int col, bool value);

    // True after any accepted edit; a save does not clear it.
    bool IsModified() const { return modified_; }

private:
    bool IsRow(int row) const { return row >= 0 && row < RowCount(); }

    std::vector<DlogFormatRow>* rows_;
    bool modified_ = false;
};

// True when the current format has no file of its own ("None", or nothing chosen): the table then
// makes a first format, which is saved only under a name the user gives.
bool IsNewDlogFormat(const wxString& currentName);

// The format table window's title for a format: "<name> Device".
wxString DlogFormatTableTitle(const wxString& formatName);

// True when a format may be saved under name: one plain, non-empty file name other than "None";
// else false with the reason in *message.
bool IsValidFormatSaveName(const wxString& name, wxString* message);

// The save dialog's state: the device name to save under and the save mode.
class CFormatSaveForm {
public:
    enum SaveMode { kByRecordCount = 0, kByMaxCount = 1 };

    explicit CFormatSaveForm(const wxString& deviceName) : deviceName_(deviceName) {}

    // "ReName...": the entry box's answer becomes the name (a cancelled box answers empty).
    void Rename(const wxString& answer) { deviceName_ = answer; }
    void SetMode(int mode) { mode_ = mode == kByMaxCount ? kByMaxCount : kByRecordCount; }
    // "OK": false with the message when the name cannot name a format file.
    bool Validate(wxString* message) const { return IsValidFormatSaveName(deviceName_, message); }

    const wxString& DeviceName() const { return deviceName_; }
    int Mode() const { return mode_; }

private:
    wxString deviceName_;
    int mode_ = kByRecordCount;
};

// Closing the table: when it was modified, saves the current format from the rows and loads it
// again so that its scripts are compiled anew (the rows already hold the edits); a new format that
// was not given a name is not saved. Returns whether the viewer must show its records again;
// *error holds the message of a failed save.
bool FinishFormatTable(const CDlogFormatTable& table, CDlogExportFormats* formats, wxString* error);
