// The main window's status bar and its link button.
#include "gui/widgets/status_bar.h"

#include "gui/core/command_ids.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/menus.h"

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {
// Builds a status bar with a check box and a picture button laid over two of its fields. A timer
// drives the button: each tick asks the animation for a picture index, and ShowLinkImage puts the
// matching bitmap on the button. SetLinkState changes the animation's state and restarts the timer
// at the animation's pace. On a size change the field widths are settled first, because the two
// controls are placed from the resulting field rectangles.
constexpr int kLinkImageHeight = 10;
constexpr int kLinkTickMs = 300;
constexpr int kFirstTickMs = 1000;
// Built-in pictures of the link button: five animation frames, then the not-linked picture.
const int kLinkImageIds[MyStatusBar::kLinkImageCount] = {13, 14, 15, 15, 16, 12};
// A width of -1 takes what the fixed fields leave: they add up to 892, so 1200 pixels would leave
// about 308. ApplyFieldWidths sums from index 1 and relies on the variable field being the first.
const int kFieldWidths[MyStatusBar::kFieldCount] = {-1, 300, 100, 80, 80, 100, 32, 200};
}  // namespace

wxIMPLEMENT_CLASS(MyButton, wxBitmapButton);
wxBEGIN_EVENT_TABLE(MyButton, wxBitmapButton)
    EVT_LEFT_DCLICK(MyButton::OnLeftDoubleClick)
    EVT_CONTEXT_MENU(MyButton::OnContextMenu)
wxEND_EVENT_TABLE()

MyButton::MyButton(wxWindow* parent, const IActionInfoSource& actions, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
                   const wxSize& size, long style, const wxValidator& validator,
                   const wxString& name)
    : wxBitmapButton(parent, id, bitmap, pos, size, style, validator, name), actions_(actions) {}

void MyButton::OnLeftDoubleClick(wxMouseEvent& event) { event.Skip(); }

void MyButton::OnContextMenu(wxContextMenuEvent& event) {
    // The event gives screen coordinates, while PopupMenu wants the button's client coordinates.
    wxPoint at = event.GetPosition();
    if (at == wxDefaultPosition)
        at = wxPoint(0, 0);  // from the keyboard: at the button
    else
        at = ScreenToClient(at);
    // PopupMenu does not take the menu over; it returns once the menu is closed, and the pointer
    // then deletes it.
    std::unique_ptr<wxMenu> menu(CreateCommPopupMenu(actions_));
    PopupMenu(menu.get(), at);
}

wxIMPLEMENT_CLASS(MyStatusBar, wxStatusBar);
wxBEGIN_EVENT_TABLE(MyStatusBar, wxStatusBar)
    EVT_SIZE(MyStatusBar::OnSize)
    EVT_CHECKBOX(MyStatusBar::kClockCheckId, MyStatusBar::OnToggleClock)
    EVT_BUTTON(wxID_ANY, MyStatusBar::OnButton)
    EVT_TIMER(wxID_ANY, MyStatusBar::OnTimer)
wxEND_EVENT_TABLE()

wxBitmap MyStatusBar::MakeLinkImage(int builtinId) {
    wxBitmap bitmap = GetBuiltinBitmap(builtinId);
    if (bitmap.IsOk() && bitmap.GetHeight() != kLinkImageHeight) {
        wxImage image = bitmap.ConvertToImage();
        // Resize does not scale: with the picture held at the top left, a height of 16 loses its
        // lower 6 rows and a height of 8 gains 2.
        image.Resize(wxSize(image.GetWidth(), kLinkImageHeight), wxPoint(0, 0));
        bitmap = wxBitmap(image);
    }
    return bitmap;
}

MyStatusBar::MyStatusBar(wxWindow* parent, const IActionInfoSource& actions)
    : wxStatusBar(parent, wxID_ANY, wxST_SIZEGRIP, "statusBar"), linkTimer_(this) {
    for (int i = 0; i < kLinkImageCount; ++i)
        linkImages_[i] = MakeLinkImage(kLinkImageIds[i]);
    clockCheck_ = new wxCheckBox(this, kClockCheckId, "&Toggle clock", wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "check");
    clockCheck_->SetValue(true);
    // The clock field is 100 pixels unless the toolkit draws the box and its label wider.
    std::copy(std::begin(kFieldWidths), std::end(kFieldWidths), fieldWidths_);
    // The 4 pixels are the margin OnSize takes off again. A best width of 120 gives a field of
    // 124; one of 90 gives 94, and the 100 stays.
    fieldWidths_[kFieldClock] = std::max(fieldWidths_[kFieldClock], clockCheck_->GetBestSize().x + 4);
    SetFieldsCount(kFieldCount, fieldWidths_);
    // The first picture matches the animation, which starts out not linked.
    linkButton_ = new MyButton(this, actions, wxID_ANY, linkImages_[CLinkAnimation::kNotLinkedImage],
                               wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator,
                               "button");
    // The timer repeats at this slower pace until SetLinkState restarts it.
    linkTimer_.Start(kFirstTickMs);
    SetMinHeight(15);
}

MyStatusBar::~MyStatusBar() {
    if (linkTimer_.IsRunning())
        linkTimer_.Stop();
}

