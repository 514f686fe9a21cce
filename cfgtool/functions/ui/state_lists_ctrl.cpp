// State page lists.
#include "cfgtool/functions/ui/state_lists_ctrl.h"

#include "cfgtool/functions/soe_models.h"

#include <wx/clipbrd.h>

// Report lists over an array of text lines, with select, copy and clear commands handled in
// RunCustom. The model comes from a base class built before the list, so its address is valid when
// the list takes it.
StateLinesCtrl::StateLinesCtrl(wxWindow* parent, wxWindowID id, StateLinesModel::Kind kind, const wxArrayString* lines)
    : StateLinesModelHolder(kind, lines), ReportListCtrl(parent, id, &linesModel) {
    SetName("listCtrl");
}

bool StateLinesCtrl::RunCustom(int id) {
    if (id == kStateListSelectAll) {
        for (long i = 0; i < GetItemCount(); ++i) SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    } else if (id == kStateListCopy) {
        wxString text;
        // Starting from -1 finds the first selected row. Cells are joined by tabs and rows end in
        // a newline, so cells "1" and "on" give "1\ton\n".
        for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
             i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            text += GetItemText(i, 0);
            for (int col = 1; col < GetColumnCount(); ++col) text += "\t" + GetItemText(i, col);
            text += "\n";
        }
        if (!text.empty() && wxTheClipboard->Open()) {
            // The clipboard takes ownership of the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(text));
            wxTheClipboard->Close();
        }
    } else if (id == kStateListClearAll) {
        NotifyParent();
    }
    return false;  // the lines stay as they are
}

SoeListCtrl::SoeListCtrl(const wxArrayString* lines, wxWindow* parent, wxWindowID id)
    : StateLinesCtrl(parent, id, StateLinesModel::kSoeRecords, lines) {
    FillList();
}

CommStateListCtrl::CommStateListCtrl(wxWindow* parent, wxWindowID id)
    : StateLinesCtrl(parent, id, StateLinesModel::kCommState, &CommStateLines()) {
    DeleteAllItems();
}
