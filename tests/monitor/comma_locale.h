// Switches LC_NUMERIC to a comma-decimal locale for one test, building it when not installed.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_support.h"

class CommaLocale {
public:
    // With a null locale setlocale only reports the current name. The name is copied into a string
    // because a later setlocale call may overwrite the returned buffer.
    CommaLocale() : old_(std::setlocale(LC_NUMERIC, nullptr)) {
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        if (!active_) {
            const std::string cmd =
                "localedef -i de_DE -f UTF-8 '" + dir_.path() + "/de_DE.UTF-8' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) == 0) {
                // glibc looks in LOCPATH for locales, so it must point at the new directory before
                // the second attempt.
                setenv("LOCPATH", dir_.path().c_str(), 1);
                active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
            }
        }
        if (active_) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%g", 1.5);
            active_ = std::string(buf) == "1,5";  // the locale is really in force
        }
    }
    // This body runs before the members are destroyed, so the old locale is back before dir_ and
    // locpath_ go.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, old_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string old_;
    rstest::ScopedEnv locpath_{"LOCPATH"};
    rstest::TempDir dir_;
    bool active_ = false;
};
