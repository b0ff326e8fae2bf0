#pragma once
// Every test reads a clock that it sets; the base day starts afresh.
#include <gtest/gtest.h>

#include "pelk/datetime.h"

namespace zintu::test {

class FakeClockTest : public ::testing::Test {
protected:
    explicit FakeClockTest(const pelk::LocalMoment& start) : now(start) {}
    void SetUp() override
    {
        pelk::setLocalClock([this] { return now; });
        pelk::resetBaseDay();
    }
    void TearDown() override
    {
        pelk::setLocalClock({});
        pelk::resetBaseDay();
    }

    pelk::LocalMoment now;
};

}  // namespace zintu::test
