// The project dialogs as plain forms: the new-project choice of series and controller type with
// the type's resource summary, the controller-type change with its selection line and the read
// from the connected controller, and the project properties with their time texts and the
// length check of the device configuration file. The dialog windows mirror these forms.
#pragma once

#include "ide/commands/command_host.h"

#include <wx/string.h>

#include <vector>

// One choice item: its text and the table index it stands for.
struct IndexedChoice {
    wxString text;
    int index = 0;
};

// The series, and the CPU types of one series in table order.
std::vector<IndexedChoice> SeriesChoices();
std::vector<IndexedChoice> TypeChoicesOfSeries(int series);

class CNewProgramForm {
public:
    // Opens on the first series and its first type.
    CNewProgramForm();

    const std::vector<IndexedChoice>& Series() const { return series_; }
    const std::vector<IndexedChoice>& Types() const { return types_; }
    int SeriesSelection() const { return seriesSelection_; }
    int TypeSelection() const { return typeSelection_; }
    bool IsSeriesEnabled() const { return series_.size() >= 2; }
    // A series chosen: its types are listed and the first selected.
    void ChooseSeries(int selection);
    void ChooseType(int selection);
    int GetCpuType() const { return cpuType_; }
    // The chosen type's resource summary.
    wxString Summary() const;

private:
    void TakeType();

    std::vector<IndexedChoice> series_;
    std::vector<IndexedChoice> types_;
    int seriesSelection_ = 0;
    int typeSelection_ = 0;
    int cpuType_ = 0;
};

class CTypeChangeForm {
public:
    explicit CTypeChangeForm(int projectType);

    const std::vector<IndexedChoice>& Series() const { return series_; }
    const std::vector<IndexedChoice>& Types() const { return types_; }
    int SeriesSelection() const { return seriesSelection_; }
    int TypeSelection() const { return typeSelection_; }
    bool IsSeriesEnabled() const { return series_.size() >= 2; }
    // The user chose a series: the chosen type's series selects the chosen type again, another
    // series its last type.
    void ChooseSeries(int selection);
    void ChooseType(int selection);
    // "Read controller": a valid model shows its series and type (the chosen type follows on OK).
    bool ShowConnectedType(int model);
    // "当前选择:…" with the selected type.
    wxString SelectionText() const;
    // OK: the selected type becomes the chosen one.
    int Accept();
    int GetCpuType() const { return chosen_; }
    // The type the selection stands for.
    int SelectedType() const;

private:
    void ShowType(int type);

    int chosen_;
    std::vector<IndexedChoice> series_;
    std::vector<IndexedChoice> types_;
    int seriesSelection_ = 0;
    int typeSelection_ = 0;
};

// "%.24s" of ctime in local time; "Has not been saved." for a last-save time of 0.
wxString FormatProjectTime(int64_t seconds, bool lastSaved);

class CPropertiesForm {
public:
    explicit CPropertiesForm(const ProjectProperties& properties) : values_(properties) {}

    ProjectProperties& Values() { return values_; }
    const ProjectProperties& Values() const { return values_; }
    wxString CreatedText() const { return FormatProjectTime(values_.created, false); }
    wxString LastSavedText() const { return FormatProjectTime(values_.lastSaved, true); }
    // The texts in the order of the dialog.
    enum Field { kVersionField, kAuthorField, kCompanyField, kCommentField, kIOConfigFileField };
    // False with a message (and the field, when asked) when a text does not fit its field or holds
    // characters the project file cannot hold: nothing is cut or changed.
    bool Validate(wxString* message, Field* bad = nullptr) const;

private:
    ProjectProperties values_;
};
