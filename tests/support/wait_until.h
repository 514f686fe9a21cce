// Waiting in tests without fixed sleeps: until a condition holds or a deadline passes, failing with
// what did not happen. Usage: ASSERT_TRUE(rstest::PumpUntil([&] { return dlg->IsShown(); }, "the dialog shows"));
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace rstest {

// Long enough for a loaded machine (parallel tests and builds); a passing test never waits it out.
inline constexpr std::chrono::milliseconds kWaitDeadline{10000};

// Handles wx events (pending, idle, the display's) until done() holds or the deadline passes.
// Fails with "<what>: not within N ms" when the deadline passed.
::testing::AssertionResult PumpUntil(const std::function<bool()>& done, const std::string& what,
                                     std::chrono::milliseconds deadline = kWaitDeadline);

// Polls done() without handling events, for another thread's state in headless tests.
::testing::AssertionResult WaitUntil(const std::function<bool()>& done, const std::string& what,
                                     std::chrono::milliseconds deadline = kWaitDeadline);

// Handles what is pending now, a few rounds, without waiting for anything.
void PumpEvents(int rounds = 5);

// Handles events for a stretch of real time: only for checking that something does NOT happen.
void PumpFor(std::chrono::milliseconds span);

}  // namespace rstest
