// The grid models of the SOE pages: thin wxGridTableBase tables over the headless SOE models.
// They work without a grid; with one, every edit refreshes it and tells the grid's parent (a
// choice-selected command with id −1) that the page was edited.
#pragma once

#include "cfgtool/functions/soe_models.h"

#include <wx/grid.h>
#include <wx/translation.h>

class SOEDiGridTable : public wxGridTableBase {
public:
    SoeDiModel& Model() { return model_; }
    void SetChannels(int n);  // from the current machine's name groups

    int GetNumberRows() override { return model_.RowCount(); }
    int GetNumberCols() override { return kSoeDiCols; }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override { return CanGetValueAs(row, col, typeName); }
    wxString GetValue(int row, int col) override { return model_.Text(row, col); }
    void SetValue(int, int, const wxString&) override {}
    bool GetValueAsBool(int row, int col) override { return model_.Bool(row, col); }
    void SetValueAsBool(int row, int col, bool value) override;
    wxString GetColLabelValue(int col) override;

private:
    SoeDiModel model_;
};

class SOEAiGridTable : public wxGridTableBase {
public:
    SoeAiModel& Model() { return model_; }

    int GetNumberRows() override { return model_.RowCount(); }
    int GetNumberCols() override { return kSoeAiCols; }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override { return CanGetValueAs(row, col, typeName); }
    wxString GetValue(int row, int col) override {
        if (col != 0) return wxString();
        // A row without a source reads "<None>" in the model; shown in the user's language.
        const wxString name = model_.Name(row);
        return model_.HasSource(row) || name.empty() ? name : wxGetTranslation(name);
    }
    void SetValue(int, int, const wxString&) override {}
    bool GetValueAsBool(int row, int col) override { return model_.Bool(row, col); }
    void SetValueAsBool(int row, int col, bool value) override;
    long GetValueAsLong(int row, int col) override { return model_.Long(row, col); }
    void SetValueAsLong(int row, int col, long value) override;
    wxString GetColLabelValue(int col) override;
    wxString GetRowLabelValue(int row) override { return wxString::Format("chn%d", row); }

private:
    SoeAiModel model_;
};

// Refreshes the table's grid, if any, and posts the edit notice to the grid's parent.
void NotifyGridEdited(wxGridTableBase& table);
