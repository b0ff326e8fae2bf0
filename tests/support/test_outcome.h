#pragma once
// A test program's exit status, as CTest reads it: 0 when every test
// passed; ZINTU_TEST_SKIPPED_EXIT (reported as skipped) when every test
// passed or skipped and at least one skipped; GoogleTest's failure status
// when any test failed, however many skipped.
#include <gtest/gtest.h>

namespace zintu::testing {

inline int runAllTests()
{
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (status == 0 && run.failed_test_count() == 0 && run.skipped_test_count() > 0) return ZINTU_TEST_SKIPPED_EXIT;
    return status;
}

}  // namespace zintu::testing
