/*
 * Turns a run that had no failures but skipped some tests into the dedicated skip exit code.
 */
#include "TestRun.h"

#include <gtest/gtest.h>

int runAllTestsShowingSkips()
{
    const int result = RUN_ALL_TESTS();
    if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return CARTEGGIARIA_SKIPPED_EXIT_CODE;
    return result;
}
