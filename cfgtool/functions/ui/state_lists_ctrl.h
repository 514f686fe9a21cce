// The state pages' lists: SOE records and the communication run state, on the settings pages'
// report list. "Select All" selects every line, "Copy" puts the selected lines on the
// clipboard, "Clear all" tells the page.
#pragma once

#include "cfgtool/functions/state_lists.h"
#include "cfgtool/ui/report_list_ctrl.h"

// The model is made before the list, which reads its columns when it is built.
struct StateLinesModelHolder {
    StateLinesModelHolder(StateLinesModel::Kind kind, const wxArrayString* lines) : linesModel(kind, lines) {}
    StateLinesModel linesModel;
};

class StateLinesCtrl : private StateLinesModelHolder, public ReportListCtrl {
public:
    StateLinesCtrl(wxWindow* parent, wxWindowID id, StateLinesModel::Kind kind, const wxArrayString* lines);

protected:
    bool RunCustom(int id) override;
};

class SoeListCtrl : public StateLinesCtrl {
public:
    SoeListCtrl(const wxArrayString* lines, wxWindow* parent, wxWindowID id);
};

class CommStateListCtrl : public StateLinesCtrl {
public:
    CommStateListCtrl(wxWindow* parent, wxWindowID id);
};
