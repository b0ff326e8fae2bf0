#pragma once
// For tests of what a statement watch's polls see: while one lives, a
// statement on a watch's helper thread waits at each of its steps between
// polls (up to 30 s) until the calling thread has polled, so the polls
// follow the work step by step however the threads are scheduled.
#include "platform/table/database_impl.h"

namespace zintu::testing {

class PacedHelpers {
public:
    PacedHelpers() { ++platform::pacedHelpers; }
    ~PacedHelpers() { --platform::pacedHelpers; }
    PacedHelpers(const PacedHelpers&) = delete;
    PacedHelpers& operator=(const PacedHelpers&) = delete;
};

}  // namespace zintu::testing
