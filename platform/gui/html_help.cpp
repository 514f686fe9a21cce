// The HTML help viewer over the program's help book.
#include "platform/gui/html_help.h"

#include "base/app_folders.h"
#include "platform/gui/first_show.h"

#include <wx/bookctrl.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>
#include <vector>

struct HelpWindowMemory {
    bool known = false;
    HelpWindowPlace place;
    wxString path;  // the place file; empty: none
};

namespace {

// The pages of a book control get their size only when GTK first allocates the book: until then
// their controls keep the few pixels they were made with.
void LayOutBookPages(wxWindow* window) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            book->GetPage(i)->SetSize(book->GetClientSize());
            book->GetPage(i)->Layout();
        }
    }
    for (wxWindow* child : window->GetChildren()) LayOutBookPages(child);
}

// Takes the place the user leaves the window at. A minimised, maximised or full-screen window
// keeps the place it last had as a window of its own size.
void Remember(wxTopLevelWindow& frame, HelpWindowMemory& memory) {
    if (frame.IsIconized() || frame.IsMaximized() || frame.IsFullScreen()) return;
    const wxPoint at = frame.GetPosition();
    const wxSize inside = frame.GetClientSize();
    const HelpWindowPlace place{at.x, at.y, inside.x, inside.y};
    if (!IsSoundPlace(place)) return;
    memory.known = true;
    memory.place = place;
    // Written at every close, not at exit: a program that ends badly keeps it too. A file that
    // cannot be written costs the next run only the window's place, not worth a box.
    if (!memory.path.empty()) WriteHelpWindowPlace(memory.path, place);
}

// Puts the window, not yet shown, where the user last left it, wholly on the screen; the first
// time, or when that place is on no screen now, centred over its parent (left to the window
// manager, it came up at the screen's top-left corner). Placed before its first show, the window
// is realised first so that it shows at once where it is put instead of being held back for the
// manager's frame sizes.
void Place(wxTopLevelWindow& frame, const HelpWindowMemory& memory) {
    if (memory.known) {
        const wxRect fit =
            FitOnWorkArea(wxRect(wxPoint(memory.place.x, memory.place.y), frame.GetSize()), WorkAreas());
        if (!fit.IsEmpty()) {
            PrepareFirstShow(frame);
            if (fit.GetSize() == frame.GetSize())
                frame.Move(fit.GetPosition());
            else
                frame.SetSize(fit);
            return;
        }
    }
    CentreOverParent(frame);
}

// The viewer's controls are made a few pixels large and laid out when their frame is first sized.
// Under a window manager wxGTK keeps a new frame back from the screen until the manager has told
// its border sizes, and meanwhile GTK allocates everything: at the controls' first few pixels and
// at the frame's placeholder size of a pixel or two, below what the tool bar and the scroll bars
// of the contents tree and the page need, which GTK reports as criticals. So the viewer is laid
// out at the frame's size before it shows, the frame cannot be made smaller than its controls
// need, and a size below that (only ever the placeholder) is not laid out: the real one follows.
// The frame is made anew at every opening, so it takes its place from the memory.
class CHelpController : public wxHtmlHelpController {
public:
    CHelpController(int style, wxWindow* parent, std::shared_ptr<HelpWindowMemory> memory)
        : wxHtmlHelpController(style, parent), memory_(std::move(memory)) {}

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        wxHtmlHelpWindow* viewer = frame->GetHelpWindow();
        if (viewer && viewer->GetSizer()) {
            frame->SetMinClientSize(viewer->GetSizer()->GetMinSize());
            frame->Bind(wxEVT_SIZE, [frame](wxSizeEvent& event) {
                const wxSize min = frame->GetMinClientSize();
                const wxSize client = frame->GetClientSize();
                if (client.x >= min.x && client.y >= min.y) event.Skip();
            });
        }
        if (memory_->known) {
            const wxSize min = frame->GetMinClientSize();
            memory_->place.width = std::max(memory_->place.width, min.x);
            memory_->place.height = std::max(memory_->place.height, min.y);
            frame->SetClientSize(memory_->place.width, memory_->place.height);
        }
        if (viewer && viewer->GetSizer()) {
            frame->Layout();
            LayOutBookPages(viewer);
        }
        Place(*frame, *memory_);
        // Bound here, the handler runs before the frame's own, which deletes the frame.
        std::shared_ptr<HelpWindowMemory> memory = memory_;
        frame->Bind(wxEVT_CLOSE_WINDOW, [frame, memory](wxCloseEvent& event) {
            Remember(*frame, *memory);
            event.Skip();
        });
        return frame;
    }

private:
    std::shared_ptr<HelpWindowMemory> memory_;
};

}  // namespace

CHtmlHelp::CHtmlHelp() : memory_(std::make_shared<HelpWindowMemory>()) {}

CHtmlHelp::~CHtmlHelp() {
    // The viewer destroys an open window without closing it: its place is taken here.
    if (auto* controller = static_cast<wxHtmlHelpController*>(controller_.get())) {
        if (wxHtmlHelpFrame* frame = controller->GetFrame()) Remember(*frame, *memory_);
        controller->Quit();
    }
}

wxString CHtmlHelp::BookPath(const wxString& programFolder) {
    return JoinPath(JoinPath(programFolder, "help"), "help.hhp");
}

wxString CHtmlHelp::PlacePath(const wxString& settingsFolder) {
    return JoinPath(settingsFolder, "HelpWindow.ini");
}

bool CHtmlHelp::Initialize(const wxString& bookPath, wxWindow* parent) {
    ready_ = false;
    if (!controller_)
        controller_.reset(new CHelpController(wxHF_DEFAULT_STYLE, parent, memory_));
    if (!wxFileName::FileExists(bookPath))
        return false;
    wxLogNull quiet;  // the caller reports the failure in its own words
    ready_ = static_cast<wxHtmlHelpController*>(controller_.get())->AddBook(wxFileName(bookPath));
    return ready_;
}

void CHtmlHelp::KeepPlaceIn(const wxString& path) {
    memory_->path = path;
    HelpWindowPlace place;
    if (ReadHelpWindowPlace(path, &place)) {
        memory_->known = true;
        memory_->place = place;
    }
}

bool CHtmlHelp::DisplayContents() { return ready_ && controller_->DisplayContents(); }

wxHelpControllerBase* CHtmlHelp::GetController() const { return controller_.get(); }
