// SOE grid models.
#include "cfgtool/functions/ui/soe_grid_tables.h"

#include "cfgtool/machine_info.h"

#include <wx/translation.h>

// Adapts the two SOE models to wxGrid and reports accepted edits to the window around the grid. A
// setter passes the value to its model, and only when the model returns true does NotifyGridEdited
// redraw the grid and queue a wxEVT_CHOICE for the grid's parent. The event is handled later,
// after the setter has returned, and a table without a view sends nothing.
void NotifyGridEdited(wxGridTableBase& table) {
    wxGrid* grid = table.GetView();
    if (!grid) return;
    grid->ForceRefresh();
    if (wxWindow* parent = grid->GetParent()) {
        // QueueEvent takes ownership, so the event has to be on the heap.
        auto* e = new wxCommandEvent(wxEVT_CHOICE, -1);
        e->SetEventObject(parent);
        parent->GetEventHandler()->QueueEvent(e);
    }
}

void SOEDiGridTable::SetChannels(int n) {
    const MachineInfo& m = GetMachineInfo();
    // Holds the count between 0 and kMaxDiChannelNames: -1 becomes 0, and a larger count is cut to
    // the maximum.
    const int groups = std::max(0, std::min(m.diChannelNameCount, static_cast<int>(kMaxDiChannelNames)));
    model_.SetChannels(n, m.diChannelName, m.diChannelNumber, groups);
}

wxString SOEDiGridTable::GetTypeName(int, int col) {
    if (col == 0 || col == 2) return wxGRID_VALUE_STRING;
    if (SoeDiModel::IsBoolColumn(col)) return wxGRID_VALUE_BOOL;
    return wxString();
}

// Must agree with GetTypeName: text for columns 0 and 2, bool where the model says so.
bool SOEDiGridTable::CanGetValueAs(int, int col, const wxString& typeName) {
    if (typeName == wxGRID_VALUE_STRING) return col == 0 || col == 2;
    if (typeName == wxGRID_VALUE_BOOL) return SoeDiModel::IsBoolColumn(col);
    return false;
}

void SOEDiGridTable::SetValueAsBool(int row, int col, bool value) {
    if (model_.SetBool(row, col, value)) NotifyGridEdited(*this);
}

wxString SOEDiGridTable::GetColLabelValue(int col) { return wxGetTranslation(SoeDiModel::ColumnLabel(col)); }

wxString SOEAiGridTable::GetTypeName(int, int col) {
    if (col == 0) return wxGRID_VALUE_STRING;
    if (col >= 1 && col <= 3) return wxGRID_VALUE_BOOL;
    if (col == 4 || col == 5) return wxGRID_VALUE_LONG;
    return wxString();
}

// Same column split as GetTypeName above; change both together.
bool SOEAiGridTable::CanGetValueAs(int, int col, const wxString& typeName) {
    if (typeName == wxGRID_VALUE_STRING) return col == 0;
    if (typeName == wxGRID_VALUE_BOOL) return col >= 1 && col <= 3;
    if (typeName == wxGRID_VALUE_LONG) return col == 4 || col == 5;
    return false;
}

void SOEAiGridTable::SetValueAsBool(int row, int col, bool value) {
    if (model_.SetBool(row, col, value)) NotifyGridEdited(*this);
}

void SOEAiGridTable::SetValueAsLong(int row, int col, long value) {
    if (model_.SetLong(row, col, value)) NotifyGridEdited(*this);
}

wxString SOEAiGridTable::GetColLabelValue(int col) { return wxGetTranslation(SoeAiModel::ColumnLabel(col)); }
