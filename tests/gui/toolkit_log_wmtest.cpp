// The toolkit's complaints that fail a window test under a window manager: warnings and criticals
// of any domain, from any thread, are recorded once each; other levels pass.
#include "support/toolkit_log.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct LogRow {
    const char* domain;
    GLogLevelFlags level;
    const char* recorded;  // null: not recorded
};

TEST(ToolkitLog, RecordsWarningsAndCriticalsOfAnyThread) {
    const LogRow rows[] = {
        {"Gtk", G_LOG_LEVEL_CRITICAL, "Gtk-CRITICAL: logged by the test itself"},
        {"Pango", G_LOG_LEVEL_WARNING, "Pango-WARNING: logged by the test itself"},
        {"GLib-GObject", G_LOG_LEVEL_CRITICAL, "GLib-GObject-CRITICAL: logged by the test itself"},
        {"Gdk", G_LOG_LEVEL_MESSAGE, nullptr},
        {"Gtk", G_LOG_LEVEL_INFO, nullptr},
        {"Gtk", G_LOG_LEVEL_DEBUG, nullptr},
    };
    ASSERT_TRUE(rstest::TakeToolkitWarnings().empty());
    for (const LogRow& row : rows) {
        std::thread worker([&] { g_log(row.domain, row.level, "%s", "logged by the test itself"); });
        worker.join();
        const std::vector<std::string> taken = rstest::TakeToolkitWarnings();
        if (row.recorded) {
            EXPECT_EQ(taken, std::vector<std::string>{row.recorded}) << row.domain;
        } else {
            EXPECT_TRUE(taken.empty()) << row.domain << ": " << (taken.empty() ? std::string() : taken.front());
        }
    }
    // Taking clears the record: nothing is left to fail this test.
    EXPECT_TRUE(rstest::TakeToolkitWarnings().empty());
}

}  // namespace
