// Starting another program as the Windows shell starts one: without a shell, not waited for, and
// with a clear answer whether it started. The program runs in a session of its own, so a Ctrl+C or
// a hang-up that ends this process from its terminal does not end it (nor its unsaved work).
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <vector>

// Starts args[0] with the arguments args (a bare name is looked up in PATH, a path is taken as it
// is). True once the program itself runs; false when it could not be started: not found, not
// executable, no process to run it in, or an argument that has no file-system form. The program
// runs detached (its parent exits at once and is reaped here), so no child is left to collect.
bool StartProgram(const std::vector<wxString>& args);

// How a watched program ended: its exit code, or 128 + the number of the signal that ended it.
using ProgramEnded = std::function<void(int status)>;

// As StartProgram, for a program that hands its work on and ends (an opener): once it has ended,
// onEnd gets its status on a thread of its own, so the caller does not wait for it. onEnd is not
// called when the program did not start.
bool StartWatchedProgram(const std::vector<wxString>& args, ProgramEnded onEnd);

// Watched programs started whose end has not yet been handed to their onEnd (running, or ended
// and being reported); once 0, every onEnd call of a program started earlier has returned.
size_t WatchedProgramsPending();
