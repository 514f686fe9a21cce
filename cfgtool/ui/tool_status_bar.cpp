// Status bar and link button of the configuration tool.
#include "cfgtool/ui/tool_status_bar.h"

#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/char_width.h"
#include "cfgtool/ui/tool_images.h"
#include "link/link_wait.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>

namespace cfgtool {

namespace {
// The link button's pictures while online, one for each timer step. 15 stands twice, so the dot
// rests there for two steps; at 300 ms a step the round takes 1.5 seconds. SetOnline chooses the
// state and Tick draws it.
const int kAnimation[5] = {13, 14, 15, 15, 16};
}  // namespace

MyButton::MyButton(wxWindow* parent, const wxBitmap& bitmap)
    : wxBitmapButton(parent, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator,
                     "button") {
    Bind(wxEVT_CONTEXT_MENU, &MyButton::OnContextMenu, this);
}

void MyButton::OnContextMenu(wxContextMenuEvent&) {
    // A popup menu's loop inside the window's wait would hold the waiting command, and every
    // thread queued for the link behind it, until the menu closes: the menu bar's Off line serves.
    if (IsWindowCommandWaiting()) {
        wxBell();
        return;
    }
    std::unique_ptr<wxMenu> menu(CreateLinkMenu());
    // PopupMenu returns only once the menu has closed, so the menu can be deleted at the end of
    // this function.
    PopupMenu(menu.get());
}

MyStatusBar::MyStatusBar(wxWindow* frame)
    : wxStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE, "statusBar"), timer_(this) {
    const int w = MeasureCharWidth();
    // The message field takes whatever width the fixed fields leave. With a character width of 8
    // the next three are 128, 128 and 216 pixels.
    const int widths[kFields] = {-1, 16 * w, 16 * w, 27 * w, 32, 200};
    SetFieldsCount(kFields, widths);
    SetMinHeight(15);
    button_ = new MyButton(this, GetConfigToolBitmap(12));
    button_->Bind(wxEVT_BUTTON, &MyStatusBar::OnButton, this);
    Bind(wxEVT_SIZE, &MyStatusBar::OnSize, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    timer_.Start(1000);
    PlaceButton();
}

MyStatusBar::~MyStatusBar() {
    if (timer_.IsRunning()) timer_.Stop();
}

void MyStatusBar::Show(int image) {
    shown_ = image;
    button_->SetBitmap(GetConfigToolBitmap(image));
    button_->Refresh();
}

void MyStatusBar::SetOnline(bool online) {
    timer_.Stop();
    Show(online ? kAnimation[0] : 12);
    // The first picture is shown at once; from here on the timer runs at 300 ms instead of the
    // initial second.
    timer_.Start(300);
    online_ = online;
}

void MyStatusBar::Tick() {
    if (online_) {
        // frame_ reaches 5 after the last picture and wraps here, before it is used as an index.
        if (frame_ > 4) frame_ = 0;
        Show(kAnimation[frame_]);
        ++frame_;
    } else if (frame_ != 5) {
        Show(12);
        frame_ = 0;
    }
}

void MyStatusBar::SetCpuText(const wxString& name) { SetStatusText(name.empty() ? wxString() : "CPU:" + name, kFieldCpu); }
void MyStatusBar::SetDocText(const wxString& text) { SetStatusText(text, kFieldDoc); }
void MyStatusBar::SetDeviceIdText(const wxString& text) { SetStatusText(text, kFieldId); }
void MyStatusBar::SetStateText(const wxString& text) { SetStatusText(text, kFieldState); }
void MyStatusBar::SetLinkToolTip(const wxString& text) { button_->SetToolTip(text); }

void MyStatusBar::PlaceButton() {
    wxRect r;
    if (!GetFieldRect(kFieldButton, r)) return;
    const wxSize s = button_->GetSize();
    button_->Move(r.x + (r.width - s.x) / 2, r.y + (r.height - s.y) / 2);
}

void MyStatusBar::OnSize(wxSizeEvent& event) {
    // No sizer places the button, and the stretching first field shifts its field on each resize.
    // Skip lets the status bar handle the size too.
    PlaceButton();
    event.Skip();
}

void MyStatusBar::OnButton(wxCommandEvent& event) {
    if (event.GetEventObject() != button_ || online_) return;
    wxCommandEvent open(wxEVT_MENU, kToolCommSettings);
    // Posted rather than handled here, so the settings open after the button's own click handling
    // has returned.
    if (wxWindow* frame = GetParent()) wxPostEvent(frame, open);
}

}  // namespace cfgtool
