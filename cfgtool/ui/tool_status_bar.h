// The configuration tool's status bar: six fields (messages, model, document machine type,
// device identifier, the link button, device state), the link button that animates while online,
// opens the communication settings on a click while offline and the link menu on a right click.
// The programming environment has classes of the same names; these live in namespace cfgtool.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

namespace cfgtool {

class MyButton : public wxBitmapButton {
public:
    MyButton(wxWindow* parent, const wxBitmap& bitmap);

private:
    void OnContextMenu(wxContextMenuEvent& event);
};

class MyStatusBar : public wxStatusBar {
public:
    enum { kFieldMessage, kFieldCpu, kFieldDoc, kFieldId, kFieldButton, kFieldState, kFields };

    explicit MyStatusBar(wxWindow* frame);
    ~MyStatusBar() override;

    void SetOnline(bool online);
    bool IsOnline() const { return online_; }
    // "CPU:" before a name that is not empty.
    void SetCpuText(const wxString& name);
    void SetDocText(const wxString& text);
    void SetDeviceIdText(const wxString& text);
    void SetStateText(const wxString& text);
    void SetLinkToolTip(const wxString& text);
    MyButton* Button() const { return button_; }
    // The image number the button shows (12 offline, 13 to 16 online).
    int ShownImage() const { return shown_; }
    // One timer step (the timer calls it).
    void Tick();

private:
    void Show(int image);
    void OnSize(wxSizeEvent& event);
    void OnButton(wxCommandEvent& event);
    void PlaceButton();

    wxTimer timer_;
    MyButton* button_ = nullptr;
    bool online_ = false;
    int frame_ = 0;
    int shown_ = 12;
};

}  // namespace cfgtool
