// The toolkit's complaints during window tests. GTK, GDK, Pango and GLib report a misuse (a widget
// laid out below its minimum size, a bad argument) as a warning or critical on standard error and
// carry on, so a test passes over it unless someone reads the log. Every window test program
// records them; under a window manager the test main fails the test in which each came, elsewhere
// a test takes them itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rstest {

// Records every warning and critical logged through GLib from now on, from any thread; each still
// reaches standard error as before. Call once per process, before the toolkit starts.
void RecordToolkitWarnings();

// The recorded messages not yet taken ("Domain-LEVEL: text"), oldest first; taking clears them.
std::vector<std::string> TakeToolkitWarnings();

// Fails each test with the toolkit messages recorded while it ran. Those recorded outside any
// test (start-up, shutdown) are kept for OutsideTests.
class ToolkitWarningListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;
    // The messages recorded outside any test so far, including those not yet taken.
    std::vector<std::string> OutsideTests();

private:
    std::vector<std::string> outside_;
};

}  // namespace rstest
