// Waiting in tests without fixed sleeps: until a condition holds or a deadline passes, failing with
// what did not happen. Usage: ASSERT_TRUE(rstest::PumpUntil([&] { return dlg->IsShown(); }, "the dialog shows"));
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace rstest {

// How many times longer waits may take in this build: under AddressSanitizer or ThreadSanitizer
// window code runs several times slower, and slower still on a loaded machine.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kWaitScale = 6;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr int kWaitScale = 6;
#else
inline constexpr int kWaitScale = 1;
#endif
#else
inline constexpr int kWaitScale = 1;
#endif

// A deadline that holds on a loaded machine in a plain build, made as much longer as this build needs.
constexpr std::chrono::milliseconds Scaled(std::chrono::milliseconds deadline) { return deadline * kWaitScale; }

// Every wait's deadline unless it names its own: long enough for a loaded machine (parallel tests
// and builds); a passing test never waits it out.
inline constexpr std::chrono::milliseconds kWaitDeadline = Scaled(std::chrono::milliseconds(10000));

// Handles wx events (pending, idle, the display's) until done() holds or the deadline passes.
// Fails with "<what>: not within N ms" when the deadline passed. A deadline of its own goes
// through Scaled.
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
