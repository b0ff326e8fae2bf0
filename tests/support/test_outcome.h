#pragma once
// A test program's exit status, as CTest reads it: 0 when every test
// passed; ZINTU_TEST_SKIPPED_EXIT (reported as skipped) when every test
// passed or skipped and at least one skipped; GoogleTest's failure status
// when any test failed, however many skipped, or when no test was run.
#include <cstdio>

#include <gtest/gtest.h>

namespace zintu::testing {

inline int runAllTests()
{
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    // A filter that names no test (one renamed since) would pass unseen.
    if (run.test_to_run_count() == 0 && !::testing::GTEST_FLAG(list_tests)) {
        std::fprintf(stderr, "No test matched; nothing was run.\n");
        return 1;
    }
    if (status == 0 && run.failed_test_count() == 0 && run.skipped_test_count() > 0) return ZINTU_TEST_SKIPPED_EXIT;
    return status;
}

}  // namespace zintu::testing
