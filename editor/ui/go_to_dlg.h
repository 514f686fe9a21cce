// The ladder window's Go to dialog: the number of the network to go to, from 1 to the block's
// network count.
#pragma once

#include <wx/dialog.h>

class wxSpinCtrl;

class CGoToDlg : public wxDialog {
public:
    // count: the block's networks (at least 1); current: the network shown now.
    CGoToDlg(wxWindow* parent, int count, int current);

    // The chosen network, 1-based and within the count.
    int GetNetwork() const;
    wxSpinCtrl* GetSpin() const { return spin_; }

private:
    wxSpinCtrl* spin_ = nullptr;
};
