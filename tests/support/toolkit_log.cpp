/*
 * Keeps GLib's errors, criticals and warnings in one process-wide list behind a mutex and passes
 * every message on to GLib's default writer. The listener drains that list as a test starts and
 * ends: what it finds at the start arose outside a test and is set aside, what it finds at the end
 * fails that test. Nothing is recorded until the writer is installed.
 */
#include "support/toolkit_log.h"

#include <glib.h>

#include <mutex>
#include <utility>

namespace rstest {
namespace {

std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}

// Callers hold RecordLock() while they use the list.
std::vector<std::string>& Recorded() {
    static std::vector<std::string> messages;
    return messages;
}

std::string FieldText(const GLogField& field) {
    if (!field.value)
        return std::string();
    const char* text = static_cast<const char*>(field.value);
    // A negative length marks null-terminated text; otherwise the length bounds the copy, as the
    // value need not end in a null.
    return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

// Every message GLib logs comes here, the old-style g_log() ones through the default handler.
GLogWriterOutput Record(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer userData) {
    const char* name = nullptr;
    if (level & G_LOG_LEVEL_ERROR)
        name = "ERROR";
    else if (level & G_LOG_LEVEL_CRITICAL)
        name = "CRITICAL";
    else if (level & G_LOG_LEVEL_WARNING)
        name = "WARNING";
    if (name) {
        std::string domain, message;
        for (gsize k = 0; k < count; ++k) {
            if (std::string(fields[k].key) == "GLIB_DOMAIN")
                domain = FieldText(fields[k]);
            else if (std::string(fields[k].key) == "MESSAGE")
                message = FieldText(fields[k]);
        }
        // Domain "Gtk", a warning and text "x" give "Gtk-WARNING: x"; without a domain, "WARNING:
        // x".
        std::string line = domain.empty() ? std::string(name) : domain + "-" + name;
        line += ": " + message;
        std::lock_guard<std::mutex> hold(RecordLock());
        Recorded().push_back(std::move(line));
    }
    return g_log_writer_default(level, fields, count, userData);
}

}  // namespace

void RecordToolkitWarnings() { g_log_set_writer_func(Record, nullptr, nullptr); }

std::vector<std::string> TakeToolkitWarnings() {
    std::lock_guard<std::mutex> hold(RecordLock());
    std::vector<std::string> taken;
    // The swap empties the shared list under the lock, so no message is taken twice.
    taken.swap(Recorded());
    return taken;
}

void ToolkitWarningListener::OnTestStart(const ::testing::TestInfo&) {
    for (std::string& message : TakeToolkitWarnings())
        outside_.push_back(std::move(message));
}

void ToolkitWarningListener::OnTestEnd(const ::testing::TestInfo&) {
    for (const std::string& message : TakeToolkitWarnings())
        ADD_FAILURE() << "the toolkit complained during the test: " << message;
}

std::vector<std::string> ToolkitWarningListener::OutsideTests() {
    for (std::string& message : TakeToolkitWarnings())
        outside_.push_back(std::move(message));
    // Returns a copy and keeps outside_, so a later call repeats these messages.
    return outside_;
}

}  // namespace rstest
