// What the user chooses to download (system parameters, program, ladder source) and the rules of
// the choosing dialog's check boxes, kept apart from the dialog so they are tested headless.
#pragma once

#include <wx/string.h>

// Bits of the download selection.
enum : int {
    kDownloadParameters = 1,  // both parameter areas
    kDownloadProgram = 2,
    kDownloadSource = 4,      // only together with kDownloadProgram
};

// Texts of the dialog (UTF-8).
extern const char* const kDownLoadObjSelTitle;      // "选择下载对象"
extern const char* const kDownLoadObjGroupLabel;    // "Selet Download Objects/下载对象"
extern const char* const kDownLoadObjParamLabel;    // "系统参数"
extern const char* const kDownLoadObjProgramLabel;  // "执行程序"
extern const char* const kDownLoadObjSourceLabel;   // "梯形图(供上载用)"
extern const char* const kDownLoadObjForcedWarning; // red text of the forced mode

// The three boxes and the selection of CDownLoadObjSelDlg. In forced mode (the controller is
// still locked against download) parameters and program are ticked and cannot be changed.
class CDownLoadObjSelModel {
public:
    explicit CDownLoadObjSelModel(bool forced = false);

    bool IsForced() const { return forced_; }

    bool IsParamChecked() const { return param_; }
    bool IsProgramChecked() const { return program_; }
    bool IsSourceChecked() const { return source_; }
    bool IsParamEnabled() const { return !forced_; }
    bool IsProgramEnabled() const { return !forced_; }
    bool IsSourceEnabled() const { return sourceEnabled_; }

    // A click on a box; false (nothing changes) when the box is disabled.
    bool SetParamChecked(bool checked);
    bool SetProgramChecked(bool checked);
    bool SetSourceChecked(bool checked);

    // OK: takes the selection from the boxes. Until then the selection is 0 (also after Cancel).
    void Accept();

    int GetSelection() const { return selection_; }
    bool IsNothingSelected() const { return selection_ == 0; }

private:
    bool forced_;
    bool param_ = false;
    bool program_ = true;
    bool source_ = false;
    bool sourceEnabled_ = true;
    int selection_ = 0;
};
