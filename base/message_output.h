// Where the logic writes lines for the user: the message and compile pages of the output bar,
// and error reports. The main window implements it; objects that report get a pointer (null:
// nothing shown), and tests record the lines.
#pragma once

#include <wx/string.h>

class IMessageOutput {
public:
    virtual ~IMessageOutput() = default;
    // Appends a line, after the local time, to the message page; any thread (the window hands
    // the line to the GUI thread).
    virtual void OutputMessage(const wxString& text) {}
    // Appends a line unchanged to the compile page.
    virtual void OutputCompileMessage(const wxString& text) {}
    // Appends a line that reports a compile failure to the compile page; the window keeps the
    // first such line in view while the lines after it come.
    virtual void OutputCompileError(const wxString& text) { OutputCompileMessage(text); }
    // An error for the user; by default the standard log target shows it in an error box.
    virtual void ReportError(const wxString& text);
};

// The output of an object that has none installed: shows nothing, reports errors to the log.
IMessageOutput& DefaultMessageOutput();
