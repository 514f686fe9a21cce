// The clipboard held by another program, as when the user copies a text elsewhere: a connection
// of its own to the display owns it and answers requests from a thread of its own, so a paste goes
// through the window system's round trip and arrives later, as the user's does (the toolkit takes
// its own clipboard at once).
#pragma once

#include <wx/string.h>

#include <atomic>
#include <string>
#include <thread>

namespace rstest {

class ForeignClipboard {
public:
    explicit ForeignClipboard(const wxString& text);
    ~ForeignClipboard();
    ForeignClipboard(const ForeignClipboard&) = delete;
    ForeignClipboard& operator=(const ForeignClipboard&) = delete;

    // True once the display names this connection the clipboard's owner.
    bool Owned() const { return owned_; }
    // How many times the text was handed out.
    int Served() const { return served_; }

private:
    void Serve();

    std::string utf8_;
    void* display_ = nullptr;  // Display*, used by the serving thread only once it runs
    unsigned long window_ = 0;
    bool owned_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

}  // namespace rstest
