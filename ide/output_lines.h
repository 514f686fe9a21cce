// The output bar's rules apart from its window: the line cap of a page and the line it keeps in
// view, and the relay that hands lines written on other threads to the GUI thread in the order
// they were written.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <functional>

// A page holding more lines than this loses its first line before the next is appended.
constexpr unsigned kOutputLineCap = 50;

// One list page as the cap rule sees it.
class IOutputPage {
public:
    virtual ~IOutputPage() = default;
    virtual unsigned GetCount() const = 0;
    virtual void Delete(unsigned n) = 0;
    virtual void Append(const wxString& text) = 0;
    virtual void Show(unsigned n) = 0;  // scrolls line n into view
};

// What a page keeps beside its lines: where its first line that reports a failure stands.
struct OutputPageMarks {
    int firstFailure = -1;  // none
};

// Appends the text to the page; a full page first loses its oldest line. The page shows its
// newest line until it holds a line that reports a failure (a compile error): from then on, until
// it is cleared (and its marks reset), it shows the first such line, which neither the lines after
// it nor the cap take away from the user.
void AppendCappedLine(IOutputPage& page, OutputPageMarks& marks, const wxString& text, bool failure = false);

// Delivers lines to a sink on the GUI thread: at once when posted there, else through the event
// queue, so the lines of each writing thread arrive in the order they were posted.
class COutputRelay : public wxEvtHandler {
public:
    using Sink = std::function<void(int page, const wxString& text)>;

    explicit COutputRelay(Sink sink);
    // Any thread.
    void Post(int page, const wxString& text);

private:
    void OnLine(wxThreadEvent& event);

    Sink sink_;
};
