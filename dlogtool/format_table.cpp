// The format table's cells and the save dialog's name rule.
#include "dlogtool/format_table.h"

#include "base/app_folders.h"
#include "dlogtool/dlog_types.h"

#include <wx/translation.h>

// Presents the merged format rows as grid cells and decides what happens to the edits when the
// table closes. Cell reads and edits go straight to the shared row vector, so an edit is in the
// rows at once, and an accepted one also sets the modified flag. FinishFormatTable later reads
// that flag to choose between doing nothing and saving then reloading the current format. Cells
// outside the table read as neutral values and ignore writes.
wxString CDlogFormatTable::ColumnLabel(int col) {
    static const char* const kLabels[kFormatTableColumns] = {
        wxTRANSLATE("Col Title"), wxTRANSLATE("Val Name"), wxTRANSLATE("Foramt"),
        wxTRANSLATE("Enabale"),   wxTRANSLATE("Alias"),    wxTRANSLATE("Parser Script")};
    return col >= 0 && col < kFormatTableColumns ? wxString(kLabels[col]) : wxString();
}

wxString CDlogFormatTable::Value(int row, int col) const {
    if (!IsRow(row)) return wxString();
    const DlogFormatRow& r = (*rows_)[row];
    switch (col) {
        case kFormatColTitle: return r.defName;
        case kFormatColValName: return r.valueName;
        case kFormatColFormat: return DlogDataTypeName(r.dataType);
        case kFormatColEnable: return r.enabled ? "1" : "0";
        case kFormatColAlias: return r.alias;
        case kFormatColScript: return r.script;
        default: return wxString();
    }
}

void CDlogFormatTable::SetValue(int row, int col, const wxString& text) {
    if (!IsRow(row)) return;
    DlogFormatRow& r = (*rows_)[row];
    // The flag is set even when the text equals the old one, since nothing is compared.
    if (col == kFormatColAlias) {
        r.alias = text;
        modified_ = true;
    } else if (col == kFormatColScript) {
        r.script = text;
        modified_ = true;
    }
}

wxString CDlogFormatTable::TypeName(int row, int col) const {
    if (col == kFormatColEnable) return "bool";
    // The grid hands the part after the colon to the text editor as its length limit, here
    // "string:80".
    if (col >= 0 && col < kFormatTableColumns) return wxString::Format("%s:%d", "string", kFormatTableEditLimit);
    return wxString();
}

bool CDlogFormatTable::CanGetValueAs(int row, int col, const wxString& typeName) const {
    if (typeName == "string") return true;
    if (typeName == "bool") return col == kFormatColEnable;
    if (typeName == "long") return col == kFormatColFormat;
    return false;
}

long CDlogFormatTable::ValueAsLong(int row, int col) const {
    // −1 stays distinct from 0, which a row without a logged value holds as its type.
    return IsRow(row) && col == kFormatColFormat ? (*rows_)[row].dataType : -1;
}

bool CDlogFormatTable::ValueAsBool(int row, int col) const {
    return IsRow(row) && col == kFormatColEnable && (*rows_)[row].enabled;
}

void CDlogFormatTable::SetValueAsBool(int row, int col, bool value) {
    if (!IsRow(row) || col != kFormatColEnable) return;
    (*rows_)[row].enabled = value;
    modified_ = true;
}

bool IsNewDlogFormat(const wxString& currentName) { return currentName.empty() || currentName == kDlogFormatNone; }

wxString DlogFormatTableTitle(const wxString& formatName) {
    return wxString::Format(wxGetTranslation("%s Device"), formatName);
}

bool IsValidFormatSaveName(const wxString& name, wxString* message) {
    // The name field is read-only: only "ReName..." changes the name.
    if (name.empty()) {
        *message = wxGetTranslation("Press \"ReName...\" and enter a device name to save the format under.");
        return false;
    }
    // SaveExportFormat tests the same condition, so a name accepted here is not refused there.
    if (!IsPlainFileName(name) || name == kDlogFormatNone) {
        *message = wxString::Format(
            wxGetTranslation("\"%s\" cannot name a format file: press \"ReName...\" and enter one file name "
                             "without folders."),
            name);
        return false;
    }
    return true;
}

bool FinishFormatTable(const CDlogFormatTable& table, CDlogExportFormats* formats, wxString* error) {
    error->clear();
    if (!table.IsModified()) return false;
    const wxString name = formats->CurrentName();
    // Still true without a save: the edits live in the rows, so the records need showing again.
    if (IsNewDlogFormat(name)) return true;
    formats->SaveExportFormat(name, error);
    // Must follow the save, because loading replaces the columns and scripts from the file. After
    // a failed save they come from the file as it stands, while the rows keep the edits.
    formats->LoadExportFormat(name);
    return true;
}
