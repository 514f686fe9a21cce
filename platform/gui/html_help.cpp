// The HTML help viewer over the program's help book.
#include "platform/gui/html_help.h"

#include "base/app_folders.h"

#include <wx/bookctrl.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/log.h>
#include <wx/sizer.h>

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

// The viewer's controls are made a few pixels large and laid out when their frame is first sized.
// Under a window manager wxGTK keeps a new frame back from the screen until the manager has told
// its border sizes, and meanwhile GTK allocates everything: at the controls' first few pixels and
// at the frame's placeholder size of a pixel or two, below what the tool bar and the scroll bars
// of the contents tree and the page need, which GTK reports as criticals. So the viewer is laid
// out at the frame's size before it shows, the frame cannot be made smaller than its controls
// need, and a size below that (only ever the placeholder) is not laid out: the real one follows.
class CHelpController : public wxHtmlHelpController {
public:
    CHelpController(int style, wxWindow* parent) : wxHtmlHelpController(style, parent) {}

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        wxHtmlHelpWindow* viewer = frame->GetHelpWindow();
        if (!viewer || !viewer->GetSizer()) return frame;
        frame->SetMinClientSize(viewer->GetSizer()->GetMinSize());
        frame->Bind(wxEVT_SIZE, [frame](wxSizeEvent& event) {
            const wxSize min = frame->GetMinClientSize();
            const wxSize client = frame->GetClientSize();
            if (client.x >= min.x && client.y >= min.y) event.Skip();
        });
        frame->Layout();
        LayOutBookPages(viewer);
        return frame;
    }
};

}  // namespace

CHtmlHelp::CHtmlHelp() = default;
CHtmlHelp::~CHtmlHelp() = default;

wxString CHtmlHelp::BookPath(const wxString& programFolder) {
    return JoinPath(JoinPath(programFolder, "help"), "help.hhp");
}

bool CHtmlHelp::Initialize(const wxString& bookPath, wxWindow* parent) {
    ready_ = false;
    if (!controller_)
        controller_.reset(new CHelpController(wxHF_DEFAULT_STYLE, parent));
    if (!wxFileName::FileExists(bookPath))
        return false;
    wxLogNull quiet;  // the caller reports the failure in its own words
    ready_ = static_cast<wxHtmlHelpController*>(controller_.get())->AddBook(wxFileName(bookPath));
    return ready_;
}

bool CHtmlHelp::DisplayContents() { return ready_ && controller_->DisplayContents(); }

wxHelpControllerBase* CHtmlHelp::GetController() const { return controller_.get(); }
