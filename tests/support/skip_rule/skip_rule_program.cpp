// A test program built only to check how CTest reads test programs: one
// test that skips, one that fails and one that passes, chosen by filter.
#include <gtest/gtest.h>

TEST(Skip, Skips)
{
    GTEST_SKIP() << "skipped on purpose";
}

TEST(Fail, Fails)
{
    ADD_FAILURE() << "failed on purpose";
}

TEST(Pass, Passes)
{
    SUCCEED();
}
