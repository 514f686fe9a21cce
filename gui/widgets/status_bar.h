// The main window's status bar: eight fields (message, link message, CPU, block, position, the
// "&Toggle clock" box, the link button, controller state) and the link button, animated while the
// link is up, which opens the communication settings when clicked while the link is down.
#pragma once

#include "gui/widgets/link_animation.h"

#include <wx/bmpbuttn.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

class IActionInfoSource;
class wxCheckBox;

// The link button: a right click pops up the communication menu, its texts from the program's
// action table.
class MyButton : public wxBitmapButton {
public:
    MyButton(wxWindow* parent, const IActionInfoSource& actions, wxWindowID id, const wxBitmap& bitmap,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxBU_AUTODRAW, const wxValidator& validator = wxDefaultValidator,
             const wxString& name = wxButtonNameStr);

private:
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    const IActionInfoSource& actions_;

    wxDECLARE_CLASS(MyButton);
    wxDECLARE_EVENT_TABLE();
};

class MyStatusBar : public wxStatusBar {
public:
    enum Field {
        kFieldMessage = 0,
        kFieldLinkMessage = 1,
        kFieldCpu = 2,
        kFieldBlock = 3,
        kFieldPosition = 4,
        kFieldClock = 5,
        kFieldLinkButton = 6,
        kFieldState = 7,
        kFieldCount = 8
    };
    static constexpr int kClockCheckId = 1000;
    static constexpr int kLinkImageCount = 6;

    MyStatusBar(wxWindow* parent, const IActionInfoSource& actions);
    ~MyStatusBar() override;

    void SetLinkState(bool linked);
    void SetLinkToolTip(const wxString& text);
    void SetMessageText(const wxString& text);
    // "CPU:" and the type name, or the empty text.
    void SetCpuText(const wxString& text);
    void SetBlockText(const wxString& text);
    void SetPositionText(const wxString& text);
    void SetStateText(const wxString& text);
    // The message field keeps room for the text on a narrow window: the link message field, most
    // often empty, gives up width for it.
    void ReserveMessageWidth(const wxString& text);

    bool IsLinked() const { return animation_.IsLinked(); }
    MyButton* GetLinkButton() const { return linkButton_; }
    wxCheckBox* GetClockCheckBox() const { return clockCheck_; }
    wxTimer& GetLinkTimer() { return linkTimer_; }
    // The picture shown on the link button (0 to 5).
    int GetShownLinkImage() const { return shownImage_; }

    // One of the built-in link pictures with its height set to 10 pixels.
    static wxBitmap MakeLinkImage(int builtinId);

private:
    void ShowLinkImage(int index);
    void ApplyFieldWidths();
    void OnSize(wxSizeEvent& event);
    void OnToggleClock(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxTimer linkTimer_;
    wxCheckBox* clockCheck_ = nullptr;
    MyButton* linkButton_ = nullptr;
    wxBitmap linkImages_[kLinkImageCount];
    CLinkAnimation animation_;
    int shownImage_ = CLinkAnimation::kNotLinkedImage;
    int fieldWidths_[kFieldCount] = {};
    int messageWidth_ = 0;  // reserved for the message field, 0 for none

    wxDECLARE_CLASS(MyStatusBar);
    wxDECLARE_EVENT_TABLE();
};
