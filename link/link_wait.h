// The window never waits behind the link: while the program's window thread waits for the link
// (its lock, a reply, a connect) it keeps handling its events through a pump the main window
// installs, and the window can tell that it waits, to refuse other commands meanwhile and show it.
#pragma once

#include <functional>

// Installs the pump for the calling thread, the window's (empty: none). The pump handles the
// window's pending events and returns; it may run a command that waits for the link again (the
// user's Off line), never one that sends on it while this thread already does.
void SetLinkWaitPump(std::function<void()> pump);
// True on the thread a pump is installed for.
bool OnLinkWaitPumpThread();

// Marks the calling thread as waiting for the link for the scope's life; on the pump's thread
// the waits nest and are counted.
class CLinkWaitScope {
public:
    CLinkWaitScope();
    ~CLinkWaitScope();
    CLinkWaitScope(const CLinkWaitScope&) = delete;
    CLinkWaitScope& operator=(const CLinkWaitScope&) = delete;

private:
    bool counted_;
};

// True while the window's thread waits for the link (inside a CLinkWaitScope). Any thread.
bool IsWindowWaitingForLink();

// True from the first link wait of a window command until that command has returned to the loop
// it came from: its wait may have ended while it still shows a box of its result. Any thread.
bool IsWindowCommandWaiting();
// Runs done on the window's thread once the command that waited for the link has returned; at
// once when no such command is on the stack, or on another thread. Inside a wait the user's cut
// only signals: what waits for another thread (a join) or ends a window (a close) goes here.
// Several run in the order they were asked for.
void AfterWindowWait(std::function<void()> done);
// The pump's side: the window's command began waiting (true) or has returned (false). Ending runs
// what AfterWindowWait kept.
void SetWindowCommandWaiting(bool waiting);

// One step of a wait: on the pump's thread the window's events are handled first; then the
// calling thread sleeps ms on the clock.
void LinkWaitStep(int ms);

// The user cut the window's own wait short (Off line, reset, close while it waited): the window's
// requests open no link again until AllowWindowConnects(), which runs once the command that
// waited has returned. Any thread.
void RefuseWindowConnects();
void AllowWindowConnects();
// True when a connect on the calling thread is refused (the pump's thread only).
bool WindowConnectsRefused();

// The one rule of a turn given up: true when the calling thread may no longer use the link, its
// window command's wait having been cut by the user (WindowConnectsRefused) or its own refusal (a
// worker's, see CLinkRefusalScope) being up. Both refusals last until the command has returned or
// the worker has ended. A link lock gives its turn up on it, and the link refuses every connect and
// request of the thread meanwhile (CRS232::Connect answers false even for an open link), so a
// command or worker whose turn was given up sends nothing, whether it looked at its lock or not.
bool LinkUseRefused();
// Installs the calling thread's own refusal for the scope's life (the previous one comes back
// after); refused must outlive the scope.
class CLinkRefusalScope {
public:
    explicit CLinkRefusalScope(const std::function<bool()>& refused);
    ~CLinkRefusalScope();
    CLinkRefusalScope(const CLinkRefusalScope&) = delete;
    CLinkRefusalScope& operator=(const CLinkRefusalScope&) = delete;

private:
    const std::function<bool()>* previous_;
};
