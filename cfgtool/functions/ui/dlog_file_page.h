// The data-log definitions page: one page per data log of the machine, editing its 104-byte
// record (trigger mode and time, mark, sources, file save mode).
#pragma once

#include "cfgtool/functions/dlog_record.h"
#include "cfgtool/functions/dlog_sources.h"
#include "cfgtool/ui/widgets_page.h"

// Holds the editing state of one data-log page: the definition and the source-list model by value,
// and raw pointers to the controls that show them. The pointers start null, so the accessors
// return null until the controls have been made. Loading and storing go through overrides of
// WidgetsPage.
class dlogcmdListCtrl;
class wxChoice;
class wxSpinCtrl;
class wxStaticBox;

class dlog_file : public WidgetsPage {
public:
    enum { kTriggerId = 10100, kTimeId = 10101, kMarkId = 10102, kSourceListId = 10103, kSaveModeId = 10104 };

    dlog_file(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label);

    void CreateContent() override;
    void ResetDefaults();
    bool LoadFromDocument() override;
    bool StoreToDocument() override;

    wxChoice* TriggerChoice() const { return trigger_; }
    wxSpinCtrl* TimeControl() const { return time_; }
    wxChoice* MarkChoice() const { return mark_; }
    wxChoice* SaveModeChoice() const { return saveMode_; }
    dlogcmdListCtrl* SourceList() const { return list_; }
    wxStaticBox* SourcesBox() const { return sourcesBox_; }
    const DlogSourceListModel& Sources() const { return sources_; }

private:
    void OnChoice(wxCommandEvent& event);
    void ApplyTimeRange(int trigger);

    DlogDefinition definition_;
    // dlogcmdListCtrl keeps a plain pointer to the model it is given, so a list built on this
    // member must not be used after the page's members are gone.
    DlogSourceListModel sources_;
    wxChoice* trigger_ = nullptr;
    wxSpinCtrl* time_ = nullptr;
    wxChoice* mark_ = nullptr;
    wxStaticBox* sourcesBox_ = nullptr;
    dlogcmdListCtrl* list_ = nullptr;
    wxChoice* saveMode_ = nullptr;
};