void MyStatusBar::ShowLinkImage(int index) {
    // The range check protects the array and also turns away kNone, which is -1.
    if (index < 0 || index >= kLinkImageCount || !linkButton_)
        return;
    shownImage_ = index;
    linkButton_->SetBitmap(linkImages_[index]);
    linkButton_->Refresh(true);
}

void MyStatusBar::SetLinkState(bool linked) {
    // Stopping and restarting gives the new picture a full interval before the next tick.
    if (linkTimer_.IsRunning())
        linkTimer_.Stop();
    ShowLinkImage(animation_.SetLinked(linked));
    if (!linkTimer_.IsRunning())
        linkTimer_.Start(kLinkTickMs);
}

void MyStatusBar::SetLinkToolTip(const wxString& text) {
    if (linkButton_)
        linkButton_->SetToolTip(text);
}

void MyStatusBar::SetMessageText(const wxString& text) { SetStatusText(text, kFieldLinkMessage); }

void MyStatusBar::SetCpuText(const wxString& text) {
    // An empty text clears the field and leaves no bare "CPU:" behind.
    SetStatusText(text.empty() ? wxString() : "CPU:" + text, kFieldCpu);
}

void MyStatusBar::SetBlockText(const wxString& text) { SetStatusText(text, kFieldBlock); }
void MyStatusBar::SetPositionText(const wxString& text) { SetStatusText(text, kFieldPosition); }
void MyStatusBar::SetStateText(const wxString& text) { SetStatusText(text, kFieldState); }

// The text only serves as a measure and is not shown. An empty one sets the width to 0, which
// turns the reservation off.
void MyStatusBar::ReserveMessageWidth(const wxString& text) {
    // The field's frame and the text's inset besides the text itself.
    messageWidth_ = text.empty() ? 0 : GetTextExtent(text).x + 16;
    ApplyFieldWidths();
}

void MyStatusBar::ApplyFieldWidths() {
    int widths[kFieldCount];
    // Works on a copy, so the link message gets its full width back when the window grows again.
    std::copy(std::begin(fieldWidths_), std::end(fieldWidths_), widths);
    int fixed = 0;
    for (int i = 1; i < kFieldCount; ++i) fixed += widths[i];
    constexpr int kLinkMessageMin = 60;
    const int room = GetClientSize().x - fixed;
    // The link message gives up what the message field lacks, down to 60 pixels. With 892 fixed
    // and a client width of 1000 the room is 108; if 200 are reserved, 92 are missing, and a link
    // message of 300 shrinks to 208.
    if (messageWidth_ > 0 && room < messageWidth_)
        widths[kFieldLinkMessage] = std::max(kLinkMessageMin, widths[kFieldLinkMessage] - (messageWidth_ - room));
    SetStatusWidths(kFieldCount, widths);
    // The size grip and the fields' borders take their share too: give up what is still missing.
    wxRect shown;
    // The rectangle is that of the layout just set, so this must follow SetStatusWidths. If 190 of
    // the 200 pixels came out, the link message gives up 10 more, 208 becoming 198.
    if (messageWidth_ > 0 && GetFieldRect(kFieldMessage, shown) && shown.width < messageWidth_ &&
        widths[kFieldLinkMessage] > kLinkMessageMin) {
        widths[kFieldLinkMessage] = std::max(kLinkMessageMin, widths[kFieldLinkMessage] - (messageWidth_ - shown.width));
        SetStatusWidths(kFieldCount, widths);
    }
}

void MyStatusBar::OnSize(wxSizeEvent& event) {
    ApplyFieldWidths();
    wxRect rect;
    if (clockCheck_ && GetFieldRect(kFieldClock, rect)) {
        // The toolkit draws a check box no smaller than its best size: centre it then.
        const wxSize best = clockCheck_->GetBestSize();
        const int width = std::max(rect.width - 4, best.x);
        const int height = std::max(rect.height - 4, best.y);
        clockCheck_->SetSize(rect.x + 2, rect.y + (rect.height - height) / 2, width, height);
    }
    if (linkButton_ && GetFieldRect(kFieldLinkButton, rect)) {
        // The button keeps its own size and is only centred in its field.
        const wxSize size = linkButton_->GetSize();
        linkButton_->Move(rect.x + (rect.width - size.x) / 2, rect.y + (rect.height - size.y) / 2);
    }
    // Lets the status bar's own size handling run as well.
    event.Skip();
}

void MyStatusBar::OnToggleClock(wxCommandEvent&) {}

void MyStatusBar::OnButton(wxCommandEvent& event) {
    // The table entry catches buttons of any id, hence the test of the sender. While the link is
    // up a click does nothing.
    if (event.GetEventObject() != linkButton_ || animation_.IsLinked())
        return;
    wxCommandEvent open(wxEVT_MENU, CMD_COMM_SETTINGS);
    // Posted and not processed at once, so the command runs from the event loop after the click's
    // own handling is over.
    if (GetParent())
        wxPostEvent(GetParent(), open);
}

void MyStatusBar::OnTimer(wxTimerEvent&) {
    const int image = animation_.Tick();
    // kNone means the right picture is already up, which spares a redraw.
    if (image != CLinkAnimation::kNone)
        ShowLinkImage(image);
}
