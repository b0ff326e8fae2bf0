#pragma once
// How long a test waits for what will happen: a window, a box, a focus, a
// write arriving, a thread or a program ending. CI may run on a loaded
// machine, where a step of milliseconds here takes seconds; the bound only
// ends a test that has already failed, so it is generous. A wait that
// checks that something does NOT happen runs out every time: it stays short
// and says why where it is.
#include <chrono>

namespace zintu::testing {

inline constexpr std::chrono::seconds willHappenWithin{30};
// The same for Qt's waits, which take milliseconds as an int
// (QTest::qWaitForWindowExposed and qWaitForWindowActive give 5 s alone).
inline constexpr int willHappenWithinMs = int(std::chrono::milliseconds(willHappenWithin).count());

}  // namespace zintu::testing
