// Where the link's worker threads send their news: a window that takes posted menu commands
// carrying one integer. Posting is the threads' only way to a window.
#pragma once

class ICommandPoster {
public:
    virtual ~ICommandPoster() = default;
    // Queues the menu command with its integer to the window; called on any thread, never waits
    // for the window.
    virtual void PostCommand(int command, int value) = 0;
};
